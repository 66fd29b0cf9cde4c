// The business card of a person (and the department card beside it) belongs to the contacts subsystem, above the core. The main window
// reaches the one card of the process through this interface, which the program's entry installs at
// start-up. UI thread only.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <windows.h>

#include "foundation/ObserverImpl.h"

class IPersonCards : public InstalledInterface<IPersonCards> {
public:
    virtual ~IPersonCards() = default;

    // Shows the person's card at the screen rectangle: the open card is reused (and moved), else one
    // is made and registered with the observer. Its window, or null when none could be made.
    virtual HWND ShowMemberCard(int memId, const RECT& place,
                                ObserverImpl<int, SkinChangedParam>& observer) = 0;
    // Shows the department's card at the screen rectangle, reused or made (not registered with any
    // observer). The open member card is closed first, as the department card is for a member's.
    virtual HWND ShowDepartmentCard(int depId, const RECT& place) = 0;
    // The open card starts its one-second auto-close (the pointer left the picture it belongs to).
    virtual void StartAutoClose() = 0;
    // The open card, or null.
    virtual HWND MemberCardWindow() const = 0;
    virtual HWND DepartmentCardWindow() const = 0;
};
