// The people picker belongs to the contacts subsystem, above the core. The chat windows choose whom to
// invite through this interface, which the program's entry installs at start-up. UI thread only.
#pragma once

#include <windows.h>

#include <set>
#include <string>

#include "foundation/ObserverImpl.h"

class IPeoplePicker {
public:
    virtual ~IPeoplePicker() = default;

    // Modal over the owner, registered with the observer while open. On OK (result 1) the sets hold
    // the chosen colleagues and the chosen outside persons; any other result leaves them empty.
    virtual UINT ChoosePeople(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                              const std::wstring& title, std::set<int>& members,
                              std::set<int>& outsiders) = 0;

    static IPeoplePicker* Installed();
    static void Install(IPeoplePicker* picker);
};
