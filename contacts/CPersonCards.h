// The one business card and the one department card of the process, as the main window opens them;
// installed by the program's entry behind IPersonCards. Showing one closes the other.
#pragma once

#include "core/interfaces/IPersonCards.h"

class CPersonCards : public IPersonCards {
public:
    static CPersonCards& Instance();

    HWND ShowMemberCard(int memId, const RECT& place, ObserverImpl<int, SkinChangedParam>& observer) override;
    HWND ShowDepartmentCard(int depId, const RECT& place) override;
    void StartAutoClose() override;
    HWND MemberCardWindow() const override;
    HWND DepartmentCardWindow() const override;
};
