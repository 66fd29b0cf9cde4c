/*
 * Builds and keeps member rows, each tied to its person through the row's tag. AddMember makes a
 * row, fills it from what DescribePerson finds in the session and hands it to InsertRow, which
 * ends in the filtering AddAt; until then the row belongs to the code that made it.
 * UpdateMemberIcon goes the other way, from an id through FindRow to the picture. The static
 * methods work on the list they are given and read presence from the shared session.
 */
#include "contacts/CMemberList.h"

#include <algorithm>
#include <vector>

#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "foundation/CommonHelper.h"
#include "foundation/ShowHtmlEscape.h"
#include "organisation/COrgRowTemplate.h"

using namespace DuiLib;

namespace {

CListContainerElementUI* AsRow(CControlUI* control) {
    return control != nullptr
               ? static_cast<CListContainerElementUI*>(control->GetInterface(L"ListContainerElement"))
               : nullptr;
}

// Presence is looked up once per row and kept here, so the comparisons during a sort read no
// session data.
struct SortKey {
    bool known;
    bool online;
    int id;
    CControlUI* row;
};

// Unknown people compare by id alone; otherwise on-line first, then by id.
bool Before(const SortKey& a, const SortKey& b) {
    if (!a.known || !b.known || a.online == b.online) {
        return a.id < b.id;
    }
    // Exactly one of the two is on-line here, so a goes first just when it is that one.
    return a.online;
}

SortKey KeyOf(CControlUI* row) {
    const int id = static_cast<int>(row->GetTag());
    const CSessionData& session = CSessionData::Instance();
    // The organisation is asked first, as in DescribePerson, so somebody in both lists is ranked
    // by the same record that gives the picture.
    if (const COrgMemData* member = session.FindMember(id)) {
        return {true, member->IsOnline(), id, row};
    }
    if (const CUserBriefData* person = session.FindUserBrief(id)) {
        return {true, person->IsOnline(), id, row};
    }
    return {false, false, id, row};
}

}  // namespace

CMemberList::CMemberList(CPaintManagerUI* manager) : m_manager(manager) {
    // Row texts are read as mark-up from here on, which is why AddMember escapes the names.
    SetItemShowHtml(true);
}

CMemberList::~CMemberList() = default;

// On false both strings are left as they were. A known person without a real name still counts as
// found and gets an empty name.
bool CMemberList::DescribePerson(int memId, std::wstring& picture, std::wstring& realName) {
    const CSessionData& session = CSessionData::Instance();
    if (const COrgMemData* member = session.FindMember(memId)) {
        picture =
            GetStateIconName(static_cast<unsigned>(member->DeskState), member->MobileState, member->Sex);
        realName = member->RealName.value_or(std::wstring());
        return true;
    }
    if (const CUserBriefData* person = session.FindUserBrief(memId)) {
        picture =
            GetStateIconName(static_cast<unsigned>(person->DeskState), person->MobileState, person->Sex);
        realName = person->RealName.value_or(std::wstring());
        return true;
    }
    return false;
}

CListContainerElementUI* CMemberList::BuildRow(const wchar_t* templateFile) {
    // Once m_parsed is set, templateFile is no longer read: a later call with another file would
    // still build the first one. A failed first build leaves the flag false, so the next call
    // parses again.
    CControlUI* control = m_parsed ? m_builder.Create(nullptr, m_manager)
                                   : m_builder.Create(templateFile, (LPCTSTR) nullptr, nullptr, m_manager);
    if (control == nullptr) {
        return nullptr;
    }
    m_parsed = true;
    CListContainerElementUI* row = AsRow(control);
    if (row == nullptr) {
        // No container owns the control yet, so it has to be deleted here.
        delete control;
        return nullptr;
    }
    COrgRowTemplate::ForwardToRow(COrgRowTemplate::Part(row, L"memname"), row);
    row->SetFixedHeight(kRowHeight);
    return row;
}

// Takes over the row in either case: the list owns it after true, and it is gone after false, so
// the caller must not touch it then.
bool CMemberList::InsertRow(CListContainerElementUI* row, int memId, int index) {
    row->SetTag(static_cast<UINT_PTR>(memId));
    if (!AddAt(row, index)) {
        delete row;
        return false;
    }
    return true;
}

bool CMemberList::AddMember(int memId, int index, bool initiator) {
    CListContainerElementUI* row = BuildRow(kRowTemplate);
    if (row == nullptr) {
        return false;
    }
    std::wstring picture;
    std::wstring realName;
    // The row already exists but is in no list, so an unknown id has to free it by hand.
    if (!DescribePerson(memId, picture, realName)) {
        delete row;
        return false;
    }
    if (CControlUI* head = COrgRowTemplate::Part(row, L"memhead")) {
        head->SetBkImage(picture.c_str());
        head->SetTag(static_cast<UINT_PTR>(memId));
    }
    // Only the name is escaped, before it is joined to the tag; escaping the whole text would turn
    // the tag itself into visible characters.
    std::wstring text = L"<x 1>" + EscapeShowHtml(realName);
    if (initiator) {
        text += kInitiatorMark;
    }
    if (CControlUI* name = COrgRowTemplate::Part(row, L"memname")) {
        name->SetText(text.c_str());
    }
    return InsertRow(row, memId, index);
}

CControlUI* CMemberList::FindRow(CListUI* list, int memId) {
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        CControlUI* row = list->GetItemAt(i);
        // The tag is wider than an int; casting it back undoes the widening in InsertRow, so a
        // negative id would match as well.
        if (row != nullptr && static_cast<int>(row->GetTag()) == memId) {
            return row;
        }
    }
    return nullptr;
}

void CMemberList::UpdateMemberIcon(int memId) {
    CControlUI* head = COrgRowTemplate::Part(FindRow(this, memId), L"memhead");
    std::wstring picture;
    std::wstring realName;
    if (head != nullptr && DescribePerson(memId, picture, realName)) {
        head->SetBkImage(picture.c_str());
    }
}

void CMemberList::SortByState(CListUI* list) {
    if (list == nullptr || list->GetCount() < 2) {
        return;
    }
    std::vector<SortKey> keys;
    keys.reserve(static_cast<size_t>(list->GetCount()));
    for (int i = 0; i < list->GetCount(); ++i) {
        keys.push_back(KeyOf(list->GetItemAt(i)));
    }
    std::stable_sort(keys.begin(), keys.end(), Before);
    // The rows leave the list without being destroyed and come back in order: linear in the rows.
    CContainerUI* body = list->GetList();
    // The keys hold bare row pointers. With automatic destruction left on, RemoveAll would delete
    // the rows they point to.
    body->SetAutoDestroy(false);
    list->RemoveAll();
    // Switched back on before the rows return, so that later removals destroy them again.
    body->SetAutoDestroy(true);
    for (const SortKey& key : keys) {
        list->Add(key.row);
    }
}

int CMemberList::GetSelectedMemberId(CListUI* list) {
    // A missing list is treated like one without a selection, -1, and both end in 0.
    const int selected = list != nullptr ? list->GetCurSel() : -1;
    CControlUI* row = selected >= 0 ? list->GetItemAt(selected) : nullptr;
    return row != nullptr ? static_cast<int>(row->GetTag()) : 0;
}

bool CMemberList::Add(CControlUI* control) {
    return AsRow(control) != nullptr && CListUI::Add(control);
}

// InsertRow comes through here too, so a refusal by this check or by the base list makes it delete
// the row.
bool CMemberList::AddAt(CControlUI* control, int index) {
    return AsRow(control) != nullptr && CListUI::AddAt(control, index);
}

bool CMemberList::Remove(CControlUI* control) {
    return AsRow(control) != nullptr && CListUI::Remove(control);
}

// An index outside the list yields no item, hence no row, and is refused before the base class
// sees it.
bool CMemberList::RemoveAt(int index) {
    return AsRow(GetItemAt(index)) != nullptr && CListUI::RemoveAt(index);
}

void CMemberList::RemoveAll() {
    // Going from the last row down keeps the remaining indexes valid. The base RemoveAt is called
    // directly, so the row check is skipped and items of other kinds go too.
    for (int i = GetCount() - 1; i >= 0; --i) {
        CListUI::RemoveAt(i);
    }
}
