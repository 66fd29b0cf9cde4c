/*
 * Copies one department record into six labels and keeps a file-wide pointer to the card on
 * screen. InitWindow sets that pointer and OnGone clears it, so Current answers null outside that
 * span.
 */
#include "organisation/CDepCardDialog.h"

#include "core/session/COrgDepData.h"
#include "core/session/CSessionData.h"

namespace {

CDepCardDialog* g_depCard = nullptr;

// An absent field becomes empty text, so the label does not keep the previous department's value.
std::wstring TextOf(const std::optional<std::wstring>& field) {
    return field ? *field : std::wstring();
}

}  // namespace

CDepCardDialog::CDepCardDialog(HWND owner)
    : CCardDialog(owner, L"DepCard", L"dep_card.xml",
                  {L"lbDepName", L"lbCompAddr", L"lbTel", L"lbFax", L"lbWebsite", L"lbIntroduce"}) {}

CDepCardDialog::~CDepCardDialog() = default;

CDepCardDialog* CDepCardDialog::Current() {
    return g_depCard;
}

void CDepCardDialog::InitWindow() {
    CCardDialog::InitWindow();
    g_depCard = this;
}

void CDepCardDialog::OnGone() {
    // Another card may have taken the pointer since; only the card it names clears it.
    if (g_depCard == this) {
        g_depCard = nullptr;
    }
}

void CDepCardDialog::SetDepartment(int depId) {
    const COrgDepData* department = CSessionData::Instance().FindDepartment(depId);
    if (department == nullptr) {
        return;
    }
    m_depId = depId;
    SetLabelText(L"lbDepName", department->GetName());
    SetLabelText(L"lbCompAddr", TextOf(department->Address));
    SetLabelText(L"lbTel", TextOf(department->Tel));
    SetLabelText(L"lbFax", TextOf(department->Phone));
    SetLabelText(L"lbWebsite", TextOf(department->WebSite));
    SetLabelText(L"lbIntroduce", TextOf(department->Detail));
}
