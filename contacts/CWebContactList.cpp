/*
 * Builds header and entry rows from one skin and switches each between its tab pages by changing
 * the page and the fixed height together. State lives in a heap-allocated RowTag behind each row's
 * tag, which must be freed before the row goes, so removals pass through RemoveAt. The list keeps
 * its own index of the selected row in order to close that row when another is chosen. Rows in
 * detail mode are left open by selection.
 */
#include "contacts/CWebContactList.h"

#include <cwchar>

#include "contacts/CBookContainerElementUI.h"
#include "foundation/ShowHtmlEscape.h"
#include "foundation/TextConvert.h"

using namespace DuiLib;

namespace {

constexpr int kCompactPage = 0;
constexpr int kDetailPage = 1;
constexpr int kHeaderPage = 2;
constexpr int kFemale = 0;

// Null for a missing manager or control; the helpers below then do nothing, so a skin may leave
// parts out.
CControlUI* Sub(CPaintManagerUI* manager, CControlUI* row, const wchar_t* name) {
    return manager != nullptr ? manager->FindSubControlByName(row, name) : nullptr;
}

void SetSubText(CPaintManagerUI* manager, CControlUI* row, const wchar_t* name, const std::wstring& text) {
    if (CControlUI* control = Sub(manager, row, name))
        control->SetText(text.c_str());
}

// The cast is unchecked: "tab_bookele" must be a tab layout in the row skin.
void SetPage(CPaintManagerUI* manager, CControlUI* row, int page) {
    if (auto* tab = static_cast<CTabLayoutUI*>(Sub(manager, row, L"tab_bookele")))
        tab->SelectItem(page);
}

}  // namespace

CWebContactList::CWebContactList(CPaintManagerUI* manager) : m_manager(manager) {
    // Makes the rows read their texts as mark-up, which is why each text from outside must be
    // escaped before it is set.
    SetItemShowHtml(true);
}

// The tags are freed here because a base destructor would no longer reach this class's RemoveAt.
CWebContactList::~CWebContactList() {
    for (int i = 0; i < GetCount(); ++i) {
        delete TagOf(GetItemAt(i));
        GetItemAt(i)->SetTag(0);
    }
}

// Valid for rows of this list alone. The buttons inside a row keep a plain entry id in their tag,
// which must not be read as a pointer.
CWebContactList::RowTag* CWebContactList::TagOf(CControlUI* row) {
    return row != nullptr ? reinterpret_cast<RowTag*>(row->GetTag()) : nullptr;
}

bool CWebContactList::IsRow(CControlUI* control) {
    return control != nullptr && control->GetInterface(L"ListContainerElement") != nullptr;
}

// Called by the row builder for the class name in the row skin; the element made here is what
// IsRow later accepts.
CControlUI* CWebContactList::CreateControl(LPCTSTR pstrClass) {
    if (std::wcscmp(pstrClass, L"BookListContainerElement") == 0)
        return new CBookContainerElementUI;
    return nullptr;
}

CControlUI* CWebContactList::BuildRow() {
    // The first row parses the file; the builder keeps the mark-up for every later row.
    if (m_builder.GetMarkup()->IsValid())
        return m_builder.Create(this, m_manager);
    return m_builder.Create(L"contactbooklistitem.xml", (LPCTSTR) nullptr, this, m_manager);
}

bool CWebContactList::AddEntryRow(int id, int sex, const std::string& name, const std::string& email,
                                  const std::string& phone, const std::string& remark, int index) {
    CControlUI* row = BuildRow();
    if (row == nullptr)
        return false;
    auto* tag = new RowTag;
    tag->id = id;
    // Remembered because it decides the open height later, when the remark text itself is no
    // longer at hand.
    tag->hasRemark = !remark.empty();
    row->SetTag(reinterpret_cast<UINT_PTR>(tag));
    row->SetFixedHeight(kCompactHeightPx);
    // The rows show mark-up: what the user typed is escaped so that it shows as typed.
    const std::wstring shownName = EscapeShowHtml(Utf8ToWideString(name));
    SetSubText(m_manager, row, L"txt_name", shownName);
    SetSubText(m_manager, row, L"txt_bigname", shownName);
    SetSubText(m_manager, row, L"txt_email",
               L"邮件：<c #159AD2><u >" + EscapeShowHtml(Utf8ToWideString(email)) + L"</u></c>");
    SetSubText(m_manager, row, L"txt_phone",
               L"手机：<c #159AD2><u >" + EscapeShowHtml(Utf8ToWideString(phone)) + L"</u></c>");
    if (!remark.empty()) {
        SetSubText(m_manager, row, L"txt_tag", L"备注：" + EscapeShowHtml(Utf8ToWideString(remark)));
        if (CControlUI* tag = Sub(m_manager, row, L"txt_tag"))
            tag->SetVisible(true);
    }
    if (sex == kFemale) {
        if (auto* small = static_cast<CButtonUI*>(Sub(m_manager, row, L"btn_smallhead")))
            small->SetNormalImage(L"cont_head_women.png");
        if (auto* big = static_cast<CButtonUI*>(Sub(m_manager, row, L"btn_bighead")))
            big->SetNormalImage(L"head_women.png");
    }
    // Buttons of both the compact and the detailed page get the id, so the window's click handlers
    // find the entry whichever page is showing.
    for (const wchar_t* button : {L"btn_sendemail", L"btn_s_sendemail", L"btn_editcontact",
                                  L"btn_s_editcontact", L"btn_removecontact", L"btn_s_removecontact"}) {
        if (CControlUI* control = Sub(m_manager, row, button))
            control->SetTag(static_cast<UINT_PTR>(id));
    }
    SetPage(m_manager, row, kCompactPage);
    if (!AddAt(row, index)) {
        // A refused row still belongs to this method, so tag and row are both freed. The name
        // means the RowTag again here; the control of the same name existed just inside its own
        // if.
        delete tag;
        row->SetTag(0);
        delete row;
        return false;
    }
    return true;
}

bool CWebContactList::AddHeaderRow(const std::wstring& key, int index) {
    CControlUI* row = BuildRow();
    if (row == nullptr)
        return false;
    // The default id of 0 marks a header, and Open, SetDetailMode and SelectEntry pass over such
    // rows.
    row->SetTag(reinterpret_cast<UINT_PTR>(new RowTag));
    row->SetFixedHeight(kHeaderHeightPx);
    row->SetMouseEnabled(false);
    std::wstring upper = key;
    for (wchar_t& c : upper) {
        // Raises plain Latin letters alone: b becomes B, while other characters stay as they are.
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    SetSubText(m_manager, row, L"txt_firstpart", EscapeShowHtml(upper));
    SetPage(m_manager, row, kHeaderPage);
    if (!AddAt(row, index)) {
        delete TagOf(row);
        row->SetTag(0);
        delete row;
        return false;
    }
    return true;
}

void CWebContactList::Open(CControlUI* row, bool open) {
    RowTag* tag = TagOf(row);
    if (tag == nullptr || tag->id == 0)
        return;
    // A closed row is 24 high; an open one is 48, or 62 when a remark needs the extra line.
    row->SetFixedHeight(!open            ? kCompactHeightPx
                        : tag->hasRemark ? kDetailWithRemarkHeightPx
                                         : kDetailHeightPx);
    SetPage(m_manager, row, open ? kDetailPage : kCompactPage);
}

bool CWebContactList::SelectItem(int index, bool takeFocus) {
    // Both records must agree before the call is skipped, since the base class keeps a current
    // selection of its own.
    if (index == m_selected && index == GetCurSel())
        return true;
    // The range test covers -1, meaning no selection, and an index the list no longer has.
    CControlUI* previous = m_selected >= 0 && m_selected < GetCount() ? GetItemAt(m_selected) : nullptr;
    if (previous != nullptr && TagOf(previous) != nullptr && !TagOf(previous)->detail) {
        Open(previous, false);
        if (auto* book = dynamic_cast<CBookContainerElementUI*>(previous))
            book->ShowOperations(false);
    }
    const bool selected = CListUI::SelectItem(index, takeFocus);
    // A refused selection leaves no row recorded, so the next call has nothing to close.
    m_selected = selected ? index : -1;
    CControlUI* row = selected ? GetItemAt(index) : nullptr;
    if (row != nullptr && TagOf(row) != nullptr && !TagOf(row)->detail)
        Open(row, true);
    return selected;
}

void CWebContactList::SetDetailMode(bool on) {
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* row = GetItemAt(i);
        RowTag* tag = TagOf(row);
        if (tag == nullptr || tag->id == 0)
            continue;
        // The flag is stored as well as acted on, so that later selections know not to fold this
        // row.
        tag->detail = on;
        Open(row, on);
    }
}

bool CWebContactList::SelectEntry(int id) {
    for (int i = 0; i < GetCount(); ++i) {
        RowTag* tag = TagOf(GetItemAt(i));
        // The test against 0 keeps a request for id 0 from matching a header.
        if (tag != nullptr && tag->id == id && id != 0) {
            SelectItem(i);
            ScrollRowIntoView(i);
            return true;
        }
    }
    return false;
}

bool CWebContactList::Add(CControlUI* control) {
    return IsRow(control) && CListUI::Add(control);
}

bool CWebContactList::AddAt(CControlUI* control, int index) {
    return IsRow(control) && index >= 0 && CListUI::AddAt(control, index);
}

bool CWebContactList::Remove(CControlUI* control) {
    // A control that is not in the list gives a negative index and is refused.
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index);
}

bool CWebContactList::RemoveAt(int index) {
    if (index < 0 || index >= GetCount())
        return false;
    // The tag goes while the row still exists, as the base call may destroy the row.
    delete TagOf(GetItemAt(index));
    GetItemAt(index)->SetTag(0);
    // Keeps the record on the same row: with 5 selected, removing row 2 makes it 4. This is done
    // before the base call, so the index already fits the shorter list should the base select
    // another row.
    if (index == m_selected)
        m_selected = -1;
    else if (index < m_selected)
        --m_selected;
    return CListUI::RemoveAt(index);
}

void CWebContactList::RemoveAll() {
    // Running from the end means no remaining row changes its index, and each tag is freed through
    // RemoveAt.
    for (int i = GetCount() - 1; i >= 0; --i)
        RemoveAt(i);
    m_selected = -1;
}
