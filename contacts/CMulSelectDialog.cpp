#include "contacts/CMulSelectDialog.h"

#include "Msg.pb.h"

#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"

namespace {

constexpr int kRowHeightPx = 24;

}  // namespace

CMulSelectDialog::CMulSelectDialog(std::set<int>& members, std::set<int>& outsiders)
    : CGroupFormDialog(std::wstring(), 0, L"MulSelectDialog", kSkinFile),
      m_members(members),
      m_outsiders(outsiders) {}

void CMulSelectDialog::AddPerson(int memId, const std::wstring& name) {
    auto* list = static_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"peoplelist"));
    if (list == nullptr) {
        return;
    }
    auto* pick = new DuiLib::COptionUI();
    pick->SetName((kPickPrefix + std::to_wstring(memId)).c_str());
    // A name is shown as it is: the option does not read mark-up.
    pick->SetText(name.c_str());
    pick->SetFixedHeight(kRowHeightPx);
    pick->SetAttribute(L"align", L"left");
    pick->SetAttribute(L"textpadding", L"22,0,0,0");
    pick->SetAttribute(L"normalimage", L"file='check_normal.png' dest='0,4,16,20'");
    pick->SetAttribute(L"hotimage", L"file='check_hot.png' dest='0,4,16,20'");
    pick->SetAttribute(L"selectedimage", L"file='check_selected.png' dest='0,4,16,20'");
    pick->SetTag(static_cast<UINT_PTR>(memId));
    if (!list->Add(pick)) {
        delete pick;
    }
}

void CMulSelectDialog::OnInit() {
    if (DuiLib::CControlUI* title = m_PaintManager.FindControl(L"MulTitle");
        title != nullptr && !m_title.empty()) {
        title->SetText(m_title.c_str());
    }
    const CSessionData& session = CSessionData::Instance();
    const int me = session.GetMyUserInfo().memid();
    for (const COrgMemData* member : session.GetMembers()) {
        if (member->MemId != me) {
            AddPerson(member->MemId, member->GetName());
        }
    }
    for (const CUserBriefData* person : session.GetUserBriefs()) {
        AddPerson(person->MemId, person->RealName.value_or(std::wstring()));
    }
}

void CMulSelectDialog::Apply() {
    m_members.clear();
    m_outsiders.clear();
    auto* list = static_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"peoplelist"));
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        auto* pick = static_cast<DuiLib::COptionUI*>(list->GetItemAt(i)->GetInterface(L"Option"));
        if (pick == nullptr || !pick->IsSelected()) {
            continue;
        }
        const int id = static_cast<int>(pick->GetTag());
        (CSessionData::Instance().IsMember(id) ? m_members : m_outsiders).insert(id);
    }
    Close(kApplied);
}
