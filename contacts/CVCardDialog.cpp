#include "contacts/CVCardDialog.h"

#include <new>
#include <string>

#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "core/config/CClientConfig.h"
#include "core/mainwindow/LoginPageRules.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "core/wire/COperatorApp.h"
#include "core/workers/CHttpDownload.h"
#include "core/workers/CTimeSync.h"
#include "foundation/FileHelper.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "win32/utf8.h"
#include "recordstore/RecordStore.h"

namespace {

constexpr const wchar_t* kManPicture = L"head_man.png";
constexpr const wchar_t* kWomanPicture = L"head_women.png";
constexpr int kFemale = 1;
// Pictures fetched at once for cards: a pointer sweeping down a long list starts no more than these.
constexpr int kMostHeadDownloads = 4;

CVCardDialog* g_card = nullptr;

}  // namespace

CVCardDialog::CVCardDialog(HWND owner)
    : CCardDialog(owner, L"VCard", L"vcard.xml",
                  {L"lbMemname", L"lbZE", L"lbCompName", L"lbCompAddr", L"lbSignle", L"lbTel", L"lbPhone",
                   L"lbEmail", L"lbWebsite"}) {}

CVCardDialog::~CVCardDialog() = default;

CVCardDialog* CVCardDialog::Current() {
    return g_card;
}

void CVCardDialog::InitWindow() {
    CCardDialog::InitWindow();
    g_card = this;
}

void CVCardDialog::OnGone() {
    if (g_card == this) {
        g_card = nullptr;
    }
}

void CVCardDialog::SetLabel(const wchar_t* name, const std::string& utf8) {
    SetLabelText(name, win32::Utf8ToWideText(utf8));
}

void CVCardDialog::ShowHeadPicture(const std::string& address) {
    DuiLib::CControlUI* head = m_PaintManager.FindControl(L"btnMemHead");
    const std::wstring wide = win32::Utf8ToWideText(address);
    if (head == nullptr) {
        return;
    }
    if (wide.find(L'/') == std::wstring::npos) {
        head->SetBkImage(wide == kManPicture ? kManPicture : kWomanPicture);
        return;
    }
    const std::wstring name = LoginPageRules::LogoFileName(wide);
    if (name.empty()) {
        return;
    }
    // A picture the program ships is shown as it is; any other is fetched into the user's own picture
    // folder, never beside the program.
    if (FileExists(std::wstring(DialogSkinFolder().GetData()) + name)) {
        head->SetBkImage(name.c_str());
        return;
    }
    const std::wstring& folder = CClientConfig::Instance().picturesFolder;
    if (folder.empty()) {
        return;
    }
    const std::wstring local = folder + (folder.back() == L'/' ? L"" : L"/") + name;
    if (FileExists(local)) {
        head->SetBkImage(local.c_str());
        return;
    }
    if (!LoginPageRules::IsWebAddress(wide) || local == m_downloadPath ||
        CHttpDownload::Existing() >= kMostHeadDownloads) {
        return;  // not a web address, already on its way, or enough on their way; the next look asks again
    }
    // The download is bounded in size and time; the card keeps its picture until it succeeds.
    auto* download = new (std::nothrow) CHttpDownload(wide, local, m_memId, m_hWnd);
    if (download == nullptr) {
        return;
    }
    download->SetAutoDelete(1);
    if (!download->Start()) {
        delete download;  // no thread to delete it
        return;
    }
    m_downloadPath = local;
}

void CVCardDialog::OnHeadDownloaded(int memId, bool success) {
    const std::wstring path = m_downloadPath;
    m_downloadPath.clear();
    if (!success || memId != m_memId || path.empty()) {
        return;
    }
    if (DuiLib::CControlUI* head = m_PaintManager.FindControl(L"btnMemHead")) {
        head->SetBkImage(path.c_str());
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
    if (memId != m_memId) {
        m_downloadPath.clear();  // a late picture of the person before is not shown for this one
    }
    m_memId = memId;
    // A card reused for another person shows nothing of the one before.
    ClearLabels();
    const CSessionData& session = CSessionData::Instance();
    if (session.IsMember(memId)) {
        SetLabel(L"lbCompName", session.GetMyCompanyInfo().companyname());
    }
    const wchar_t* picture = kManPicture;
    auto setNames = [this](const std::optional<std::wstring>& account,
                           const std::optional<std::wstring>& name) {
        SetLabelText(L"lbZE", account ? *account : std::wstring());
        SetLabelText(L"lbMemname", name ? *name : std::wstring());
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

LRESULT CVCardDialog::HandleCardMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == ProgramMessage::kHttpDownloadDone) {
        OnHeadDownloaded(static_cast<int>(wParam), lParam != 0);
        bHandled = TRUE;
    } else if (uMsg == ProgramMessage::kMemberCard && static_cast<int>(wParam) == m_memId) {
        int updateStamp = 0;
        FillFromStore(updateStamp);
    }
    return 0;
}
