/*
 * Holds the cards pointer without owning it; callers get null before Install.
 */
#include "core/interfaces/IPersonCards.h"

namespace {
IPersonCards* g_personCards = nullptr;
}

IPersonCards* IPersonCards::Installed() {
    return g_personCards;
}

void IPersonCards::Install(IPersonCards* cards) {
    g_personCards = cards;
}
