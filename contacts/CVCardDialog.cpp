#include "contacts/CVCardDialog.h"

#include <string>

#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "core/workers/CTimeSync.h"
#include "core/session/CUserBriefData.h"
#include "foundation/CCopyDialog.h"
#include "foundation/CommonHelper.h"
#include "foundation/FileHelper.h"
#include "foundation/FileSystemHelper.h"
#include "win32/utf8.h"
#include "recordstore/RecordStore.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr DWORD kLabelColour = 0xFFFFFFFF;
constexpr DWORD kLabelHotColour = 0xFFF3F3F3;
constexpr const wchar_t* kManPicture = L"head_man.png";
constexpr const wchar_t* kWomanPicture = L"head_women.png";
constexpr int kFemale = 1;

// The labels a click copies, in the card's order.
constexpr const wchar_t* kTextLabels[] = {L"lbMemname", L"lbZE",    L"lbCompName", L"lbCompAddr", L"lbSignle",
                                          L"lbTel",     L"lbPhone", L"lbEmail",    L"lbWebsite"};

CVCardDialog* g_card = nullptr;

}  // namespace

CVCardDialog::CVCardDialog(HWND owner) : m_owner(owner) {}

CVCardDialog::~CVCardDialog() = default;

CVCardDialog* CVCardDialog::Current() {
    return g_card;
}

LPCTSTR CVCardDialog::GetWindowClassName() const {
    return L"VCard";
}

void CVCardDialog::InitWindow() {
    InitShadow();
    const LONG_PTR exStyle = GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, (exStyle & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
    g_card = this;
}

void CVCardDialog::OnFinalMessage(HWND hWnd) {
    if (g_card == this) {
        g_card = nullptr;
    }
    DialogFinalMessage(hWnd, this);
}

DuiLib::CDuiString CVCardDialog::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CVCardDialog::GetSkinFile() {
    return L"vcard.xml";
}

DuiLib::CControlUI* CVCardDialog::CreateControl(LPCTSTR) {
    return nullptr;
}

LRESULT CVCardDialog::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

int CVCardDialog::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

void CVCardDialog::ShowCard() {
    ShowAndActivate();
    KillTimer(m_hWnd, ProgramTimer::kCardAutoClose);
}

void CVCardDialog::StartAutoCloseTimer() {
    SetTimer(m_hWnd, ProgramTimer::kCardAutoClose, kAutoCloseMs, nullptr);
}

void CVCardDialog::SetLabel(const wchar_t* name, const std::string& utf8) {
    if (DuiLib::CControlUI* label = m_PaintManager.FindControl(name)) {
        label->SetText(win32::Utf8ToWideText(utf8).c_str());
    }
}

void CVCardDialog::ShowHeadPicture(const std::string& address) {
    const std::wstring wide = win32::Utf8ToWideText(address);
    const size_t slash = wide.rfind(L'/');
    std::wstring picture;
    if (slash == std::wstring::npos) {
        picture = wide == kManPicture ? kManPicture : kWomanPicture;
    } else {
        // A picture of the server's is shown only when the program ships it: the card writes nothing
        // into the skin folder from an address a peer controls.
        std::wstring name = SafeFileNameComponent(wide.substr(slash + 1));
        if (!name.empty() && name.find(L'.') == std::wstring::npos) {
            name += L".png";
        }
        const std::wstring local = std::wstring(DialogSkinFolder().GetData()) + name;
        if (name.empty() || !FileExists(local)) {
            return;
        }
        picture = name;
    }
    if (DuiLib::CControlUI* head = m_PaintManager.FindControl(L"btnMemHead")) {
        head->SetBkImage(picture.c_str());
    }
}

bool CVCardDialog::FillFromStore(int& updateStamp) {
    std::string head, company, address, tel, phone, email, website, sign;
    int auth = 0;
    int privateAuth = 0;
    if (!GetMemberInfo(m_memId, head, company, address, auth, tel, phone, email, website, sign, privateAuth,
                       updateStamp)) {
        return false;
    }
    SetLabel(L"lbCompName", company);
    SetLabel(L"lbCompAddr", address);
    SetLabel(L"lbSignle", sign);
    SetLabel(L"lbTel", tel);
    SetLabel(L"lbPhone", phone);
    SetLabel(L"lbEmail", email);
    SetLabel(L"lbWebsite", website);
    if (!head.empty()) {
        ShowHeadPicture(head);
    }
    return true;
}

void CVCardDialog::LoadMember(int memId) {
    m_memId = memId;
    // A card reused for another person shows nothing of the one before.
    for (const wchar_t* name : kTextLabels) {
        if (DuiLib::CControlUI* label = m_PaintManager.FindControl(name)) {
            label->SetText(L"");
        }
    }
    const CSessionData& session = CSessionData::Instance();
    if (session.IsMember(memId)) {
        SetLabel(L"lbCompName", session.GetMyCompanyInfo().companyname());
    }
    const wchar_t* picture = kManPicture;
    auto setNames = [this](const std::optional<std::wstring>& account,
                           const std::optional<std::wstring>& name) {
        if (DuiLib::CControlUI* label = m_PaintManager.FindControl(L"lbZE")) {
            label->SetText(account ? account->c_str() : L"");
        }
        if (DuiLib::CControlUI* label = m_PaintManager.FindControl(L"lbMemname")) {
            label->SetText(name ? name->c_str() : L"");
        }
    };
    if (const COrgMemData* member = session.FindMember(memId)) {
        setNames(member->UserName, member->RealName);
        picture = member->Sex == kFemale ? kWomanPicture : kManPicture;
    } else if (const CUserBriefData* person = session.FindUserBrief(memId)) {
        setNames(person->UserName, person->RealName);
        picture = person->Sex == kFemale ? kWomanPicture : kManPicture;
    }
    if (DuiLib::CControlUI* head = m_PaintManager.FindControl(L"btnMemHead")) {
        head->SetBkImage(picture);
    }
    int updateStamp = 0;
    const bool cached = FillFromStore(updateStamp);
    // A card cached in an earlier run of the program is asked for again.
    if (!cached || updateStamp != static_cast<int>(CTimeSync::Instance().GetFirstSyncStamp())) {
        COperatorApp::Instance().SendMemberInfoRequest(memId);
    }
}

bool CVCardDialog::IsTextLabel(DuiLib::CControlUI* control) const {
    if (control == nullptr) {
        return false;
    }
    for (const wchar_t* name : kTextLabels) {
        if (control->GetName() == name) {
            return true;
        }
    }
    return false;
}

void CVCardDialog::OnPointerMoved(POINT client) {
    ShowCard();
    DuiLib::CControlUI* under = m_PaintManager.FindControl(client);
    for (const wchar_t* name : kTextLabels) {
        if (DuiLib::CControlUI* label = m_PaintManager.FindControl(name)) {
            const bool hot = label == under && !label->GetText().IsEmpty();
            label->SetBkColor(hot ? kLabelHotColour : kLabelColour);
        }
    }
}

void CVCardDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0 || msg.pSender == nullptr) {
        return;
    }
    if (msg.pSender->GetName() == L"btnClose") {
        KillTimer(m_hWnd, ProgramTimer::kCardAutoClose);
        Close();
        return;
    }
    if (IsTextLabel(msg.pSender) && !msg.pSender->GetText().IsEmpty()) {
        CopyTextToClipboard(msg.pSender->GetText().GetData(), m_hWnd);
        ::PostMessageW(m_hWnd, ProgramMessage::kCardCopied, reinterpret_cast<WPARAM>(msg.pSender), 0);
    }
}

LRESULT CVCardDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    switch (uMsg) {
        case WM_TIMER:
            if (wParam == ProgramTimer::kCardAutoClose) {
                KillTimer(m_hWnd, ProgramTimer::kCardAutoClose);
                Close();
                bHandled = TRUE;
            }
            break;
        case WM_MOUSEMOVE:
            OnPointerMoved(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            break;
        case WM_MOUSELEAVE:
            StartAutoCloseTimer();
            break;
        case ProgramMessage::kCardCopied: {
            // Only a label of this card: the parameter names one of its own controls.
            auto* label = reinterpret_cast<DuiLib::CControlUI*>(wParam);
            for (const wchar_t* name : kTextLabels) {
                if (m_PaintManager.FindControl(name) == label && label != nullptr) {
                    CCopyDialog::ShowFor(m_hWnd, label);
                    break;
                }
            }
            bHandled = TRUE;
            break;
        }
        case ProgramMessage::kMemberCard:
            if (static_cast<int>(wParam) == m_memId) {
                int updateStamp = 0;
                FillFromStore(updateStamp);
            }
            break;
        default:
            break;
    }
    return 0;
}
