/*
 * Instantiates here the templates that the header declares extern for its includers.
 */
#include "foundation/ObserverImpl.h"

template class ReceiverImpl<int, SkinChangedParam>;
template class ObserverImpl<int, SkinChangedParam>;
