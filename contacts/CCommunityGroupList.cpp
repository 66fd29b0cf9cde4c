/*
 * Keeps a list of label rows, each tagged with a group's id. Rebuild empties the list and refills
 * it from the session data through AddItem, and SelectById finds a row again by its tag. The
 * overrides for adding and removing single rows let only label rows through.
 */
#include "contacts/CCommunityGroupList.h"

#include <cwchar>

#include "core/session/CSessionData.h"
#include "foundation/ShowHtmlEscape.h"

using namespace DuiLib;

namespace {
// Null gives false, so RemoveAt can pass on the result of GetItemAt for an index out of range.
bool IsLabelRow(CControlUI* row) {
    return row && std::wcscmp(row->GetClass(), L"ListLabelElementUI") == 0;
}
}  // namespace

CCommunityGroupList::CCommunityGroupList(CPaintManagerUI* manager) : m_manager(manager) {
    SetItemShowHtml(true);
}

bool CCommunityGroupList::AddItem(bool community, const std::wstring& name, int id, int index) {
    wchar_t indent[16];
    std::swprintf(indent, 16, L"<x %d>", kIndent);
    // Only the name is escaped: the indent of 8, the picture and the gap of 4 are meant to be read
    // as markup, the name is not.
    const std::wstring text = std::wstring(indent) + (community ? L"<i Community.png>" : L"<i QGroup.png>") +
                              L"<x 4>" + EscapeShowHtml(name);
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(kRowHeight);
    row->SetText(text.c_str());
    // The step through unsigned keeps a negative id from being sign-extended to 64 bits: -1
    // becomes 4294967295. SelectById must convert in the same way to find the row.
    row->SetTag(UINT_PTR(unsigned(id)));
    // A negative index is refused by AddAt, and the row is then still owned here.
    if (!AddAt(row, index)) {
        delete row;
        return false;
    }
    return true;
}

void CCommunityGroupList::Rebuild(bool communities) {
    RemoveAll();
    const CSessionData& session = CSessionData::Instance();
    int index = 0;
    if (communities) {
        for (const CCommunityData* community : session.GetCommunities()) {
            // The index moves on only when a row went in: if the second of three is refused, the
            // others get 0 and 1.
            index += AddItem(true, community->Name, community->CId, index) ? 1 : 0;
        }
    } else {
        for (const CDiscGroupData* group : session.GetDiscGroups()) {
            index += AddItem(false, group->GetName(), group->DId, index) ? 1 : 0;
        }
    }
}

bool CCommunityGroupList::SelectById(int id) {
    for (int i = 0; i < GetCount(); ++i) {
        if (GetItemAt(i)->GetTag() == UINT_PTR(unsigned(id))) {
            return SelectItem(i, false);
        }
    }
    return false;
}

bool CCommunityGroupList::Add(CControlUI* control) {
    return IsLabelRow(control) && CListUI::Add(control);
}

bool CCommunityGroupList::AddAt(CControlUI* control, int index) {
    return IsLabelRow(control) && index >= 0 && CListUI::AddAt(control, index);
}

bool CCommunityGroupList::Remove(CControlUI* control) {
    return IsLabelRow(control) && CListUI::Remove(control);
}

bool CCommunityGroupList::RemoveAt(int index) {
    return IsLabelRow(GetItemAt(index)) && CListUI::RemoveAt(index);
}

void CCommunityGroupList::RemoveAll() {
    // Runs from the last row down, so a removal does not shift the rows still to come, and calls
    // the base directly so that the label test cannot hold a row back.
    for (int i = GetCount(); i-- > 0;) {
        CListUI::RemoveAt(i);
    }
}
