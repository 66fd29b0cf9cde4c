/*
 * Turns a class name into a new control through a chain of exact comparisons, followed by one that
 * ignores case. Some names share a control class, so a new alias needs only another comparison in
 * its branch. Null tells the caller that the name is not one of these.
 */
#include "contacts/ListControlFactory.h"

#include <cwctype>
#include <string>

#include "contacts/CCommunityGroupList.h"
#include "contacts/CContactList.h"
#include "contacts/CRowList.h"
#include "contacts/CSearchList.h"
#include "foundation/CMultiFunctionList.h"
#include "organisation/CCheckRowList.h"
#include "organisation/COrganizeList.h"

using namespace DuiLib;

namespace {
// Comparing the lengths first makes one index valid for both texts and keeps a mere prefix from
// matching.
bool SameName(const std::wstring& a, const wchar_t* b) {
    const std::wstring other(b);
    if (a.size() != other.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(other[i]))) {
            return false;
        }
    }
    return true;
}
}  // namespace

CControlUI* CreateListControl(LPCTSTR className, CPaintManagerUI* manager) {
    // Has to come before the string is built, as std::wstring cannot be constructed from a null
    // pointer.
    if (!className) {
        return nullptr;
    }
    const std::wstring name(className);
    if (name == L"OrganizeList") {
        return new COrganizeList(manager);
    }
    if (name == L"ContactList") {
        return new CContactList(manager);
    }
    if (name == L"CommunityList" || name == L"GroupList") {
        return new CCommunityGroupList(manager);
    }
    if (name == L"RecentList" || name == L"RowList") {
        return new CRowList(manager);
    }
    if (name == L"FindList") {
        return new CCheckRowList(manager);
    }
    // The one control here that is built without the paint manager.
    if (name == L"SearchList") {
        return new CSearchList();
    }
    // The hosts of the multi-function list compare its name without regard to case.
    if (SameName(name, L"MultiFunctionList")) {
        return new CMultiFunctionList(manager);
    }
    return nullptr;
}
