/*
 * Checks the form for a new department, sends it and later recognises the answer. The base window
 * calls Submit on a click on okbtn and starts waiting when it returns true; a success that then
 * arrives is put to IsOwnAnswer. The request carries no number for the new department, so the name
 * and parent kept by Submit are the link between the two.
 */
#include "organisation/manage/CAddDepartDialog.h"

#include "OrganizeMsg.pb.h"
#include "Msg.pb.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "foundation/CommonHelper.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "organisation/manage/CManageFormRules.h"

CAddDepartDialog::CAddDepartDialog(const std::wstring& background, DWORD colour)
    : CAddOrgItemDialog(background, colour, L"AddDepart.xml", ProgramMessage::kDepartmentAdded, L"选择父分支",
                        L"添加分支失败!") {}

void CAddDepartDialog::OnInit() {
    if (auto* detail = dynamic_cast<DuiLib::CRichEditUI*>(Find(L"reDepDetail")))
        detail->SetLimitText(static_cast<int>(CManageFormRules::kDepartmentDetailChars));
    InitParent();
}

bool CAddDepartDialog::Submit() {
    const wchar_t* const inputs[] = {L"newDepName", L"newDepAddr", L"newDepTel", L"newDepWeb",
                                     L"reDepDetail"};
    for (const wchar_t* input : inputs)
        if (Find(input) == nullptr)
            return false;
    if (ParentDepartment() == 0)
        return false;
    const std::wstring name = TrimSpaces(TextOf(L"newDepName").c_str());
    const std::wstring refusal = CManageFormRules::DepartmentNameRefusal(name);
    if (!refusal.empty()) {
        Tell(refusal);
        return false;
    }
    CSessionData& session = CSessionData::Instance();
    OrganizePack::AddOrganizeDepartment request;
    request.set_memid(session.GetMyUserInfo().memid());
    request.set_compid(session.GetMyUserInfo().compid());
    request.set_parentdepid(ParentDepartment());
    // One above the highest sort number under this parent puts the new department last: with 4 as
    // the highest, 5 is sent.
    request.set_sortid(session.GetMaxChildDepartmentSortId(ParentDepartment()) + 1);
    std::string utf8;
    WideToUtf8(name.c_str(), utf8);
    request.set_depname(utf8);
    // The spelled-out member pointer type picks the const std::string& overload of each generated
    // setter. A blank field stays unset in the request instead of being sent as an empty string.
    const std::pair<const wchar_t*, void (OrganizePack::AddOrganizeDepartment::*)(const std::string&)>
        optional[] = {{L"newDepAddr", &OrganizePack::AddOrganizeDepartment::set_depaddr},
                      {L"newDepTel", &OrganizePack::AddOrganizeDepartment::set_deptel},
                      {L"newDepWeb", &OrganizePack::AddOrganizeDepartment::set_depwebsite},
                      {L"reDepDetail", &OrganizePack::AddOrganizeDepartment::set_depdetail}};
    for (const auto& field : optional) {
        const std::wstring text = TrimSpaces(TextOf(field.first).c_str());
        if (!text.empty() && WideToUtf8(text.c_str(), utf8))
            (request.*field.second)(utf8);
    }
    if (!COperatorApp::Instance().SendAddOrganizeDepartment(request))
        return false;
    // Kept only once the request is out, and in the trimmed form that was sent, so IsOwnAnswer
    // compares like with like. The parent is kept too, as the name alone could match a department
    // elsewhere.
    m_sentName = name;
    m_sentParent = ParentDepartment();
    return true;
}

bool CAddDepartDialog::IsOwnAnswer(int id) const {
    const COrgDepData* dep = CSessionData::Instance().FindDepartment(id);
    return dep != nullptr && dep->ParentId == m_sentParent && dep->GetName() == m_sentName;
}
