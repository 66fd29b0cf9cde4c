// The main panel (page 1 of "mainswitch"): presence, work signature, company short name, today's day,
// the workspace panel, the hot keys, and the panel's own control events. The list controls come from
// the contacts and organisation subsystems through the installed main-panel lists.
#include <ctime>
#include <list>
#include <set>

#include "Msg.pb.h"
#include "core/CAppContext.h"
#include "core/menus/CAddCommAndContactMenu.h"
#include "core/menus/CMainWindowMenu.h"
#include "core/menus/CCreateCommGroupMenu.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "core/menus/CStateMenuWnd.h"
#include "core/menus/CSysSetMenuWnd.h"
#include "core/session/CCommunityData.h"
#include "core/menus/CCommunityMenuWnd.h"
#include "core/menus/CContactMenuWnd.h"
#include "core/session/CDiscGroupData.h"
#include "core/menus/CGroupMenuWnd.h"
#include "core/workers/CHttpDownload.h"
#include "core/menus/CInsetContactGroupMenuWnd.h"
#include "core/menus/CInsetContactRootMenuWnd.h"
#include "core/menus/COrgMenuWnd.h"
#include "core/menus/CRecentContactMenuWnd.h"
#include "core/config/CClientConfig.h"
#include "core/mainwindow/CTrayIcon.h"
#include "core/session/CUserBriefData.h"
#include "foundation/menus/CMenuHost.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/FileSystemHelper.h"
#include "core/mainwindow/HotKeyRegistration.h"
#include "core/wire/CPendingSink.h"
#include "core/interfaces/IChatSearchPopup.h"
#include "core/interfaces/IOfficeWindows.h"
#include "core/interfaces/IPersonCards.h"
#include "core/interfaces/IMainPanelLists.h"
#include "core/session/CTempUserData.h"
#include "core/interfaces/IContactDialogs.h"
#include "core/mainwindow/MainFrame.h"
#include "core/mainwindow/LoginPageRules.h"
#include "core/mainwindow/MainPanelRules.h"
#include "core/config/WorkAreaFit.h"
#include "foundation/TimeText.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"
#include "foundation/ProgramMessages.h"

namespace {

// Space between a button and the menu below it: a button whose bottom is at 40 gets its menu at
// 42, before the change to screen coordinates in BelowSender.
constexpr int kMenuGapPx = 2;
constexpr int kAddMenuLeftShiftPx = 2;
// Measured from the button's left edge to where the arrow begins, so it is not the width of the
// arrow. With the button at 100, a click at x 130 still creates and one at 131 opens the menu.
constexpr int kCreateMenuArrowZonePx = 30;
// Added to the menu's x in OnCreateGroupClick, so it moves the menu to the right.
// kAddMenuLeftShiftPx is subtracted and moves its menu to the left.
constexpr int kCreateMenuLeftShiftPx = 20;
constexpr unsigned kRightEditWorkSign = 1;
// A conversation type as stored, the same 4 that AddRecentConversation takes for a web visitor.
// The rows of the recent list use a different numbering, in which a web visitor is 11, and
// MainPanelRules turns one into the other. The two must not be compared directly.
constexpr int kRecentWebVisitor = 4;
constexpr int kBoxNotice = 0;
// Page numbers of the "tabs" layout. They must agree with the numbers the table in OnPanelNotify
// gives to SelectListTab, where the recent list is page 3.
constexpr int kOrganizeTab = 0;
constexpr int kContactTab = 1;
constexpr int kGroupsTab = 2;
constexpr int kBulletinWithoutReceiver = 9;
// wParam values of kSearchKey, which the search popup receives because the keyboard focus stays in
// the search box while the popup is open.
constexpr WPARAM kSearchKeyUp = 1;
constexpr WPARAM kSearchKeyDown = 2;
constexpr WPARAM kSearchKeyReturn = 3;

// The recent list's row kinds.
constexpr int kRowCommunity = 0;
constexpr int kRowDiscGroup = 1;
constexpr int kRowPerson = 2;
constexpr int kRowWebVisitor = 11;

// A null control simply does not match, so callers can test a list that may be missing against one
// name after another. Letter case is ignored.
bool IsNamed(DuiLib::CControlUI* control, const wchar_t* name) {
    return control != nullptr && control->GetName().CompareNoCase(name) == 0;
}
// A control event the main panel handles: its type, the control's name (null for any control) and the
// handler, which says whether the event is used up.
struct PanelEventRow {
    const wchar_t* type;
    const wchar_t* name;
    // A plain function pointer, so the lambdas in the table must not capture anything; what they
    // need comes through the two arguments. The return value becomes the result of OnPanelNotify.
    bool (*handle)(MainFrame&, DuiLib::TNotifyUI&);
};

// Where a menu opened from a button goes: under the button, in screen coordinates.
POINT BelowSender(HWND window, const DuiLib::TNotifyUI& msg) {
    // A control's position is relative to the window's client area, while menus are placed on the
    // screen, so the point is converted before it is returned. The sender must not be null, which
    // OnPanelNotify makes sure of before it runs a row.
    const RECT& pos = msg.pSender->GetPos();
    POINT below{pos.left, pos.bottom + kMenuGapPx};
    ::ClientToScreen(window, &below);
    return below;
}

// The buttons in a list row carry an id in their tag. The handlers that open a chat act on it only
// above 0, so a button whose tag was not set does nothing there.
int SenderTag(const DuiLib::TNotifyUI& msg) {
    return static_cast<int>(msg.pSender->GetTag());
}

}  // namespace

void MainFrame::RebuildOrganizeList() {
    KORVANE_DCHECK_UI_THREAD();
    if (IMainPanelLists* lists = IMainPanelLists::Installed())
        lists->RebuildOrganizeList(Find(L"organize"));
}

void MainFrame::RebuildContactList() {
    KORVANE_DCHECK_UI_THREAD();
    if (IMainPanelLists* lists = IMainPanelLists::Installed())
        lists->RebuildContactList(Find(L"contact"));
}

// The list shows when the session holds at least one community (group), else its tip does.
void MainFrame::ShowGroupListOrTip(const wchar_t* listName, const wchar_t* tipName, bool communities) {
    IMainPanelLists* lists = IMainPanelLists::Installed();
    DuiLib::CControlUI* list = Find(listName);
    if (lists == nullptr || list == nullptr)
        return;
    // The rows are made first, but what is shown below depends on the session and not on the
    // number of rows. List and tip get opposite values: with no community in the session the list
    // is hidden and its tip appears.
    lists->RebuildCommunityList(list, communities);
    const CSessionData& session = CSessionData::Instance();
    const bool any = communities ? !session.GetCommunities().empty() : !session.GetDiscGroups().empty();
    list->SetVisible(any);
    if (DuiLib::CControlUI* tip = Find(tipName))
        tip->SetVisible(!any);
}

void MainFrame::RebuildCommunityList() {
    KORVANE_DCHECK_UI_THREAD();
    ShowGroupListOrTip(L"community", L"no_community_tip", true);
}

void MainFrame::RebuildDiscGroupList() {
    KORVANE_DCHECK_UI_THREAD();
    ShowGroupListOrTip(L"groups", L"no_groups_tip", false);
}

// With readStore false the list is only emptied: no row is counted, so the list is hidden and its
// tip is shown. With true the rows are read again from the local store.
void MainFrame::RebuildRecentList(bool readStore) {
    KORVANE_DCHECK_UI_THREAD();
    IMainPanelLists* lists = IMainPanelLists::Installed();
    DuiLib::CControlUI* recent = Find(L"recent");
    if (lists == nullptr || recent == nullptr)
        return;
    // The old rows go first, or a second call would show each conversation twice.
    lists->ClearRecentList(recent);
    int rows = 0;
    std::set<int> newVisitors;
    if (readStore) {
        // GetRecentContact fills the list with pointers that belong to this method from then on.
        // Each is deleted at the end of its turn in the loop, so a new early exit from the loop
        // body would have to delete the entry too.
        std::list<st_RecentMsg*> stored;
        GetRecentContact(stored);
        CSessionData& session = CSessionData::Instance();
        for (st_RecentMsg* entry : stored) {
            std::wstring name;
            Utf8ToWide(entry->CName.c_str(), name);
            // A stored web visitor is known by name until the server sends its details; it is known
            // before its row is made, so the row shows that name.
            if (entry->CType == kRecentWebVisitor && session.FindTempUser(entry->CId) == nullptr) {
                auto* added = new CTempUserData(entry->CId);
                added->SetName(name);
                // The session takes the new visitor over only when it answers true. If it refuses,
                // the object is still ours and is deleted, and no details are requested for that
                // id.
                if (session.AddTempUser(added)) {
                    newVisitors.insert(entry->CId);
                } else {
                    delete added;
                }
            }
            // Only rows that were really added count, so a store whose entries are all turned down
            // still shows the tip.
            if (lists->AddRecentRow(recent, entry->CId, entry->CType, name))
                ++rows;
            delete entry;
        }
    }
    const bool any = rows > 0;
    recent->SetVisible(any);
    if (DuiLib::CControlUI* tip = Find(L"no_recent_tip"))
        tip->SetVisible(!any);
    // One request after the loop asks for all new visitors together, and the set keeps an id from
    // being asked for twice.
    if (!newVisitors.empty())
        COperatorApp::Instance().SendGetTempUserInfoRequest(newVisitors);
}
void MainFrame::ShowTodaySchedules() {
    KORVANE_DCHECK_UI_THREAD();
    if (IOfficeWindows* office = IOfficeWindows::Installed())
        office->ShowTodaySchedules(m_hWnd);
}

// Must run after the signed-in user's data is in the session, because the schedule folder is named
// after the member id: member 42 has UserData/42/ under the data folder. Either part is left out
// while its subsystem is not installed.
void MainFrame::LoadPendingAndSchedules() {
    KORVANE_DCHECK_UI_THREAD();
    if (CPendingSink* pending = CPendingSink::Get())
        pending->LoadAll();
    if (IOfficeWindows* office = IOfficeWindows::Installed())
        office->LoadSchedules(m_hWnd, DataFolder() + L"UserData/" +
                                          std::to_wstring(CSessionData::Instance().GetMyUserInfo().memid()) + L"/");
}
void MainFrame::OnGetAppInfoResponse(const LoginMsgPack::GetAppInfoResponse& answer) {
    KORVANE_DCHECK_UI_THREAD();
    GetAppInfoResponse(answer);
}

// The member's rows in the lists, and the own member's presence and name at the top.
void MainFrame::OnMemberChanged(WPARAM memId) {
    KORVANE_DCHECK_UI_THREAD();
    if (IMainPanelLists* lists = IMainPanelLists::Installed())
        lists->RefreshMember(Find(L"organize"), Find(L"contact"), Find(L"recent"), static_cast<int>(memId));
    const CSessionData& session = CSessionData::Instance();
    // A change to somebody else ends here, with the lists already refreshed. The rest updates the
    // presence button, the tray icon and the name at the top, which show only the signed-in user.
    if (static_cast<int>(memId) != session.GetMyUserInfo().memid())
        return;
    const COrgMemData* me = session.FindMember(static_cast<int>(memId));
    if (me == nullptr)
        return;
    SetPresence(me->DeskState);
    if (DuiLib::CControlUI* name = Find(L"mainMemName"))
        name->SetText(me->GetName().c_str());
}

void MainFrame::RegisterHotKeys() {
    KORVANE_DCHECK_UI_THREAD();
    HotKeyRegistration::RegisterConfigured(m_hWnd);
}

// One state is shown in several places: the button, the tray tip and the tray icon. The tray is
// updated even when the button cannot be found, so a call made before the panel is there still has
// an effect.
void MainFrame::SetPresence(int state) {
    KORVANE_DCHECK_UI_THREAD();
    // The own member may not be in the session yet; the texts are then built with an empty name.
    const COrgMemData* me = CSessionData::Instance().GetMyMember();
    const PresenceLook look = MainPanelRules::Presence(state, me != nullptr ? me->GetName() : std::wstring());
    if (DuiLib::CControlUI* button = Find(L"mainmemstate")) {
        button->SetBkImage(look.image);
        button->SetToolTip(look.toolTip);
    }
    CTrayIcon::Instance().SetTip(look.trayTip);
    CTrayIcon::Instance().SetStateIcon(state);
    // The state is kept twice, in this window and in the application context. Change both
    // together, or code that reads one will disagree with code that reads the other.
    m_presence = state;
    CAppContext::Instance().ownState = state;
}

void MainFrame::ShowWorkSign() {
    KORVANE_DCHECK_UI_THREAD();
    const Msg::UserInfo& me = CSessionData::Instance().GetMyUserInfo();
    // The placeholder stays when the user has no signature or when its text cannot be converted.
    // Tip and box are given the same text, because the one takes the place of the other when the
    // user edits.
    std::wstring text = MainPanelRules::kSignaturePlaceholder;
    if (me.has_worksign()) {
        std::wstring sign;
        if (Utf8ToWide(me.worksign().c_str(), sign))
            text = sign;
    }
    if (DuiLib::CControlUI* tip = Find(L"signaturetip"))
        tip->SetText(text.c_str());
    if (DuiLib::CControlUI* box = Find(L"signature"))
        box->SetText(text.c_str());
}

// "signature" lost the focus: the tip shows the text again, and a changed text goes to the server.
void MainFrame::OnSignatureKillFocus() {
    KORVANE_DCHECK_UI_THREAD();
    DuiLib::CControlUI* box = Find(L"signature");
    DuiLib::CControlUI* tip = Find(L"signaturetip");
    if (box == nullptr || tip == nullptr)
        return;
    box->SetVisible(false);
    // An empty box is given the placeholder before the tip copies it, so the tip still shows
    // something that can be clicked. OnSignatureTipClick takes the placeholder out again when
    // editing starts.
    if (box->GetText().IsEmpty())
        box->SetText(MainPanelRules::kSignaturePlaceholder);
    tip->SetText(box->GetText());
    tip->SetVisible(true);
    Msg::UserInfo& me = CSessionData::Instance().MutableMyUserInfo();
    const std::optional<std::string> stored =
        me.has_worksign() ? std::optional<std::string>(me.worksign()) : std::nullopt;
    // The answer has three meanings: no value, nothing to send; an empty string, remove the
    // signature; any other text, store it. The box may hold the placeholder at this point, and the
    // stored signature is passed along for comparison.
    const std::optional<std::string> send = MainPanelRules::WorkSignToSend(box->GetText().GetData(), stored);
    if (!send)
        return;
    COperatorApp::Instance().SendUpdateMyWorkSign(*send);
    // The session's copy is changed without waiting for the server, so the next loss of focus
    // compares with the text just sent. A removed signature is cleared rather than set to an empty
    // string, because ShowWorkSign shows the placeholder only when the field is absent.
    if (send->empty()) {
        me.clear_worksign();
    } else {
        me.set_worksign(*send);
    }
}

void MainFrame::ShowCompanyShortName() {
    KORVANE_DCHECK_UI_THREAD();
    const Msg::CompanyInfo& company = CSessionData::Instance().GetMyCompanyInfo();
    // Shown when the company has no short name or when it cannot be converted to wide text.
    std::wstring text = L"<组织简称>";
    if (company.has_simpname()) {
        std::wstring name;
        if (Utf8ToWide(company.simpname().c_str(), name))
            text = name;
    }
    if (DuiLib::CControlUI* label = Find(L"lbcompsimple"))
        label->SetText(text.c_str());
}

void MainFrame::ShowToday() {
    KORVANE_DCHECK_UI_THREAD();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t day[8];
    // %d writes two digits, so the fifth day of the month appears as "05". The text is that of the
    // moment of the call; after midnight it changes only when this is called again.
    std::wcsftime(day, 8, L"%d", &local);
    if (DuiLib::CControlUI* button = Find(L"btnDailay"))
        button->SetText(day);
}

void MainFrame::ShowWorkspace() {
    KORVANE_DCHECK_UI_THREAD();
    ApplyWorkspace(true);
}
void MainFrame::HideWorkspace() {
    KORVANE_DCHECK_UI_THREAD();
    ApplyWorkspace(false);
}

void MainFrame::ApplyWorkspace(bool show) {
    KORVANE_DCHECK_UI_THREAD();
    // The two buttons are set before the early return below, so they match the wanted state even
    // when the panel is missing or already in that state.
    if (DuiLib::CControlUI* b = Find(L"btnShowSpace"))
        b->SetVisible(!show);
    if (DuiLib::CControlUI* b = Find(L"btnHideSpace"))
        b->SetVisible(show);
    DuiLib::CControlUI* panel = Find(L"rigWorkspace");
    // The panel's own visibility drops while the login page hides the main panel, so the state is
    // kept apart; the placement file records it.
    if (panel == nullptr || m_workspaceShown == show)
        return;
    // Recorded before the window is moved: MoveWindow sends its size messages before it returns,
    // and whatever runs during them should already see the new state.
    m_workspaceShown = show;
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const WorkspaceSize size = MainPanelRules::Workspace(show, rc.right - rc.left, panel->GetFixedWidth(),
                                                         ::GetSystemMetrics(SM_CXSCREEN));
    // The minimum size is set ahead of the move. Otherwise the larger minimum that belongs to the
    // shown workspace could hold the window back when it has to become narrower.
    m_PaintManager.SetMinInfo(size.minWidth, size.minHeight);
    // Grown to the right past the screen's edge, the window moves left so its close button stays on it.
    const RECT grown = {rc.left, rc.top, rc.left + size.width, rc.bottom};
    // The work area is looked up from the old rectangle, so the window stays on the screen where
    // it was before it grew. The new rectangle keeps its left edge: at left 1500 with a width of
    // 700 it would end at 2200, and Fit brings it back into the area.
    const RECT fitted = WorkAreaFit::Fit(grown, WorkAreaFit::WorkAreaNear(rc));
    ::MoveWindow(m_hWnd, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top,
                 TRUE);
    panel->SetVisible(show);
}

void MainFrame::OnHotKey(int id) {
    KORVANE_DCHECK_UI_THREAD();
    switch (id) {
        case HotKeyRegistration::kShowMainId:
            // The key hides the window only when it is both visible and in front. A window that is
            // visible behind another is brought forward instead, so the user does not have to
            // press twice to see it.
            if (::GetForegroundWindow() == m_hWnd && ::IsWindowVisible(m_hWnd)) {
                ShowWindow(false, false);
            } else {
                ShowWindow(true, true);
                ::SetForegroundWindow(m_hWnd);
            }
            break;
        case HotKeyRegistration::kNextMessageId:
            OpenNextPending();
            break;
        case HotKeyRegistration::kScreenCaptureId:
            StartScreenShotFromHotKey();
            break;
        default:
            break;
    }
}

void MainFrame::OnTrayNotify(UINT mouseMessage) {
    KORVANE_DCHECK_UI_THREAD();
    // Windows reports a double click as a button-down followed by the double-click message, so a
    // double click on the icon calls OpenNextPending twice.
    if (mouseMessage == WM_LBUTTONDOWN || mouseMessage == WM_LBUTTONDBLCLK) {
        OpenNextPending();
    } else if (mouseMessage == WM_RBUTTONDOWN) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ShowTrayMenu(cursor);
    }
}

bool MainFrame::OnPanelNotify(DuiLib::TNotifyUI& msg) {
    KORVANE_DCHECK_UI_THREAD();
    // Each row's test reads the sender's name, and many handlers use the sender without checking
    // it again; an event without one must stop here.
    if (msg.pSender == nullptr)
        return false;
    using F = MainFrame;
    using N = DuiLib::TNotifyUI;
    // clang-format off
    static const PanelEventRow kRows[] = {
        // The pointer left a row's picture: an open card closes a second later unless it is entered.
        {DUI_MSGTYPE_MOUSELEAVE, L"logo", [](F&, N&) {
            // The row names any control called "logo", whichever list it is in. Without the
            // person-card subsystem there is nothing to close, and the event still counts as used
            // up.
            if (IPersonCards* cards = IPersonCards::Installed())
                cards->StartAutoClose();
            return true; }},
        {DUI_MSGTYPE_SELECTCHANGED, L"organizebtn", [](F& f, N&) { return f.SelectListTab(0); }},
        {DUI_MSGTYPE_SELECTCHANGED, L"contactbtn", [](F& f, N&) { return f.SelectListTab(1); }},
        {DUI_MSGTYPE_SELECTCHANGED, L"grouporcommbtn", [](F& f, N&) { return f.SelectListTab(2); }},
        {DUI_MSGTYPE_SELECTCHANGED, L"recentbtn", [](F& f, N&) { return f.SelectListTab(3); }},
        {DUI_MSGTYPE_SELECTCHANGED, L"communitybtn", [](F& f, N&) { return f.SelectGroupsPage(true); }},
        {DUI_MSGTYPE_SELECTCHANGED, L"groupsbtn", [](F& f, N&) { return f.SelectGroupsPage(false); }},
        {DUI_MSGTYPE_KILLFOCUS, L"signature", [](F& f, N&) { f.OnSignatureKillFocus(); return true; }},
        {DUI_MSGTYPE_KILLFOCUS, L"search_edit", [](F& f, N&) { f.OnSearchKillFocus(); return true; }},
        {DUI_MSGTYPE_ITEMACTIVATE, nullptr, [](F& f, N& m) { f.OnRowActivated(m.pSender); return true; }},
        {DUI_MSGTYPE_ITEMCLICK, nullptr, [](F& f, N& m) { f.OnRowClicked(m.pSender, m.ptMouse); return false; }},
        {DUI_MSGTYPE_MENU, nullptr, [](F& f, N& m) { f.OnListMenu(m.pSender, m.ptMouse); return true; }},
        {DUI_MSGTYPE_TEXTCHANGED, L"search_edit", [](F& f, N& m) {
            const std::wstring text = m.pSender->GetText().GetData();
            // An empty box starts no search and does not replace the remembered text.
            // OnSearchTipClick empties the box and then reads that text to bring the last search
            // back, so storing the empty string here would lose it.
            if (!text.empty()) {
                f.ShowSearchPopup(text);
                CClientConfig::Instance().lastSearchText = text;
            }
            return true; }},
        {DUI_MSGTYPE_KEYUPDOWN, L"search_edit", [](F& f, N&) {
            // The arrow is read from the keyboard state: GetKeyState is negative while a key is
            // held down. The keys are posted to the popup because the focus is in the search box,
            // and without an open popup they do nothing.
            HWND popup = f.SearchPopupWindow();
            if (popup != nullptr && ::GetKeyState(VK_UP) < 0) {
                ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyUp, 0);
            } else if (popup != nullptr && ::GetKeyState(VK_DOWN) < 0) {
                ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyDown, 0);
            }
            return true; }},
        {DUI_MSGTYPE_RETURN, L"search_edit", [](F& f, N&) {
            if (HWND popup = f.SearchPopupWindow())
                ::PostMessageW(popup, ProgramMessage::kSearchKey, kSearchKeyReturn, 0);
            return true; }},
        {DUI_MSGTYPE_CLICK, L"closebtn", [](F& f, N&) {
            // A setting decides what the close button means: hide the window and keep running, or
            // end the program.
            if (CClientConfig::Instance().closeHides) {
                f.ShowWindow(false, false);
            } else {
                f.Exit();
            }
            return true; }},
        {DUI_MSGTYPE_CLICK, L"minbtn", [](F& f, N&) { f.SaveWindowPlacement(); f.ShowWindow(false, false); return true; }},
        {DUI_MSGTYPE_CLICK, L"maxbtn", [](F& f, N&) { f.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0); return true; }},
        {DUI_MSGTYPE_CLICK, L"restorebtn", [](F& f, N&) { f.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0); return true; }},
        {DUI_MSGTYPE_CLICK, L"tip_btn_createcommunity", [](F& f, N&) {
            // Posted rather than called, so the dialog opens from the message loop once this click
            // has been dealt with. The CreateCommunity row of the message table then opens it.
            f.PostMessage(ProgramMessage::kOpenCreateCommunity);
            return true; }},
        {DUI_MSGTYPE_CLICK, L"tip_btn_creategroup", [](F& f, N&) { f.ShowCreateDiscGroupDialog(); return true; }},
        {DUI_MSGTYPE_CLICK, L"notifybtn", [](F& f, N&) {
            // The posted values reach ShowWebNotifyDialog in the same order, 0 first and 9 second.
            // Before sign-in the click is used up without any effect.
            if (f.m_signedIn)
                f.PostMessage(ProgramMessage::kOpenBulletin, 0, kBulletinWithoutReceiver);
            return true; }},
        {DUI_MSGTYPE_CLICK, L"btnOrgeleSendMsg", [](F& f, N& m) {
            if (SenderTag(m) > 0)
                f.OpenChatDialog(SenderTag(m));
            return true; }},
        {DUI_MSGTYPE_CLICK, L"btncontact", [](F&, N&) {
            if (IContactDialogs* dialogs = IContactDialogs::Installed())
                dialogs->ShowAddressBook();
            return true; }},
        {DUI_MSGTYPE_CLICK, L"btnOrgeleSendEmail", [](F& f, N&) { f.OpenMail(); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnOrgeleSendFile", [](F& f, N& m) {
            if (SenderTag(m) > 0)
                f.OpenChatToSendFile(SenderTag(m));
            return true; }},
        {DUI_MSGTYPE_CLICK, L"btnOrgelePellith", [](F&, N& m) {
            if (CMenuHost* host = CMenuHost::Get())
                host->ShowPellithFor(SenderTag(m), 0);
            return true; }},
        {DUI_MSGTYPE_CLICK, L"btnleft", [](F& f, N& m) { f.ShowLeftPanel(m.pSender, false); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnright", [](F& f, N& m) { f.ShowLeftPanel(m.pSender, true); return true; }},
        {DUI_MSGTYPE_CLICK, L"mainmemstate", [](F& f, N& m) {
            const POINT at = BelowSender(f.m_hWnd, m);
            (new CStateMenuWnd())->Show(&f, at.x, at.y);
            return true; }},
        {DUI_MSGTYPE_CLICK, L"setbtn", [](F& f, N& m) {
            const POINT at = BelowSender(f.m_hWnd, m);
            (new CSysSetMenuWnd())->Show(&f, at.x, at.y);
            return true; }},
        {DUI_MSGTYPE_CLICK, L"addcontact", [](F& f, N& m) {
            const POINT at = BelowSender(f.m_hWnd, m);
            (new CAddCommAndContactMenu())->Show(&f, at.x - kAddMenuLeftShiftPx, at.y);
            return true; }},
        {DUI_MSGTYPE_CLICK, L"creategroupbtn", [](F& f, N& m) { f.OnCreateGroupClick(m); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnDailay", [](F& f, N&) { f.ShowCalendarDialog(); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnSchedule", [](F& f, N&) { f.ShowDayScheduleDialog(); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnnote", [](F& f, N&) { f.ShowNoteBookDialog(); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnShowSpace", [](F& f, N&) { f.ShowWorkspace(); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnHideSpace", [](F& f, N&) { f.HideWorkspace(); return true; }},
        {DUI_MSGTYPE_CLICK, L"signaturetip", [](F& f, N& m) { f.OnSignatureTipClick(m.pSender); return true; }},
        {DUI_MSGTYPE_CLICK, L"search_tip", [](F& f, N& m) { f.OnSearchTipClick(m.pSender); return true; }},
        {DUI_MSGTYPE_CLICK, L"searchclose", [](F& f, N& m) { f.OnSearchCloseClick(m.pSender); return true; }},
        {DUI_MSGTYPE_CLICK, L"pellith", [](F& f, N&) { f.ShowPellithDialog(); return true; }},
        {DUI_MSGTYPE_CLICK, L"mailbtn", [](F& f, N&) { f.OpenMail(); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnapprove", [](F& f, N&) { f.ShowApproceDialog(); return true; }},
        // The workspace's "btnStock" and "btnmanage" open these pages too, once the workspace is built.
        {DUI_MSGTYPE_CLICK, L"btnrefresh", [](F& f, N&) { f.ShowAutoRefreshDialog(); return true; }},
        {DUI_MSGTYPE_CLICK, L"mgnlayout", [](F& f, N&) { f.ShowManageDialog(); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnDepartMgn", [](F& f, N&) { f.ShowManageDialog(); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnXunbaoRec", [](F& f, N&) { f.OpenPellith(); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnbuyic", [](F& f, N&) { f.ShowBuyIcDialog(); return true; }},
        {DUI_MSGTYPE_CLICK, L"btnXunjia", [](F& f, N&) { f.ShowXunjiaDialog(); return true; }},
        {DUI_MSGTYPE_CLICK, L"bottomSetbtn", [](F& f, N&) { f.ShowSystemSetDialog(0); return true; }},
        {DUI_MSGTYPE_CLICK, L"mainMemName", [](F& f, N&) { f.ShowSystemSetDialog(1); return true; }},
    };
    // clang-format on
    const DuiLib::CDuiString name = msg.pSender->GetName();
    // The first row that fits both type and name wins, and the search ends there. A row without a
    // name takes its event type from every control, so a named row for the same type would have to
    // stand before it. Letter case does not matter in either text.
    for (const PanelEventRow& row : kRows) {
        if (msg.sType.CompareNoCase(row.type) == 0 &&
            (row.name == nullptr || name.CompareNoCase(row.name) == 0))
            return row.handle(*this, msg);
    }
    // No row fitted; false leaves the event to the caller, as the row for a single click on a list
    // item also does after its own work.
    return false;
}

// The result is true even if the tabs are missing, so that the rows in the table can return it
// directly as "used up".
bool MainFrame::SelectListTab(int index) {
    if (auto* tabs = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"tabs"))
        tabs->SelectItem(index);
    return true;
}

bool MainFrame::SelectGroupsPage(bool communities) {
    auto* pages = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"groupswitch");
    const int page = communities ? 0 : 1;
    // Page 0 holds the communities and page 1 the discussion groups. The tooltip of the create
    // button changes together with the page, because that button creates whatever the page shows;
    // if the page is already the current one, the tooltip is not touched.
    if (pages != nullptr && pages->GetCurSel() != page) {
        pages->SelectItem(page);
        if (DuiLib::CControlUI* create = Find(L"creategroupbtn")) {
            create->SetToolTip(communities ? L"创建群" : L"创建讨论组");
        }
    }
    return true;
}

void MainFrame::ShowLeftPanel(DuiLib::CControlUI* pressed, bool show) {
    if (DuiLib::CControlUI* left = Find(L"LeftMainPanel"))
        left->SetVisible(show);
    // The pressed button gives way to its partner, so one of the two remains to undo the step:
    // after "btnright" has shown the panel, "btnleft" appears to hide it again.
    pressed->SetVisible(false);
    if (DuiLib::CControlUI* other = Find(show ? L"btnleft" : L"btnright"))
        other->SetVisible(true);
}

void MainFrame::OnCreateGroupClick(DuiLib::TNotifyUI& msg) {
    // The arrow at the right opens the menu; the rest of the button creates what the page shows.
    const RECT& pos = msg.pSender->GetPos();
    if (msg.ptMouse.x > pos.left + kCreateMenuArrowZonePx) {
        const POINT at = BelowSender(m_hWnd, msg);
        (new CCreateCommGroupMenu())->Show(this, at.x + kCreateMenuLeftShiftPx, at.y);
        return;
    }
    auto* pages = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"groupswitch");
    // Without the page control the click falls back to creating a community. The window opens
    // through the posted message after the click has ended.
    PostMessage(pages != nullptr && pages->GetCurSel() == 1 ? ProgramMessage::kOpenCreateDiscGroup
                                                            : ProgramMessage::kOpenCreateCommunity);
}

void MainFrame::OnSignatureTipClick(DuiLib::CControlUI* tip) {
    // The right is checked before anything changes on screen, so a user without it gets the
    // message and the tip stays as it was.
    if (!CSessionData::Instance().HasRight(kRightEditWorkSign)) {
        ShowTip(L"对不起，您没有修改工作签名的权限，如需要，请与管理员联系");
        return;
    }
    DuiLib::CControlUI* box = Find(L"signature");
    if (box == nullptr)
        return;
    // The tip is hidden only once the box has been found; otherwise the signature would vanish
    // with nothing in its place.
    tip->SetVisible(false);
    if (box->GetText() == MainPanelRules::kSignaturePlaceholder)
        box->SetText(L"");
    // The box is made visible before it is given the focus, since a hidden control cannot take it.
    // Once it loses the focus again, OnSignatureKillFocus puts the tip back and sends a changed
    // text.
    box->SetVisible(true);
    box->SetFocus();
}

void MainFrame::OnSearchTipClick(DuiLib::CControlUI* tip) {
    // The box takes the prompt's place; it is given that place now, since the popup below is placed
    // from it before the next layout.
    const RECT place = tip->GetPos();
    tip->SetVisible(false);
    if (DuiLib::CControlUI* edit = Find(L"search_edit")) {
        edit->SetText(L"");
        edit->SetVisible(true);
        edit->SetPos(place);
        edit->SetFocus();
    }
    if (DuiLib::CControlUI* b = Find(L"searchclose"))
        b->SetVisible(true);
    if (DuiLib::CControlUI* b = Find(L"searchokbtn"))
        b->SetVisible(false);
    // The box starts out empty, but the results of the last search are offered at once. This comes
    // last, because ShowSearchPopup places the popup by the position just given to the box.
    const std::wstring last = CClientConfig::Instance().lastSearchText;
    if (!last.empty())
        ShowSearchPopup(last);
}

// Puts the prompt back, undoing OnSearchTipClick. The popup is not closed here; OnSearchKillFocus
// does that when the box loses the focus.
void MainFrame::OnSearchCloseClick(DuiLib::CControlUI* close) {
    if (DuiLib::CControlUI* tip = Find(L"search_tip")) {
        tip->SetText(MainPanelRules::kSearchPrompt);
        tip->SetVisible(true);
    }
    if (DuiLib::CControlUI* edit = Find(L"search_edit"))
        edit->SetVisible(false);
    close->SetVisible(false);
    if (DuiLib::CControlUI* b = Find(L"searchokbtn"))
        b->SetVisible(true);
}

// ---- Recent list and locating ---------------------------------------------------------------------

void MainFrame::AddRecentConversation(int id, int conversationType) {
    KORVANE_DCHECK_UI_THREAD();
    const CSessionData& session = CSessionData::Instance();
    // No value means the peer is not known and nothing is recorded. A peer that is known but has
    // an empty name does have a value, and is therefore still added.
    std::optional<std::wstring> name;
    switch (conversationType) {
        case 1:
            // Members of the organisation are looked up first, then people known only by their
            // brief data, so a person found in both appears under the organisation's name.
            if (const COrgMemData* member = session.FindMember(id)) {
                name = member->GetName();
            } else if (const CUserBriefData* person = session.FindUserBrief(id)) {
                name = person->RealName.value_or(std::wstring());
            }
            break;
        case 2:
            if (const CDiscGroupData* group = session.FindDiscGroup(id))
                name = group->GetName();
            break;
        case 3:
            if (const CCommunityData* community = session.FindCommunity(id))
                name = community->Name;
            break;
        case 4:
            if (const CTempUserData* visitor = session.FindTempUser(id))
                name = visitor->Name.value_or(std::wstring());
            break;
        default:
            return;
    }
    if (!name)
        return;
    std::string utf8;
    WideToUtf8(name->c_str(), utf8);
    // The conversation is stored first, with its name in UTF-8 as RebuildRecentList expects it,
    // and then moved to the top of the visible list. The time comes from the synchronised clock
    // rather than straight from this computer's.
    AddRecentContact(id, utf8, static_cast<int>(SyncedClockNow()), conversationType);
    ShowRecentOnTop(id, conversationType, *name);
}

void MainFrame::ShowRecentOnTop(int id, int conversationType, const std::wstring& name) {
    KORVANE_DCHECK_UI_THREAD();
    IMainPanelLists* lists = IMainPanelLists::Installed();
    DuiLib::CControlUI* recent = Find(L"recent");
    const int kind = MainPanelRules::RecentRowKind(conversationType);
    // A negative kind means this conversation type has no row in the list, so the list and its tip
    // stay unchanged.
    if (lists == nullptr || recent == nullptr || kind < 0)
        return;
    lists->MoveRecentToTop(recent, id, kind, name);
    recent->SetVisible(true);
    if (DuiLib::CControlUI* tip = Find(L"no_recent_tip"))
        tip->SetVisible(false);
}

void MainFrame::ShowNoRecentTip() {
    KORVANE_DCHECK_UI_THREAD();
    if (DuiLib::CControlUI* recent = Find(L"recent"))
        recent->SetVisible(false);
    if (DuiLib::CControlUI* tip = Find(L"no_recent_tip"))
        tip->SetVisible(true);
}

void MainFrame::OnRemoveRecent(int id, int conversationType) {
    KORVANE_DCHECK_UI_THREAD();
    // The store is changed first, because the rebuild below reads it again and would otherwise
    // bring the removed conversation back.
    RemoveRecentContact(id, conversationType);
    // Id 0 stands for no single row: the whole list is made again from what is left in the store.
    // Any other id takes just its own row out.
    if (id == 0) {
        RebuildRecentList(true);
        return;
    }
    IMainPanelLists* lists = IMainPanelLists::Installed();
    auto* recent = dynamic_cast<DuiLib::CContainerUI*>(Find(L"recent"));
    if (lists == nullptr || recent == nullptr)
        return;
    // The kind comes from RemovedRowKind, not from the RecentRowKind used for adding; a new
    // conversation type has to be considered in both.
    lists->RemoveRecentRow(recent, id, MainPanelRules::RemovedRowKind(conversationType));
    // When the last row has gone, the tip takes the place of the empty list.
    if (recent->GetCount() == 0)
        ShowNoRecentTip();
}

void MainFrame::OnWebVisitorChanged(int visitorId) {
    KORVANE_DCHECK_UI_THREAD();
    if (IMainPanelLists* lists = IMainPanelLists::Installed())
        lists->RefreshVisitor(Find(L"recent"), visitorId);
}

void MainFrame::OnCompanyInfoChanged(WPARAM changed) {
    KORVANE_DCHECK_UI_THREAD();
    if (changed == 0)
        return;
    if (IMainPanelLists* lists = IMainPanelLists::Installed())
        lists->RefreshCompanyName(Find(L"organize"));
    ShowCompanyShortName();
}

void MainFrame::OnPeerChosen(int id, int kind) {
    KORVANE_DCHECK_UI_THREAD();
    const PeerChoice choice = MainPanelRules::ChoosePeer(kind);
    switch (choice.open) {
        case PeerChoice::kChat:
            // Users cannot chat with themselves, but choosing the own name can still lead to its
            // row, since locating is decided separately below.
            if (id != CSessionData::Instance().GetMyUserInfo().memid())
                OpenChatDialog(id);
            break;
        case PeerChoice::kCommunityChat:
            OpenCommChatDialog(id);
            break;
        case PeerChoice::kGroupChat:
            OpenGroupChatDialog(id);
            break;
        case PeerChoice::kNothing:
            break;
    }
    if (choice.locate)
        LocateInPanel(id, kind);
}

// Selecting a tab button goes through its "selectchanged", which switches the page as a click would.
static void SelectTabButton(DuiLib::CControlUI* button) {
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(button))
        option->Selected(true);
}

void MainFrame::LocateInPanel(int id, int kind) {
    KORVANE_DCHECK_UI_THREAD();
    IMainPanelLists* lists = IMainPanelLists::Installed();
    // Kinds 0 and 1 belong to the organisation, 2 and 3 to the contacts, 4 to the communities and
    // 5 to the discussion groups. Anything else is ignored before a page is switched.
    if (lists == nullptr || kind < 0 || kind > 5)
        return;
    auto* tabs = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"tabs");
    if (kind <= 1) {
        // The button is selected so that it looks pressed, and the page is then selected directly
        // as well. The second step counts when the button was already selected and so raises no
        // event, or when it cannot be found.
        SelectTabButton(Find(L"organizebtn"));
        if (tabs != nullptr)
            tabs->SelectItem(kOrganizeTab);
        // Only kind 1 passes true here, which sets it apart from kind 0 in the same list. The row
        // is located last, when its page is already the one on show.
        lists->Locate(Find(L"organize"), id, kind == 1);
    } else if (kind <= 3) {
        SelectTabButton(Find(L"contactbtn"));
        if (tabs != nullptr)
            tabs->SelectItem(kContactTab);
        lists->Locate(Find(L"contact"), id, false);
    } else {
        const bool community = kind == 4;
        SelectTabButton(Find(L"grouporcommbtn"));
        if (tabs != nullptr)
            tabs->SelectItem(kGroupsTab);
        // The button comes before the page on purpose. Its event reaches SelectGroupsPage, which
        // changes the create button's tooltip only if the page really changes; with the page
        // selected first, the tooltip of the other page would remain.
        SelectTabButton(Find(community ? L"communitybtn" : L"groupsbtn"));
        if (auto* pages = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"groupswitch"))
            pages->SelectItem(community ? 0 : 1);
        lists->Locate(Find(community ? L"community" : L"groups"), id, false);
    }
}

void MainFrame::OnLocateMyself() {
    KORVANE_DCHECK_UI_THREAD();
    LocateInPanel(CSessionData::Instance().GetMyUserInfo().memid(), 0);
}

// ---- The lists' rows ------------------------------------------------------------------------------

void MainFrame::OnRowActivated(DuiLib::CControlUI* row) {
    KORVANE_DCHECK_UI_THREAD();
    IMainPanelLists* lists = IMainPanelLists::Installed();
    PanelRow described;
    // The activation row in OnPanelNotify accepts any control, so this is where those that are not
    // list rows drop out. From here on, described holds the row's list, kind and id.
    if (lists == nullptr || !lists->DescribeRow(row, &described))
        return;
    const CSessionData& session = CSessionData::Instance();
    const int myId = session.GetMyUserInfo().memid();
    DuiLib::CControlUI* list = described.list;
    if (IsNamed(list, L"organize")) {
        // Kind 1 in the organisation list opens or folds; any other row is a person, and
        // activating the own one does nothing.
        if (described.kind == 1) {
            lists->ToggleRow(row);
        } else if (described.id != myId) {
            OpenChatDialog(described.id);
        }
    } else if (IsNamed(list, L"contact")) {
        // Kinds 2 and 5 are people, the same two for which OnListMenu shows the contact menu. The
        // remaining kinds are headings and only open or fold.
        if (described.kind == 2 || described.kind == 5) {
            OpenChatDialog(described.id);
        } else {
            lists->ToggleRow(row);
        }
    } else if (IsNamed(list, L"community")) {
        OpenCommChatDialog(described.id);
    } else if (IsNamed(list, L"groups")) {
        OpenGroupChatDialog(described.id);
    } else if (IsNamed(list, L"recent")) {
        switch (described.kind) {
            case kRowPerson:
                // The recent list outlives the people in it: a row may come from the store long
                // after its person left both the organisation and the contacts. The user is then
                // told so instead of getting a chat.
                if (session.FindMember(described.id) != nullptr ||
                    session.FindUserBrief(described.id) != nullptr) {
                    OpenChatDialog(described.id);
                } else {
                    ShowMessageBox(m_hWnd, kBoxNotice, L"该用户已不在你的组织列表或联系人列表内了!",
                                   kNoticeCaption);
                }
                break;
            case kRowWebVisitor:
                OpenTempChatDialog(described.id);
                break;
            case kRowCommunity: {
                const CCommunityData* community = session.FindCommunity(described.id);
                // Finding the community is not enough; the signed-in user must also be among its
                // members now. An unknown community and one the user has left give the same
                // message. Discussion groups below follow the same rule.
                if (community != nullptr && community->MemberIds.count(myId) != 0) {
                    OpenCommChatDialog(described.id);
                } else {
                    ShowMessageBox(m_hWnd, kBoxNotice, L"您已不是该群成员了！", kNoticeCaption);
                }
                break;
            }
            case kRowDiscGroup: {
                const CDiscGroupData* group = session.FindDiscGroup(described.id);
                if (group != nullptr && group->MemberIds.count(myId) != 0) {
                    OpenGroupChatDialog(described.id);
                } else {
                    ShowMessageBox(m_hWnd, kBoxNotice, L"您已不在该讨论组内了！", kNoticeCaption);
                }
                break;
            }
            default:
                break;
        }
    }
}

void MainFrame::OnRowClicked(DuiLib::CControlUI* row, POINT cursor) {
    KORVANE_DCHECK_UI_THREAD();
    IMainPanelLists* lists = IMainPanelLists::Installed();
    PanelRow described;
    if (lists == nullptr || !lists->DescribeRow(row, &described))
        return;
    // A single click matters only in the two lists that have headings to unfold. In the others a
    // row waits for its activation.
    if (!IsNamed(described.list, L"organize") && !IsNamed(described.list, L"contact"))
        return;
    // A click elsewhere on the heading does not fold it; activating the row, which goes to
    // OnRowActivated, does so wherever the pointer is.
    if (described.canExpand && lists->IsOnExpander(row, cursor.x))
        lists->ToggleRow(row);
}

void MainFrame::OnListMenu(DuiLib::CControlUI* list, POINT cursor) {
    KORVANE_DCHECK_UI_THREAD();
    IMainPanelLists* lists = IMainPanelLists::Installed();
    PanelRow described;
    // The event comes from the list as a whole, so the row is looked up from the pointer's
    // position. That must be done with the client coordinates, before they are converted for the
    // menu. A click beside the rows opens nothing.
    if (lists == nullptr || !lists->DescribeRowAt(list, cursor, &described))
        return;
    POINT at = cursor;
    ::ClientToScreen(m_hWnd, &at);
    // Each menu's own Show makes its adjustments, so each is shown through its own type.
    auto open = [this, at](auto* menu) { menu->Show(this, at.x, at.y); };
    if (IsNamed(list, L"organize")) {
        open(new COrgMenuWnd(described.id, described.kind));
    } else if (IsNamed(list, L"community")) {
        open(new CCommunityMenuWnd(described.id));
    } else if (IsNamed(list, L"groups")) {
        open(new CGroupMenuWnd(described.id));
    } else if (IsNamed(list, L"recent")) {
        open(new CRecentContactMenuWnd(described.id, described.kind));
    } else if (IsNamed(list, L"contact")) {
        // The six kinds are two sets of three: 0 to 2 give outer 0, and 3 to 5 give outer 1.
        // Within each set come the root, a group and a contact, so kind 4 opens the group menu
        // with outer 1.
        const int outer = described.kind >= 3 ? 1 : 0;
        switch (described.kind) {
            case 0:
            case 3:
                open(new CInsetContactRootMenuWnd(described.id, outer));
                break;
            case 1:
            case 4:
                open(new CInsetContactGroupMenuWnd(described.id, outer));
                break;
            case 2:
            case 5:
                open(new CContactMenuWnd(described.id, outer));
                break;
            default:
                break;
        }
    }
}

// ---- The search box -------------------------------------------------------------------------------

HWND MainFrame::SearchPopupWindow() const {
    KORVANE_DCHECK_UI_THREAD();
    IChatSearchPopup* popup = IChatSearchPopup::Installed();
    // Null when no popup is installed, and callers also treat null as "no window to post to", so
    // they need no check of their own for the subsystem.
    return popup != nullptr ? popup->Window() : nullptr;
}

void MainFrame::ShowSearchPopup(const std::wstring& text) {
    KORVANE_DCHECK_UI_THREAD();
    IChatSearchPopup* popup = IChatSearchPopup::Installed();
    if (popup == nullptr)
        return;
    // An open popup stays where it is and only searches again, so it does not jump or flicker with
    // each letter typed.
    if (popup->IsOpen()) {
        popup->Search(0, text, m_hWnd);
        return;
    }
    DuiLib::CControlUI* box = Find(L"search_edit");
    if (box == nullptr)
        return;
    // The box must already have its final position, which is why OnSearchTipClick sets it by hand.
    // Both corners are converted to the screen, while the box's bottom inside the window and the
    // window's height are passed to SearchPopupRect separately.
    const RECT& inWindow = box->GetPos();
    POINT topLeft{inWindow.left, inWindow.top};
    POINT bottomRight{inWindow.right, inWindow.bottom};
    ::ClientToScreen(m_hWnd, &topLeft);
    ::ClientToScreen(m_hWnd, &bottomRight);
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const RECT onScreen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    const RECT at = MainPanelRules::SearchPopupRect(onScreen, inWindow.bottom, window.bottom - window.top);
    // The search starts only if the popup did open; otherwise there is nothing to show results in.
    if (popup->Open(m_hWnd, m_hWnd, at, false, false))
        popup->Search(0, text, m_hWnd);
}

void MainFrame::OnSearchKillFocus() {
    KORVANE_DCHECK_UI_THREAD();
    if (DuiLib::CControlUI* edit = Find(L"search_edit"))
        edit->SetVisible(false);
    if (DuiLib::CControlUI* tip = Find(L"search_tip")) {
        tip->SetText(MainPanelRules::kSearchPrompt);
        tip->SetVisible(true);
    }
    if (DuiLib::CControlUI* b = Find(L"searchclose"))
        b->SetVisible(false);
    if (DuiLib::CControlUI* b = Find(L"searchokbtn"))
        b->SetVisible(true);
    // Posted, not sent, so the popup closes after the current focus change has finished and not in
    // the middle of it.
    if (HWND popup = SearchPopupWindow())
        ::PostMessageW(popup, WM_CLOSE, 0, 0);
}

void MainFrame::OnFocusSearchEdit() {
    KORVANE_DCHECK_UI_THREAD();
    DuiLib::CControlUI* edit = Find(L"search_edit");
    // While the prompt is showing, the box is hidden and must not be given the focus.
    if (edit == nullptr || !edit->IsVisible())
        return;
    edit->SetFocus();
    // Start and end are both the text length, so nothing is selected and the caret stands at the
    // end: with five characters this is SetSel(5, 5). The next key then adds to the text instead
    // of replacing it.
    if (auto* box = dynamic_cast<DuiLib::CEditUI*>(edit))
        box->SetSel(box->GetText().GetLength(), box->GetText().GetLength());
}

void MainFrame::OnNcLButtonDown() {
    KORVANE_DCHECK_UI_THREAD();
    DuiLib::CControlUI* search = Find(L"search_edit");
    DuiLib::CControlUI* signature = Find(L"signature");
    const bool searching = search != nullptr && search->IsVisible() && search->IsFocused();
    // A press on the caption does not by itself take the focus from a control inside the window.
    // It is moved away here, so that the search box or the signature box gets its loss-of-focus
    // event and closes as it would after a click elsewhere.
    if (searching || (signature != nullptr && signature->IsFocused()))
        OnFocusSearchClose();
}

void MainFrame::OnFocusSearchClose() {
    KORVANE_DCHECK_UI_THREAD();
    // The close button serves only as a place to put the focus; what matters is the event raised
    // in the control that loses it.
    if (DuiLib::CControlUI* b = Find(L"searchclose"))
        b->SetFocus();
}

// ---- Company logo ---------------------------------------------------------------------------------

std::wstring MainFrame::LogoFolder() const {
    KORVANE_DCHECK_UI_THREAD();
    return DataFolder() + L"UserData/logo/";
}

// A logo the program ships sits in the skin folder; any other is downloaded once into the data folder,
// under a name reduced to one safe component, and shown when it has arrived.
void MainFrame::ShowCompanyLogo(const std::wstring& logoUrl) {
    KORVANE_DCHECK_UI_THREAD();
    DuiLib::CControlUI* logo = Find(L"complogo");
    if (logo == nullptr)
        return;
    // Set first, so that every way out below, a failed download included, leaves a picture in
    // place.
    logo->SetBkImage(MainPanelRules::kDefaultLogo);
    const std::wstring fileName = LoginPageRules::LogoFileName(logoUrl);
    if (fileName.empty())
        return;
    const std::wstring shipped =
        std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) + L"skin/" + fileName;
    if (GetFileAttributesW(shipped.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // A shipped logo is given by its bare name, which the skin folder resolves; a downloaded
        // one lies outside that folder and needs its full path.
        logo->SetBkImage(fileName.c_str());
        return;
    }
    // Path and cookie are kept for OnLogoDownloaded, which runs later and learns only the cookie
    // and the outcome. They must be set before the download starts.
    m_companyLogoPath = LogoFolder() + fileName;
    m_companyLogoCookie = static_cast<int>(CSessionData::Instance().GetMyCompanyInfo().compid());
    if (GetFileAttributesW(m_companyLogoPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
        logo->SetBkImage(m_companyLogoPath.c_str());
        return;
    }
    // The outer folder is made before the one inside it, and both before the download that writes
    // there.
    CreateDir(DataFolder() + L"UserData/");
    CreateDir(LogoFolder());
    auto* download = new CHttpDownload(logoUrl, m_companyLogoPath, m_companyLogoCookie, m_hWnd);
    download->SetAutoDelete(true);
    // A download that has started deletes itself when it ends, so it must not be touched after
    // this point. If it did not start, nobody else will free it.
    if (!download->Start())
        delete download;
}

void MainFrame::OnCompanyLogoChanged() {
    KORVANE_DCHECK_UI_THREAD();
    const Msg::CompanyInfo& company = CSessionData::Instance().GetMyCompanyInfo();
    std::wstring url;
    if (company.has_logourl())
        Utf8ToWide(company.logourl().c_str(), url);
    // With the path empty, OnLogoDownloaded ignores a download of the old logo that arrives late.
    // ShowCompanyLogo sets a new path if the new logo needs one.
    m_companyLogoPath.clear();
    if (url.empty()) {
        if (DuiLib::CControlUI* logo = Find(L"complogo"))
            logo->SetBkImage(MainPanelRules::kDefaultLogo);
        return;
    }
    // A new logo may carry an old logo's name: the copy kept under that name is fetched again.
    const std::wstring fileName = LoginPageRules::LogoFileName(url);
    // The old copy has to go before ShowCompanyLogo runs, because that method shows a file it
    // finds under this name without downloading anything.
    if (!fileName.empty())
        ::DeleteFileW((LogoFolder() + fileName).c_str());
    ShowCompanyLogo(url);
}

void MainFrame::OnLogoDownloaded(WPARAM cookie, LPARAM success) {
    KORVANE_DCHECK_UI_THREAD();
    // Application icons report through the same message, so they are asked first and a cookie of
    // theirs ends the matter here.
    if (OnAppIconDownloaded(cookie, success))
        return;
    // The picture changes only for a successful download whose cookie is the company id last
    // remembered, and only while a path is set. A failure therefore leaves the default logo that
    // ShowCompanyLogo put there.
    if (success == 0 || static_cast<int>(cookie) != m_companyLogoCookie || m_companyLogoPath.empty())
        return;
    if (DuiLib::CControlUI* logo = Find(L"complogo"))
        logo->SetBkImage(m_companyLogoPath.c_str());
}
