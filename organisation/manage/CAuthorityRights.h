// The fifteen rights of an authority as the management centre shows and writes them: for each its
// group and the names of its label and check boxes, how a rights string is built from ticked boxes,
// and the heading a group shows with the count of its granted rights.
#pragma once

#include <functional>
#include <string>

class CAuthorityRights {
public:
    static constexpr unsigned kCount = 15;
    static constexpr unsigned kGroups = 4;
    // The authorities the service keeps for itself: never changed nor deleted here.
    static constexpr int kAdministratorAuthId = 10000;
    static constexpr int kStaffAuthId = 10001;
    static constexpr unsigned kEnterManagement = 6;

    struct Right {
        unsigned group;
        const wchar_t* pageBox;    // check box on the authorities page
        const wchar_t* dialogBox;  // check box in the new-authority dialog
        const wchar_t* label;      // label on the authorities page, shown when granted
    };
    struct Group {
        const wchar_t* heading;  // the heading label
        const wchar_t* format;   // filled with the count of granted rights
        unsigned first;
        unsigned last;  // inclusive
    };

    static const Right& At(unsigned index);
    static const Group& GroupAt(unsigned group);
    // Fifteen characters of '0' and '1', character i '1' exactly when right i is ticked.
    static std::string Build(const std::function<bool(unsigned index)>& ticked);
    // The text of a group's heading: the gap mark and the group's name with its granted count.
    static std::wstring Heading(unsigned group, const std::function<bool(unsigned index)>& granted);
    static bool IsBuiltIn(int authId) { return authId == kAdministratorAuthId || authId == kStaffAuthId; }
};
