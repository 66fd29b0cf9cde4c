/*
 * Carries the push settings between the session, the page's controls and the server. Fill reads
 * the stored settings into m_members and the options, ChooseMembers replaces the set, and Save
 * sends the set with whatever the options show. OnSaved then fills the page again from the
 * session. The options are not mirrored in fields: their state is read from the controls at the
 * moment of saving.
 */
#include "organisation/manage/CPushSetPage.h"

#include "Msg.pb.h"
#include "core/interfaces/IPeoplePicker.h"
#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "duilib/UICommon.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"
#include "organisation/manage/CPushSetRules.h"
#include "organisation/manage/IManagePageHost.h"

namespace {

constexpr int kAllocInTurns = 0;
constexpr int kAllocToAll = 1;
constexpr int kTerminalBuyers = 1;
constexpr int kAllBuyers = 2;
constexpr int kModelsIc = 1;
constexpr int kModelsAll = 0;

bool NameOf(int id, std::wstring& name) {
    const COrgMemData* member = CSessionData::Instance().FindMember(id);
    if (member == nullptr)
        return false;
    name = member->GetName();
    return true;
}

}  // namespace

void CPushSetPage::Select(const wchar_t* option) {
    if (auto* box = dynamic_cast<DuiLib::COptionUI*>(m_host.FindControl(option)))
        box->Selected(true, false);
}

// A missing option counts as not selected, so Save falls back to in turns, all buyers and all
// models.
bool CPushSetPage::IsSelected(const wchar_t* option) {
    auto* box = dynamic_cast<DuiLib::COptionUI*>(m_host.FindControl(option));
    return box != nullptr && box->IsSelected();
}

void CPushSetPage::ShowNames() {
    if (DuiLib::CControlUI* names = m_host.FindControl(L"remember"))
        names->SetText(CPushSetRules::Names(m_members, &NameOf).c_str());
}

void CPushSetPage::Fill() {
    const Msg::PushSetInfo& stored = CSessionData::Instance().GetPushSetInfo();
    // A member text that is present but names nobody, such as ",", passes this test and empties
    // the chosen set.
    if (!stored.has_memberstr()) {
        Select(L"optPushTurns");
        Select(L"opttypeall");
        Select(L"optmodelall");
        return;
    }
    const CSessionData& session = CSessionData::Instance();
    m_members = CPushSetRules::MembersOf(stored.memberstr(), [&](int id) { return session.IsMember(id); });
    ShowNames();
    // Values outside the known ones still select an option: an allocrule of 5 selects all members,
    // a tertype of 5 all buyers, a modeltype of 5 all models.
    Select(stored.allocrule() != kAllocInTurns ? L"optPushAll" : L"optPushTurns");
    Select(stored.tertype() == kTerminalBuyers ? L"optterminall" : L"opttypeall");
    Select(stored.modeltype() == kModelsIc ? L"optmodelic" : L"optmodelall");
}

bool CPushSetPage::OnClick(const DuiLib::CDuiString& name) {
    static const NamedRow<void(CPushSetPage&)> kRows[] = {
        {L"btnselmember", [](CPushSetPage& p) { p.ChooseMembers(); }},
        {L"btnsavepush", [](CPushSetPage& p) { p.Save(); }},
    };
    if (auto* handle = NamedRow<void(CPushSetPage&)>::Find(kRows, name.GetData())) {
        handle(*this);
        return true;
    }
    return false;
}

void CPushSetPage::ChooseMembers() {
    IPeoplePicker* picker = IPeoplePicker::Installed();
    if (picker == nullptr)
        return;
    IPeoplePicker::Options options;
    options.title = L"选择联系人";
    options.hideContacts = true;
    options.includeSelf = false;
    options.preselected = m_members;
    IPeoplePicker::Result result;
    // StillOpen is asked after the picker returns, since the centre may close while the picker is
    // up. Any result but 1 leaves the chosen set as it was.
    if (picker->ChoosePeopleWith(m_host.Window(), m_host.DialogObserver(), options, result) != 1 ||
        !m_host.StillOpen())
        return;
    // Outside persons receive no pushes: only the colleagues are kept.
    m_members = result.members;
    ShowNames();
}

void CPushSetPage::Save() {
    // The picker is given no limit, so it is checked here: 20 members pass, 21 are refused and
    // stay chosen. An empty set passes too and is sent as ",".
    if (m_members.size() > CPushSetRules::kMaxMembers) {
        m_host.Tell(CPushSetRules::kTooManyText);
        return;
    }
    const int alloc = IsSelected(L"optPushAll") ? kAllocToAll : kAllocInTurns;
    const int buyers = IsSelected(L"optterminall") ? kTerminalBuyers : kAllBuyers;
    const int models = IsSelected(L"optmodelic") ? kModelsIc : kModelsAll;
    // Waits only for a request that was really queued, or the busy mark would stay up for an
    // answer that never comes. The id is 0 here and in OnSaved, and the two must match.
    if (COperatorApp::Instance().SendSetPushInfo(CPushSetRules::MemberStr(m_members), alloc, buyers, models))
        m_host.Expect(ProgramMessage::kPushSettingsResult, 0);
}

void CPushSetPage::OnSaved(bool success) {
    // Asked whatever the outcome, so that a failed save also clears its part of the busy mark.
    const bool own = m_host.Answered(ProgramMessage::kPushSettingsResult, 0);
    // The stored settings are the server's now, whoever changed them.
    if (success)
        Fill();
    // Another administrator's save refreshes the page without a message. The message box comes
    // last, so nothing here touches the page after it.
    if (own)
        m_host.Tell(success ? L"设置推送信息成功!" : L"设置推送信息失败!");
}
