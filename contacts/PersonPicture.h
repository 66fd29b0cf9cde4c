// The presence picture mark-up of a person of the lists: an organisation member, else an outside
// person; "<i man_offline.png>" for an unknown one when asked, else nothing.
#pragma once

#include <string>

#include "foundation/CommonHelper.h"

std::wstring PersonPictureMarkup(int memId, bool offlineWhenUnknown);
