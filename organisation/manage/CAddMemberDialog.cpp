/*
 * Builds the request for a new member from the form and later recognises the answer by the full
 * account name. OnInit fills the authority box through FillAuthorities; Submit checks the form,
 * turns the password into a digest, finds the chosen authority through SelectedAuthority and
 * sends. The base window starts waiting when Submit returns true and puts a success that then
 * arrives to IsOwnAnswer. The two static methods work on whatever combo box they are given and
 * keep no state of the dialog.
 */
#include "organisation/manage/CAddMemberDialog.h"

#include "OrganizeMsg.pb.h"
#include "Msg.pb.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CommonHelper.h"
#include "foundation/Md5.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "organisation/manage/CManageFormRules.h"

namespace {
// A position in the rights table of CAuthorityRights.cpp, counted from 0; reordering that table
// would change what this number tests.
constexpr unsigned kRightManageCompany = 6;
constexpr int kAuthorityRowHeightPx = 20;
}  // namespace

CAddMemberDialog::CAddMemberDialog(const std::wstring& background, DWORD colour)
    : CAddOrgItemDialog(background, colour, L"AddMember.xml", ProgramMessage::kMemberAdded, L"选择分支",
                        L"添加新成员失败!") {}

void CAddMemberDialog::FillAuthorities(DuiLib::CComboUI& combo) {
    // The server refuses the full scope from anyone who lacks it, so it is not offered.
    const bool fullScope = CSessionData::Instance().HasRight(kRightManageCompany);
    combo.RemoveAll();
    for (CAuthRecord* record : CSessionData::Instance().GetAuthRecords()) {
        if (!fullScope && record->HasRight(kRightManageCompany))
            continue;
        auto* item = new DuiLib::CListLabelElementUI();
        item->SetFixedHeight(kAuthorityRowHeightPx);
        item->SetText(record->AuthName ? record->AuthName->c_str() : L"");
        // The step through unsigned keeps a negative number from being widened with its sign: -1
        // is stored as 0xFFFFFFFF, and SelectedAuthority casts it back to -1.
        item->SetTag(static_cast<UINT_PTR>(static_cast<unsigned>(record->AuthId)));
        combo.Add(item);
    }
}

const CAuthRecord* CAddMemberDialog::SelectedAuthority(DuiLib::CComboUI& combo) {
    DuiLib::CControlUI* item = combo.GetCurSel() >= 0 ? combo.GetItemAt(combo.GetCurSel()) : nullptr;
    return item != nullptr ? CSessionData::Instance().FindAuthRecord(static_cast<int>(item->GetTag()))
                           : nullptr;
}

void CAddMemberDialog::OnInit() {
    if (auto* detail = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"edtDetail")))
        detail->SetLimitText(static_cast<int>(CManageFormRules::kMemberDetailChars));
    InitParent();
    CSessionData& session = CSessionData::Instance();
    // For company number 1024 the label reads "@1024".
    if (DuiLib::CControlUI* suffix = Find(L"lbCompAccount"))
        suffix->SetText((L"@" + std::to_wstring(session.GetMyUserInfo().compid())).c_str());
    if (auto* combo = dynamic_cast<DuiLib::CComboUI*>(Find(L"edtAuth"))) {
        FillAuthorities(*combo);
        // The last authority offered is preselected. With none on offer nothing is selected, and
        // Submit stops at its GetCurSel test.
        if (combo->GetCount() > 0)
            combo->SelectItem(combo->GetCount() - 1);
    }
}

bool CAddMemberDialog::Submit() {
    auto* auth = dynamic_cast<DuiLib::CComboUI*>(Find(L"edtAuth"));
    auto* sex = dynamic_cast<DuiLib::CComboUI*>(Find(L"cmbsex"));
    const wchar_t* const inputs[] = {L"edtMemAccount", L"edtRealName", L"edtJob", L"edtEmail", L"edtMemPwd"};
    for (const wchar_t* input : inputs)
        if (Find(input) == nullptr)
            return false;
    if (auth == nullptr || sex == nullptr || ParentDepartment() == 0 || auth->GetCurSel() < 0)
        return false;
    CSessionData& session = CSessionData::Instance();
    const std::wstring account = TrimSpaces(TextOf(L"edtMemAccount").c_str());
    const std::wstring realName = TrimSpaces(TextOf(L"edtRealName").c_str());
    // The password passes in plain form through typed, password and utf8; each is wiped once the
    // next has been made from it. After the digest is taken, utf8 is free to carry the other
    // fields.
    std::wstring typed = TextOf(L"edtMemPwd");
    std::wstring password = TrimSpaces(typed.c_str());
    CManageFormRules::Wipe(typed);
    const std::wstring fullAccount = CManageFormRules::FullAccount(account, session.GetMyUserInfo().compid());
    // An empty refusal means the form passed. Whether the account is taken is asked with the full
    // account, the same text that is sent and later compared.
    const std::wstring refusal = CManageFormRules::NewMemberRefusal(
        account, realName, password, session.HasAdminUserName(fullAccount), fullAccount);
    if (!refusal.empty()) {
        CManageFormRules::Wipe(password);
        Tell(refusal);
        return false;
    }
    std::string utf8;
    WideToUtf8(password.c_str(), utf8);
    CManageFormRules::Wipe(password);
    std::string digest = Md5HexUpper(utf8.c_str());
    CManageFormRules::Wipe(utf8);

    OrganizePack::AddOrganizeMember request;
    request.set_memid(session.GetMyUserInfo().memid());
    request.set_compid(session.GetMyUserInfo().compid());
    request.set_depid(ParentDepartment());
    request.set_sortid(session.GetMaxMemberSortId(ParentDepartment()) + 1);
    WideToUtf8(fullAccount.c_str(), utf8);
    request.set_memaccount(utf8);
    WideToUtf8(realName.c_str(), utf8);
    request.set_memname(utf8);
    request.set_mempwd(digest);
    request.set_sex(sex->GetCurSel() == 0 ? Msg::male : Msg::female);
    // The item holds only a number, and its record may have left the session while the combo still
    // listed it, so a selected row does not yet prove that there is an authority to send.
    const CAuthRecord* record = SelectedAuthority(*auth);
    if (record == nullptr) {
        Tell(CManageFormRules::kNoAuthority);
        return false;
    }
    request.set_authid(record->AuthId);
    const std::pair<const wchar_t*, void (OrganizePack::AddOrganizeMember::*)(const std::string&)>
        optional[] = {{L"edtJob", &OrganizePack::AddOrganizeMember::set_job},
                      {L"edtEmail", &OrganizePack::AddOrganizeMember::set_email},
                      {L"edtDetail", &OrganizePack::AddOrganizeMember::set_introduce}};
    for (const auto& field : optional) {
        const std::wstring text = TrimSpaces(TextOf(field.first).c_str());
        if (!text.empty() && WideToUtf8(text.c_str(), utf8))
            (request.*field.second)(utf8);
    }
    const bool sent = COperatorApp::Instance().SendAddOrganizeMember(request);
    CManageFormRules::Wipe(digest);
    // Set only after a successful send, so IsOwnAnswer compares with the account of the last
    // request that really went out.
    if (sent)
        m_sentAccount = fullAccount;
    return sent;
}

bool CAddMemberDialog::IsOwnAnswer(int id) const {
    const COrgMemData* member = CSessionData::Instance().FindMember(id);
    return member != nullptr && member->UserName && *member->UserName == m_sentAccount;
}
