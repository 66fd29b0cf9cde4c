// The login page: saved accounts, remembered password, automatic sign-in, removal of a saved account,
// the login and cancel buttons and the texts shown for each sign-in result.
#include <cstring>

#include "core/config/CLoginInfoDB.h"
#include "core/config/CSavedLoginList.h"
#include "core/session/CSignInRecords.h"
#include "proto/SessionRules.h"
#include "core/mainwindow/LoginPageRules.h"
#include "core/mainwindow/MainFrame.h"
#include "core/mainwindow/MainPanelRules.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/FileSystemHelper.h"
#include "foundation/Md5.h"
#include "foundation/TextConvert.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr int kMessageBoxNotice = 0;
constexpr int kMessageBoxConfirm = 1;

// Until the client configuration carries them: the access layer the local test server listens on,
// and the company web service of the sign-up page.
constexpr const char* kDefaultAccessHost = "127.0.0.1";
constexpr int kDefaultAccessPort = 7656;
constexpr const wchar_t* kDefaultWebServiceHost = L"http://127.0.0.1";

// The DuiLib controls hold wide text while the saved records, the database and the sign-in thread
// take UTF-8, so text passes through this helper or Utf8 whenever it crosses between them.
std::wstring Wide(const char* utf8) {
    std::wstring out;
    Utf8ToWide(utf8, out);
    return out;
}

std::string Utf8(const wchar_t* wide) {
    std::string out;
    WideToUtf8(wide, out);
    return out;
}

// Overwrites the characters before clearing, because clear() alone only sets the length to zero
// and leaves the bytes in the buffer. Writing through a volatile pointer keeps the compiler from
// dropping the loop as dead stores. An empty string skips the loop.
void Wipe(std::string& secret) {
    volatile char* bytes = secret.empty() ? nullptr : &secret[0];
    for (size_t i = 0; i < secret.size(); ++i) {
        bytes[i] = 0;
    }
    secret.clear();
}

// GetInterface gives null for a control that is not a container, so a plain control yields null
// here just as an unknown name does. Callers have to test the result.
DuiLib::CControlUI* FindIn(DuiLib::CControlUI* item, LPCTSTR name) {
    auto* container = static_cast<DuiLib::CContainerUI*>(item->GetInterface(L"Container"));
    return container != nullptr ? container->FindSubControl(name) : nullptr;
}

std::wstring ProgramFolder() {
    return std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData());
}

}  // namespace

// Callers append names such as "Config\\" directly, so the folder returned here has to end with a
// backslash, whether it comes from m_dataFolder or from the program folder.
std::wstring MainFrame::DataFolder() const {
    KORVANE_DCHECK_UI_THREAD();
    return m_dataFolder.empty() ? ProgramFolder() : m_dataFolder;
}

// OnWindowInit passes this pair on to m_loginThread, so the call has to come before it to take
// effect there. An empty host counts as not set, and then the port given here is replaced too.
void MainFrame::SetAccessServer(const std::string& host, int port) {
    KORVANE_DCHECK_UI_THREAD();
    m_accessHost = host;
    m_accessPort = port;
}

// Runs once the controls exist. The order matters: the endpoint is settled before the login thread
// receives it, and the saved logins are loaded before the form is filled from them.
void MainFrame::OnWindowInit() {
    KORVANE_DCHECK_UI_THREAD();
    SetLoginPageBackground();
    // The workspace panel binds its buttons here once it is part of the program.
    m_complogo = Find(L"complogo");
    m_contactgetting = Find(L"contactgetting");
    m_contactgetted = Find(L"contactgetted");
    m_groupgetting = Find(L"groupgetting");
    m_groupgetted = Find(L"groupgetted");
    m_btnDepartMgn = Find(L"btnDepartMgn");
    m_btnregedit = Find(L"btnregedit");
    m_txtVersion = Find(L"txtVersion");
    m_btnDailay = Find(L"btnDailay");
    m_btnapprove = Find(L"btnapprove");
    m_btnXunbaoRec = Find(L"btnXunbaoRec");
    m_btnShowSpace = Find(L"btnShowSpace");
    m_btnHideSpace = Find(L"btnHideSpace");
    m_rigWorkspace = Find(L"rigWorkspace");
    m_bottomSetbtn = Find(L"bottomSetbtn");

    // The endpoint set by SetAccessServer (tests), else the one of the program's server file.
    LoadServerConfig();
    // Host and port are replaced together, so a default host is never combined with a port from
    // another source.
    if (m_accessHost.empty()) {
        m_accessHost = kDefaultAccessHost;
        m_accessPort = kDefaultAccessPort;
    }
    m_loginThread.SetServer(m_accessHost, m_accessPort, m_hWnd);

    // The result is not needed here: if the database does not open, FillSavedLogins works with
    // whatever the in-memory list holds, and an empty list leaves the form as it is.
    OpenLoginInfoDB();
    CreateDir(DataFolder() + L"UserData\\");
    FillSavedLogins();
    // Comes after FillSavedLogins so that the caret lands behind the account name just filled in.
    FocusEditAtEnd(L"username");

    if (m_txtVersion != nullptr) {
        std::wstring label;
        // When VersionLabel returns false the control keeps the text it already has.
        if (LoginPageRules::VersionLabel(kClientVersionText, &label)) {
            m_txtVersion->SetText(label.c_str());
        }
    }
}

bool MainFrame::OpenLoginInfoDB() {
    KORVANE_DCHECK_UI_THREAD();
    CLoginInfoDB& db = CLoginInfoDB::Instance();
    // The database is the file config.dll in the Config folder; despite its extension it is opened
    // as data here, not loaded as a library.
    if (!db.Open(Utf8((DataFolder() + L"Config\\config.dll").c_str()))) {
        return false;
    }
    // Cleared only after a successful open, so a failed open keeps the current list, and a
    // repeated call does not list accounts twice. Combo items carry pointers to these records as
    // tags, so FillAccountList has to run again after a reload.
    CSavedLoginList::Instance().Clear();
    db.LoadAll(CSavedLoginList::Instance());
    return true;
}

void MainFrame::SetLoginPageBackground() {
    KORVANE_DCHECK_UI_THREAD();
    if (DuiLib::CControlUI* bg = Find(L"bg")) {
        // The corner values are left, top, right and bottom margins that are not stretched: the
        // upper 228 pixels keep their height while the middle grows with the window.
        // SetMainPanelBackground uses 120 for its own picture.
        bg->SetBkImage(L"file='login_bk.png' corner='2,228,2,2'");
    }
    if (DuiLib::CControlUI* brand = Find(L"lbcompsimple")) {
        brand->SetText(L"vADI");
    }
    if (DuiLib::CControlUI* setbtn = Find(L"setbtn")) {
        setbtn->SetVisible(false);
    }
}

void MainFrame::SetMainPanelBackground() {
    KORVANE_DCHECK_UI_THREAD();
    if (DuiLib::CControlUI* bg = Find(L"bg")) {
        bg->SetBkImage(L"file='mainbg.png' corner='2,120,2,2'");
    }
    if (DuiLib::CControlUI* setbtn = Find(L"setbtn")) {
        setbtn->SetVisible(true);
    }
}

// Returns false and changes nothing when the tab control is missing. Otherwise background,
// settings button and page change together.
bool MainFrame::SwitchPage(bool mainPanel) {
    KORVANE_DCHECK_UI_THREAD();
    auto* mainswitch = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"mainswitch");
    if (mainswitch == nullptr) {
        return false;
    }
    if (mainPanel) {
        SetMainPanelBackground();
        mainswitch->SelectItem(kMainPanelPage);
        return true;
    }
    // OnLoginResult itself puts the form back only after a failure, so the running view is reset
    // here; otherwise a return from the main panel could show it instead of the form.
    ShowLoginRunning(false);
    mainswitch->SelectItem(kLoginPage);
    SetLoginPageBackground();
    return true;
}

// The first record of the list fills the form, and this is the one path here that lets FillForm
// start the automatic sign-in. No combo item is selected by it, which OnRemoveSavedLogin has to
// allow for.
void MainFrame::FillSavedLogins() {
    KORVANE_DCHECK_UI_THREAD();
    FillAccountList();
    const std::list<CSavedLogin*>& logins = CSavedLoginList::Instance().GetSavedLogins();
    if (!logins.empty()) {
        FillForm(logins.front(), true);
    }
}

void MainFrame::FillAccountList() {
    auto* combo = m_PaintManager.FindControl<DuiLib::CComboUI>(L"comboaccount");
    if (combo == nullptr) {
        return;
    }
    // Filled again after a logout: the list shows each account once.
    combo->RemoveAll();
    for (CSavedLogin* login : CSavedLoginList::Instance().GetSavedLogins()) {
        // The builder parses the item file once; later items reuse the parsed mark-up.
        DuiLib::CControlUI* item = m_comboItemBuilder.GetMarkup()->IsValid()
                                       ? m_comboItemBuilder.Create(this, &m_PaintManager)
                                       : m_comboItemBuilder.Create(L"LoginMemberComboItem.xml",
                                                                   (LPCTSTR) nullptr, this, &m_PaintManager);
        if (item == nullptr) {
            continue;
        }
        // The record's address is stored twice: on the item for OnAccountSelected and
        // OnRemoveSavedLogin, and on the remove button for OnRemoveAccountEvent, which sees only
        // the button.
        item->SetTag(reinterpret_cast<UINT_PTR>(login));
        combo->Add(item);
        if (auto* name = FindIn(item, L"TxtLoginUserName")) {
            name->SetText(LoginPageRules::AccountLabel(login->UserName).c_str());
        }
        if (auto* remove = FindIn(item, L"btnRemoveAll")) {
            remove->SetTag(reinterpret_cast<UINT_PTR>(login));
            remove->OnEvent += DuiLib::MakeDelegate(this, &MainFrame::OnRemoveAccountEvent);
        }
    }
}

// Copies one record into the login form. With startAutoLogin false the boxes are filled but no
// timer starts, so merely picking an account in the list does not sign in.
void MainFrame::FillForm(const CSavedLogin* login, bool startAutoLogin) {
    if (login == nullptr) {
        return;
    }
    if (DuiLib::CControlUI* username = Find(L"username")) {
        username->SetText(Wide(login->UserName).c_str());
    }
    if (DuiLib::CControlUI* realName = Find(L"logomemname")) {
        realName->SetText(Wide(login->RealName).c_str());
    }
    if (DuiLib::CControlUI* company = Find(L"logcompname")) {
        company->SetText(Wide(login->CompName).c_str());
    }
    // The else branch is needed because the form may still show the logo of the account chosen
    // before.
    if (login->LogoUrl[0] != '\0') {
        ShowCompanyLogo(Wide(login->LogoUrl));
    } else if (DuiLib::CControlUI* logo = Find(L"complogo")) {
        logo->SetBkImage(MainPanelRules::kDefaultLogo);
    }
    auto* remember = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(L"chkremeberpwd");
    DuiLib::CControlUI* password = Find(L"userpwd");
    // Only the value 1 counts as remembered; with any other value the password box is emptied, so
    // no password of an earlier account stays behind.
    const bool remembered = login->RemeberPwd == 1;
    if (remember != nullptr) {
        remember->SetCheck(remembered);
    }
    if (password != nullptr) {
        password->SetText(remembered ? Wide(login->UserPwd).c_str() : L"");
    }
    auto* autoLogin = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(L"chkautologin");
    const bool automatic = login->AutoLogin == 1;
    if (autoLogin != nullptr) {
        autoLogin->SetCheck(automatic);
    }
    if (automatic && startAutoLogin) {
        ::SetTimer(m_hWnd, ProgramTimer::kAutoLogin, kAutoLoginDelayMs, nullptr);
    }
}

// Used when the last saved account has been removed, so that nothing of it stays on the form.
void MainFrame::ClearForm() {
    for (LPCTSTR name : {L"username", L"userpwd", L"logomemname", L"logcompname"}) {
        if (DuiLib::CControlUI* control = Find(name)) {
            control->SetText(L"");
        }
    }
    if (DuiLib::CControlUI* logo = Find(L"complogo")) {
        logo->SetBkImage(MainPanelRules::kDefaultLogo);
    }
    for (LPCTSTR name : {L"chkremeberpwd", L"chkautologin"}) {
        if (auto* box = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(name)) {
            box->SetCheck(false);
        }
    }
}

// Fills the form from the selected item. A missing combo, a selection below zero or a tag that
// matches no current record leaves the form untouched.
void MainFrame::OnAccountSelected() {
    auto* combo = m_PaintManager.FindControl<DuiLib::CComboUI>(L"comboaccount");
    if (combo == nullptr || combo->GetCurSel() < 0) {
        return;
    }
    DuiLib::CControlUI* item = combo->GetItemAt(combo->GetCurSel());
    if (item == nullptr) {
        return;
    }
    // The tag is only a key: the record is looked up again, as removal may have freed it.
    const auto* tagged = reinterpret_cast<const CSavedLogin*>(item->GetTag());
    for (CSavedLogin* login : CSavedLoginList::Instance().GetSavedLogins()) {
        if (login == tagged) {
            FillForm(login, false);
            return;
        }
    }
}

// Receives all events of the remove button, so everything except a button release is passed over.
// Returning true lets the button go on with its own handling of the event.
bool MainFrame::OnRemoveAccountEvent(void* param) {
    KORVANE_DCHECK_UI_THREAD();
    auto* event = static_cast<DuiLib::TEventUI*>(param);
    if (event == nullptr || event->Type != DuiLib::UIEVENT_BUTTONUP || event->pSender == nullptr) {
        return true;
    }
    if (event->pSender->GetName().CompareNoCase(L"btnRemoveAll") == 0) {
        const auto* tagged = reinterpret_cast<const CSavedLogin*>(event->pSender->GetTag());
        for (CSavedLogin* login : CSavedLoginList::Instance().GetSavedLogins()) {
            if (login == tagged) {
                // Posted instead of called directly: the removal destroys the combo item that
                // contains this button, which must not happen while the button is still handling
                // its event. The user id travels rather than the pointer, since the record may be
                // gone when the message arrives.
                PostMessage(ProgramMessage::kRemoveSavedLogin, static_cast<WPARAM>(login->UserID), 0);
                break;
            }
        }
    }
    return true;
}

// Removes an account after confirmation, in the order combo item, database row, in-memory record,
// folder. An unknown id or a declined question changes nothing.
void MainFrame::OnRemoveSavedLogin(WPARAM wParam) {
    KORVANE_DCHECK_UI_THREAD();
    const int userId = static_cast<int>(wParam);
    CSavedLogin* login = CSavedLoginList::Instance().FindSavedLogin(userId);
    if (login == nullptr) {
        return;
    }
    const std::wstring question = L"您要删除【" + Wide(login->UserName) + L"】的所有记录吗";
    if (ShowMessageBox(m_hWnd, kMessageBoxConfirm, question.c_str(), kNoticeCaption) !=
        CMessageBoxEx::kResultOk) {
        return;
    }
    // The box ran a message loop: the account may have gone meanwhile.
    login = CSavedLoginList::Instance().FindSavedLogin(userId);
    if (login == nullptr) {
        return;
    }
    auto* combo = m_PaintManager.FindControl<DuiLib::CComboUI>(L"comboaccount");
    if (combo != nullptr) {
        // Read before RemoveAt, because removing an item can change the selection.
        const int selected = combo->GetCurSel();
        bool removedSelected = false;
        for (int i = 0; i < combo->GetCount(); ++i) {
            DuiLib::CControlUI* item = combo->GetItemAt(i);
            if (item != nullptr && item->GetTag() == reinterpret_cast<UINT_PTR>(login)) {
                removedSelected = i == selected;
                combo->RemoveAt(i);
                break;
            }
        }
        // With item 2 selected, removing item 0 leaves the form alone, while removing item 2 moves
        // the form to another account. A selection below zero means the form was filled without
        // the combo, so it may show the removed account and is refilled as well.
        if (removedSelected || selected < 0) {
            if (combo->GetCount() == 0) {
                ClearForm();
            } else {
                combo->SelectItem(0);
                // Called explicitly to load the newly selected account into the form; it goes
                // through FillForm without starting the automatic sign-in.
                OnAccountSelected();
            }
        }
    }
    CLoginInfoDB::Instance().Delete(userId);
    // Comes after the combo work, which compares item tags with this record's address. From here
    // on login must not be used, so the folder name is built from userId: id 42 gives
    // UserData\42\.
    CSavedLoginList::Instance().RemoveSavedLogin(userId);
    // The id is a number, so the folder name cannot leave UserData.
    DeleteDirectoryTree(DataFolder() + L"UserData\\" + std::to_wstring(userId) + L"\\");
}

// Starts a sign-in from the form, whether by click or by timer. Each early return leaves the form
// showing and m_signInRunning unchanged.
void MainFrame::OnLoginClick() {
    KORVANE_DCHECK_UI_THREAD();
    // A window timer repeats until killed, so it is stopped before any early return; otherwise it
    // would fire again, for instance while the notice about an empty box is open.
    KillTimer(m_hWnd, ProgramTimer::kAutoLogin);
    // A second request while a sign-in runs (Enter, the menu, the timer) must not start another run.
    if (m_signInRunning) {
        return;
    }
    DuiLib::CControlUI* username = Find(L"username");
    DuiLib::CControlUI* password = Find(L"userpwd");
    if (username == nullptr || password == nullptr) {
        return;
    }
    const DuiLib::CDuiString account = username->GetText();
    const DuiLib::CDuiString typed = password->GetText();
    if (account.IsEmpty() || typed.IsEmpty()) {
        ShowMessageBox(m_hWnd, kMessageBoxNotice, L"请输入用户名或密码!", kNoticeCaption);
        // Focus goes to the first box that is empty; when both are, that is the account name.
        FocusEditAtEnd(account.IsEmpty() ? L"username" : L"userpwd");
        return;
    }
    std::string typedUtf8 = Utf8(typed.GetData());
    // Only the digest leaves this function; the typed text stays in the box until the result.
    const std::string digest = Md5HexUpper(typedUtf8.c_str());
    Wipe(typedUtf8);
    // The order is fixed: the former run is stopped before the account is replaced, and the
    // account is set before the new run starts.
    m_loginThread.Stop();
    m_loginThread.SetAccount(Utf8(account.GetData()), digest);
    if (!m_loginThread.Start()) {
        return;
    }
    // Set only after a successful start, because OnLoginResult is what clears it; setting it for a
    // run that never began would block later attempts.
    m_signInRunning = true;
    ShowLoginRunning(true);
}

// Only asks the thread to cancel. The flag and the running view stay as they are until
// OnLoginResult arrives, so a new sign-in cannot begin before the old one has reported.
void MainFrame::OnLoginCancel() {
    KORVANE_DCHECK_UI_THREAD();
    if (m_signInRunning) {
        m_loginThread.Cancel();
    }
}

void MainFrame::OnSignUpClick() {
    KORVANE_DCHECK_UI_THREAD();
    const std::wstring address = std::wstring(kDefaultWebServiceHost) + L"/preregedit.aspx";
    ShellExecuteW(m_hWnd, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void MainFrame::ShowLoginRunning(bool running) {
    if (DuiLib::CControlUI* loginrun = Find(L"loginrun")) {
        loginrun->SetVisible(running);
    }
    if (auto* tab = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"logintab")) {
        tab->SelectItem(running ? kLoginRunningTab : kLoginFormTab);
    }
}

// SetSel with equal start and end selects nothing and places the caret: a text of 4 characters
// gives (4, 4). A control that is not an edit just receives the focus.
void MainFrame::FocusEditAtEnd(LPCTSTR name) {
    DuiLib::CControlUI* control = Find(name);
    if (control == nullptr) {
        return;
    }
    control->SetFocus();
    if (auto* edit = static_cast<DuiLib::CEditUI*>(control->GetInterface(L"Edit"))) {
        const long end = static_cast<long>(edit->GetText().GetLength());
        edit->SetSel(end, end);
    }
}

// Ends the run for success, failure and reconnect alike. Stop comes first, so the flag is cleared
// and a new run allowed only after the thread has been told to end. Away from the login page the
// result goes to OnReconnectResult instead.
void MainFrame::OnLoginResult(WPARAM success, LPARAM errorCode) {
    KORVANE_DCHECK_UI_THREAD();
    m_loginThread.Stop();
    m_signInRunning = false;
    if (!m_onLoginPage) {
        OnReconnectResult(success, errorCode);
        return;
    }
    if (success == 0) {
        // Put back before the message box opens, so the form is already visible behind it.
        ShowLoginRunning(false);
        const LoginPageRules::ResultText result = LoginPageRules::TextForCode(static_cast<int>(errorCode));
        if (result.text != nullptr) {
            ShowMessageBox(m_hWnd, kMessageBoxNotice, result.text, kNoticeCaption);
        }
        if (result.openDownload) {
            // Only a web address goes to the shell; anything else is shown and not opened.
            const std::wstring url = Wide(CSignInRecords::Instance().GetDownloadUrl().c_str());
            if (LoginPageRules::IsWebAddress(url)) {
                ShellExecuteW(m_hWnd, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            }
            // The program ends for such a result even when the address was not opened, so the user
            // cannot go on with this client.
            Exit();
            return;
        }
        FocusEditAtEnd(L"userpwd");
        return;
    }
    // The frame owns this socket. An earlier one is closed before the member is overwritten, as
    // its handle would otherwise be lost.
    if (m_signedInSocket != INVALID_SOCKET) {
        closesocket(m_signedInSocket);
    }
    m_signedInSocket = m_loginThread.TakeSocket();
    // Runs before ContinueSignIn because it still reads the password and the two check boxes from
    // the login form.
    SaveSignedInLogin();
    ContinueSignIn(true);
}

// Stores the account that has just signed in, first in the database and then in the in-memory
// list, using the server's answer together with the state of the form.
void MainFrame::SaveSignedInLogin() {
    KORVANE_DCHECK_UI_THREAD();
    // An answer that named no user leaves nothing to remember.
    if (CSignInRecords::Instance().GetMyUserInfo().memid() == 0) {
        return;
    }
    auto* rememberBox = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(L"chkremeberpwd");
    auto* autoBox = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(L"chkautologin");
    DuiLib::CControlUI* passwordBox = Find(L"userpwd");
    // A check box missing from the page counts as not ticked, so nothing is remembered without a
    // visible choice.
    const bool remember = rememberBox != nullptr && rememberBox->GetCheck();
    const bool autoLogin = autoBox != nullptr && autoBox->GetCheck();
    std::string password = passwordBox != nullptr ? Utf8(passwordBox->GetText().GetData()) : std::string();

    const Msg::UserInfo& user = CSignInRecords::Instance().GetMyUserInfo();
    const Msg::CompanyInfo& company = CSignInRecords::Instance().GetMyCompanyInfo();
    const int userId = user.memid();
    // If the answer carries no user name, the account given to the login thread is used, so the
    // record does not end up without a name.
    const std::string& account = user.username().empty() ? m_loginThread.GetAccount() : user.username();
    const std::string logoUrl = company.has_logourl() ? company.logourl() : std::string();
    // Without the remember tick an empty password is passed, while the account itself is still
    // saved.
    CLoginInfoDB::Instance().Save(userId, account, remember ? password : std::string(), remember, autoLogin,
                                  std::string(), static_cast<int>(company.compid()), company.companyname(),
                                  logoUrl);
    // The in-memory record keeps the typed password for the signed-in web pages, never on disk in clear.
    CSavedLoginList& list = CSavedLoginList::Instance();
    // A false result means there is no record for this id yet, so a new one is built below.
    if (!list.UpdateSavedLogin(userId, account, password, remember, autoLogin, company.companyname(),
                               logoUrl)) {
        auto* login = new CSavedLogin();
        login->UserID = userId;
        CSavedLogin::Copy(login->UserName, account);
        CSavedLogin::Copy(login->UserPwd, password);
        login->RemeberPwd = remember ? 1 : 0;
        login->AutoLogin = autoLogin ? 1 : 0;
        login->CompId = static_cast<int>(company.compid());
        CSavedLogin::Copy(login->CompName, company.companyname());
        CSavedLogin::Copy(login->LogoUrl, logoUrl);
        // The list takes ownership when it accepts the record; when it refuses, the record still
        // belongs to this method and is deleted here.
        if (!list.AddSavedLogin(login)) {
            delete login;
        }
    }
    // Done last, since both the database call and the in-memory record needed the text.
    Wipe(password);
    // Without the remember tick the box is emptied, so the password does not reappear when the
    // login page is shown again.
    if (!remember && passwordBox != nullptr) {
        passwordBox->SetText(L"");
    }
}
