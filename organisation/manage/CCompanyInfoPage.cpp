/*
 * Copies the session's company record into the page's controls and sends edits and logo changes
 * back through COperatorApp. A save passes from the controls through CCompanyInfoForm, which may
 * refuse it or find nothing changed, and its answer arrives in OnSaved. ShowLogo takes a logo from
 * its local file or starts a download that ends in OnLogoDownloaded. m_pendingLogo links that
 * download to its result, and m_uploaded lets OnLogoChanged tell this page's own upload from
 * another change. The centre may close while a dialog or message is open, so StillOpen is asked
 * before the controls are touched again.
 */
#include "organisation/manage/CCompanyInfoPage.h"

#include <new>

#include "Msg.pb.h"
#include "core/config/CClientConfig.h"
#include "core/dialogs/CUploadHeadTipDialog.h"
#include "core/dialogs/PictureFileCheck.h"
#include "core/mainwindow/LoginPageRules.h"
#include "core/mainwindow/WebLinkValuesNow.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "core/workers/CHttpDownload.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/FileHelper.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "organisation/manage/CCompanyInfoForm.h"
#include "organisation/manage/CManageChildDialog.h"
#include "organisation/manage/CSetOrgPictureDialog.h"
#include "organisation/manage/IManagePageHost.h"

namespace {

constexpr const wchar_t* kPictureWindowName = L"SetPic";
// Without WS_VISIBLE the window is created hidden, so it can be centred and its upload started
// before ShowModal runs it.
constexpr DWORD kUploadStyle = CUploadHeadTipDialog::kDialogStyle & ~WS_VISIBLE;

std::wstring Wide(const std::string& utf8) {
    std::wstring wide;
    Utf8ToWide(utf8.c_str(), wide);
    return wide;
}

std::string Utf8(const std::wstring& text) {
    std::string utf8;
    WideToUtf8(text.c_str(), utf8);
    return utf8;
}

// Given to each logo download and compared when one ends, so a result that belongs to another
// company id is not taken.
int CompanyCookie() {
    return static_cast<int>(CSessionData::Instance().GetMyCompanyInfo().compid());
}

// Where the logo of an address is kept: the user's picture folder, under the address's safe name.
std::wstring LocalLogoPath(const std::wstring& logoUrl) {
    return LoginPageRules::LocalPicturePath(CClientConfig::Instance().picturesFolder, logoUrl);
}

}  // namespace

std::wstring CCompanyInfoPage::Text(const wchar_t* name) {
    // A control that is not found reads as an empty text, so a missing name box makes the form's
    // check refuse.
    DuiLib::CControlUI* control = m_host.FindControl(name);
    return control != nullptr ? std::wstring(control->GetText().GetData()) : std::wstring();
}

void CCompanyInfoPage::SetLogoImage(const std::wstring& image) {
    if (DuiLib::CControlUI* logo = m_host.FindControl(L"orgpic"))
        logo->SetBkImage(image.c_str());
}

void CCompanyInfoPage::Fill() {
    const Msg::CompanyInfo& company = CSessionData::Instance().GetMyCompanyInfo();
    struct Field {
        const wchar_t* control;
        bool present;
        const std::string* value;
    };
    // A text the record lacks is still written, as an empty one, so that nothing from an earlier
    // fill stays in its box. The pointers lead into the session's record and are used only within
    // this call.
    const Field fields[] = {
        {L"edtorgallname", true, &company.companyname()},
        {L"edtorgnamesign", company.has_simpname(), &company.simpname()},
        {L"edtorgaddr", company.has_compaddr(), &company.compaddr()},
        {L"edtorgtel", company.has_comptel(), &company.comptel()},
        {L"edtorgfax", company.has_compphone(), &company.compphone()},
        {L"edtorgwebsite", company.has_compwebsite(), &company.compwebsite()},
    };
    if (DuiLib::CControlUI* number = m_host.FindControl(L"edtorgnumber"))
        number->SetText(std::to_wstring(company.compid()).c_str());
    for (const Field& field : fields)
        if (DuiLib::CControlUI* control = m_host.FindControl(field.control))
            control->SetText(field.present ? Wide(*field.value).c_str() : L"");
    ShowLogo(company.has_logourl() ? company.logourl() : std::string());
}

void CCompanyInfoPage::ShowLogo(const std::string& logoUrl) {
    const std::wstring url = Wide(logoUrl);
    const std::wstring local = LocalLogoPath(url);
    // Without a local path there is neither a copy to look for nor a place to download to, so the
    // default is final here.
    if (local.empty()) {
        SetLogoImage(kDefaultLogo);
        return;
    }
    if (FileExists(local)) {
        SetLogoImage(local);
        return;
    }
    SetLogoImage(kDefaultLogo);
    // Only a web address is fetched, and one logo at a time.
    if (!LoginPageRules::IsWebAddress(url) || local == m_pendingLogo)
        return;
    // Recorded before the start, so that a repeated call for the same logo begins no second
    // download and OnLogoDownloaded knows which file to show.
    m_pendingLogo = local;
    auto* download = new (std::nothrow) CHttpDownload(url, local, CompanyCookie(), m_host.Window());
    if (download == nullptr)
        return;
    download->SetAutoDelete(true);
    // A download that started is left to delete itself. One that did not is deleted here, and the
    // pending path is cleared so that a later call can try again.
    if (!download->Start()) {
        delete download;
        m_pendingLogo.clear();
    }
}

bool CCompanyInfoPage::OnLogoDownloaded(WPARAM cookie, LPARAM success) {
    // The cookie is the same for every logo of a company, so it cannot show by itself that this
    // page is waiting; the pending path must be set as well.
    if (m_pendingLogo.empty() || static_cast<int>(cookie) != CompanyCookie())
        return false;
    const std::wstring local = m_pendingLogo;
    // Cleared on failure too, so that the next ShowLogo may fetch the same logo again; until then
    // the default stays.
    m_pendingLogo.clear();
    if (success != 0)
        SetLogoImage(local);
    return true;
}

bool CCompanyInfoPage::OnClick(const DuiLib::CDuiString& name) {
    using P = CCompanyInfoPage;
    // The lambdas stand inside a member function, which lets them call the private Save,
    // UploadLogo and DeleteLogo.
    static const NamedRow<void(P&)> kRows[] = {
        {L"btnsaveorginfo", [](P& p) { p.Save(); }},
        {L"btn_update_org_pic", [](P& p) { p.UploadLogo(); }},
        {L"btn_del_org_pic", [](P& p) { p.DeleteLogo(); }},
        {L"btn_login_org", [](P& p) { OpenCompanySiteLogin(p.m_host.Window()); }},
    };
    if (auto* handle = NamedRow<void(P&)>::Find(kRows, name.GetData())) {
        handle(*this);
        return true;
    }
    return false;
}

void CCompanyInfoPage::Save() {
    // The texts follow the order in which the form declares its fields, so the web site comes
    // before the fax box, unlike in Fill's table. Swapping two would compile and store them in
    // each other's place.
    CCompanyInfoForm form{Text(L"edtorgallname"), Text(L"edtorgnamesign"), Text(L"edtorgaddr"),
                          Text(L"edtorgtel"),     Text(L"edtorgwebsite"),  Text(L"edtorgfax")};
    const CCompanyInfoForm::Refusal refusal = form.Check();
    if (refusal.text != nullptr) {
        // The focus is set after the message has been closed, and only if the centre outlived it.
        m_host.Tell(refusal.text);
        if (m_host.StillOpen())
            if (DuiLib::CControlUI* control = m_host.FindControl(refusal.control))
                control->SetFocus();
        return;
    }
    if (!form.DiffersFrom(CSessionData::Instance().GetMyCompanyInfo()))
        return;
    // An answer is awaited only for a request that went out. OnSaved asks for it with the same
    // message and the same 0.
    if (COperatorApp::Instance().SendModifyCompanyInfo(Utf8(form.name), Utf8(form.shortName),
                                                       Utf8(form.address), Utf8(form.tel), Utf8(form.webSite),
                                                       Utf8(form.phone)))
        m_host.Expect(ProgramMessage::kCompanyInfoChanged, 0);
}

void CCompanyInfoPage::OnSaved(bool success) {
    // Asked for either outcome, although only a failure uses the result: a failed request of
    // another administrator stays silent here.
    const bool own = m_host.Answered(ProgramMessage::kCompanyInfoChanged, 0);
    if (success) {
        // What the server keeps now, whoever changed it.
        Fill();
    } else if (own) {
        m_host.Tell(L"更新组织信息失败!");
    }
}

void CCompanyInfoPage::OnLogoChanged() {
    const Msg::CompanyInfo& company = CSessionData::Instance().GetMyCompanyInfo();
    const std::string url = company.has_logourl() ? company.logourl() : std::string();
    // Another administrator's logo may carry the name of the one kept here: it is fetched again. The
    // copy of the logo this page has just uploaded is the new logo itself.
    if (url != m_uploaded) {
        // The old copy has to go before ShowLogo runs, since ShowLogo takes an existing file
        // without fetching anything. The path of a pending download is spared, because that file
        // is being filled now.
        const std::wstring local = LocalLogoPath(Wide(url));
        if (!local.empty() && local != m_pendingLogo)
            ::DeleteFileW(local.c_str());
    }
    // Good for one announcement only: if the same address is announced again, the change is
    // treated as somebody else's and the local copy is fetched anew.
    m_uploaded.clear();
    ShowLogo(url);
}

void CCompanyInfoPage::UploadLogo() {
    HWND centre = m_host.Window();
    std::wstring picture;
    if (!PictureFileCheck::Choose(centre, &picture) || !m_host.StillOpen())
        return;
    if (const wchar_t* refusal = PictureFileCheck::Refusal(picture, nullptr, nullptr)) {
        m_host.Tell(refusal);
        return;
    }
    std::wstring background;
    DWORD colour = 0;
    CManageChildDialog::LookOf(m_host.PaintManager(), &background, &colour);
    std::wstring cut;
    auto* cropper = new (std::nothrow) CSetOrgPictureDialog(background, colour);
    if (cropper == nullptr)
        return;
    cropper->SetPicturePath(picture);
    // The cropper receives the address of this local string, which outlives the modal run. If it
    // is still empty afterwards there is no picture to upload.
    cropper->SetResultString(&cut);
    if (CManageChildDialog::RunModal(cropper, centre, kPictureWindowName, m_host.DialogObserver()) !=
            CManageChildDialog::kOk ||
        cut.empty() || !m_host.StillOpen())
        return;

    std::wstring address;
    auto* upload = new (std::nothrow) CUploadHeadTipDialog();
    if (upload == nullptr ||
        upload->Create(centre, kPictureWindowName, kUploadStyle, 0, 0, 0, 0, 0) == nullptr)
        return;
    upload->CenterWindow();
    // The address is filled by the upload, so it is read only after ShowModal has returned
    // kClosedOk. If the upload cannot start, ShowModal is never reached and the window is closed
    // here.
    if (!upload->StartUpload(cut, &address)) {
        upload->Close(CUploadHeadTipDialog::kClosedCancel);
        m_host.Tell(kUploadFailedText);
        return;
    }
    if (upload->ShowModal() != CUploadHeadTipDialog::kClosedOk || !m_host.StillOpen())
        return;
    const std::wstring local = LocalLogoPath(address);
    if (local.empty())
        return;
    // A new logo of an old name replaces the old file: the picture shown is the one just cut.
    ::CopyFileW(cut.c_str(), local.c_str(), FALSE);
    SetLogoImage(local);
    // Set before the request goes out. When the change is announced, OnLogoChanged finds the same
    // address, keeps the file just copied, and ShowLogo shows it without a download.
    m_uploaded = Utf8(address);
    COperatorApp::Instance().SendUpdateCompLogoInfo(m_uploaded);
}

void CCompanyInfoPage::DeleteLogo() {
    const Msg::CompanyInfo& company = CSessionData::Instance().GetMyCompanyInfo();
    // A missing address and an empty one both mean that there is no logo to delete.
    if (!company.has_logourl() || company.logourl().empty()) {
        m_host.Tell(L"对不起，您还未上传组织标识");
        return;
    }
    if (ShowMessageBox(m_host.Window(), 1, L"您确定要删除组织标识？", kNoticeCaption) !=
            CMessageBoxEx::kResultOk ||
        !m_host.StillOpen())
        return;
    // The default is shown without waiting for the server. The empty address in the request stands
    // for no logo.
    SetLogoImage(kDefaultLogo);
    COperatorApp::Instance().SendUpdateCompLogoInfo(std::string());
}
