/*
 * A list whose rows each carry a CRowListItem with an id and a kind, by which rows are found,
 * updated, moved and removed. AddRow and AddPickerRow choose icon and name, RowText joins them
 * into mark-up, and Insert builds the row with its item in the tag. The list owns those items, so
 * removal goes through RemoveAt, which frees the item along with the row. Names and states come
 * from CSessionData at the moment of the call; a row does not follow later changes until an update
 * method is called.
 */
#include "contacts/CRowList.h"

#include <cwchar>
#include <vector>

#include "contacts/PersonPicture.h"
#include "core/session/CSessionData.h"
#include "foundation/ShowHtmlEscape.h"

using namespace DuiLib;

namespace {

const wchar_t kCommunityIcon[] = L"<i Community.png>";
const wchar_t kDiscGroupIcon[] = L"<i QGroup.png>";
const wchar_t kCorpIcon[] = L"<i Corp.png>";
const wchar_t kDepartmentIcon[] = L"<i Department.png>";
const wchar_t kInnerIcon[] = L"<i group_inner.png>";
const wchar_t kOuterIcon[] = L"<i group_outer.png>";
// Users of other companies have no picture of their own; they get a neutral one.
const wchar_t kOtherUserIcon[] = L"<i person_other.png>";

// Add and AddAt admit only this exact class; a null row is refused as well.
bool IsLabelRow(CControlUI* row) {
    return row && std::wcscmp(row->GetClass(), L"ListLabelElementUI") == 0;
}

}  // namespace

CRowList::CRowList(CPaintManagerUI* manager) : m_manager(manager) {
    // Without this the icon and indent tags made by RowText would show as plain text.
    SetItemShowHtml(true);
}

CRowList::~CRowList() {
    // The rows go with the list; only the items they carry are freed here.
    for (int i = 0; i < GetCount(); ++i) {
        delete ItemOf(GetItemAt(i));
        // The row outlives its item for a moment, so the tag must not keep pointing at freed
        // memory.
        GetItemAt(i)->SetTag(0);
    }
}

// The tag has to be either 0 or a CRowListItem made with new, because removal deletes what it
// finds there. A row that came in through Add may have no item, hence the null checks in the
// callers.
CRowListItem* CRowList::ItemOf(CControlUI* row) {
    return row ? reinterpret_cast<CRowListItem*>(row->GetTag()) : nullptr;
}

// Maps the conversation type numbers to row kinds; -1 marks a type that has no row kind.
int CRowList::KindOfConversationType(int type) {
    switch (type) {
        case 1:
            return kPerson;
        case 2:
            return kDiscGroup;
        case 3:
            return kCommunity;
        case 4:
            return kWebVisitor;
        case 5:
            return kOtherCompanyUser;
        default:
            return -1;
    }
}

std::wstring CRowList::RowText(const std::wstring& icon, const std::wstring& name) const {
    wchar_t indent[16];
    // Sixteen places hold any int: three characters before the number, at most eleven for it, the
    // closing bracket and the terminator.
    std::swprintf(indent, 16, L"<x %d>", kIndent);
    // Only the name is escaped, so a name containing angle brackets stays text; the icon must
    // already be mark-up.
    return indent + icon + indent + EscapeShowHtml(name);
}

bool CRowList::Insert(int id, int kind, const std::wstring& text, int index) {
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(kRowHeight);
    auto* item = new CRowListItem(id, kind);
    item->SetRow(row);
    row->SetText(text.c_str());
    row->SetTag(UINT_PTR(item));
    // The base AddAt is called directly since the row is known to be of the right class. On
    // failure neither row nor item has an owner yet, so both are freed here.
    if (index < 0 || !CListUI::AddAt(row, index)) {
        delete row;
        delete item;
        return false;
    }
    return true;
}

bool CRowList::AddRow(int id, int kind, const std::wstring& name, int index) {
    const CSessionData& session = CSessionData::Instance();
    std::wstring icon;
    std::wstring shown = name;
    switch (kind) {
        case kCommunity:
            icon = kCommunityIcon;
            break;
        case kDiscGroup:
            icon = kDiscGroupIcon;
            break;
        case kWebVisitor:
            if (const CTempUserData* visitor = session.FindTempUser(id)) {
                icon = L"<i " + GetWebStateIconName(visitor->State) + L">";
            } else {
                // A visitor the session does not know still gets a row, without icon or name,
                // whatever name was passed in.
                shown.clear();
            }
            break;
        case kPerson:
            icon = PersonPictureMarkup(id, true);
            break;
        case kOtherCompanyUser:
            icon = kOtherUserIcon;
            break;
        default:
            break;
    }
    return Insert(id, kind, RowText(icon, shown), index);
}

// Unlike AddRow it takes no name but looks it up by kind. A record that is not found still gives a
// row, with an empty name. Members show a state icon here, where AddRow shows their picture.
bool CRowList::AddPickerRow(int id, int kind, int index) {
    const CSessionData& session = CSessionData::Instance();
    std::wstring icon;
    std::wstring name;
    switch (kind) {
        case kCommunity:
            icon = kCommunityIcon;
            if (const CCommunityData* community = session.FindCommunity(id)) {
                name = community->Name;
            }
            break;
        case kDiscGroup:
            icon = kDiscGroupIcon;
            if (const CDiscGroupData* group = session.FindDiscGroup(id)) {
                name = group->GetName();
            }
            break;
        case kPerson:
        case kInternalContact:
            if (const COrgMemData* member = session.FindMember(id)) {
                icon = L"<i " +
                       GetStateIconName(unsigned(member->DeskState), member->MobileState, member->Sex) + L">";
                name = member->GetName();
            }
            break;
        case kExternalContact:
            if (const CUserBriefData* person = session.FindUserBrief(id)) {
                icon = L"<i " +
                       GetStateIconName(unsigned(person->DeskState), person->MobileState, person->Sex) + L">";
                name = person->RealName.value_or(std::wstring());
            }
            break;
        case kCompany:
        case kDepartment:
            // A company is looked up among the departments too; only its icon differs.
            icon = kind == kCompany ? kCorpIcon : kDepartmentIcon;
            if (const COrgDepData* department = session.FindDepartment(id)) {
                name = department->GetName();
            }
            break;
        case kInternalGroup:
        case kExternalGroup:
            if (const CContactGroupData* group = session.FindContactGroup(id)) {
                name = group->GetGroupName();
            }
            break;
        case kAllInternal:
            icon = kInnerIcon;
            name = L"内部联系人";
            break;
        case kAllExternal:
            icon = kOuterIcon;
            name = L"外部联系人";
            break;
        case kOtherCompanyUser:
            icon = kOtherUserIcon;
            if (const CUserBriefData* person = session.FindUserBrief(id)) {
                name = person->RealName.value_or(std::wstring());
            }
            break;
        default:
            break;
    }
    return Insert(id, kind, RowText(icon, name), index);
}

// Id and kind are compared together, because rows of different kinds may carry the same number.
// Returns the first match, or -1.
int CRowList::FindRow(int id, int kind) const {
    for (int i = 0; i < GetCount(); ++i) {
        const CRowListItem* item = ItemOf(GetItemAt(i));
        if (item && item->GetId() == id && item->GetKind() == kind) {
            return i;
        }
    }
    return -1;
}

// The name is used only when the row has to be made; a row already in the list keeps its text.
void CRowList::MoveToTop(int id, int kind, const std::wstring& name) {
    const int found = FindRow(id, kind);
    if (found >= 0) {
        // The rows above it shift down by one; the rows below keep their places.
        SetItemIndex(GetItemAt(found), 0);
        return;
    }
    // Adding at GetCount() appends: with three rows the new one lands at index 3 and is then moved
    // to 0.
    if (AddRow(id, kind, name, GetCount())) {
        SetItemIndex(GetItemAt(GetCount() - 1), 0);
    }
}

void CRowList::UpdateVisitorRow(int tempId) {
    const CTempUserData* visitor = CSessionData::Instance().FindTempUser(tempId);
    const int index = FindRow(tempId, kWebVisitor);
    // A visitor who is gone from the session leaves the row as it was last drawn.
    if (!visitor || index < 0) {
        return;
    }
    GetItemAt(index)->SetText(
        RowText(L"<i " + GetWebStateIconName(visitor->State) + L">", visitor->Name.value_or(std::wstring()))
            .c_str());
}

void CRowList::UpdateMemberRow(int memId) {
    const CSessionData& session = CSessionData::Instance();
    const int index = FindRow(memId, kPerson);
    if (index < 0) {
        return;
    }
    std::wstring name;
    if (const COrgMemData* member = session.FindMember(memId)) {
        name = member->GetName();
    } else if (const CUserBriefData* person = session.FindUserBrief(memId)) {
        name = person->RealName.value_or(std::wstring());
    } else {
        // With neither a member nor a brief on record the old text stays, rather than being
        // replaced by an empty name.
        return;
    }
    GetItemAt(index)->SetText(RowText(PersonPictureMarkup(memId, true), name).c_str());
}

void CRowList::RemoveRow(int id, int kind) {
    const int index = FindRow(id, kind);
    if (index >= 0) {
        // This is the class's own RemoveAt, so the item is freed too.
        RemoveAt(index);
    }
}

bool CRowList::Add(CControlUI* control) {
    return IsLabelRow(control) && CListUI::Add(control);
}

bool CRowList::AddAt(CControlUI* control, int index) {
    return IsLabelRow(control) && index >= 0 && CListUI::AddAt(control, index);
}

bool CRowList::Remove(CControlUI* control) {
    // Going through the index leads to RemoveAt, which frees the item; an unknown control gives a
    // negative index and false.
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index);
}

bool CRowList::RemoveAt(int index) {
    CControlUI* row = index >= 0 ? GetItemAt(index) : nullptr;
    if (!row) {
        return false;
    }
    // The item is fetched first because the row may no longer exist after the base call. It is
    // deleted only once the row is out: a row that stays still needs it.
    CRowListItem* item = ItemOf(row);
    if (!CListUI::RemoveAt(index)) {
        return false;
    }
    delete item;
    return true;
}

void CRowList::RemoveAll() {
    // Backwards, so that a removal does not shift the rows still to be visited.
    for (int i = GetCount(); i-- > 0;) {
        RemoveAt(i);
    }
}
