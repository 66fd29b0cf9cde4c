/*
 * Keeps a flat list of rows in step with a tree of nodes, so that date heads can open, close and
 * be removed with their schedules. Each inserted row has its node as tag and each such node points
 * back to its row; a node's descendants sit directly below it in the list, which Insert,
 * SetNodeExpanded and RemoveNode rely on. The first row parses the item skin, and later rows start
 * as empty shells that FillRow completes on demand. Walks inside the class use RowAt, because
 * GetItemAt would fill every row it touches.
 */
#include "office/CSchduleList.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <cwchar>

#include "foundation/TextConvert.h"
#include "office/CSchduleContainerElementUI.h"

namespace DuiLib {

namespace {

constexpr DWORD kRed = 0xFFFC4C4C;
constexpr DWORD kOrange = 0xFFFCCC4C;
constexpr DWORD kBlue = 0xFF4C6CFC;
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr int kTimeInsetPx = 3;

// Types other than 1 to 3 give 0, which ShowContent takes as "no mark" and hides the colour strip.
DWORD MarkColour(int eventType) {
    switch (eventType) {
        case 1:
            return kRed;
        case 2:
            return kOrange;
        case 3:
            return kBlue;
        default:
            return 0;
    }
}

void SetSub(CControlUI* row, const wchar_t* name, const std::wstring& text) {
    if (CControlUI* control = static_cast<CContainerUI*>(row)->FindSubControl(name)) {
        control->SetText(text.c_str());
    }
}

CControlUI* Sub(CControlUI* row, const wchar_t* name) {
    return static_cast<CContainerUI*>(row)->FindSubControl(name);
}

void Show(CControlUI* row, const wchar_t* name, bool show) {
    if (CControlUI* control = Sub(row, name)) {
        control->SetVisible(show);
    }
}

}  // namespace

CSchduleList::CSchduleList(CPaintManagerUI* manager) : m_manager(manager), m_root(CListTreeNode::NewRoot()) {
    SetItemShowHtml(true);
}

CSchduleList::~CSchduleList() {
    delete m_root;
}

void CSchduleList::SortForDisplay(std::vector<st_Schedule*>& schedules) {
    std::sort(schedules.begin(), schedules.end(), [](const st_Schedule* a, const st_Schedule* b) {
        // The id breaks ties, so two schedules at 09:30 with ids 7 and 9 come out in that order on
        // every fill.
        return std::tie(a->sch_hours, a->sch_minute, a->Id) < std::tie(b->sch_hours, b->sch_minute, b->Id);
    });
}

// The vector is taken by value, so sorting leaves the caller's order alone. The rows copy what
// they need from the schedules.
void CSchduleList::AddSchedules(std::vector<st_Schedule*> schedules, CListTreeNode* parent,
                                IDialogBuilderCallback* owner) {
    SortForDisplay(schedules);
    for (const st_Schedule* schedule : schedules) {
        AddScheduleRow(*schedule, parent, owner);
    }
}

CListTreeNode* CSchduleList::NodeOf(CControlUI* row) {
    // The class is checked before the tag is cast, since other controls use their tag differently:
    // the edit and delete buttons hold a schedule id there.
    if (row == nullptr || std::wcscmp(row->GetClass(), L"ListContainerElementUI") != 0) {
        return nullptr;
    }
    return reinterpret_cast<CListTreeNode*>(row->GetTag());
}

int CSchduleList::ScheduleIdOf(const CListTreeNode* node) {
    return node != nullptr ? static_cast<int>(reinterpret_cast<intptr_t>(node->GetPayload())) : 0;
}

bool CSchduleList::IsNodeShown(const CListTreeNode* node) {
    // Looks at the ancestors below the root only. The node's own open state does not count, so a
    // closed head is itself shown while the rows under it are not.
    for (const CListTreeNode* up = node->GetParent(); up != nullptr && up->GetParent() != nullptr;
         up = up->GetParent()) {
        if (!up->IsExpanded()) {
            return false;
        }
    }
    return true;
}

CControlUI* CSchduleList::BuildRow(IDialogBuilderCallback* owner) {
    CControlUI* row = nullptr;
    // The first call parses the skin file and the later ones build from the parsed markup. The
    // flag is set only on success, so a failed load is tried again with the next row.
    if (!m_builderLoaded) {
        row = m_builder.Create(kItemSkin, static_cast<LPCTSTR>(nullptr), owner, m_manager);
        m_builderLoaded = row != nullptr;
    } else {
        row = m_builder.Create(owner, m_manager);
    }
    if (row != nullptr && std::wcscmp(row->GetClass(), L"ListContainerElementUI") != 0) {
        row->Delete();
        return nullptr;
    }
    return row;
}

CControlUI* CSchduleList::NewRow(const RowContent& content, IDialogBuilderCallback* owner) {
    CMarkupNode root = m_builder.GetMarkup()->GetRoot();
    CControlUI* shell = nullptr;
    // Before the skin is loaded there is no root element to copy, so the first row falls through
    // to BuildRow, which also loads the skin for the rows after it.
    if (m_builderLoaded && owner != nullptr && root.IsValid()) {
        shell = owner->CreateControl(root.GetName());
    }
    auto* lazy = dynamic_cast<CSchduleContainerElementUI*>(shell);
    // Only this row class can fill itself later. Another kind of shell is deleted and the row is
    // built whole at once.
    if (lazy == nullptr) {
        if (shell != nullptr) {
            shell->Delete();
        }
        CControlUI* row = BuildRow(owner);
        if (row != nullptr) {
            ShowContent(row, content);
        }
        return row;
    }
    // The skin's own settings of the row; its parts come when it is filled.
    for (int i = 0; i < root.GetAttributeCount(); ++i) {
        lazy->SetAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
    }
    // The content is captured by value because the caller's copy is gone when the row is filled.
    // The list and owner are captured as pointers and must outlive the unfilled row.
    lazy->DeferContent(
        [this, content, owner](CSchduleContainerElementUI& row) { FillRow(row, content, owner); });
    return lazy;
}

void CSchduleList::FillRow(CContainerUI& row, const RowContent& content, IDialogBuilderCallback* owner) {
    CControlUI* whole = m_builder.Create(owner, m_manager);
    auto* parts = whole != nullptr ? static_cast<CContainerUI*>(whole->GetInterface(L"Container")) : nullptr;
    if (parts != nullptr) {
        // With auto-destroy off, RemoveAt detaches a part without deleting it, so it can move into
        // the row. Index 0 is taken each time because the remaining parts move up.
        parts->SetAutoDestroy(false);
        while (parts->GetCount() > 0) {
            CControlUI* part = parts->GetItemAt(0);
            parts->RemoveAt(0);
            row.Add(part);
        }
    }
    if (whole != nullptr) {
        whole->Delete();
    }
    ShowContent(&row, content);
    // A head can be opened before it has been filled, when SetNodeExpanded finds no arrow to
    // change. The arrow is therefore set again from the node's present state.
    if (const CListTreeNode* node = NodeOf(&row); node != nullptr && content.header) {
        SetSub(&row, L"sche_expante", node->IsExpanded() ? kExpandedText : kCollapsedText);
    }
}

void CSchduleList::ShowContent(CControlUI* row, const RowContent& content) {
    if (content.header) {
        Show(row, L"hlayoutEleTop", true);
        Show(row, L"hlayoutEleBottom", false);
        SetSub(row, L"txtScheTime", content.timeText);
        SetSub(row, L"txtScheDate", content.dateText);
        SetSub(row, L"sche_expante", kCollapsedText);
        return;
    }
    const st_Schedule& schedule = content.schedule;
    Show(row, L"hlayoutEleTop", false);
    Show(row, L"hlayoutEleBottom", true);
    const DWORD colour = MarkColour(schedule.sch_event_type);
    // Without a mark the strip is hidden and the time label gets a left inset of 3 pixels; with
    // one, the inset is 0.
    if (CControlUI* mark = Sub(row, L"hLayoutEleColor")) {
        mark->SetBkColor(colour != 0 ? colour : kWhite);
        mark->SetVisible(colour != 0);
    }
    wchar_t time[16];
    std::swprintf(time, 16, L"%02d:%02d", schedule.sch_hours, schedule.sch_minute);
    if (CControlUI* timeLabel = Sub(row, L"txtScheBottomTime")) {
        timeLabel->SetText(time);
        timeLabel->SetPadding(RECT{colour != 0 ? 0 : kTimeInsetPx, 0, 0, 0});
    }
    std::wstring title;
    Utf8ToWide(schedule.sch_title.c_str(), title);
    SetSub(row, L"txtScheTitle", title);
    std::wstring note;
    Utf8ToWide(schedule.sch_tag.c_str(), note);
    if (CControlUI* noteLabel = Sub(row, L"txtScheCtn")) {
        noteLabel->SetText(note.c_str());
        // An empty note is hidden and leaves the title's height as the skin set it; with a note
        // the title is fixed at 20 pixels.
        noteLabel->SetVisible(!note.empty());
        if (!note.empty()) {
            if (CControlUI* titleLabel = Sub(row, L"txtScheTitle")) {
                titleLabel->SetFixedHeight(kTitleHeightWithNote);
            }
        }
    }
    for (const wchar_t* button : {L"btnModifySchdule", L"btnDeleteSchdule"}) {
        if (CControlUI* control = Sub(row, button)) {
            // The buttons carry the schedule's id themselves, so a click on one can be traced to
            // its schedule without going through the row's node.
            control->SetTag(static_cast<UINT_PTR>(schedule.Id));
        }
    }
}

CControlUI* CSchduleList::GetItemAt(int iIndex) const {
    CControlUI* row = RowAt(iIndex);
    if (auto* lazy = dynamic_cast<CSchduleContainerElementUI*>(row)) {
        lazy->EnsureContent();
    }
    return row;
}

int CSchduleList::RowIndex(CControlUI* row) {
    // Rows keep their index, so finding one does not walk the list.
    auto* item = row != nullptr ? static_cast<IListItemUI*>(row->GetInterface(L"ListItem")) : nullptr;
    // The -1 for an unknown row becomes 0 when Insert adds one, which is how Insert notices it.
    return item != nullptr ? item->GetIndex() : -1;
}

// Takes over the row: if it cannot be placed, it is deleted here and the caller gets null. Under a
// head at index 4 with rows 5 to 7, the new row goes to 8; under the same head without rows, it
// goes to 5.
CListTreeNode* CSchduleList::Insert(CControlUI* row, void* payload, CListTreeNode* parent) {
    if (parent == nullptr) {
        parent = m_root;
    }
    int index = 0;
    if (parent == m_root) {
        // The root's last descendant is the list's last row.
        index = parent->HasChildren() ? GetCount() : 0;
    } else if (parent->HasChildren()) {
        index = RowIndex(parent->GetLastDescendant()->GetRowControl()) + 1;
    } else {
        index = RowIndex(parent->GetRowControl()) + 1;
    }
    // IsNodeShown says nothing about the parent's own state, so that is asked as well: a row added
    // under a closed head starts hidden.
    row->SetVisible(IsNodeShown(parent) && parent->IsExpanded());
    // A child can never stand at index 0, so this means that the row above it was not found in the
    // list.
    if (index <= 0 && parent != m_root) {
        row->Delete();
        return nullptr;
    }
    if (!CListUI::AddAt(row, index)) {
        row->Delete();
        return nullptr;
    }
    // The node is made only once the list has accepted the row, so a failed insert leaves nothing
    // in the tree.
    auto* node = new CListTreeNode(payload);
    node->SetLevel(parent->GetLevel() + 1);
    node->SetRowControl(row);
    row->SetTag(reinterpret_cast<UINT_PTR>(node));
    parent->AddChild(node);
    return node;
}

CListTreeNode* CSchduleList::AddScheduleRow(const st_Schedule& schedule, CListTreeNode* parent,
                                            IDialogBuilderCallback* owner) {
    RowContent content;
    content.schedule = schedule;
    CControlUI* row = NewRow(content, owner);
    if (row == nullptr) {
        return nullptr;
    }
    row->SetFixedHeight(kScheduleRowHeight);
    // The id itself is stored in the pointer-sized payload; it is not an address and must not be
    // dereferenced or freed.
    return Insert(row, reinterpret_cast<void*>(static_cast<intptr_t>(schedule.Id)), parent);
}

CListTreeNode* CSchduleList::AddDateHeader(const std::wstring& timeText, const std::wstring& dateText,
                                           CListTreeNode* parent, IDialogBuilderCallback* owner) {
    RowContent content;
    content.header = true;
    content.timeText = timeText;
    content.dateText = dateText;
    CControlUI* row = NewRow(content, owner);
    if (row == nullptr) {
        return nullptr;
    }
    row->SetFixedHeight(kHeaderRowHeight);
    // The null payload is what marks a head; RemoveScheduleRows tells heads from schedules by it.
    return Insert(row, nullptr, parent);
}

void CSchduleList::SetNodeExpanded(CListTreeNode* node, bool expanded) {
    if (node == nullptr || node == m_root || node->IsExpanded() == expanded) {
        return;
    }
    // The state changes before the rows are walked, because IsNodeShown reads it.
    node->SetExpanded(expanded);
    if (CControlUI* row = node->GetRowControl()) {
        SetSub(row, L"sche_expante", expanded ? kExpandedText : kCollapsedText);
    }
    if (!node->HasChildren()) {
        return;
    }
    const int first = RowIndex(node->GetChild(0)->GetRowControl());
    const int last = RowIndex(node->GetLastDescendant()->GetRowControl());
    // The descendants form one unbroken run, so a single pass is enough. On opening, rows under a
    // nested head that is still closed stay hidden; an index of -1 for the first row skips the
    // loop.
    for (int i = first; i >= 0 && i <= last; ++i) {
        CControlUI* row = RowAt(i);
        CListTreeNode* below = NodeOf(row);
        if (row != nullptr) {
            row->SetVisible(expanded && below != nullptr && IsNodeShown(below));
        }
    }
}

bool CSchduleList::RemoveNode(CListTreeNode* node) {
    if (node == nullptr || node == m_root) {
        return false;
    }
    // Children go first, from the last to the first, each with its own row. Afterwards the node,
    // its row and all pointers to its descendants are dead.
    while (node->HasChildren()) {
        RemoveNode(node->GetChild(static_cast<unsigned>(node->Children().size() - 1)));
    }
    if (CControlUI* row = node->GetRowControl()) {
        // The base version is called by name: this class's Remove would find the node in the tag
        // and come back here.
        CListUI::Remove(row);
    }
    if (CListTreeNode* parent = node->GetParent()) {
        parent->RemoveChild(node);
    }
    delete node;
    return true;
}

void CSchduleList::RemoveScheduleRows(int scheduleId) {
    // Going backwards keeps the indexes still to be visited valid, as a removal shifts only the
    // rows after it. The payload check keeps heads out, whose id reads as 0.
    for (int i = GetCount() - 1; i >= 0; --i) {
        CListTreeNode* node = NodeOf(RowAt(i));
        if (node != nullptr && node->GetPayload() != nullptr && ScheduleIdOf(node) == scheduleId) {
            RemoveNode(node);
        }
    }
    // Heads are looked at only after all matching schedules are gone. Since a nested head stands
    // below its parent, an inner empty head goes first and can leave the outer one empty in time
    // for its turn.
    for (int i = GetCount() - 1; i >= 0; --i) {
        CListTreeNode* node = NodeOf(RowAt(i));
        if (node != nullptr && node->GetPayload() == nullptr && !node->HasChildren()) {
            RemoveNode(node);
        }
    }
}

bool CSchduleList::Remove(CControlUI* pControl) {
    if (pControl == nullptr || std::wcscmp(pControl->GetClass(), L"ListContainerElementUI") != 0) {
        return false;
    }
    // Removing a head this way removes the rows under it too.
    if (CListTreeNode* node = NodeOf(pControl)) {
        return RemoveNode(node);
    }
    return CListUI::Remove(pControl);
}

bool CSchduleList::RemoveAt(int iIndex) {
    if (iIndex < 0) {
        return false;
    }
    // RowAt avoids building the content of a row that is about to be deleted.
    return Remove(RowAt(iIndex));
}

void CSchduleList::RemoveAll() {
    CListUI::RemoveAll();
    // The root is replaced as well, so a pointer taken from Root() earlier must be fetched again.
    delete m_root;
    m_root = CListTreeNode::NewRoot();
}

bool CSchduleList::SelectItem(int iIndex, bool bTakeFocus) {
    if (iIndex == GetCurSel()) {
        return true;
    }
    // A selected row keeps its buttons when the mouse leaves, so they have to be hidden here when
    // the selection moves on.
    if (auto* previous = dynamic_cast<CSchduleContainerElementUI*>(RowAt(GetCurSel()))) {
        previous->Select(false);
        previous->ShowOperations(false);
    }
    m_iCurSel = -1;
    // A negative index just clears the selection, and the result is false.
    if (iIndex < 0) {
        return false;
    }
    return CInertialListUI::SelectItem(iIndex, bTakeFocus);
}

}  // namespace DuiLib
