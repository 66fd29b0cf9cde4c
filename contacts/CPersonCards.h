// The one business card of the process, as the main window opens it; installed by the program's entry
// behind IPersonCards.
#pragma once

#include "core/interfaces/IPersonCards.h"

class CPersonCards : public IPersonCards {
public:
    static CPersonCards& Instance();

    HWND ShowMemberCard(int memId, const RECT& place, ObserverImpl<int, SkinChangedParam>& observer) override;
    void StartAutoClose() override;
    HWND MemberCardWindow() const override;
};
