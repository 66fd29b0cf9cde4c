/*
 * Runs the message record window: a tree of contacts on one side, and pages with a conversation's
 * history or with inquiry lists on the other. The window exists once, held in the window registry
 * from Show until OnFinalMessage. Notify passes each toolkit event along a chain of handlers until
 * one takes it, while messages from the rest of the program arrive in HandleCustomMessage and
 * refresh the tree, the labels or a row. m_peerId and m_peerKind remember the conversation on
 * view; paging, searching and clearing work on them, and UpdateBar then sets the buttons to match.
 * Export goes by the node selected in the tree instead.
 */
#include "history/CPellithDialog.h"

#include <new>

#include "chat/ChatDialogRules.h"
#include "core/interfaces/IChatSearchPopup.h"
#include "core/session/CSessionData.h"
#include "core/workers/CTimeSync.h"
#include "foundation/CCommonFileDialog.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CMultiFunctionList.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"
#include "foundation/NotifyKind.h"
#include "history/CExportTipDialog.h"
#include "history/ChatHistoryExport.h"
#include "history/PellithRules.h"
#include "trade/CBaojiaRootList.h"
#include "trade/CRaveltoRootList.h"
#include "trade/CXunjiaRootList.h"
#include "win32/ui_thread.h"

namespace {

constexpr DWORD kDialogStyle = 0x90cf0000;
// Pairs of label and pattern, each ended by a zero; the literal's own terminator supplies the
// second zero that closes the list.
constexpr const wchar_t* kTextFilter = L"文本文件(*.txt)\0*.txt\0";
constexpr DWORD kSaveFlags = 0x40E;

// Tolerates null, since a control the skin doesn't have leaves its pointer null.
void SetEnabled(DuiLib::CControlUI* control, bool enabled) {
    if (control != nullptr) {
        control->SetEnabled(enabled);
    }
}

// The lists whose change a rebuilt tree shows.
constexpr UINT kTreeChanges[] = {
    ProgramMessage::kListsLoaded,         ProgramMessage::kDepartmentAdded,
    ProgramMessage::kDepartmentRemoved,   ProgramMessage::kMemberRemoved,
    ProgramMessage::kMemberAdded,         ProgramMessage::kDepartmentMoved,
    ProgramMessage::kMemberMoved,         ProgramMessage::kDepartmentModified,
    ProgramMessage::kMemberModified,      ProgramMessage::kCommunityMembersChanged,
    ProgramMessage::kCommunityGone,       ProgramMessage::kDiscGroupMembersChanged,
    ProgramMessage::kDiscGroupGone,       ProgramMessage::kCommunityInfoChanged,
    ProgramMessage::kAddContactByAccount, ProgramMessage::kWebVisitorChanged,
};

bool ChangesTree(UINT message) {
    for (UINT change : kTreeChanges) {
        if (change == message) {
            return true;
        }
    }
    return false;
}

}  // namespace

CPellithDialog::CPellithDialog(CSessionData& session, COperatorApp& sender) : CChatCommon(session, sender) {}

CPellithDialog::~CPellithDialog() = default;

CPellithDialog* CPellithDialog::Current() {
    return CWindowRegistry::Instance().pellithDialog.Get();
}

// Returns the window that is already open, or makes one; for an open window the session, sender
// and observer passed in are not used. Null means that memory ran out or the window could not be
// created.
CPellithDialog* CPellithDialog::Show(CSessionData& session, COperatorApp& sender,
                                     ObserverImpl<int, SkinChangedParam>& observer) {
    KORVANE_DCHECK_UI_THREAD();
    CSingleWindow<CPellithDialog>& single = CWindowRegistry::Instance().pellithDialog;
    CPellithDialog* dialog = single.Get();
    if (dialog == nullptr) {
        dialog = new (std::nothrow) CPellithDialog(session, sender);
        if (dialog == nullptr) {
            return nullptr;
        }
        if (dialog->Create(nullptr, kTitle, kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr) {
            return nullptr;  // the window has ended itself
        }
        // Registered only after Create has succeeded, so the registry never holds a dialog that
        // failed to open. The observer also gets each dialog just once, because reopening skips
        // this block.
        single.Set(dialog);
        observer.AddReceiver(dialog);
        dialog->CenterWindow();
    }
    dialog->ShowAndActivate();
    return dialog;
}

int CPellithDialog::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

LPCTSTR CPellithDialog::GetWindowClassName() const {
    return kClassName;
}

DuiLib::CDuiString CPellithDialog::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CPellithDialog::GetSkinFile() {
    return L"MessageRecord.xml";
}

LRESULT CPellithDialog::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

// The toolkit asks here for element names it doesn't know while it builds the skin. The tree's
// class is made here, and other names go on to CreateInquiryList.
DuiLib::CControlUI* CPellithDialog::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass != nullptr && std::wcscmp(pstrClass, L"MultiFunctionList") == 0) {
        return new CMultiFunctionList(&m_PaintManager);
    }
    return CreateInquiryList(pstrClass);
}

void CPellithDialog::InitWindow() {
    InitShadow();
    DuiLib::CPaintManagerUI& pm = m_PaintManager;
    if (DuiLib::CControlUI* bg = pm.FindControl(L"bg")) {
        bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
    }
    // dynamic_cast gives null both for a missing control and for one of another class, so the uses
    // of these pointers check them.
    m_tree = dynamic_cast<CMultiFunctionList*>(pm.FindControl(L"allinfolist"));
    m_tabs = pm.FindControl<DuiLib::CTabLayoutUI>(L"tabsctn");
    m_view = pm.FindControl<DuiLib::CRichEditUI>(L"rechat");
    m_noRecordTip = pm.FindControl(L"no_rec_msg_tip");
    m_pageUp = pm.FindControl(L"btnPageUp");
    m_pageDown = pm.FindControl(L"btnPageDown");
    m_pageFirst = pm.FindControl(L"btnPageFirst");
    m_pageTail = pm.FindControl(L"btnPageTail");
    m_deleteAll = pm.FindControl(L"delAllBtn");
    m_export = pm.FindControl(L"exportbtn");
    m_searchOk = pm.FindControl(L"oksearch");
    m_searchText = pm.FindControl(L"searchctn");
    m_searchDates = pm.FindControl<DuiLib::CComboUI>(L"combodate");
    m_finder = pm.FindControl(L"search_edit");
    m_maxBtn = pm.FindControl(L"maxbtn");
    m_restoreBtn = pm.FindControl(L"restorebtn");
    m_sentList = dynamic_cast<CXunjiaRootList*>(pm.FindControl(L"lstxunjiaroot"));
    m_receivedList = dynamic_cast<CBaojiaRootList*>(pm.FindControl(L"lstbaojiaroot"));
    m_outsideList = dynamic_cast<CRaveltoRootList*>(pm.FindControl(L"lstravelto"));
    // Only the history box: the view of a conversation without input.
    BindBoxes(nullptr, nullptr, m_view);
    InstallOleCallbacks();
    PrepareBoxes();
    BuildTree();
    // No conversation has been chosen yet, so paging, deleting and exporting start switched off.
    DisableBar();
    // The Ravelto counters and label, and with them the tree titles of the received inquiries.
    m_ravelto.Count();
    ShowInquiryLabel(m_ravelto);
}

void CPellithDialog::OnFinalMessage(HWND hWnd) {
    CSingleWindow<CPellithDialog>& single = CWindowRegistry::Instance().pellithDialog;
    // A dialog whose creation failed was never registered, so the entry is cleared only if it is
    // this one. Clearing it comes before the final handling, so that a later Show makes a new
    // window.
    if (single.Get() == this) {
        single.Clear();
    }
    DialogFinalMessage(hWnd, this);
}

LRESULT CPellithDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_MOUSEMOVE) {
        // Never taken: the toolkit still sees the move.
        HighlightRowText(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    return HandleChatWindowMessage(uMsg, wParam, lParam);
}

LRESULT CPellithDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    switch (uMsg) {
        case WM_NCLBUTTONDOWN:
            // A click on the caption does not move the focus by itself. Giving it to the search
            // button makes the finder lose it, and OnFinderEvent then closes the popup and
            // restores the placeholder.
            if (m_finder != nullptr && m_finder->IsVisible() && m_finder->IsFocused()) {
                if (DuiLib::CControlUI* button = m_PaintManager.FindControl(L"searchbtn")) {
                    button->SetFocus();
                }
            }
            break;
        case ProgramMessage::kEditMenuCommand:
            OnEditMenuCommand(static_cast<int>(wParam));
            break;
        case ProgramMessage::kFocusSearchEdit:
            if (m_finder != nullptr) {
                m_finder->SetFocus();
                if (auto* edit = static_cast<DuiLib::CEditUI*>(m_finder->GetInterface(L"Edit"))) {
                    // A start of -1 drops the selection, so that typing adds to the text instead
                    // of replacing it.
                    edit->SetSel(-1, -1);
                }
            }
            break;
        case ProgramMessage::kOutsidePurchases:
            OnOutsidePurchases(static_cast<int>(wParam));
            break;
        case ProgramMessage::kInquiryStored:
            m_terminal.Arrived(static_cast<int>(wParam));
            ShowInquiryLabel(m_terminal);
            break;
        case ProgramMessage::kQuotationSent:
            RefreshQuotedRow(static_cast<int>(wParam));
            break;
        case ProgramMessage::kPeerChosen:
            // wParam is the id and lParam the request number; Notify posts the same pair for
            // double-clicked rows.
            OnLocateRequest(static_cast<int>(wParam), static_cast<int>(lParam));
            bHandled = TRUE;
            break;
        default:
            // The messages in kTreeChanges all lead to a full rebuild, whichever entry changed, so
            // a new kind of change needs just a line in that table.
            if (ChangesTree(uMsg)) {
                RebuildTree();
            }
            break;
    }
    return 0;
}

void CPellithDialog::Notify(DuiLib::TNotifyUI& msg) {
    // The shared chat handling goes first and may take an event without a sender; everything below
    // reads pSender, so null must stop here.
    if (HandleChatNotify(msg) || msg.pSender == nullptr) {
        return;
    }
    if (OnFinderEvent(msg)) {
        return;
    }
    if (IsTreeRow(msg.pSender)) {
        OnTreeEvent(msg);
        return;
    }
    if (Is(msg, DUI_MSGTYPE_ITEMACTIVATE)) {
        // Double-clicked rows of the member, community and group pages show that conversation.
        struct ListKind {
            const wchar_t* list;
            int request;
        };
        static const ListKind kLists[] = {{L"userlist", 0}, {L"commlist", 4}, {L"grouplist", 5}};
        for (const ListKind& row : kLists) {
            DuiLib::CControlUI* list = m_PaintManager.FindControl(row.list);
            // A row can sit directly in the list or one level deeper, in a container inside it, so
            // both the parent and the grandparent are compared. The message is posted, not sent,
            // so that the page changes after this notification has returned.
            if (list != nullptr && msg.pSender->GetParent() != nullptr &&
                (msg.pSender->GetParent() == list || msg.pSender->GetParent()->GetParent() == list)) {
                ::PostMessageW(m_hWnd, ProgramMessage::kPeerChosen,
                               static_cast<WPARAM>(msg.pSender->GetTag()), row.request);
                return;
            }
        }
        // An activation outside the three lists ends here and doesn't reach the inquiry handlers.
        return;
    }
    if (Is(msg, DUI_MSGTYPE_ITEMCLICK) && OnInquiryRowClick(msg)) {
        return;
    }
    if (OnInquiryClick(msg)) {
        return;
    }
    // Enter in the search box does the same as the search button.
    if (Is(msg, DUI_MSGTYPE_RETURN) && msg.pSender == m_searchText) {
        RunSearch();
    } else if (Is(msg, DUI_MSGTYPE_CLICK)) {
        OnClick(msg);
    }
}

void CPellithDialog::OnClick(DuiLib::TNotifyUI& msg) {
    using D = CPellithDialog;
    using Row = NamedRow<void(D&)>;
    // clang-format off
    static const Row kClicks[] = {
        {L"closebtn", [](D& d) { d.Close(IDCANCEL); }},
        {L"minbtn", [](D& d) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {L"maxbtn", [](D& d) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {L"restorebtn", [](D& d) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {L"btnPageFirst", [](D& d) { d.ShowFirstChatPage(); }},
        {L"btnPageUp", [](D& d) { d.ShowPrevChatPage(); }},
        {L"btnPageDown", [](D& d) { d.ShowNextChatPage(); }},
        {L"btnPageTail", [](D& d) { d.ShowLastChatPage(); }},
        {L"delAllBtn", [](D& d) { d.ConfirmClearPeerHistory(); }},
        {L"exportbtn", [](D& d) { d.ExportHistory(); }},
        {L"oksearch", [](D& d) { d.RunSearch(); }},
        {L"searchbtn", [](D& d) {
            if (d.m_finder != nullptr) d.m_finder->SetFocus(); }},
    };
    // clang-format on
    if (auto* handle = Row::Find(kClicks, msg.pSender->GetName().GetData())) {
        handle(*this);
    }
}

// Takes the search box's events. False hands the event on to the rest of Notify, both for another
// sender and for kinds of event not listed here.
bool CPellithDialog::OnFinderEvent(DuiLib::TNotifyUI& msg) {
    if (msg.pSender != m_finder) {
        return false;
    }
    IChatSearchPopup* popup = IChatSearchPopup::Installed();
    const std::wstring text = m_finder->GetText().GetData();
    if (Is(msg, DUI_MSGTYPE_SETFOCUS)) {
        // The placeholder is real text in the box, so it has to be removed on focus, put back when
        // the box is left empty, and kept from starting a search when the text changes.
        if (text == kFinderPlaceholder) {
            m_finder->SetText(L"");
        }
    } else if (Is(msg, DUI_MSGTYPE_KILLFOCUS)) {
        if (popup != nullptr && popup->IsOpen()) {
            ::PostMessageW(popup->Window(), WM_CLOSE, 0, 0);
        }
        if (text.empty()) {
            m_finder->SetText(kFinderPlaceholder);
        }
    } else if (Is(msg, DUI_MSGTYPE_TEXTCHANGED)) {
        if (!text.empty() && text != kFinderPlaceholder) {
            OpenPeerFinder(text);
        }
    } else if (Is(msg, DUI_MSGTYPE_RETURN)) {
        if (popup != nullptr && popup->IsOpen()) {
            ::PostMessageW(popup->Window(), ProgramMessage::kSearchKey, 3, 0);
        }
    } else if (Is(msg, DUI_MSGTYPE_KEYUPDOWN)) {
        if (popup != nullptr && popup->IsOpen()) {
            // The high bit of GetKeyState says that the key is down. The popup gets 1 for up and 2
            // for down, and Enter above sends 3.
            if ((::GetKeyState(VK_UP) & 0x8000) != 0) {
                ::PostMessageW(popup->Window(), ProgramMessage::kSearchKey, 1, 0);
            } else if ((::GetKeyState(VK_DOWN) & 0x8000) != 0) {
                ::PostMessageW(popup->Window(), ProgramMessage::kSearchKey, 2, 0);
            }
        }
    } else {
        return false;
    }
    return true;
}

// Called for every change of the text: the popup is opened the first time and merely given the new
// text after that. m_finder is not null here, because the event that led here came from it.
void CPellithDialog::OpenPeerFinder(const std::wstring& text) {
    IChatSearchPopup* popup = IChatSearchPopup::Installed();
    if (popup == nullptr) {
        return;
    }
    if (!popup->IsOpen()) {
        const RECT edit = m_finder->GetPos();
        // Without a tree the popup takes its height from the search box.
        const RECT tree = m_tree != nullptr ? m_tree->GetPos() : edit;
        POINT corner{edit.left, edit.bottom};
        ::ClientToScreen(m_hWnd, &corner);
        RECT rc;
        // Places the popup one pixel below the box, in screen coordinates, a little wider than the
        // box and 2 pixels lower in height than the tree. A box from 10 to 210 with its bottom at
        // screen y 160 and a tree 400 high give top 161, bottom 559 and a width of 200 plus the
        // extra.
        rc.left = corner.x;
        rc.top = corner.y + 1;
        rc.right = rc.left + (edit.right - edit.left) + kSearchPopupExtraWidthPx;
        rc.bottom = rc.top + (tree.bottom - tree.top) - 2;
        if (!popup->Open(m_hWnd, m_hWnd, rc, false, false)) {
            return;
        }
    }
    popup->SearchIn(IChatSearchPopup::Scope::kAll, text, m_hWnd, 0);
}

// ---- Pages of the view

void CPellithDialog::ShowPage(int page) {
    // A page that is already showing is not selected again.
    if (m_tabs != nullptr && m_tabs->GetCurSel() != page) {
        m_tabs->SelectItem(page);
    }
}

int CPellithDialog::CurrentPage() const {
    // -1 stands for a skin without tabs, so callers need no null check of their own.
    return m_tabs != nullptr ? m_tabs->GetCurSel() : -1;
}

void CPellithDialog::SetSearchEnabled(bool enabled) {
    SetEnabled(m_searchOk, enabled);
}

void CPellithDialog::ShowViewOrTip() {
    // Exactly one of the two is visible: the history box when there are records, the tip when
    // there are none.
    const bool any = GetHistoryCount() > 0;
    if (m_view != nullptr) {
        m_view->SetVisible(any);
    }
    if (m_noRecordTip != nullptr) {
        m_noRecordTip->SetVisible(!any);
    }
}

// Sets the buttons for the page on view. An inquiry page supplies its own paging state and can be
// neither cleared nor exported from here; the chat page goes by the history count and position; on
// other pages everything is off.
void CPellithDialog::UpdateBar() {
    if (const InquiryTab* tab = TabOfPage(CurrentPage())) {
        const InquiryTab::Bar pages = tab->PageBar();
        SetEnabled(m_pageFirst, pages.first);
        SetEnabled(m_pageUp, pages.up);
        SetEnabled(m_pageDown, pages.down);
        SetEnabled(m_pageTail, pages.tail);
        SetEnabled(m_deleteAll, false);
        SetEnabled(m_export, false);
        return;
    }
    if (CurrentPage() != PellithRules::kChatPage) {
        DisableBar();
        return;
    }
    const PellithRules::Bar bar = PellithRules::ChatBar(GetHistoryCount(), GetHistoryPage());
    SetEnabled(m_pageFirst, bar.first);
    SetEnabled(m_pageUp, bar.up);
    SetEnabled(m_pageDown, bar.down);
    SetEnabled(m_pageTail, bar.tail);
    SetEnabled(m_deleteAll, bar.deleteAll);
    SetEnabled(m_export, bar.exportAll);
}

void CPellithDialog::DisableBar() {
    for (DuiLib::CControlUI* c : {m_pageFirst, m_pageUp, m_pageDown, m_pageTail, m_deleteAll, m_export}) {
        SetEnabled(c, false);
    }
}

void CPellithDialog::ShowConversation(int id, int conversationKind) {
    // The order matters: the page comes first because ShowFirstChatPage loads history only on the
    // chat page, and the count and the peer must be set before it because it reads them, directly
    // and through UpdateBar.
    ShowPage(PellithRules::kChatPage);
    ResetHistory();
    CountHistory(id, conversationKind);
    m_peerId = id;
    m_peerKind = conversationKind;
    ShowFirstChatPage();
    SetSearchEnabled(true);
    ShowViewOrTip();
}

// ---- History

void CPellithDialog::ShowFirstChatPage() {
    // The four paging methods share this pattern. The inquiry lists are offered the step first, as
    // 0 for first, 1 for next, 2 for previous and 3 for last; only when they decline does the chat
    // history move.
    if (InquiryPageStep(0)) {
        return;
    }
    // Before a conversation has been chosen there is nothing to load, and only the buttons are
    // updated.
    if (CurrentPage() == PellithRules::kChatPage && m_peerKind != PellithRules::kNoPeer) {
        ShowFirstHistoryPage(m_peerId, m_peerKind);
    }
    // Comes after the load, because the buttons depend on the page that is now showing.
    UpdateBar();
}

void CPellithDialog::ShowNextChatPage() {
    if (InquiryPageStep(1)) {
        return;
    }
    if (CurrentPage() == PellithRules::kChatPage && m_peerKind != PellithRules::kNoPeer) {
        ShowNextHistoryPage(m_peerId, m_peerKind);
    }
    UpdateBar();
}

void CPellithDialog::ShowPrevChatPage() {
    if (InquiryPageStep(2)) {
        return;
    }
    if (CurrentPage() == PellithRules::kChatPage && m_peerKind != PellithRules::kNoPeer) {
        ShowPreviousHistoryPage(m_peerId, m_peerKind);
    }
    UpdateBar();
}

void CPellithDialog::ShowLastChatPage() {
    if (InquiryPageStep(3)) {
        return;
    }
    if (CurrentPage() == PellithRules::kChatPage && m_peerKind != PellithRules::kNoPeer) {
        ShowLastHistoryPage(m_peerId, m_peerKind);
    }
    UpdateBar();
}

// Searches whatever page is on view: an inquiry list, or the conversation last shown. The focus
// goes back to the search box even when nothing was searched, so the user can type on.
void CPellithDialog::RunSearch() {
    if (m_searchText == nullptr) {
        return;
    }
    const std::wstring text = m_searchText->GetText().GetData();
    // Without the date box the first choice, index 0, is used.
    const int dateIndex = m_searchDates != nullptr ? m_searchDates->GetCurSel() : 0;
    const long long start = ChatDialogRules::SearchStartTime(dateIndex, CTimeSync::Instance().GetClock());
    const int page = CurrentPage();
    if (InquiryTab* tab = TabOfPage(page)) {
        // Inquiry lists accept an empty text, so they can be narrowed by date alone; a
        // conversation needs some text.
        SearchInquiries(*tab, text, static_cast<int>(start));
    } else if (page == PellithRules::kChatPage && !text.empty() && m_peerId > 0 &&
               m_peerKind != PellithRules::kNoPeer) {
        ResetHistory();
        // Takes the place of CountHistory in ShowConversation; the first page and the choice
        // between view and tip then follow as they do there.
        CountHistorySearch(m_peerId, m_peerKind, text, static_cast<int>(start));
        ShowFirstChatPage();
        ShowViewOrTip();
    }
    m_searchText->SetFocus();
    if (auto* edit = static_cast<DuiLib::CEditUI*>(m_searchText->GetInterface(L"Edit"))) {
        edit->SetSel(-1, -1);
    }
}

void CPellithDialog::ConfirmClearPeerHistory() {
    // Checked before asking, so that no conversation can be deleted while another page hides it.
    if (CurrentPage() != PellithRules::kChatPage) {
        return;
    }
    if (ShowMessageBox(m_hWnd, 1, kDeleteQuestion, kNoticeCaption) == CMessageBoxEx::kResultOk) {
        ClearPeerHistory();
    }
}

void CPellithDialog::ClearPeerHistory() {
    // With no records or no conversation chosen there is nothing to delete, and the buttons stay
    // as they are.
    if (GetHistoryCount() <= 0 || m_peerKind == PellithRules::kNoPeer) {
        return;
    }
    ClearAllHistory(m_peerId, m_peerKind);
    for (DuiLib::CControlUI* c : {m_pageDown, m_pageTail, m_pageUp, m_pageFirst, m_deleteAll}) {
        SetEnabled(c, false);
    }
}

void CPellithDialog::ExportHistory() {
    int id = 0;
    int kind = -1;
    // The node selected in the tree decides what is exported, so id and kind are read from it and
    // not from m_peerId and m_peerKind.
    if (m_tree == nullptr || !m_tree->GetSelectedNode(&id, &kind)) {
        return;
    }
    const int conversation = PellithRules::ConversationOfNode(kind);
    // A negative value marks a node that has no conversation behind it.
    if (conversation < 0) {
        return;
    }
    std::wstring name;
    // The name is needed just for the suggested file name, so a group or visitor that is no longer
    // found leaves it empty and the export goes on. Kinds other than the three named are looked up
    // as temporary users.
    if (conversation == ChatHistoryExport::kMember) {
        name = PersonName(id);
    } else if (conversation == ChatHistoryExport::kDiscGroup) {
        if (const CDiscGroupData* group = Session().FindDiscGroup(id)) {
            name = group->GetName();
        }
    } else if (conversation == ChatHistoryExport::kCommunity) {
        if (const CCommunityData* community = Session().FindCommunity(id)) {
            name = community->Name;
        }
    } else if (const CTempUserData* visitor = Session().FindTempUser(id)) {
        name = visitor->Name.value_or(std::wstring());
    }
    CCommonFileDialog chooser;
    chooser.SetDefExt(L".txt");
    chooser.SetFileName(ChatHistoryExport::DefaultFileName(conversation, name).c_str());
    chooser.SetFlags(kSaveFlags);
    chooser.SetFilter(kTextFilter);
    chooser.SetOwner(m_hWnd);
    chooser.SetTitle(L"对话记录保存到");
    // Cancelling the file dialog ends here, before any export has started.
    if (!chooser.ShowSave()) {
        return;
    }
    // Modal: this returns when the export dialog is gone, and its worker has been joined by then.
    CExportTipDialog::Run(m_hWnd, id, conversation, chooser.GetFilePath());
}
