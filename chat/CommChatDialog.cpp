/*
 * Runs the chat window of one community on top of CGroupChatBase. Program messages enter through
 * OnGroupMessage and redraw the name, notice, member list and silence state from the community
 * record in the session. Clicks enter through OnGroupClick; those that change the community ask
 * the user or open the people picker, then send a request through Sender() without editing the
 * record here. The record is looked up again by GroupId() in the methods that need it, not kept in
 * the dialog, and a missing one makes them do nothing.
 */
#include "chat/CommChatDialog.h"

#include "chat/GroupChatRules.h"
#include "contacts/CCommMemberList.h"
#include "core/interfaces/IPeoplePicker.h"
#include "core/interfaces/IChatHost.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/NamedRow.h"
#include "foundation/TextConvert.h"
#include "foundation/menus/CCommunityManageMenu.h"

namespace {

using Role = GroupChatRules::Role;

// The buttons that go quiet with the input box.
const wchar_t* const kSilencedButtons[] = {L"fontbtn",        L"emotionbtn",    L"imagebtn",
                                           L"screenshotsbtn", L"sercontactbtn", L"sendbtn"};

}  // namespace

CommChatDialog::CommChatDialog(int communityId, CSessionData& session, COperatorApp& sender)
    : CGroupChatBase(communityId, GroupChatRules::kCommunityKind, GroupChatRules::kCommunityChatType, session, sender) {}

// Creates the member list for its class name in the window layout. Members() casts to
// CCommMemberList without a check, so the type created here and that cast must change together.
// The null test comes first because wcscmp needs a valid string.
DuiLib::CControlUI* CommChatDialog::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass != nullptr && std::wcscmp(pstrClass, L"MemberListUI") == 0) {
        return new CCommMemberList(&m_PaintManager);
    }
    return nullptr;
}

// A null list stays null through the cast, so callers have to test the result before using it.
CCommMemberList* CommChatDialog::Members() const {
    return static_cast<CCommMemberList*>(MemberList());
}

void CommChatDialog::Unregister() {
    CWindowRegistry::Instance().RemoveCommChatDialog(GroupId());
}

void CommChatDialog::ShowNameAndNotice() {
    const CCommunityData* community = Session().FindCommunity(GroupId());
    if (community == nullptr) {
        return;
    }
    if (DuiLib::CControlUI* label = Find(L"commname")) {
        label->SetText(GroupChatRules::CommunityTitle(community->Name, community->CId).c_str());
    }
    // A notice that is absent and one that is empty become the same empty string. Exactly one of
    // the two controls below is then shown: the text for a notice, the placeholder for none.
    const std::wstring notice = community->Notice.value_or(std::wstring());
    if (DuiLib::CControlUI* text = Find(L"renotify")) {
        text->SetText(notice.c_str());
        text->SetEnabled(!notice.empty());
        text->SetVisible(!notice.empty());
    }
    if (DuiLib::CControlUI* empty = Find(L"empytnotify")) {
        empty->SetVisible(notice.empty());
    }
}

// Rebuilds the whole window from the community record: title, notice, member list, counts and the
// controls that depend on the user's own role. The list is emptied first, so it can be called
// again after any change. It does not sort; OnMembersChanged and the admin-change message call
// SortMembers afterwards.
void CommChatDialog::LoadCommunityInfo() {
    const CCommunityData* community = Session().FindCommunity(GroupId());
    CCommMemberList* list = Members();
    if (community == nullptr || list == nullptr) {
        return;
    }
    list->RemoveAll();
    list->SetCommunityId(community->CId);
    const std::wstring title = GroupChatRules::CommunityTitle(community->Name, community->CId);
    ShowTitle(title, title);
    ShowNameAndNotice();
    int index = 0;
    for (int memId : community->MemberIds) {
        // The index moves on only when a row was really added, so a refused member leaves no gap:
        // if the second of three fails, the third gets index 1.
        if (list->AddMember(memId, index)) {
            ++index;
        }
    }
    int total = 0;
    int online = 0;
    Session().CountCommunityMembers(community->CId, &total, &online);
    ShowMemberLine(online, total);
    ShowSilenceOption();
    const Role role = GroupChatRules::RoleOf(*community, OwnId());
    if (DuiLib::CControlUI* leave = Find(L"btn_leavecomm")) {
        leave->SetToolTip(role == Role::kCreator ? L"解散群" : L"离开群");
    }
    DuiLib::CControlUI* silence = Find(L"opsilenced");
    // A plain member cannot silence or invite, and loses the input box while the community is
    // silenced. The other roles get both controls, and their input is turned on even during a
    // silence. That also restores it for someone promoted while silenced, since an admin change
    // runs this method again.
    if (role == Role::kMember) {
        if (silence != nullptr) {
            silence->SetVisible(false);
        }
        if (DuiLib::CControlUI* invite = Find(L"btn_invitecomm")) {
            invite->SetEnabled(false);
        }
        if (community->IsSilenced == 1) {
            SetInputSilenced(true);
        }
    } else {
        if (silence != nullptr) {
            silence->SetVisible(true);
        }
        if (DuiLib::CControlUI* invite = Find(L"btn_invitecomm")) {
            invite->SetEnabled(true);
        }
        SetInputSilenced(false);
    }
}

void CommChatDialog::ShowSilenceOption() {
    const CCommunityData* community = Session().FindCommunity(GroupId());
    auto* option = static_cast<DuiLib::COptionUI*>(Find(L"opsilenced"));
    if (community == nullptr || option == nullptr) {
        return;
    }
    // Only the value 1 counts as silenced. The tooltip names what a click would do, so it is the
    // opposite of the current state.
    const bool silenced = community->IsSilenced == 1;
    option->Selected(silenced, false);
    option->SetToolTip(silenced ? L"取消群禁言" : L"群禁言");
}

// Applies a decision made elsewhere and looks at neither role nor record; LoadCommunityInfo and
// OnSilencedChanged work out whether this user is affected. The tip appears exactly when the input
// box is hidden.
void CommChatDialog::SetInputSilenced(bool silenced) {
    for (const wchar_t* name : kSilencedButtons) {
        if (DuiLib::CControlUI* button = Find(name)) {
            button->SetEnabled(!silenced);
        }
    }
    if (DuiLib::CControlUI* tip = Find(L"silencedtip")) {
        tip->SetVisible(silenced);
    }
    if (m_input != nullptr) {
        m_input->SetVisible(!silenced);
    }
}

// The option is redrawn from the community record, while the notice and the input box follow the
// state passed in. The record therefore has to hold the new value before this message is handled,
// or the option would show the old one.
void CommChatDialog::OnSilencedChanged(int state) {
    const CCommunityData* community = Session().FindCommunity(GroupId());
    if (community == nullptr) {
        return;
    }
    ShowSilenceOption();
    if (state == 1) {
        AppendNotice(GroupChatRules::kSilencedOnNotice);
        // Everyone sees the notice, but only a plain member loses the input box.
        SetInputSilenced(GroupChatRules::RoleOf(*community, OwnId()) == Role::kMember);
    } else {
        AppendNotice(GroupChatRules::kSilencedOffNotice);
        SetInputSilenced(false);
    }
}

// Handles joining and leaving alike by reloading everything. An id above 0 names someone who
// joined and adds a notice, unless no name is known for it; other values reload silently. Sorting
// comes last because the reload has refilled the list.
void CommChatDialog::OnMembersChanged(int joinedId) {
    LoadCommunityInfo();
    if (joinedId > 0) {
        const std::wstring name = RealNameOf(joinedId);
        if (!name.empty()) {
            AppendNotice(name + GroupChatRules::kJoinedCommunitySuffix);
        }
    }
    SortMembers();
}

void CommChatDialog::OnMemberStateChanged(int memId) {
    const CCommunityData* community = Session().FindCommunity(GroupId());
    // The message behind this call carries a member id and no community, so people outside this
    // community are filtered out here.
    if (community == nullptr || community->MemberIds.count(memId) == 0 || Members() == nullptr) {
        return;
    }
    int total = 0;
    int online = 0;
    Session().CountCommunityMembers(community->CId, &total, &online);
    ShowMemberLine(online, total);
    Members()->UpdateMember(memId);
    SortMembers();
    ::PostMessageW(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
}

void CommChatDialog::OnInfoChanged() {
    ShowNameAndNotice();
}

void CommChatDialog::OnGroupMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Valid only for messages whose wParam is a community id. kPeerChosen and kMemberChanged carry
    // a person's id there instead, so they must not be tested with it; for kRemoveCommunityMember,
    // kCommunitySilenced and kCommunityMembersChanged the further value is in lParam.
    const bool mine = static_cast<int>(wParam) == GroupId();
    switch (uMsg) {
        case ProgramMessage::kTooManyAdmins:
            ShowMessageBox(m_hWnd, kNoticeBox, GroupChatRules::kTooManyAdminsText, kNoticeCaption);
            break;
        case ProgramMessage::kRemoveCommunityMember:
            if (mine) {
                ConfirmRemoveMember(static_cast<int>(lParam));
            }
            break;
        case ProgramMessage::kPeerChosen:
            if (Members() != nullptr) {
                Members()->SelectMember(static_cast<int>(wParam));
            }
            break;
        case ProgramMessage::kRereadSilenced:
            ShowSilenceOption();
            break;
        case ProgramMessage::kMemberChanged:
            OnMemberStateChanged(static_cast<int>(wParam));
            break;
        case ProgramMessage::kCommunitySilenced:
            if (mine) {
                OnSilencedChanged(static_cast<int>(lParam));
            }
            break;
        case ProgramMessage::kCommunityMembersChanged:
            if (mine) {
                OnMembersChanged(static_cast<int>(lParam));
            }
            break;
        case ProgramMessage::kCommunityGone:
            if (mine) {
                CloseWindow();
            }
            break;
        case ProgramMessage::kCommunityAdminsChanged:
            if (mine) {
                LoadCommunityInfo();
                SortMembers();
            }
            break;
        case ProgramMessage::kCommunityInfoChanged:
            if (mine) {
                OnInfoChanged();
            }
            break;
        default:
            break;
    }
}

// Looks the control's name up in a table and runs its handler; false means the name is not in it.
// The table is static and shared by all dialogs of this class, so a handler captures nothing and
// works on the dialog passed to it.
bool CommChatDialog::OnGroupClick(DuiLib::TNotifyUI& msg) {
    using D = CommChatDialog;
    using Row = NamedRow<void(D&)>;
    // clang-format off
    static const Row kClicks[] = {
        {L"commname", [](D& d) {
            if (IChatHost* main = IChatHost::Installed())
                main->ShowCommunitySetDialog(d.GroupId(), d.m_hWnd); }},
        {L"btn_commset", [](D& d) {
            if (IChatHost* main = IChatHost::Installed())
                main->ShowCommunitySetDialog(d.GroupId(), d.m_hWnd); }},
        {L"btn_invitecomm", [](D& d) { d.InviteMembers(); }},
        {L"btn_creategroup", [](D&) {
            if (IChatHost* main = IChatHost::Installed())
                main->ShowCreateDiscGroupDialog({}); }},
        {L"btn_leavecomm", [](D& d) { d.LeaveOrDismiss(); }},
        {L"opsilenced", [](D& d) { d.ToggleSilenced(); }},
        {L"opsermember", [](D& d) {
            if (DuiLib::CControlUI* layout = d.Find(L"sermemberlayout"))
                layout->SetVisible(!layout->IsVisible()); }},
        {L"search_mem_tip", [](D& d) { d.ShowMemberSearch(true); }},
        {L"searchmemclose", [](D& d) { d.ShowMemberSearch(false); }},
    };
    // clang-format on
    auto* handle = Row::Find(kClicks, msg.pSender->GetName().GetData());
    if (handle == nullptr) {
        return false;
    }
    handle(*this);
    return true;
}

// Swaps between the resting prompt and the open search field: the tip and search button are
// visible exactly when the edit and close button are not. Opening clears the previous search text
// and puts the focus in the edit, which OnGroupNotify relies on to close the search when the focus
// leaves.
void CommChatDialog::ShowMemberSearch(bool on) {
    DuiLib::CControlUI* tip = Find(L"search_mem_tip");
    DuiLib::CControlUI* edit = Find(L"search_mem_edit");
    DuiLib::CControlUI* close = Find(L"searchmemclose");
    DuiLib::CControlUI* button = Find(L"searchmembtn");
    if (tip != nullptr) {
        tip->SetVisible(!on);
        tip->SetText(GroupChatRules::kMemberSearchPrompt);
    }
    if (edit != nullptr) {
        edit->SetVisible(on);
        if (on) {
            edit->SetText(L"");
            edit->SetFocus();
        }
    }
    if (close != nullptr) {
        close->SetVisible(on);
    }
    if (button != nullptr) {
        button->SetVisible(!on);
    }
}

// Deals only with the member search edit. Typing opens the popup at the edit's left, right and
// bottom edges, and SteerSearchPopup gets the remaining notifications before the loss of focus is
// looked at, so one it accepts does not close the search.
bool CommChatDialog::OnGroupNotify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() != L"search_mem_edit") {
        return false;
    }
    if (msg.sType == DUI_MSGTYPE_TEXTCHANGED) {
        const std::wstring text = msg.pSender->GetText().str();
        // Emptied text opens no popup, but the notification still counts as handled.
        if (!text.empty()) {
            const RECT rc = msg.pSender->GetPos();
            ShowMemberSearchPopup(GroupId(), text, rc.left, rc.right, rc.bottom);
        }
        return true;
    }
    if (SteerSearchPopup(msg)) {
        return true;
    }
    if (msg.sType == DUI_MSGTYPE_KILLFOCUS) {
        ShowMemberSearch(false);
        CloseSearchPopup();
        return true;
    }
    return false;
}

void CommChatDialog::ShowMemberMenu(int memId, POINT screenPoint) {
    (new CCommunityManageMenu(GroupId(), memId))->Show(this, screenPoint.x, screenPoint.y);
}

void CommChatDialog::InviteMembers() {
    IPeoplePicker* picker = IPeoplePicker::Installed();
    if (picker == nullptr || Session().FindCommunity(GroupId()) == nullptr) {
        return;
    }
    std::set<int> members;
    std::set<int> outsiders;
    // Any result other than 1 ends the invitation with nothing sent.
    if (picker->ChoosePeople(m_hWnd, OwnObserver(), GroupChatRules::kPickerTitle, members, outsiders) != 1) {
        return;
    }
    // The picker is modal: the community may have gone meanwhile.
    const CCommunityData* community = Session().FindCommunity(GroupId());
    if (community == nullptr) {
        return;
    }
    // Both choices are filtered against the member ids read after the picker closed, so someone
    // who joined while it was open is taken into account.
    const std::set<int> newMembers = GroupChatRules::NewInvitees(members, community->MemberIds);
    const std::set<int> newOutsiders = GroupChatRules::NewInvitees(outsiders, community->MemberIds);
    std::string name;
    // Nothing is sent when both sets are empty or the community's name cannot be converted to
    // UTF-8; one non-empty set is enough.
    if ((!newMembers.empty() || !newOutsiders.empty()) && WideToUtf8(community->Name.c_str(), name)) {
        Sender().SendInviteJoinCommunity(newMembers, newOutsiders, name, community->CId);
    }
}

void CommChatDialog::LeaveOrDismiss() {
    const CCommunityData* community = Session().FindCommunity(GroupId());
    if (community == nullptr) {
        return;
    }
    // The role is settled before the question and picks both the wording and the request, so the
    // user gets what was asked. After the box only this flag and the id are used, not the record
    // pointer, which might no longer be valid by then.
    const bool creator = GroupChatRules::RoleOf(*community, OwnId()) == Role::kCreator;
    const wchar_t* question =
        creator ? GroupChatRules::kDismissQuestion : GroupChatRules::kLeaveCommunityQuestion;
    if (ShowMessageBox(m_hWnd, kConfirmBox, question, kNoticeCaption) != CMessageBoxEx::kResultOk) {
        return;
    }
    if (creator) {
        Sender().SendDismissCommunityNotify(GroupId());
    } else {
        Sender().SendLeaveCommunityNotify(GroupId());
    }
}

void CommChatDialog::ToggleSilenced() {
    const CCommunityData* community = Session().FindCommunity(GroupId());
    if (community == nullptr) {
        return;
    }
    // Copied before the box opens, so the request is the opposite of the state the question was
    // about: with IsSilenced at 1 the user is asked about lifting the silence and 0 is sent.
    const bool silenced = community->IsSilenced == 1;
    const wchar_t* question =
        silenced ? GroupChatRules::kUnsilenceQuestion : GroupChatRules::kSilenceQuestion;
    // On a refusal the redraw is posted to this window instead of called, so it runs after the
    // current click has been handled and sets the option back to the stored state.
    if (ShowMessageBox(m_hWnd, kConfirmBox, question, kNoticeCaption) == CMessageBoxEx::kResultOk) {
        Sender().SendSetCommunitySilenced(GroupId(), silenced ? 0 : 1);
        // The option follows the server's answer (2040), not the click.
        ShowSilenceOption();
    } else {
        ::PostMessageW(m_hWnd, ProgramMessage::kRereadSilenced, 0, 0);
    }
}

// Reached through kRemoveCommunityMember, not directly from a click. A member without a known name
// cannot be named in the question, so nothing is asked or sent. After a confirmation the row stays
// in the list until a later message reloads it.
void CommChatDialog::ConfirmRemoveMember(int memId) {
    const std::wstring name = RealNameOf(memId);
    if (name.empty()) {
        return;
    }
    if (ShowMessageBox(m_hWnd, kConfirmBox, GroupChatRules::RemoveQuestion(name).c_str(), kNoticeCaption) ==
        CMessageBoxEx::kResultOk) {
        Sender().SendKickCommunityNotify(GroupId(), memId);
    }
}
