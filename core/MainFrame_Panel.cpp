// The main panel (page 1 of "mainswitch"): presence, work signature, company short name, today's day,
// the workspace panel, the hot keys, and the panel's own control events. The list controls come from
// the contacts and organisation subsystems through the installed main-panel lists.
#include <ctime>
#include <list>
#include <set>

#include "Msg.pb.h"
#include "core/CAppContext.h"
#include "core/CAddCommAndContactMenu.h"
#include "core/CMainWindowMenu.h"
#include "core/CCreateCommGroupMenu.h"
#include "core/COperatorApp.h"
#include "core/CSessionData.h"
#include "core/CStateMenuWnd.h"
#include "core/CSysSetMenuWnd.h"
#include "core/CTrayIcon.h"
#include "core/HotKeyRegistration.h"
#include "core/IMainPanelLists.h"
#include "core/CTempUserData.h"
#include "core/MainFrame.h"
#include "core/MainPanelRules.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"

namespace {

// Menus open this far below the clicked control: a bottom edge at 40 puts the menu's top at 42, in
// client pixels.
constexpr int kMenuGapPx = 2;
constexpr int kAddMenuLeftShiftPx = 2;
constexpr int kCreateMenuArrowZonePx = 30;
constexpr int kCreateMenuLeftShiftPx = 20;
constexpr unsigned kRightEditWorkSign = 1;
constexpr int kRecentWebVisitor = 4;
// The main window listens for one number and the tray icon sends the other. If they drift apart
// the build stops, instead of tray clicks being lost at run time.
static_assert(MainFrame::kTrayNotifyMessage == CTrayIcon::kDefaultCallbackMessage,
              "the tray icon calls back with 1126");

}  // namespace

// Reached from the organisation messages through OrganisationChanged when their wParam is 1. Until
// the program's entry has installed the lists there is nothing to fill and the call does nothing.
void MainFrame::RebuildOrganizeList() {
    if (IMainPanelLists* lists = IMainPanelLists::Installed())
        lists->RebuildOrganizeList(Find(L"organize"));
}

void MainFrame::RebuildContactList() {
    if (IMainPanelLists* lists = IMainPanelLists::Installed())
        lists->RebuildContactList(Find(L"contact"));
}

// The list shows when the session holds at least one community (group), else its tip does.
void MainFrame::ShowGroupListOrTip(const wchar_t* listName, const wchar_t* tipName, bool communities) {
    IMainPanelLists* lists = IMainPanelLists::Installed();
    DuiLib::CControlUI* list = Find(listName);
    if (lists == nullptr || list == nullptr)
        return;
    // The rows are filled from the session, and the test below asks the session too, not the
    // control. The session must therefore be up to date before this is called.
    lists->RebuildCommunityList(list, communities);
    const CSessionData& session = CSessionData::Instance();
    const bool any = communities ? !session.GetCommunities().empty() : !session.GetDiscGroups().empty();
    list->SetVisible(any);
    if (DuiLib::CControlUI* tip = Find(tipName))
        tip->SetVisible(!any);
}

void MainFrame::RebuildCommunityList() {
    ShowGroupListOrTip(L"community", L"no_community_tip", true);
}

void MainFrame::RebuildDiscGroupList() {
    ShowGroupListOrTip(L"groups", L"no_groups_tip", false);
}

// Empties the recent list and, with readStore, fills it again from the stored conversations. With
// readStore false the store is not read, so the list ends hidden and its tip shows.
void MainFrame::RebuildRecentList(bool readStore) {
    IMainPanelLists* lists = IMainPanelLists::Installed();
    DuiLib::CControlUI* recent = Find(L"recent");
    if (lists == nullptr || recent == nullptr)
        return;
    lists->ClearRecentList(recent);
    int rows = 0;
    std::set<int> newVisitors;
    if (readStore) {
        std::list<st_RecentMsg*> stored;
        GetRecentContact(stored);
        CSessionData& session = CSessionData::Instance();
        for (st_RecentMsg* entry : stored) {
            std::wstring name;
            Utf8ToWide(entry->CName.c_str(), name);
            // A conversation type without a row returns false and is not counted. Visibility
            // therefore follows rows and not the size of the store: with three stored entries and
            // one of them refused, rows is 2.
            if (lists->AddRecentRow(recent, entry->CId, entry->CType, name)) {
                ++rows;
                // A stored web visitor is known by name until the server sends its details.
                if (entry->CType == kRecentWebVisitor && session.FindTempUser(entry->CId) == nullptr) {
                    auto* visitor = new CTempUserData(entry->CId);
                    visitor->SetName(name);
                    // The session keeps the record if it accepts it. A refused one still belongs
                    // to this method and is deleted here, and its id is not asked for.
                    if (session.AddTempUser(visitor))
                        newVisitors.insert(entry->CId);
                    else
                        delete visitor;
                }
            }
            // The records from GetRecentContact are owned here, so each pass ends by deleting its
            // entry, with or without a row. A continue added above this line would leak it.
            delete entry;
        }
    }
    const bool any = rows > 0;
    recent->SetVisible(any);
    if (DuiLib::CControlUI* tip = Find(L"no_recent_tip"))
        tip->SetVisible(!any);
    // The request goes out once, after the loop, for the whole set of new ids. With no new visitor
    // nothing is sent.
    if (!newVisitors.empty())
        COperatorApp::Instance().SendGetTempUserInfoRequest(newVisitors);
}
void MainFrame::ShowTodaySchedules() {}
void MainFrame::ShowTip(const std::wstring&) {}
void MainFrame::OnGetAppInfoResponse(const LoginMsgPack::GetAppInfoResponse&) {}

// The member's rows in the lists, and the own member's presence and name at the top.
void MainFrame::OnMemberChanged(WPARAM memId) {
    if (IMainPanelLists* lists = IMainPanelLists::Installed())
        lists->RefreshMember(Find(L"organize"), Find(L"contact"), Find(L"recent"), static_cast<int>(memId));
    const CSessionData& session = CSessionData::Instance();
    // The list rows above are refreshed for any member. What follows is for the signed-in user
    // alone, so another id ends here.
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
    HotKeyRegistration::RegisterConfigured(m_hWnd);
}

// Keeps the state button, the tray icon, m_presence and the application context's ownState in
// step, so a change of the own state should pass through here. The tray and both stored values are
// set even when the button is not found. Without an own member record the look is built with an
// empty name.
void MainFrame::SetPresence(int state) {
    const COrgMemData* me = CSessionData::Instance().GetMyMember();
    const PresenceLook look = MainPanelRules::Presence(state, me != nullptr ? me->GetName() : std::wstring());
    if (DuiLib::CControlUI* button = Find(L"mainmemstate")) {
        button->SetBkImage(look.image);
        button->SetToolTip(look.toolTip);
    }
    CTrayIcon::Instance().SetTip(look.trayTip);
    CTrayIcon::Instance().SetStateIcon(state);
    m_presence = state;
    CAppContext::Instance().ownState = state;
}

void MainFrame::ShowWorkSign() {
    const Msg::UserInfo& me = CSessionData::Instance().GetMyUserInfo();
    // The placeholder stays when no signature is set or its text cannot be converted.
    std::wstring text = MainPanelRules::kSignaturePlaceholder;
    if (me.has_worksign()) {
        std::wstring sign;
        if (Utf8ToWide(me.worksign().c_str(), sign))
            text = sign;
    }
    // Both controls get the same text because they take turns: the tip is shown normally, and the
    // box replaces it while the user edits.
    if (DuiLib::CControlUI* tip = Find(L"signaturetip"))
        tip->SetText(text.c_str());
    if (DuiLib::CControlUI* box = Find(L"signature"))
        box->SetText(text.c_str());
}

// "signature" lost the focus: the tip shows the text again, and a changed text goes to the server.
void MainFrame::OnSignatureKillFocus() {
    DuiLib::CControlUI* box = Find(L"signature");
    DuiLib::CControlUI* tip = Find(L"signaturetip");
    if (box == nullptr || tip == nullptr)
        return;
    box->SetVisible(false);
    // An emptied box gets the placeholder before WorkSignToSend reads it below, so that function
    // is handed the placeholder and not an empty text.
    if (box->GetText().IsEmpty())
        box->SetText(MainPanelRules::kSignaturePlaceholder);
    tip->SetText(box->GetText());
    tip->SetVisible(true);
    Msg::UserInfo& me = CSessionData::Instance().MutableMyUserInfo();
    // An absent signature is passed as nullopt, which keeps it distinct from one that is set.
    const std::optional<std::string> stored =
        me.has_worksign() ? std::optional<std::string>(me.worksign()) : std::nullopt;
    const std::optional<std::string> send = MainPanelRules::WorkSignToSend(box->GetText().GetData(), stored);
    if (!send)
        return;
    COperatorApp::Instance().SendUpdateMyWorkSign(*send);
    // An empty result means the signature was removed. Clearing the field makes has_worksign
    // false, so ShowWorkSign falls back to the placeholder. The local copy changes at once,
    // without waiting for an answer, and the next loss of focus is compared with it.
    if (send->empty()) {
        me.clear_worksign();
    } else {
        me.set_worksign(*send);
    }
}

void MainFrame::ShowCompanyShortName() {
    const Msg::CompanyInfo& company = CSessionData::Instance().GetMyCompanyInfo();
    // Shown until the company record has a short name that converts.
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
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t day[8];
    // The day always has two digits, so the seventh reads "07"; with the terminator it fits the
    // buffer easily.
    std::wcsftime(day, 8, L"%d", &local);
    if (DuiLib::CControlUI* button = Find(L"btnDailay"))
        button->SetText(day);
}

void MainFrame::ShowWorkspace() {
    ApplyWorkspace(true);
}
void MainFrame::HideWorkspace() {
    ApplyWorkspace(false);
}

void MainFrame::ApplyWorkspace(bool show) {
    if (DuiLib::CControlUI* b = Find(L"btnShowSpace"))
        b->SetVisible(!show);
    if (DuiLib::CControlUI* b = Find(L"btnHideSpace"))
        b->SetVisible(show);
    DuiLib::CControlUI* panel = Find(L"rigWorkspace");
    // The two buttons are already set at this point, but a panel in the wanted state must not be
    // sized again: a second ShowWorkspace would start its calculation from the window width the
    // first one produced.
    if (panel == nullptr || panel->IsVisible() == show)
        return;
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const WorkspaceSize size = MainPanelRules::Workspace(show, rc.right - rc.left, panel->GetFixedWidth(),
                                                         ::GetSystemMetrics(SM_CXSCREEN));
    // The new minimum is set before the move, so the window is resized under the limits of the new
    // layout. Its left edge, top and height stay as they were.
    m_PaintManager.SetMinInfo(size.minWidth, size.minHeight);
    ::MoveWindow(m_hWnd, rc.left, rc.top, size.width, rc.bottom - rc.top, TRUE);
    panel->SetVisible(show);
}

void MainFrame::OnHotKey(int id) {
    switch (id) {
        case HotKeyRegistration::kShowMainId:
            // The key hides the window only when it is both visible and in front. A window that is
            // hidden or covered by another is shown and brought forward instead.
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
        default:
            // The screen capture opens through the capture library's stand-in when it is built.
            break;
    }
}

void MainFrame::OnTrayNotify(UINT mouseMessage) {
    // Windows sends the button-down message before the double-click one, so a double click runs
    // OpenNextPending twice.
    if (mouseMessage == WM_LBUTTONDOWN || mouseMessage == WM_LBUTTONDBLCLK) {
        OpenNextPending();
    } else if (mouseMessage == WM_RBUTTONDOWN) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ShowTrayMenu(cursor);
    }
}

// Returns true when the event was dealt with here, which includes a click refused for a missing
// right, and false for a null sender or an event or name it does not know.
bool MainFrame::OnPanelNotify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return false;
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0) {
        // The order is that of the pages in "tabs", since the index found is the page selected:
        // "recentbtn" is index 3 and opens page 3. A new button must go in at its page's position.
        static const wchar_t* const kTabButtons[] = {L"organizebtn", L"contactbtn", L"grouporcommbtn",
                                                     L"recentbtn"};
        for (int i = 0; i < 4; ++i) {
            if (name.CompareNoCase(kTabButtons[i]) == 0) {
                if (auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(Find(L"tabs")))
                    tabs->SelectItem(i);
                return true;
            }
        }
        const bool communities = name.CompareNoCase(L"communitybtn") == 0;
        if (communities || name.CompareNoCase(L"groupsbtn") == 0) {
            auto* pages = static_cast<DuiLib::CTabLayoutUI*>(Find(L"groupswitch"));
            const int page = communities ? 0 : 1;
            // Choosing the page already shown changes nothing. On a real switch the create
            // button's tooltip follows the page, 0 for communities and 1 for discussion groups.
            if (pages != nullptr && pages->GetCurSel() != page) {
                pages->SelectItem(page);
                if (DuiLib::CControlUI* create = Find(L"creategroupbtn")) {
                    create->SetToolTip(communities ? L"创建群" : L"创建讨论组");
                }
            }
            return true;
        }
        return false;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_KILLFOCUS) == 0 && name.CompareNoCase(L"signature") == 0) {
        OnSignatureKillFocus();
        return true;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0)
        return false;
    const RECT& pos = msg.pSender->GetPos();
    // Control positions are relative to the window, while menus are placed on the screen. A
    // control with left 100 and bottom 40, in a window whose client area starts at (500, 300),
    // gives (600, 342); addcontact then opens its menu at x 598.
    POINT below{pos.left, pos.bottom + kMenuGapPx};
    ::ClientToScreen(m_hWnd, &below);
    if (name.CompareNoCase(L"mainmemstate") == 0) {
        (new CStateMenuWnd())->Show(this, below.x, below.y);
    } else if (name.CompareNoCase(L"setbtn") == 0) {
        (new CSysSetMenuWnd())->Show(this, below.x, below.y);
    } else if (name.CompareNoCase(L"addcontact") == 0) {
        (new CAddCommAndContactMenu())->Show(this, below.x - kAddMenuLeftShiftPx, below.y);
    } else if (name.CompareNoCase(L"creategroupbtn") == 0) {
        // The button has two zones split 30 pixels from its left edge. With the edge at 100, a
        // click at x 130 creates directly and one at 131 opens the menu.
        if (msg.ptMouse.x > pos.left + kCreateMenuArrowZonePx) {
            (new CCreateCommGroupMenu())->Show(this, below.x + kCreateMenuLeftShiftPx, below.y);
        } else {
            auto* pages = static_cast<DuiLib::CTabLayoutUI*>(Find(L"groupswitch"));
            // The create dialogs come with the dialogs of the main window.
            PostMessage(pages != nullptr && pages->GetCurSel() == 1 ? MenuMessage::kOpenCreateDiscGroup
                                                                    : MenuMessage::kOpenCreateCommunity);
        }
    } else if (name.CompareNoCase(L"btnShowSpace") == 0) {
        ShowWorkspace();
    } else if (name.CompareNoCase(L"btnHideSpace") == 0) {
        HideWorkspace();
    } else if (name.CompareNoCase(L"signaturetip") == 0) {
        // The right is checked before anything is swapped, so a refused click leaves the tip in
        // view and the box hidden.
        if (!CSessionData::Instance().HasRight(kRightEditWorkSign)) {
            ShowTip(L"对不起，您没有修改工作签名的权限，如需要，请与管理员联系");
            return true;
        }
        DuiLib::CControlUI* box = Find(L"signature");
        if (box == nullptr)
            return true;
        msg.pSender->SetVisible(false);
        // The placeholder is a prompt and not a signature, so editing starts with an empty box. If
        // it is left empty, OnSignatureKillFocus puts the placeholder back.
        if (box->GetText() == MainPanelRules::kSignaturePlaceholder)
            box->SetText(L"");
        box->SetVisible(true);
        box->SetFocus();
    } else if (name.CompareNoCase(L"search_tip") == 0) {
        // Opens the search: the tip and "searchokbtn" give way to the edit and "searchclose". The
        // edit is emptied first, so text from an earlier search does not come back.
        msg.pSender->SetVisible(false);
        if (DuiLib::CControlUI* edit = Find(L"search_edit")) {
            edit->SetText(L"");
            edit->SetVisible(true);
            edit->SetFocus();
        }
        if (DuiLib::CControlUI* b = Find(L"searchclose"))
            b->SetVisible(true);
        if (DuiLib::CControlUI* b = Find(L"searchokbtn"))
            b->SetVisible(false);
    } else if (name.CompareNoCase(L"searchclose") == 0) {
        // Undoes the four visibility changes made by the click on "search_tip" and restores the
        // prompt; a control added to one branch belongs in the other too.
        if (DuiLib::CControlUI* tip = Find(L"search_tip")) {
            tip->SetText(MainPanelRules::kSearchPrompt);
            tip->SetVisible(true);
        }
        if (DuiLib::CControlUI* edit = Find(L"search_edit"))
            edit->SetVisible(false);
        msg.pSender->SetVisible(false);
        if (DuiLib::CControlUI* b = Find(L"searchokbtn"))
            b->SetVisible(true);
    } else if (name.CompareNoCase(L"pellith") == 0) {
        ShowPellithDialog();
    } else if (name.CompareNoCase(L"mailbtn") == 0) {
        OpenMail();
    } else if (name.CompareNoCase(L"bottomSetbtn") == 0) {
        ShowSystemSetDialog(0);
    } else if (name.CompareNoCase(L"mainMemName") == 0) {
        ShowSystemSetDialog(1);
    } else {
        return false;
    }
    return true;
}

void MainFrame::AddRecentConversation(int, int) {}

void MainFrame::ShowRecentOnTop(int, int, const std::wstring&) {}

void MainFrame::OnPeerChosen(int, int) {}

void MainFrame::LocateInPanel(int, int) {}

void MainFrame::OnLocateMyself() {}
