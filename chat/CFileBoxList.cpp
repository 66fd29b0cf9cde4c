/*
 * Shows file transfers as list rows, with a tree of CTransferSession nodes under m_root behind
 * them. AddItem builds a row from a skin, links row and node by pointers both ways, and places the
 * row so that list order follows tree order. The lookups walk the rows and read each node from the
 * row's tag. A button release leads from the button's tag to its row, then to the node, and ends
 * at the handler or the owner window. RemoveNode takes row and node away together, so neither is
 * left pointing at the other.
 */
#include "chat/CFileBoxList.h"

#include <duilib/UICommon.h>
#include <duilib/UIContainer.h>
#include <duilib/UIManager.h>

#include <cwchar>

#include "chat/ITransferRowHandler.h"
#include "chat/TransferRules.h"
#include "foundation/FileHelper.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr const wchar_t* kRowClass = L"ListContainerElementUI";
constexpr const wchar_t* kConnecting = L"传输连接中...";

bool IsRow(DuiLib::CControlUI* control) {
    return control != nullptr && std::wcscmp(control->GetClass(), kRowClass) == 0;
}

CTransferSession* NodeOf(DuiLib::CControlUI* row) {
    // The tag is null for a row that was added without a node, so callers must expect null.
    return row != nullptr ? reinterpret_cast<CTransferSession*>(row->GetTag()) : nullptr;
}

std::wstring FileNameOf(const std::wstring& path) {
    std::wstring name;
    SplitFileName(path, name);
    return name;
}

}  // namespace

CFileBoxList::CFileBoxList(DuiLib::CPaintManagerUI* manager, ITransferRowHandler* handler)
    : m_root(new CTransferSession()), m_manager(manager), m_handler(handler) {
    // AddItem takes a new row's visibility from its parent's expanded flag, so top-level rows need
    // an expanded root.
    m_root->expanded = true;
    SetItemShowHtml(true);
}

CFileBoxList::~CFileBoxList() {
    delete m_root;
    // The cache owns its icons, so they live as long as the list; kinds without an icon are stored
    // as null and skipped.
    for (const auto& kind : m_kindIcons) {
        if (kind.second != nullptr) {
            DestroyIcon(kind.second);
        }
    }
}

// Looks up one icon per file kind and caches the answer, null included, so the shell is asked once
// for each cached kind. Once kMaxKindIcons kinds are held, a new kind gets null and AddItem draws
// its text mark instead. The caller must not destroy the returned handle.
HICON CFileBoxList::KindIcon(const std::wstring& name) {
    const std::wstring kind = TransferRules::KindOf(name);
    if (kind.empty()) {
        return nullptr;
    }
    auto known = m_kindIcons.find(kind);
    if (known != m_kindIcons.end()) {
        return known->second;
    }
    if (m_kindIcons.size() >= kMaxKindIcons) {
        return nullptr;
    }
    SHFILEINFOW info{};
    const std::wstring pattern = L"." + kind;
    HICON icon =
        SHGetFileInfoW(pattern.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_USEFILEATTRIBUTES) != 0
            ? info.hIcon
            : nullptr;
    m_kindIcons.emplace(kind, icon);
    return icon;
}

bool CFileBoxList::Add(DuiLib::CControlUI* control) {
    return IsRow(control) && CListUI::Add(control);
}

bool CFileBoxList::AddAt(DuiLib::CControlUI* control, int index) {
    return IsRow(control) && CListUI::AddAt(control, index);
}

bool CFileBoxList::Remove(DuiLib::CControlUI* control) {
    if (!IsRow(control)) {
        return false;
    }
    CTransferSession* node = NodeOf(control);
    // A row with a node goes through RemoveNode, so that its child rows go and its transfer stops
    // too; only a row without a node is removed directly.
    return node == nullptr ? CListUI::Remove(control) : RemoveNode(node);
}

bool CFileBoxList::RemoveAt(int index) {
    return Remove(GetItemAt(index));
}

void CFileBoxList::RemoveAll() {
    // The rows go before the nodes their tags point to. A fresh expanded root follows, so AddItem
    // can be called again straight away.
    CListUI::RemoveAll();
    delete m_root;
    m_root = new CTransferSession();
    m_root->expanded = true;
}

void CFileBoxList::Bind(DuiLib::CControlUI* row, const wchar_t* name) {
    auto* container = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
    DuiLib::CControlUI* button = container != nullptr ? container->FindSubControl(name) : nullptr;
    if (button != nullptr) {
        // The button's tag holds its row, not the node: AddItem sets the row's own tag later, and
        // OnItemButton follows both steps on a release.
        button->SetTag(reinterpret_cast<UINT_PTR>(row));
        button->OnEvent += DuiLib::MakeDelegate(this, &CFileBoxList::OnItemButton);
    }
}

// Searches inside this one row, because all rows of a skin use the same control names. Gives null
// when the node has no row or the skin lacks the control.
DuiLib::CControlUI* CFileBoxList::RowControl(CTransferSession& node, const wchar_t* name) const {
    auto* container = node.row != nullptr
                          ? static_cast<DuiLib::CContainerUI*>(node.row->GetInterface(L"Container"))
                          : nullptr;
    return container != nullptr ? container->FindSubControl(name) : nullptr;
}

CTransferSession* CFileBoxList::AddItem(int direction, int taskId, const std::wstring& path,
                                        const std::wstring& name, HWND owner, uint64_t size, int peerId,
                                        CTransferSession* parent) {
    if (parent == nullptr) {
        parent = m_root;
    }
    const bool sending = direction == CTransferSession::kSending;
    // Each direction keeps its own builder, because a builder holds the mark-up of one skin.
    DuiLib::CDialogBuilder& builder = sending ? m_sendBuilder : m_recvBuilder;
    // The first row reads the file; later ones reuse the parsed mark-up.
    DuiLib::CControlUI* row =
        builder.Create(sending ? kSendRowSkin : kRecvRowSkin, nullptr, nullptr, m_manager);
    if (row == nullptr) {
        return nullptr;
    }
    auto* node = new CTransferSession(taskId, path, name,
                                      sending ? CTransferSession::kSending : CTransferSession::kReceiving,
                                      owner, size, peerId);
    node->row = row;
    // A sent file's name is cut from its path; a received one uses the name passed in.
    const std::wstring shownName = sending ? FileNameOf(path) : name;
    static const wchar_t* const kSendButtons[] = {L"BtnToOffline", L"BtnToOnline", L"BtnToCancel"};
    static const wchar_t* const kRecvButtons[] = {L"BtnStartRecv", L"BtnSaveAs", L"BtnToCancel"};
    for (const wchar_t* button : sending ? kSendButtons : kRecvButtons) {
        Bind(row, button);
    }
    // The offered name is the peer's text: shown as text, never read as mark-up.
    if (DuiLib::CControlUI* label = RowControl(*node, L"lbFileName")) {
        label->SetAttribute(L"showhtml", L"false");
        label->SetText((shownName + FormatFileSize(size)).c_str());
        label->SetToolTip((shownName + FormatFileSize(size)).c_str());
    }
    if (DuiLib::CControlUI* control = RowControl(*node, sending ? L"sendFileIcon" : L"recvFileIcon")) {
        auto* icon = static_cast<DuiLib::CIconUI*>(control->GetInterface(L"Icon"));
        HICON picture = icon != nullptr ? KindIcon(shownName) : nullptr;
        if (picture != nullptr) {
            icon->SetIcon(picture);
            icon->SetText(L"");
            icon->SetBkColor(0);
        } else {
            // Where the desktop has no icon for the kind, its mark stands in.
            control->SetText(TransferRules::KindMark(shownName).c_str());
            control->SetBkColor(TransferRules::KindColour(shownName));
        }
    }
    row->SetVisible(parent->expanded);
    row->SetFixedHeight(TransferRules::kRowHeightPx);
    row->SetTag(reinterpret_cast<UINT_PTR>(node));
    // The new row goes directly below its parent's last descendant, or below the parent itself
    // when it has no children. If the last descendant is at index 4, the row goes in at 5. The
    // first row under the root goes in at 0.
    int position = 0;
    if (!parent->Children().empty()) {
        position = GetItemIndex(parent->LastDescendant()->row) + 1;
    } else if (parent != m_root) {
        position = GetItemIndex(parent->row) + 1;
    }
    // On failure nothing else owns the row or the node, so both are freed here. The node joins the
    // tree only after its row is in the list, which keeps the two in step.
    if (!CListUI::AddAt(row, position)) {
        node->row = nullptr;
        delete row;
        delete node;
        return nullptr;
    }
    parent->AddChild(node);
    return node;
}

// Deletes the node with everything below it. The root is refused, because the list needs it as the
// parent of top-level nodes.
bool CFileBoxList::RemoveNode(CTransferSession* node) {
    if (node == nullptr || node == m_root) {
        return false;
    }
    // Each inner call detaches its node from this one through RemoveChild; the loop ends because
    // the child list shrinks.
    while (!node->Children().empty()) {
        RemoveNode(node->Children().back());
    }
    if (node->row != nullptr) {
        // The base class is named on purpose: this class's own Remove would lead back here through
        // the row's tag.
        CListUI::Remove(node->row);
        node->row = nullptr;
    }
    // Both transfers are stopped while the node still exists, before it is unlinked and deleted.
    node->StopSending();
    node->StopReceiving();
    if (node->Parent() != nullptr) {
        node->Parent()->RemoveChild(node);
    }
    delete node;
    return true;
}

bool CFileBoxList::RemoveById(int taskId) {
    // Looks at top-level nodes only, from the back, so with duplicate ids the last one goes. It
    // returns right after the removal, which changes the list being walked.
    const auto& children = m_root->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->taskId == taskId) {
            return RemoveNode(*it);
        }
    }
    return false;
}

bool CFileBoxList::RemoveByKey(const std::string& key) {
    // An unknown key gives null, which RemoveNode answers with false.
    return RemoveNode(FindByKey(key));
}

CTransferSession* CFileBoxList::GetNodeAt(int index) const {
    return index >= 0 && index < GetCount() ? NodeOf(GetItemAt(index)) : nullptr;
}

// Goes through the rows from the top, nested ones included, and returns the first match; rows
// without a node are passed over.
CTransferSession* CFileBoxList::FindById(int taskId) const {
    for (int i = 0; i < GetCount(); ++i) {
        CTransferSession* node = GetNodeAt(i);
        if (node != nullptr && node->taskId == taskId) {
            return node;
        }
    }
    return nullptr;
}

CTransferSession* CFileBoxList::FindByKey(const std::string& key) const {
    for (int i = 0; i < GetCount(); ++i) {
        CTransferSession* node = GetNodeAt(i);
        if (node != nullptr && node->key == key) {
            return node;
        }
    }
    return nullptr;
}

void CFileBoxList::SetProgress(int taskId, int percent) {
    CTransferSession* node = FindById(taskId);
    // The cast is unchecked, so the skin's FileProgress must be a progress bar. An id that is no
    // longer listed is ignored, so late progress reports do nothing.
    auto* bar =
        node != nullptr ? static_cast<DuiLib::CProgressUI*>(RowControl(*node, L"FileProgress")) : nullptr;
    if (bar != nullptr) {
        bar->SetValue(percent);
        bar->SetText(TransferRules::PercentText(percent).c_str());
    }
}

void CFileBoxList::SetSpeed(int taskId, uint64_t bytesPerSecond) {
    CTransferSession* node = FindById(taskId);
    DuiLib::CControlUI* tip = node != nullptr ? RowControl(*node, L"connecttip") : nullptr;
    if (tip != nullptr) {
        tip->SetVisible(true);
        tip->SetText(TransferRules::SpeedText(bytesPerSecond).c_str());
    }
}

void CFileBoxList::ShowConnecting(CTransferSession& node) {
    if (DuiLib::CControlUI* tip = RowControl(node, L"connecttip")) {
        tip->SetText(kConnecting);
        tip->SetVisible(true);
    }
}

// Shows just one of the two switch buttons: online offers the change to offline and hides the
// connecting tip, while offline offers the way back and shows the tip.
void CFileBoxList::ShowOnlineButtons(CTransferSession& node, bool online) {
    auto* container = node.row != nullptr
                          ? static_cast<DuiLib::CContainerUI*>(node.row->GetInterface(L"Container"))
                          : nullptr;
    if (container == nullptr) {
        return;
    }
    if (DuiLib::CControlUI* c = container->FindSubControl(L"BtnToOffline")) {
        c->SetVisible(online);
    }
    if (DuiLib::CControlUI* c = container->FindSubControl(L"BtnToOnline")) {
        c->SetVisible(!online);
    }
    if (DuiLib::CControlUI* c = container->FindSubControl(L"connecttip")) {
        if (online) {
            c->SetVisible(false);
        } else {
            c->SetText(kConnecting);
            c->SetVisible(true);
        }
    }
}

void CFileBoxList::HideAcceptButtons(CTransferSession& node) {
    auto* container = node.row != nullptr
                          ? static_cast<DuiLib::CContainerUI*>(node.row->GetInterface(L"Container"))
                          : nullptr;
    for (const wchar_t* name : {L"BtnStartRecv", L"BtnSaveAs"}) {
        // The container is tested inside the loop, so a node without a row simply changes nothing.
        if (DuiLib::CControlUI* c = container != nullptr ? container->FindSubControl(name) : nullptr) {
            c->SetVisible(false);
        }
    }
}

int CFileBoxList::GetUploadUrl(int taskId, char* buffer, int size) {
    CTransferSession* node = FindById(taskId);
    // An unknown id gives 0 and leaves the buffer untouched.
    return node != nullptr ? node->GetUploadUrl(buffer, size) : 0;
}

std::wstring CFileBoxList::GetPathById(int taskId) const {
    const CTransferSession* node = FindById(taskId);
    return node != nullptr ? node->localPath : std::wstring();
}

std::wstring CFileBoxList::GetNameById(int taskId) const {
    const CTransferSession* node = FindById(taskId);
    return node != nullptr ? node->offeredName : std::wstring();
}

std::string CFileBoxList::GetKeyById(int taskId) const {
    const CTransferSession* node = FindById(taskId);
    return node != nullptr ? node->key : std::string();
}

uint32_t CFileBoxList::GetSizeById(int taskId) const {
    const CTransferSession* node = FindById(taskId);
    return node != nullptr ? static_cast<uint32_t>(node->size) : 0;
}

int CFileBoxList::GetDirectionById(int taskId) const {
    const CTransferSession* node = FindById(taskId);
    // An unknown id also answers kSending, so this value does not show that the transfer exists.
    return node != nullptr ? node->direction : CTransferSession::kSending;
}

bool CFileBoxList::OnItemButton(void* param) {
    auto* event = static_cast<DuiLib::TEventUI*>(param);
    // Buttons send all their events here, and only the release acts. Returning true in every case
    // lets the button go on with its own handling.
    if (event == nullptr || event->Type != DuiLib::UIEVENT_BUTTONUP || event->pSender == nullptr) {
        return true;
    }
    auto* row = reinterpret_cast<DuiLib::CControlUI*>(event->pSender->GetTag());
    CTransferSession* node = NodeOf(row);
    if (node == nullptr) {
        return true;
    }
    using Action = void (*)(CFileBoxList&, CTransferSession&);
    static const struct {
        const wchar_t* name;
        Action action;
    } kButtons[] = {
        {L"BtnToOffline", [](CFileBoxList& l, CTransferSession& n) { l.m_handler->OnRowToOffline(n); }},
        {L"BtnToOnline", [](CFileBoxList& l, CTransferSession& n) { l.m_handler->OnRowToOnline(n); }},
        {L"BtnStartRecv", [](CFileBoxList& l, CTransferSession& n) { l.m_handler->OnRowAccept(n, false); }},
        {L"BtnSaveAs", [](CFileBoxList& l, CTransferSession& n) { l.m_handler->OnRowAccept(n, true); }},
        {L"BtnToCancel",
         [](CFileBoxList&, CTransferSession& n) {
             // Posted, not sent, so this handler returns before the owner window deals with the
             // cancel.
             PostMessageW(n.owner, ProgramMessage::kTransferCancel, n.taskId, 0);
         }},
    };
    const DuiLib::CDuiString name = event->pSender->GetName();
    for (const auto& button : kButtons) {
        // Cancel needs only the owner window and works without a handler; the other actions use
        // m_handler directly, so they are skipped when it is null.
        if (name == button.name && (m_handler != nullptr || std::wcscmp(button.name, L"BtnToCancel") == 0)) {
            button.action(*this, *node);
            break;
        }
    }
    return true;
}
