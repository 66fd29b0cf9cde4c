#include "contacts/CPersonCards.h"

#include <new>

#include "contacts/CVCardDialog.h"

namespace {
constexpr DWORD kCardStyle = WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
}

CPersonCards& CPersonCards::Instance() {
    static CPersonCards cards;
    return cards;
}

HWND CPersonCards::ShowMemberCard(int memId, const RECT& place,
                                  ObserverImpl<int, SkinChangedParam>& observer) {
    CVCardDialog* card = CVCardDialog::Current();
    if (card == nullptr) {
        card = new (std::nothrow) CVCardDialog(nullptr);
        if (card == nullptr || card->Create(nullptr, L"VCard", kCardStyle, 0, 0, 0, 0, 0) == nullptr) {
            return nullptr;  // a card that failed in its creation has ended itself
        }
        observer.AddReceiver(card);
    }
    card->ShowCard();
    ::MoveWindow(card->GetHWND(), place.left, place.top, place.right - place.left, place.bottom - place.top,
                 FALSE);
    card->LoadMember(memId);
    return card->GetHWND();
}

void CPersonCards::StartAutoClose() {
    if (CVCardDialog* card = CVCardDialog::Current()) {
        card->StartAutoCloseTimer();
    }
}

HWND CPersonCards::MemberCardWindow() const {
    CVCardDialog* card = CVCardDialog::Current();
    return card != nullptr ? card->GetHWND() : nullptr;
}
