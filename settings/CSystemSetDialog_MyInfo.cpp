// The my-information page: the profile it shows and sends, the own picture and the password change.
#include "settings/CSystemSetDialog.h"

#include <new>

#include "core/config/CClientConfig.h"
#include "core/config/CLoginInfoDB.h"
#include "core/config/CSavedLoginList.h"
#include "core/dialogs/CUploadHeadTipDialog.h"
#include "core/mainwindow/LoginPageRules.h"
#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "core/workers/CHttpDownload.h"
#include "duilib/UIList.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/FileHelper.h"
#include "foundation/Md5.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"
#include "settings/CMyModifyPwdDialog.h"
#include "settings/CSetPictureDialog.h"
#include "settings/HeadPictureFiles.h"

namespace {

constexpr const wchar_t* kPasswordTitle = L"修改密码";
constexpr const wchar_t* kPictureTitle = L"SetPic";
constexpr const wchar_t* kUploadFailedText = L"照片上传失败";
// Length of the buffer ChangeOwnPassword lends to the password dialog.
constexpr int kPasswordBufferChars = 260;

// Overwrites the characters before clear(), which on its own only resets the length and can leave
// the old text in the buffer.
void Wipe(std::string& text) {
    for (char& c : text)
        c = '\0';
    text.clear();
}

}  // namespace

// Draws on two records: the user info gives the account, contact texts and privacy, the
// organisation member gives real name, sex and department. While the member is unknown those three
// controls stay untouched, and ApplyProfile sends nothing.
void CSystemSetDialog::FillMyInfo() {
    const CSessionData& session = CSessionData::Instance();
    const Msg::UserInfo& own = session.GetMyUserInfo();
    std::wstring name, domain;
    // "li@acme" puts "li" in editaccount and "@acme" in lbAccount.
    SystemSetRules::SplitAccount(Utf8ToWideString(own.username()), name, domain);
    if (DuiLib::CControlUI* account = Control(L"editaccount"))
        account->SetText(name.c_str());
    if (DuiLib::CControlUI* company = Control(L"lbAccount"))
        company->SetText(domain.c_str());
    if (const COrgMemData* me = session.GetMyMember()) {
        if (DuiLib::CControlUI* real = Control(L"editrealname"))
            real->SetText(me->RealName ? me->RealName->c_str() : L"");
        if (auto* sex = Find<DuiLib::CComboUI>(L"cmbsex"))
            sex->SelectItem(me->Sex == 0 ? 0 : 1);
        std::wstring department;
        session.GetDepartmentName(me->DepId, department);
        if (DuiLib::CControlUI* part = Control(L"editpart"))
            part->SetText(department.c_str());
    }
    SetUtf8Text(L"edittel", own.has_worktel(), own.worktel());
    SetUtf8Text(L"editPhone", own.has_tel(), own.tel());
    SetUtf8Text(L"editmail", own.has_eamil(), own.eamil());
    SetUtf8Text(L"editwork", own.has_job(), own.job());
    SetUtf8Text(L"editbirday", own.has_birthday(), own.birthday());
    SetUtf8Text(L"editlimit", own.has_authname(), own.authname());
    for (const wchar_t* box : {L"reinter", L"resignle"}) {
        if (auto* rich = Find<DuiLib::CRichEditUI>(box))
            rich->SetLimitText(kIntroduceMaxChars);
    }
    SetUtf8Text(L"reinter", own.has_introduce(), own.introduce());
    SetUtf8Text(L"resignle", own.has_worksign(), own.worksign());
    // A privacy the user info lacks is shown as private, item 2. ProfileToSend assumes the same
    // default, so an untouched list does not count as a change.
    if (auto* privacy = Find<DuiLib::CComboUI>(L"cmbmyself")) {
        privacy->SelectItem(
            SystemSetRules::PrivacyItemOf(own.has_privateauth() ? own.privateauth() : Msg::attr_private));
    }
    ShowOwnPicture(OwnPictureReference());
}

// Reads the controls into a TypedProfile and compares it with the session's current records, not
// with what FillMyInfo once showed. The request goes out only when something differs.
void CSystemSetDialog::ApplyProfile() {
    const CSessionData& session = CSessionData::Instance();
    const COrgMemData* me = session.GetMyMember();
    // Before the organisation answer names the own record the page shows no profile to send.
    if (me == nullptr || Control(L"editrealname") == nullptr)
        return;
    TypedProfile typed;
    typed.realName = Utf8TextOf(L"editrealname");
    auto* sex = Find<DuiLib::CComboUI>(L"cmbsex");
    // Only item 0 reads as 0; no selection or a missing list gives 1.
    typed.sex = sex != nullptr && sex->GetCurSel() == 0 ? 0 : 1;
    typed.workTel = Utf8TextOf(L"edittel");
    typed.tel = Utf8TextOf(L"editPhone");
    typed.email = Utf8TextOf(L"editmail");
    typed.job = Utf8TextOf(L"editwork");
    typed.birthday = Utf8TextOf(L"editbirday");
    typed.introduce = Utf8TextOf(L"reinter");
    typed.workSign = Utf8TextOf(L"resignle");
    auto* privacy = Find<DuiLib::CComboUI>(L"cmbmyself");
    // Item 2 stands for private, so a page without the list falls back to the most closed setting.
    typed.privacy = SystemSetRules::PrivacyOfItem(privacy != nullptr ? privacy->GetCurSel() : 2);
    const Msg::UserInfo& own = session.GetMyUserInfo();
    // Converted because the typed texts are UTF-8. A null name compares as empty, which is also
    // how FillMyInfo shows it.
    const std::string memberName = me->RealName ? WideToUtf8String(*me->RealName) : std::string();
    if (SystemSetRules::ProfileToSend(typed, own, memberName, me->Sex))
        COperatorApp::Instance().SendUpdateMyInfo(SystemSetRules::UpdateOf(own.memid(), typed));
}

// ---- own picture ----

std::string CSystemSetDialog::OwnPictureReference() const {
    const CSessionData& session = CSessionData::Instance();
    const Msg::UserInfo& own = session.GetMyUserInfo();
    // A picture path in the user info wins; otherwise the member's sex picks a built-in head, the
    // man's one while no member record is known.
    if (own.has_memheadiconpath() && !own.memheadiconpath().empty())
        return own.memheadiconpath();
    const COrgMemData* me = session.GetMyMember();
    return WideToUtf8String(me != nullptr && me->Sex != 0 ? HeadPictureFiles::kWomanHead
                                                          : HeadPictureFiles::kManHead);
}

// Tries the sources from cheapest to dearest: a built-in picture, the local copy, then a download
// in the background. Until a download has finished the control keeps the picture it had.
void CSystemSetDialog::ShowOwnPicture(const std::string& reference) {
    DuiLib::CControlUI* head = Control(L"myheadpic");
    if (head == nullptr)
        return;
    const std::wstring wide = Utf8ToWideString(reference);
    if (!HeadPictureFiles::IsAddress(wide)) {
        head->SetBkImage(HeadPictureFiles::BuiltInName(wide));
        return;
    }
    const std::wstring local = HeadPictureFiles::LocalPath(wide);
    // Without a local name there is nothing to load and nowhere to save a download.
    if (local.empty())
        return;
    if (FileExists(local)) {
        head->SetBkImage(local.c_str());
        return;
    }
    // A reference can contain "/" without being a web address; that one cannot be fetched.
    if (!LoginPageRules::IsWebAddress(wide))
        return;
    auto* download = new (std::nothrow)
        CHttpDownload(wide, local, CSessionData::Instance().GetMyUserInfo().memid(), m_hWnd);
    if (download != nullptr) {
        // Must be set before Start: once the thread runs, the object may delete itself at any
        // moment, so the pointer is not touched after a successful start.
        download->SetAutoDelete(1);
        if (!download->Start())
            delete download;  // no thread to delete it
    }
}

// Only success or failure arrives here, not which address was fetched. The path is therefore
// worked out again from the session's current reference, and the file must exist before it is
// shown.
void CSystemSetDialog::OnOwnPictureDownloaded(LPARAM success) {
    DuiLib::CControlUI* head = Control(L"myheadpic");
    if (success == 0 || head == nullptr)
        return;
    const std::wstring local = HeadPictureFiles::LocalPath(Utf8ToWideString(OwnPictureReference()));
    if (!local.empty() && FileExists(local))
        head->SetBkImage(local.c_str());
}

// Runs up to two modal windows in turn, the choice and then the upload. After each one
// hold.WindowGone() is asked before any member is used again; the results live in local strings,
// which stay readable even if this window is gone.
void CSystemSetDialog::ChangeOwnPicture() {
    // Logout may close this window while a modal one runs: nothing more is done for it then.
    DuiLib::CWindowHold hold(this);
    std::wstring result;
    auto* picture = new (std::nothrow) CSetPictureDialog(&result);
    if (picture == nullptr ||
        picture->Create(m_hWnd, kPictureTitle, kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr)
        return;
    // The window was created hidden and at zero position, so it is centred before it is shown.
    picture->CenterWindow();
    if (picture->ShowModal() != kClosedOk || result.empty() || hold.WindowGone())
        return;
    // A web address or a built-in name is chosen as it is; anything else is the path of a new cut.
    if (LoginPageRules::IsWebAddress(result) || HeadPictureFiles::IsBuiltIn(result)) {
        AnnouncePicture(result, false);
        return;
    }
    // A new cut: uploaded to the image server first.
    std::wstring address;
    auto* upload = new (std::nothrow) CUploadHeadTipDialog();
    if (upload == nullptr ||
        upload->Create(m_hWnd, kPictureTitle, kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr)
        return;
    upload->CenterWindow();
    // The upload starts before the modal run and delivers the picture's address through the
    // pointer to the local string. If it cannot start, the window already created must be closed
    // here, as ShowModal is never reached.
    if (!upload->StartUpload(result, &address)) {
        upload->Close(kClosedCancel);
        ShowMessageBox(m_hWnd, 0, kUploadFailedText, SystemSetRules::kNoticeCaption);
        return;
    }
    // An answer without "/" is no address: ShowOwnPicture would take it for a built-in name and
    // show the woman's head.
    if (upload->ShowModal() != kClosedOk || address.find(L'/') == std::wstring::npos || hold.WindowGone())
        return;
    // Stores the cut under the name its address maps to, so that ShowOwnPicture finds it on disk
    // and needs no download. An existing file is never overwritten, and if the copy fails the
    // download still serves.
    const std::wstring local = HeadPictureFiles::LocalPath(address);
    if (!local.empty() && !FileExists(local))
        ::CopyFileW(result.c_str(), local.c_str(), TRUE);
    AnnouncePicture(address, true);
}

// Sends the reference and shows it at once, without waiting for the server's answer.
void CSystemSetDialog::AnnouncePicture(const std::wstring& address, bool uploaded) {
    std::string reference = WideToUtf8String(address);
    COperatorApp::Instance().SendUpdateMyHeadIcon(reference);
    ShowOwnPicture(reference);
    if (uploaded)
        InsertHeadIcon(reference);
}

// ---- own password ----

void CSystemSetDialog::ChangeOwnPassword() {
    DuiLib::CWindowHold hold(this);
    DuiLib::CControlUI* bg = Control(L"bg");
    const std::wstring background =
        bg != nullptr && bg->GetBkImage() != nullptr && *bg->GetBkImage() != L'\0' ? L"bg0.png" : L"";
    // The dialog writes through a raw pointer into this string, so it must not be resized or moved
    // until ShowModal has returned.
    std::wstring typed(kPasswordBufferChars, L'\0');
    auto* dialog = new (std::nothrow) CMyModifyPwdDialog(background, bg != nullptr ? bg->GetBkColor() : 0);
    if (dialog == nullptr)
        return;
    dialog->SetResultBuffer(&typed[0]);
    if (dialog->Create(m_hWnd, kPasswordTitle, kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr)
        return;
    dialog->CenterWindow();
    const UINT closed = dialog->ShowModal();
    // Cuts the string at the first null: after typing "abc" its size drops from 260 to 3. Only
    // then does empty() tell whether anything was typed.
    typed.resize(std::wcslen(typed.c_str()));
    if (closed != kClosedOk || typed.empty() || hold.WindowGone()) {
        std::fill(typed.begin(), typed.end(), L'\0');
        return;
    }
    std::string password = WideToUtf8String(typed);
    std::fill(typed.begin(), typed.end(), L'\0');
    // The request carries the upper-case MD5 text; the password itself waits in m_pendingPassword
    // until OnPasswordChanged learns the result.
    const std::string digest = Md5HexUpper(password.c_str());
    const int me = CSessionData::Instance().GetMyUserInfo().memid();
    COperatorApp::Instance().SendModifyMemberPassword(me, digest);
    // An earlier change may still be waiting, so its text is overwritten before the new one is
    // assigned.
    Wipe(m_pendingPassword);
    m_pendingPassword = password;
    Wipe(password);
    // The visible indicator doubles as the mark that an own change is pending; OnPasswordChanged
    // ignores answers while it is hidden.
    if (DuiLib::CControlUI* loading = Control(L"verLoading"))
        loading->SetVisible(true);
}

// Finishes what ChangeOwnPassword began. Zero means failure and leaves the saved passwords as they
// were; any other result stores the pending one. Both ways end with the pending text wiped.
void CSystemSetDialog::OnPasswordChanged(WPARAM result) {
    DuiLib::CControlUI* loading = Control(L"verLoading");
    // An administrator's change of another member's password travels the same way; no own change waits.
    if (loading == nullptr || !loading->IsVisible())
        return;
    // Hidden before a message box opens, so a further answer arriving meanwhile finds no change
    // waiting.
    loading->SetVisible(false);
    if (result == 0) {
        ShowMessageBox(m_hWnd, 0, L"密码修改失败!", SystemSetRules::kNoticeCaption);
        Wipe(m_pendingPassword);
        return;
    }
    const int me = CSessionData::Instance().GetMyUserInfo().memid();
    CSavedLoginList::Instance().SetSavedLoginPassword(me, m_pendingPassword);
    // The next automatic sign-in reads the database, so the remembered password follows the change.
    CLoginInfoDB::Instance().SetRememberedPassword(me, m_pendingPassword);
    // Only after both stores have received the text, since wiping empties it.
    Wipe(m_pendingPassword);
    ShowMessageBox(m_hWnd, 0, L"密码修改成功", SystemSetRules::kNoticeCaption);
}
