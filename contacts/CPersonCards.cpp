/*
 * Shows a person's or a department's card at a given place, reusing the open card of that kind if
 * there is one. Each Show method first closes the other kind, then finds or creates its own,
 * places it and loads the id last. No card is stored here: the dialogs' Current() is asked each
 * time, so a card that has closed by itself needs no bookkeeping.
 */
#include "contacts/CPersonCards.h"

#include <new>

#include "contacts/CVCardDialog.h"
#include "organisation/CDepCardDialog.h"

namespace {

// The card closes at once, so the other kind can take its place.
template <class Card>
void CloseNow(Card* card) {
    // DestroyWindow works before it returns, where a posted close would leave the old card up
    // while the new one appears.
    if (card != nullptr && ::IsWindow(card->GetHWND())) {
        ::DestroyWindow(card->GetHWND());
    }
}

// Shown, then moved beside the list: the card's own size is the skin's until then.
void Place(CCardDialog* card, const RECT& place) {
    // The rectangle holds screen edges, not a size: left 100, top 50, right 380, bottom 450 gives
    // a card 280 wide and 400 high.
    card->ShowCard();
    ::MoveWindow(card->GetHWND(), place.left, place.top, place.right - place.left, place.bottom - place.top,
                 FALSE);
}

}  // namespace

CPersonCards& CPersonCards::Instance() {
    static CPersonCards cards;
    return cards;
}

HWND CPersonCards::ShowMemberCard(int memId, const RECT& place,
                                  ObserverImpl<int, SkinChangedParam>& observer) {
    CloseNow(CDepCardDialog::Current());
    CVCardDialog* card = CVCardDialog::Current();
    if (card == nullptr) {
        card = new (std::nothrow) CVCardDialog(nullptr);
        if (card == nullptr ||
            card->Create(nullptr, L"VCard", CCardDialog::kCardStyle, 0, 0, 0, 0, 0) == nullptr) {
            // The other card is already closed by now, so a failure leaves neither on screen.
            return nullptr;  // a card that failed in its creation has ended itself
        }
        // Only a new card is registered for skin changes; a reused one was registered when it was
        // made.
        observer.AddReceiver(card);
    }
    Place(card, place);
    card->LoadMember(memId);
    return card->GetHWND();
}

// Unlike the member card, this one takes no observer and is not registered for skin changes here.
HWND CPersonCards::ShowDepartmentCard(int depId, const RECT& place) {
    CloseNow(CVCardDialog::Current());
    CDepCardDialog* card = CDepCardDialog::Current();
    if (card == nullptr) {
        card = new (std::nothrow) CDepCardDialog(nullptr);
        if (card == nullptr ||
            card->Create(nullptr, L"DepCard", CCardDialog::kCardStyle, 0, 0, 0, 0, 0) == nullptr) {
            return nullptr;
        }
    }
    Place(card, place);
    card->SetDepartment(depId);
    return card->GetHWND();
}

void CPersonCards::StartAutoClose() {
    // Both kinds are asked, so the caller need not know which is open; with none open nothing
    // happens.
    if (CVCardDialog* card = CVCardDialog::Current()) {
        card->StartAutoCloseTimer();
    }
    if (CDepCardDialog* card = CDepCardDialog::Current()) {
        card->StartAutoCloseTimer();
    }
}

HWND CPersonCards::MemberCardWindow() const {
    // Looks up the card without creating one, so null means that no member card exists.
    CVCardDialog* card = CVCardDialog::Current();
    return card != nullptr ? card->GetHWND() : nullptr;
}

HWND CPersonCards::DepartmentCardWindow() const {
    CDepCardDialog* card = CDepCardDialog::Current();
    return card != nullptr ? card->GetHWND() : nullptr;
}
