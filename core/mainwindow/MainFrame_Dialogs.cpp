// What the main window's menus and workers ask of it by message (the rows of MainFrame_Messages.cpp):
// leaving and removing, the system menu, reminders, the first-run feature tips and capture results.
// The dialogs some of them open belong to windows not built yet; those functions keep their names and
// do what can be done without the window.
#include <new>
#include <string>

#include "core/session/CContactGroupData.h"
#include "core/config/CClientConfig.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "core/interfaces/ICommunityDialogs.h"
#include "core/interfaces/IContactDialogs.h"
#include "core/interfaces/IMainPanelLists.h"
#include "core/interfaces/IOfficeWindows.h"
#include "core/interfaces/IPersonCards.h"
#include "core/mainwindow/MainPanelRules.h"
#include "core/mainwindow/MainFrame.h"
#include "core/mainwindow/MainWindowRights.h"
#include "core/mainwindow/LoginPageRules.h"
#include "core/dialogs/CAboutDialog.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/CFunctionTip.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"

namespace {

// The two kinds of message box used here: a plain notice, and a question whose answer Asked reads.
constexpr int kBoxNotice = 0;
constexpr int kBoxAsk = 1;
// The contact kinds that OnDeleteContact puts into its request: a member known to the session, or
// a person from outside.
constexpr int kInnerContact = 0;
constexpr int kOuterContact = 1;

// Passed as a callback to the rules in MainWindowRights, which ask for a right by its index and so
// need no access of their own to the session.
bool HasOwnRight(unsigned index) {
    return CSessionData::Instance().HasRight(index);
}

// Only IDOK counts as a yes. Whatever else the box returns leaves things as they are.
bool Asked(HWND owner, const std::wstring& question) {
    return ShowMessageBox(owner, kBoxAsk, question.c_str(), kNoticeCaption) == IDOK;
}

// The feature tips explain buttons of the workspace panel; where the panel has not got them, each tip
// stands at a control of the main panel so that the walk can still be followed to its end.
struct FunctionTipPlace {
    // The control the tip explains. It is used only when it exists and is visible.
    const wchar_t* anchor;
    // The main panel's control that takes over when the anchor is missing or hidden.
    const wchar_t* fallback;
    // True puts the tip above the control, false below it.
    bool above;
};
// The order of the rows is the order of the walk: step 0 stands at btnStock or, failing that, at
// mainMemName. A new row lengthens the walk without any other change.
constexpr FunctionTipPlace kFunctionTipPlaces[] = {
    {L"btnStock", L"mainMemName", false},
    {L"btnmanage", L"search_tip", false},
    {L"btnXunbaoRec", L"btnDailay", true},
};
// Three rows give 3, so steps 0 to 2 show a tip and step 3 ends the walk in OnShowFunctionTip.
constexpr int kFunctionTipCount = sizeof kFunctionTipPlaces / sizeof kFunctionTipPlaces[0];

}  // namespace

// The community windows fill in the window itself; the right is checked here.
void MainFrame::ShowCreateCommDialog() {
    KORVANE_DCHECK_UI_THREAD();
    // A true result means the user has already been told why, so there is nothing more to say. The
    // check comes before the look-up of the dialogs, so the refusal appears even where none are
    // installed.
    if (RefusedRight(MainWindowRights::kCreateCommunity)) {
        return;
    }
    if (ICommunityDialogs* dialogs = ICommunityDialogs::Installed()) {
        dialogs->ShowCreateCommunity();
    }
}
void MainFrame::ShowApplyToCommDialog() {
    KORVANE_DCHECK_UI_THREAD();
    // No right is checked for applying; being signed in is the only condition.
    if (ICommunityDialogs* dialogs = ICommunityDialogs::Installed(); dialogs != nullptr && m_signedIn) {
        dialogs->ShowApplyToCommunity();
    }
}

// Turns a rule's answer into a yes or no. An empty text from WindowRefusal means the right is
// there; any other text is shown to the user and the result is true, so a caller only has to
// return.
bool MainFrame::RefusedRight(unsigned right) {
    KORVANE_DCHECK_UI_THREAD();
    const std::wstring refusal = MainWindowRights::WindowRefusal(right, HasOwnRight);
    if (refusal.empty()) {
        return false;
    }
    ShowMessageBox(m_hWnd, kBoxNotice, refusal.c_str(), kNoticeCaption);
    return true;
}

// The bulletin window comes with the office windows; who may write to whom is decided here.
void MainFrame::ShowWebNotifyDialog(int receiverId, int kind) {
    KORVANE_DCHECK_UI_THREAD();
    if (!m_signedIn) {
        return;
    }
    const CSessionData& session = CSessionData::Instance();
    const COrgMemData* self = session.FindMember(session.GetMyUserInfo().memid());
    // Without an own member record there is no department to compare with, and -1 takes its place.
    const int ownDepartment = self != nullptr ? self->DepId : -1;
    // Stays false for a kind that is neither a member nor a department, so BulletinRefusal then
    // judges by the kind and the rights alone.
    bool inOwnTree = false;
    if (kind == MainWindowRights::kToMember) {
        inOwnTree = session.IsMemberInDepartmentTree(ownDepartment, receiverId);
    } else if (kind == MainWindowRights::kToDepartment) {
        // The arguments run the other way round from the member check above: here the receiver
        // comes first and the own department second. Swapping them would ask whether the own
        // department lies below the receiver's.
        inOwnTree = session.IsDepartmentInTree(receiverId, ownDepartment);
    }
    const std::wstring refusal = MainWindowRights::BulletinRefusal(kind, inOwnTree, HasOwnRight);
    // The window is opened only on an empty refusal, so the user learns of a missing right before
    // writing anything.
    if (!refusal.empty()) {
        ShowMessageBox(m_hWnd, kBoxNotice, refusal.c_str(), kNoticeCaption);
        return;
    }
    if (IOfficeWindows* office = IOfficeWindows::Installed()) {
        office->ShowWebNotify(receiverId, kind, m_observer);
    }
}

void MainFrame::OnWebNotifyArrived(const ChatMsgPack::WebNotifyMsg_s2c& message) {
    KORVANE_DCHECK_UI_THREAD();
    if (IOfficeWindows* office = IOfficeWindows::Installed()) {
        office->ShowReceivedBulletin(message, m_observer);
    }
}

void MainFrame::OnWebNotifyRefused(int errorCode) {
    KORVANE_DCHECK_UI_THREAD();
    // The writer's window has closed and the bulletin reached nobody: say so, with the server's code.
    std::wstring text = L"发送电子公告失败，服务器拒绝了这条公告";
    // Code 0 adds nothing to the sentence. Code 7 adds （错误码 7） at its end.
    if (errorCode != 0) {
        text += L"（错误码 " + std::to_wstring(errorCode) + L"）";
    }
    ShowMessageBox(m_hWnd, kBoxNotice, text.c_str(), kNoticeCaption);
}

void MainFrame::ShowAboutDialog() {
    KORVANE_DCHECK_UI_THREAD();
    // Asked for again while it is up (its modal loop still runs the main window's messages): the one
    // there comes to the front.
    if (CAboutDialog* open = CAboutDialog::Current()) {
        open->ShowAndActivate();
        return;
    }
    // With nothrow a lack of memory gives null, and the request simply ends instead of throwing
    // through the message handler.
    auto* about = new (std::nothrow) CAboutDialog();
    if (about == nullptr ||
        about->Create(m_hWnd, L"关于", CSkinnedDialog::kDialogStyle, 0, 0, 0, 0, 0) == nullptr) {
        return;  // a dialog that failed in its creation has ended itself
    }
    about->CenterWindow();
    about->ShowModal();
}

// The result tells three cases apart: -1 when the user is not in the community, 0 when no
// community windows are installed, otherwise whatever the settings dialog returned.
int MainFrame::ShowCommunitySetDialog(int communityId, HWND owner) {
    KORVANE_DCHECK_UI_THREAD();
    // Only for a community the user belongs to.
    if (CSessionData::Instance().FindCommunity(communityId) == nullptr) {
        return -1;
    }
    ICommunityDialogs* dialogs = ICommunityDialogs::Installed();
    return dialogs != nullptr ? dialogs->ShowCommunitySettings(owner, communityId) : 0;
}

void MainFrame::OnShowCard(bool department, int id) {
    KORVANE_DCHECK_UI_THREAD();
    // Anchored at the selected row of the tab in front, else at the window's corner.
    POINT anchor{0, 0};
    // Indexed by the tab's number: 0 organize, 1 contact, 3 recent. Tab 2 has no list here, so its
    // card is anchored at the corner. The bound of 4 in the check below must follow the length of
    // this table.
    static const wchar_t* const kTabLists[] = {L"organize", L"contact", nullptr, L"recent"};
    auto* tabs = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"tabs");
    // When the tab control is not found the number is -1, which the range check below turns away
    // before the table is read.
    const int tab = tabs != nullptr ? tabs->GetCurSel() : -1;
    if (tab >= 0 && tab < 4 && kTabLists[tab] != nullptr) {
        auto* list = m_PaintManager.FindControl<DuiLib::CListUI>(kTabLists[tab]);
        DuiLib::CControlUI* row =
            list != nullptr && list->GetCurSel() >= 0 ? list->GetItemAt(list->GetCurSel()) : nullptr;
        if (row != nullptr) {
            // The lower left corner of the row in client coordinates; ShowCardAt does the
            // conversion to the screen.
            anchor = POINT{row->GetPos().left, row->GetPos().bottom};
        }
    }
    ShowCardAt(department, id, anchor);
}

// Both ways to a card meet here, the menu's through OnShowCard and the resting pointer's through
// OnPointerRests. The anchor must arrive in the main window's client coordinates, because it is
// converted here; a point already on screen would be shifted twice.
void MainFrame::ShowCardAt(bool department, int id, POINT anchor) {
    KORVANE_DCHECK_UI_THREAD();
    IPersonCards* cards = IPersonCards::Installed();
    if (cards == nullptr) {
        return;
    }
    ::ClientToScreen(m_hWnd, &anchor);
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    // By now the anchor and the window's rectangle are both in screen coordinates, as CardRect
    // needs them to be comparable. The screen size passed along is that of the primary display.
    const RECT place = MainPanelRules::CardRect(window, anchor, ::GetSystemMetrics(SM_CXSCREEN),
                                                ::GetSystemMetrics(SM_CYSCREEN));
    if (department) {
        cards->ShowDepartmentCard(id, place);
    } else {
        cards->ShowMemberCard(id, place, m_observer);
    }
}

void MainFrame::OnPointerRests(POINT point) {
    KORVANE_DCHECK_UI_THREAD();
    // A picture in the organisation or contact tab: that person's or department's card beside the window.
    // A window that waits (the feature tips, a modal dialog) shows none.
    if (!::IsWindowEnabled(m_hWnd)) {
        return;
    }
    DuiLib::CControlUI* under = m_PaintManager.FindControl(point);
    // Resting on this button opens the calendar without a click. It is tested before the pictures,
    // because the test below returns for every control not named logo.
    if (under != nullptr && under->GetName().CompareNoCase(L"btnDailay") == 0) {
        ShowCalendarDialog();
        return;
    }
    auto* tabs = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"tabs");
    IMainPanelLists* lists = IMainPanelLists::Installed();
    if (under == nullptr || under->GetName().CompareNoCase(L"logo") != 0 || tabs == nullptr ||
        lists == nullptr) {
        return;
    }
    constexpr int kOrganizeTab = 0;
    constexpr int kContactTab = 1;
    constexpr int kOrgMember = 0;
    constexpr int kOrgDepartment = 1;
    // These two hide the constants of the same names at the top of the file, which have other
    // values. Here they are row kinds as PanelRow carries them, not the kinds a delete request
    // takes.
    constexpr int kInnerContact = 2;
    constexpr int kOuterContact = 5;
    const int tab = tabs->GetCurSel();
    PanelRow row;
    // The tab has to be tested first: for any tab but the first, the choice of list would fall on
    // contact, even when that list is not the one in front.
    if ((tab != kOrganizeTab && tab != kContactTab) ||
        !lists->DescribeRowAt(Find(tab == kOrganizeTab ? L"organize" : L"contact"), point, &row)) {
        return;
    }
    // Here the card is anchored at the picture under the pointer, while OnShowCard anchors it at
    // the selected row.
    const POINT anchor{under->GetPos().left, under->GetPos().bottom};
    // A row kind has a meaning only within its tab. Kind 0 is a member in the organisation tab but
    // opens nothing in the contact tab, where only 2 and 5 are persons. A row of any other kind,
    // such as a contact group, shows no card.
    if (tab == kOrganizeTab ? row.kind == kOrgMember
                            : row.kind == kInnerContact || row.kind == kOuterContact) {
        ShowCardAt(false, row.id, anchor);
    } else if (tab == kOrganizeTab && row.kind == kOrgDepartment) {
        ShowCardAt(true, row.id, anchor);
    }
}

// Only the step from a picture to something else starts the card's closing. Moving from one
// picture straight to another starts nothing, since both are named logo, and a pointer outside the
// window counts as being over no control.
void MainFrame::OnPointerMoved(bool inWindow, POINT point) {
    KORVANE_DCHECK_UI_THREAD();
    DuiLib::CControlUI* under = inWindow ? m_PaintManager.FindControl(point) : nullptr;
    const bool onPicture = under != nullptr && under->GetName().CompareNoCase(L"logo") == 0;
    if (m_pointerOnPicture && !onPicture) {
        if (IPersonCards* cards = IPersonCards::Installed()) {
            cards->StartAutoClose();
        }
    }
    // The toolkit asks for the report of a pointer that rests (WM_MOUSEHOVER) on every move.
    m_pointerOnPicture = onPicture;
}

void MainFrame::OnDeleteContactGroup(int groupId) {
    KORVANE_DCHECK_UI_THREAD();
    const CContactGroupData* group = CSessionData::Instance().FindContactGroup(groupId);
    if (group == nullptr) {
        return;
    }
    // The group must be empty before the request goes out; otherwise the user is told to remove
    // its contacts first.
    if (!group->MemberIds.empty()) {
        ShowMessageBox(m_hWnd, kBoxNotice, L"只有联系人为空的组才能被删除，请先删除该组的联系人。",
                       kNoticeCaption);
        return;
    }
    // Only the request is sent. The session's own list of groups is not touched here.
    COperatorApp::Instance().SendDeleteContactGroup(groupId);
}

// Collects what the contact dialogs need to match the main window. Without a control named bg the
// colour stays as Look sets it up.
IContactDialogs::Look MainFrame::DialogLook() {
    KORVANE_DCHECK_UI_THREAD();
    IContactDialogs::Look look;
    look.background = DialogBackgroundName();
    if (DuiLib::CControlUI* bg = Find(L"bg"))
        look.colour = bg->GetBkColor();
    return look;
}

void MainFrame::OnCreateContactGroup(WPARAM nodeId, LPARAM external) {
    KORVANE_DCHECK_UI_THREAD();
    if (IContactDialogs* dialogs = IContactDialogs::Installed()) {
        // Any value of external other than 0 is passed on as 1, and the last argument is the node
        // at which the group is to be created.
        dialogs->ShowGroupNameDialog(m_hWnd, m_observer, DialogLook(), IContactDialogs::kCreate,
                                     external != 0 ? 1 : 0, static_cast<int>(nodeId));
    }
}

void MainFrame::OnRenameContactGroup(WPARAM groupId, LPARAM) {
    KORVANE_DCHECK_UI_THREAD();
    if (IContactDialogs* dialogs = IContactDialogs::Installed()) {
        // The same dialog as for creating, in its other mode: the flag for external groups is a
        // fixed 0 here and the last argument is the group's own id.
        dialogs->ShowGroupNameDialog(m_hWnd, m_observer, DialogLook(), IContactDialogs::kRename, 0,
                                     static_cast<int>(groupId));
    }
}

void MainFrame::OnAddContact() {
    KORVANE_DCHECK_UI_THREAD();
    if (IContactDialogs* dialogs = IContactDialogs::Installed())
        dialogs->ShowAddContactDialog(m_hWnd, m_observer, DialogLook());
}

void MainFrame::OnMoveContact(int contactId) {
    KORVANE_DCHECK_UI_THREAD();
    if (IContactDialogs* dialogs = IContactDialogs::Installed()) {
        // The mode tells the dialog what the id stands for: a contact to be moved here, a member
        // to be added in OnAddMemberToContacts.
        dialogs->ShowSelectGroupDialog(m_hWnd, m_observer, DialogLook(), contactId,
                                       IContactDialogs::kMoveContact);
    }
}

void MainFrame::OnAddMemberToContacts(int memId) {
    KORVANE_DCHECK_UI_THREAD();
    for (const CContactGroupData* group : CSessionData::Instance().GetContactGroups()) {
        // Only internal groups are searched, and the first one that holds the member ends the
        // request with a notice. Nothing is sent to the server in that case.
        if (group->GroupType == CContactGroupData::kInternal && group->HasMember(memId)) {
            ShowMessageBox(m_hWnd, kBoxNotice, L"您要添加的内部联系人已经在你的联系人列表中了。",
                           kNoticeCaption);
            return;
        }
    }
    if (IContactDialogs* dialogs = IContactDialogs::Installed()) {
        dialogs->ShowSelectGroupDialog(m_hWnd, m_observer, DialogLook(), memId, IContactDialogs::kAddMember);
    }
}

void MainFrame::OnDeleteContact(int contactId) {
    KORVANE_DCHECK_UI_THREAD();
    const CSessionData& session = CSessionData::Instance();
    // Stays 0 when no group holds the contact, and the request still goes out with that value. If
    // several groups held him, the first one found would be named.
    int groupId = 0;
    for (const CContactGroupData* group : session.GetContactGroups()) {
        if (group->HasMember(contactId)) {
            groupId = group->GroupId;
            break;
        }
    }
    // A member is removed without a question. The question further down warns that the other
    // person will no longer see the user's online state, and it is put only for contacts from
    // outside.
    if (session.IsMember(contactId)) {
        COperatorApp::Instance().SendDeleteContactRequest(contactId, kInnerContact, groupId);
        return;
    }
    const CUserBriefData* person = session.FindUserBrief(contactId);
    // Neither a member nor a person the session knows: there is nobody to name in the question, so
    // nothing is asked or sent.
    if (person == nullptr) {
        return;
    }
    // RealName may be unset. The name is then empty and the question shows an empty pair of
    // brackets.
    const std::wstring name = person->RealName ? *person->RealName : std::wstring();
    if (Asked(m_hWnd, L"您确实想删除联系人【" + name + L"】吗？该操作将阻止对方看到你的在线状态。")) {
        COperatorApp::Instance().SendDeleteContactRequest(contactId, kOuterContact, groupId);
    }
}

void MainFrame::OnLeaveDiscGroup(int groupId) {
    KORVANE_DCHECK_UI_THREAD();
    if (Asked(m_hWnd, L"您确定要离开该讨论组？")) {
        COperatorApp::Instance().SendLeaveDiscGroup(groupId);
    }
}

void MainFrame::OnLeaveCommunity(int communityId) {
    KORVANE_DCHECK_UI_THREAD();
    const CSessionData& session = CSessionData::Instance();
    const CCommunityData* community = session.FindCommunity(communityId);
    if (community == nullptr) {
        return;
    }
    // The creator does not leave but dissolves the community for everybody, so he gets a different
    // question and a different request from an ordinary member.
    if (community->CreateId == session.GetMyUserInfo().memid()) {
        if (Asked(m_hWnd, L"您确定要解散该群？")) {
            COperatorApp::Instance().SendDismissCommunityNotify(communityId);
        }
    } else if (Asked(m_hWnd, L"您确定要离开该群？")) {
        COperatorApp::Instance().SendLeaveCommunityNotify(communityId);
    }
}

// Menu actions 0, 1, 2 and 6 are handled; any other number is ignored.
void MainFrame::OnSystemMenu(int action) {
    KORVANE_DCHECK_UI_THREAD();
    switch (action) {
        case 0:
            ShowSystemSetDialog(0);
            break;
        case 1: {
            // PrepareUserFolders sets this folder at a fresh sign-in, and a logout puts the
            // default back. With an empty path Explorer is not started.
            const std::wstring& folder = CClientConfig::Instance().receivedFilesFolder;
            if (!folder.empty()) {
                ::ShellExecuteW(m_hWnd, L"open", L"Explorer.exe", folder.c_str(), nullptr, SW_SHOWNORMAL);
            }
            break;
        }
        case 2:
            ShowVersionInfoDialog();
            break;
        case 6: {
            const std::wstring page = CClientConfig::Instance().webServiceBase + L"businessfb.aspx";
            // The base address comes from the configuration. ShellExecute would open a file or
            // start a program just as readily as a page, so the text is passed on only when it is
            // a web address.
            if (LoginPageRules::IsWebAddress(page)) {
                ::ShellExecuteW(m_hWnd, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            }
            break;
        }
        default:
            break;
    }
}

void MainFrame::OnScheduleDue(int scheduleId) {
    KORVANE_DCHECK_UI_THREAD();
    if (IOfficeWindows* office = IOfficeWindows::Installed()) {
        office->ShowReminder(scheduleId, m_hWnd);
    }
}

// The minutes come first here, but AddSnoozeReminder takes the schedule first. Both are plain
// integers, so the compiler would not notice a swap.
void MainFrame::OnSnoozeReminder(int minutes, int scheduleId) {
    KORVANE_DCHECK_UI_THREAD();
    if (IOfficeWindows* office = IOfficeWindows::Installed()) {
        // The reminder on screen is closed before the new one is entered for the same schedule.
        office->CloseReminder(scheduleId);
        office->AddSnoozeReminder(scheduleId, minutes);
    }
}

void MainFrame::ShowCalendarDialog() {
    KORVANE_DCHECK_UI_THREAD();
    if (IOfficeWindows* office = IOfficeWindows::Installed()) {
        office->ShowCalendar(m_hWnd, m_observer);
    }
}

void MainFrame::ShowDayScheduleDialog() {
    KORVANE_DCHECK_UI_THREAD();
    if (IOfficeWindows* office = IOfficeWindows::Installed()) {
        office->ShowDaySchedule(m_hWnd, m_observer);
    }
}

void MainFrame::ShowNoteBookDialog() {
    KORVANE_DCHECK_UI_THREAD();
    if (IOfficeWindows* office = IOfficeWindows::Installed()) {
        office->ShowNoteBook(m_observer);
    }
}

// Step 0 disables the main window when its tip is up, and steps 1 and 2 leave it so. It is enabled
// again when a step gets no tip or when the step lies outside the table, so each way out of the
// walk gives the window back.
void MainFrame::OnShowFunctionTip(int step) {
    KORVANE_DCHECK_UI_THREAD();
    if (step < 0 || step >= kFunctionTipCount) {
        ::EnableWindow(m_hWnd, TRUE);  // a walk that ends here never leaves the window waiting
        return;
    }
    const FunctionTipPlace& place = kFunctionTipPlaces[step];
    DuiLib::CControlUI* anchor = Find(place.anchor);
    // A control that exists but is hidden counts as missing, since a tip beside it would point at
    // nothing.
    if (anchor == nullptr || !anchor->IsVisible()) {
        anchor = Find(place.fallback);
    }
    // Steps count from 0 and tips from 1, so step 2 shows tip 3.
    const int tipNumber = step + 1;
    CFunctionTip* tip =
        place.above ? ShowFunctionTipAbove(anchor, tipNumber) : ShowFunctionTipBelow(anchor, tipNumber);
    if (tip != nullptr) {
        CWindowRegistry::Instance().functionTip.Set(tip);  // so that logout and exit close it
    }
    // The main window waits for the walk only while a tip is there to end it.
    if (tip != nullptr && step == 0) {
        ::EnableWindow(m_hWnd, FALSE);
    } else if (tip == nullptr) {
        ::EnableWindow(m_hWnd, TRUE);
    }
}

void MainFrame::ShowTip(const std::wstring& text) {
    KORVANE_DCHECK_UI_THREAD();
    if (IOfficeWindows* office = IOfficeWindows::Installed()) {
        office->ShowPopupTip(text, m_observer);
    }
}
