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

    // What an opener may ask of the picker beside the title.
    struct Options {
        std::wstring title;
        bool includeSelf = false;    // the own id is put into the members on OK
        bool hideContacts = false;   // the organisation page only
        bool limitByRights = false;  // the trees offered follow the user's rights 2, 3 and 4
        bool wantNames = false;      // fill the names text of the result
        bool copyToMode = false;     // copy-to persons of an approval: not the approver, not oneself
        int approverId = 0;
        bool approverMode = false;  // the one approver: one person, not oneself, none excluded
        std::set<int> excludedIds;
        std::set<int> preselected;  // colleagues checked when the picker opens
        // At most this many people in the expanded choice (0: no limit); more keeps the picker open
        // with a message.
        size_t maxPeople = 0;
    };
    struct Result {
        std::set<int> members;
        std::set<int> outsiders;
        std::wstring names;  // each chosen entry's name followed by ","
    };
    // The richer call: on OK (result 1) the result holds the expanded choice; otherwise it is empty.
    // By default it is ChoosePeople with the title, for pickers that know no more.
    virtual UINT ChoosePeopleWith(HWND owner, ObserverImpl<int, SkinChangedParam>& observer,
                                  const Options& options, Result& result);

    static IPeoplePicker* Installed();
    static void Install(IPeoplePicker* picker);
};
