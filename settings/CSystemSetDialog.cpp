/*
 * Runs the single settings window, whose pages edit the shared CClientConfig. Show creates the
 * window or brings back the open one; OnWindowInit then fills the controls from the configuration,
 * silently, so that filling does not look like user input. Notify keeps tabs, dependent controls
 * and hot key boxes in step while the user works. Apply carries the controls back: into the
 * configuration, to the parts of the program that use the values, and into the record store under
 * the user's id. Starting with the session is the exception, as its box acts as soon as it
 * changes.
 */
#include "settings/CSystemSetDialog.h"

#include <new>
#include <vector>

#include "core/config/CClientConfig.h"
#include "core/session/CSessionData.h"
#include "core/wire/CParserApp.h"
#include "core/workers/CSystemFreeListen.h"
#include "duilib/UIList.h"
#include "foundation/CCommonFileDialog.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/FileHelper.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"
#include "foundation/Shortcut.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"
#include "win32/registry.h"
#include "win32/ui_thread.h"

namespace {

// The position is the page number: Show takes the same numbers, and OnSelectChanged maps each name
// to the same index of the "setswitch" tab. A new order here has to be made there too.
constexpr const wchar_t* kPageOptions[] = {L"optnormal", L"optmyinfo", L"optnotify", L"optmail"};
constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kRunValue = L"ZE";
constexpr const wchar_t* kProgramFile = L"Korvane.exe";
// The 64-bit flag makes a 32-bit process open the real Run key instead of the redirected 32-bit
// one. Full access to a machine-wide key normally needs administrator rights.
constexpr REGSAM kRunKeyAccess = KEY_ALL_ACCESS | KEY_WOW64_64KEY;

// The eight notification boxes in switch order, with the configuration field each shows.
struct TipBox {
    const wchar_t* name;
    // A pointer to member lets one loop read or write every switch, so a box needs no code of its
    // own.
    bool CClientConfig::*value;
};
// The order matters beyond the screen: ApplyNotifications passes the values by position to
// UpdateSysSetTip, so moving a row would store a switch under another one's meaning.
constexpr TipBox kTipBoxes[] = {
    {L"chklogintip", &CClientConfig::loginTip},
    {L"chknotifytip", &CClientConfig::bulletinTip},
    {L"chkofflinefiletip", &CClientConfig::offlineFileTip},
    {L"chkxunjiatip", &CClientConfig::inquiryTip},
    {L"chkbaojiatip", &CClientConfig::quotationTip},
    {L"chkplayaudio", &CClientConfig::sound},
    {L"chkRvttip", &CClientConfig::qqPurchaseTip},
    {L"chkClicktip", &CClientConfig::visitorClickTip},
};

// The skin's page containers and the custom class each is built from.
struct PageSkin {
    const wchar_t* className;
    const wchar_t* skinFile;
};
constexpr PageSkin kPageSkins[] = {
    {L"SystemSetNormal", L"SysSetNormal.xml"},
    {L"SystemSetMyInfo", L"SysSetMyInfo.xml"},
    {L"SysSetTipAudio", L"SysSetTipAudio.xml"},
    {L"SysSetMail", L"SysSetMail.xml"},
};

int MyId() {
    return CSessionData::Instance().GetMyUserInfo().memid();
}

// The registry holds the one open window; an empty slot means that none is open.
CSingleWindow<CSystemSetDialog>& Slot() {
    return CWindowRegistry::Instance().systemSetDialog;
}

}  // namespace

// Each row joins a check box, its edit box and the registration id. Filling, notifications and
// Apply all walk this table, while ConfiguredHotKey and StoreHotKey choose the configuration
// fields by the id.
const CSystemSetDialog::HotKeyBox CSystemSetDialog::kHotKeyBoxes[3] = {
    {L"chkhidewnd", L"editwnd", HotKeyRegistration::kShowMainId},
    {L"chkgetmsg", L"editgetmsg", HotKeyRegistration::kNextMessageId},
    {L"chkscreen", L"editscreen", HotKeyRegistration::kScreenCaptureId},
};

// The main window is kept because ApplyGeneral registers the hot keys on it rather than on this
// dialog.
CSystemSetDialog::CSystemSetDialog(const std::wstring& background, DWORD colour, HWND mainWindow)
    : CSkinnedDialog(L"SystemSetDialog", L"systemset.xml"),
      m_background(background),
      m_colour(colour),
      m_mainWindow(mainWindow) {}

// Background, colour, main window and observer count only when the window is created; a window
// that is already open keeps what it was given and just changes page. A page outside 0 to 3 opens
// the first one, so 7 becomes 0.
CSystemSetDialog* CSystemSetDialog::Show(int page, HWND mainWindow,
                                         ObserverImpl<int, SkinChangedParam>& observer,
                                         const std::wstring& background, DWORD colour) {
    // The slot and the configuration are used without a lock, so all callers have to be on the UI
    // thread.
    KORVANE_DCHECK_UI_THREAD();
    CSystemSetDialog* dialog = Slot().Get();
    if (dialog == nullptr) {
        dialog = new (std::nothrow) CSystemSetDialog(background, colour, mainWindow);
        if (dialog == nullptr)
            return nullptr;
        // Created without WS_VISIBLE so that it can be centred before ShowAndActivate makes it
        // appear.
        if (dialog->Create(nullptr, kTitle, kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr)
            return nullptr;  // the window has ended itself
        // Filled only after Create has succeeded, so a failed attempt leaves the slot empty and
        // the next call tries again.
        Slot().Set(dialog);
        observer.AddReceiver(dialog);
        dialog->CenterWindow();
    }
    dialog->ShowAndActivate();
    dialog->SelectPage(page >= 0 && page <= 3 ? page : 0);
    return dialog;
}

CSystemSetDialog* CSystemSetDialog::Current() {
    return Slot().Get();
}

void CSystemSetDialog::OnGone() {
    // The comparison keeps a window that is going away from clearing a slot that holds a different
    // one.
    if (Slot().Get() == this)
        Slot().Clear();
}

void CSystemSetDialog::SelectPage(int page) {
    // Any number outside 0 to 2 means the mail page here; Show has already turned invalid pages
    // into 0. Selecting the option raises a notification, and OnSelectChanged then switches the
    // tab.
    const wchar_t* name = kPageOptions[page >= 0 && page <= 2 ? page : 3];
    if (auto* option = Find<DuiLib::COptionUI>(name))
        option->Selected(true);
}

// Does nothing when the page is already in front or the skin lacks the tab control.
void CSystemSetDialog::SelectTab(const wchar_t* tabs, int index) {
    auto* layout = Find<DuiLib::CTabLayoutUI>(tabs);
    if (layout != nullptr && layout->GetCurSel() != index)
        layout->SelectItem(index);
}

// The dialog passes itself as the builder's callback, so custom classes inside a page's skin come
// back to CreateControl, and the new controls use this window's paint manager.
DuiLib::CControlUI* CSystemSetDialog::BuildPage(LPCTSTR skinFile) {
    DuiLib::CDialogBuilder builder;
    return builder.Create(skinFile, (LPCTSTR) nullptr, this, &m_PaintManager);
}

// Called by the skin builder for class names it does not know. The comparison ignores case, and a
// null or unlisted name gives null.
DuiLib::CControlUI* CSystemSetDialog::CreateControl(LPCTSTR pstrClass) {
    for (const PageSkin& page : kPageSkins) {
        if (pstrClass != nullptr && ::wcscasecmp(pstrClass, page.className) == 0)
            return BuildPage(page.skinFile);
    }
    return nullptr;
}

// ---- small control helpers ----

bool CSystemSetDialog::Checked(const wchar_t* name) const {
    // A box missing from the skin reads as not ticked.
    auto* box = Find<DuiLib::CCheckBoxUI>(name);
    return box != nullptr && box->GetCheck();
}

// The false argument suppresses the selection notice, so filling a page or putting a box back does
// not run handlers such as OnAutoRunChanged.
void CSystemSetDialog::SetChecked(const wchar_t* name, bool on) {
    if (auto* box = Find<DuiLib::CCheckBoxUI>(name))
        box->SetCheck(on, false);
}

bool CSystemSetDialog::Selected(const wchar_t* name) const {
    auto* option = Find<DuiLib::COptionUI>(name);
    return option != nullptr && option->IsSelected();
}

// Silent like SetChecked, which is why the fill methods set the enabled state of dependent
// controls themselves.
void CSystemSetDialog::Select(const wchar_t* name) {
    if (auto* option = Find<DuiLib::COptionUI>(name))
        option->Selected(true, false);
}

void CSystemSetDialog::Enable(const wchar_t* name, bool on) {
    if (DuiLib::CControlUI* control = Control(name))
        control->SetEnabled(on);
}

// An empty result can mean either a missing control or an empty one; a caller that has to tell
// them apart checks Control first, as Apply does.
std::wstring CSystemSetDialog::TextOf(const wchar_t* name) const {
    DuiLib::CControlUI* control = Control(name);
    return control != nullptr ? std::wstring(control->GetText().GetData()) : std::wstring();
}

std::string CSystemSetDialog::Utf8TextOf(const wchar_t* name) const {
    std::string text;
    WideToUtf8(TextOf(name).c_str(), text);
    return text;
}

// When has is false the control keeps its text, so an absent value is not shown as an empty one.
void CSystemSetDialog::SetUtf8Text(const wchar_t* name, bool has, const std::string& text) {
    DuiLib::CControlUI* control = Control(name);
    if (control != nullptr && has)
        control->SetText(Utf8ToWideString(text).c_str());
}

// ---- filling the pages ----

void CSystemSetDialog::OnWindowInit() {
    // Runs again when the lists have loaded, so each step must be repeatable; a second run
    // replaces what the controls show with the configured values. A page is filled only if its
    // container exists in the skin.
    if (DuiLib::CControlUI* bg = Control(L"bg"))
        bg->SetBkColor(m_colour);
    if (Control(L"sysSetNormal") != nullptr)
        FillGeneral();
    if (Control(L"sysSetMyInfo") != nullptr)
        FillMyInfo();
    if (Control(L"sysSetAudio") != nullptr)
        FillNotifications();
    if (Control(L"sysSetMail") != nullptr)
        FillMail();
}

void CSystemSetDialog::FillGeneral() {
    const CClientConfig& config = CClientConfig::Instance();
    SetChecked(L"chkautorun", config.autoStart);
    auto* minutes = Find<DuiLib::CComboUI>(L"cmbtime");
    // Zero minutes means the idle switch is off; the list is then disabled and its selection left
    // as it is.
    const bool idleOn = config.idleMinutes > 0;
    SetChecked(L"chkenableleave", idleOn);
    if (minutes != nullptr) {
        minutes->SetEnabled(idleOn);
        if (idleOn) {
            std::vector<std::wstring> items;
            for (int i = 0; i < minutes->GetCount(); ++i) {
                DuiLib::CControlUI* item = minutes->GetItemAt(i);
                // A null item still adds an empty string, so positions in the vector match those
                // in the list and the index found can be selected directly.
                items.push_back(item != nullptr ? item->GetText().GetData() : L"");
            }
            minutes->SelectItem(SystemSetRules::IdleItemFor(config.idleMinutes, items));
        }
    }
    Select(config.closeHides ? L"optExitHide" : L"optExitClose");
    for (const HotKeyBox& box : kHotKeyBoxes) {
        const HotKeyValue value = ConfiguredHotKey(box.id);
        SetChecked(box.check, value.enabled);
        if (DuiLib::CControlUI* edit = Control(box.edit)) {
            edit->SetText(value.text.c_str());
            // An edit box can be used only while its check box is ticked; OnSelectChanged keeps to
            // the same rule later.
            edit->SetEnabled(value.enabled);
        }
    }
}

void CSystemSetDialog::FillNotifications() {
    const CClientConfig& config = CClientConfig::Instance();
    for (const TipBox& box : kTipBoxes)
        SetChecked(box.name, config.*box.value);
}

void CSystemSetDialog::FillMail() {
    const CClientConfig& config = CClientConfig::Instance();
    Select(config.localMail ? L"optRunLocal" : L"optRunWeb");
    // Both stored texts are shown whichever mode is on, but only the control of the active mode is
    // enabled.
    Enable(L"btnLocalEmailSet", config.localMail);
    Enable(L"editwebmailset", !config.localMail);
    if (DuiLib::CControlUI* path = Control(L"editmailset"))
        path->SetText(config.localMailProgram.c_str());
    if (DuiLib::CControlUI* page = Control(L"editwebmailset"))
        page->SetText(config.webMailPage.c_str());
}

// ---- notifications of the controls ----

void CSystemSetDialog::Notify(DuiLib::TNotifyUI& msg) {
    // Selection changes end here whether or not a handler matches. Of the rest, only key and focus
    // events of the hot key boxes are taken, and everything else goes to the base class.
    DuiLib::CControlUI* sender = msg.pSender;
    if (sender != nullptr && msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
        OnSelectChanged(sender);
        return;
    }
    // One m_hotKeyEditor serves all three boxes, so it also has to hear when a box loses the
    // focus.
    if (sender != nullptr && IsHotKeyBox(sender)) {
        if (msg.sType == DUI_MSGTYPE_KEYDOWN) {
            OnHotKeyKeyDown(sender, static_cast<UINT>(msg.wParam));
            return;
        }
        if (msg.sType == DUI_MSGTYPE_KEYUP) {
            OnHotKeyKeyUp(sender);
            return;
        }
        if (msg.sType == DUI_MSGTYPE_KILLFOCUS) {
            m_hotKeyEditor.OnKillFocus();
            return;
        }
    }
    CSkinnedDialog::Notify(msg);
}

// Page options, mail modes and simple check boxes are found by name in the table; the hot key
// check boxes are looked up afterwards in kHotKeyBoxes. A name found in neither is ignored.
void CSystemSetDialog::OnSelectChanged(DuiLib::CControlUI* sender) {
    using D = CSystemSetDialog;
    static const NamedRow<void(D&)> kRows[] = {
        {L"optnormal", [](D& d) { d.SelectTab(L"setswitch", 0); }},
        {L"optmyinfo", [](D& d) { d.SelectTab(L"setswitch", 1); }},
        {L"optnotify", [](D& d) { d.SelectTab(L"setswitch", 2); }},
        {L"optmail", [](D& d) { d.SelectTab(L"setswitch", 3); }},
        {L"normalinfo", [](D& d) { d.SelectTab(L"switchinfo", 0); }},
        {L"seftinfo", [](D& d) { d.SelectTab(L"switchinfo", 1); }},
        {L"chkautorun", [](D& d) { d.OnAutoRunChanged(); }},
        {L"chkenableleave", [](D& d) { d.Enable(L"cmbtime", d.Checked(L"chkenableleave")); }},
        {L"optRunLocal",
         [](D& d) {
             d.Enable(L"btnLocalEmailSet", true);
             d.Enable(L"editwebmailset", false);
         }},
        {L"optRunWeb",
         [](D& d) {
             d.Enable(L"btnLocalEmailSet", false);
             d.Enable(L"editwebmailset", true);
         }},
    };
    const DuiLib::CDuiString name = sender->GetName();
    // A page option fires only when it becomes selected; the check boxes fire both ways.
    auto* option = static_cast<DuiLib::COptionUI*>(sender->GetInterface(L"Option"));
    const bool pageOption = name == L"optnormal" || name == L"optmyinfo" || name == L"optnotify" ||
                            name == L"optmail" || name == L"normalinfo" || name == L"seftinfo" ||
                            name == L"optRunLocal" || name == L"optRunWeb";
    // Moving from optnormal to optmyinfo can report both options. Without this test the notice for
    // optnormal, now unselected, could switch the tab back to 0.
    if (pageOption && option != nullptr && !option->IsSelected())
        return;
    if (auto* handle = NamedRow<void(D&)>::Find(kRows, name.GetData())) {
        handle(*this);
        return;
    }
    for (const HotKeyBox& box : kHotKeyBoxes) {
        if (name == box.check) {
            const bool on = Checked(box.check);
            // The edit box is enabled before it gets the focus, so the user can press the new key
            // combination right after ticking.
            Enable(box.edit, on);
            if (on) {
                if (DuiLib::CControlUI* edit = Control(box.edit))
                    edit->SetFocus();
            }
            return;
        }
    }
}

// Starting with the session follows the box at once; a failure is said, and the box goes back so it
// shows what the desktop will do.
void CSystemSetDialog::OnAutoRunChanged() {
    CClientConfig& config = CClientConfig::Instance();
    const bool wanted = Checked(L"chkautorun");
    // Nothing to do when the box already agrees with the configuration; the shortcut and the
    // registry are left alone.
    if (wanted == config.autoStart)
        return;
    if (!SetAutoStart(wanted)) {
        // The configuration still holds the old value at this point, because it changes only after
        // success.
        SetChecked(L"chkautorun", config.autoStart);
        ShowMessageBox(m_hWnd, 0, kAutoStartFailedText, SystemSetRules::kNoticeCaption);
        return;
    }
    // Changes the value in memory only; ApplyGeneral writes it to the record store with the other
    // general settings.
    config.autoStart = wanted;
}

// Sets or clears the start entry in two places, a shortcut and the machine's Run key. The return
// value speaks for the shortcut alone; the registry part is carried out only if the key can be
// opened.
bool CSystemSetDialog::SetAutoStart(bool on) {
    const bool entry = SetAutoStartShortcut(on);
    HKEY run = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, kRunKeyAccess, &run) == ERROR_SUCCESS) {
        if (on) {
            // REG_SZ data is measured in bytes and includes the closing null, hence the size plus
            // one below: a path of 20 characters is written as 21.
            const std::wstring path = GetModuleDir() + kProgramFile;
            ::RegSetValueExW(run, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        } else {
            ::RegDeleteValueW(run, kRunValue);
        }
        ::RegCloseKey(run);
    }
    return entry;
}

// Close and cancel both just close the window: edits not yet applied are dropped, while applied
// ones stay. False tells the caller that the name was not handled here.
bool CSystemSetDialog::OnClick(const DuiLib::CDuiString& name) {
    using D = CSystemSetDialog;
    static const NamedRow<void(D&)> kRows[] = {
        {L"closebtn", [](D& d) { d.Close(kClosedOk); }},
        {L"cancelbtn", [](D& d) { d.Close(kClosedOk); }},
        {L"minbtn", [](D& d) { d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {L"maxbtn", [](D& d) { d.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {L"restorebtn", [](D& d) { d.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {L"applybtn", [](D& d) { d.Apply(); }},
        // A refused Apply keeps the window and what was typed, so nothing is lost without a word.
        {L"okbtn",
         [](D& d) {
             if (d.Apply())
                 d.Close(kClosedOk);
         }},
        {L"setheadbtn", [](D& d) { d.ChangeOwnPicture(); }},
        {L"btnmdypwd", [](D& d) { d.ChangeOwnPassword(); }},
        // The desktop has no mail control panel to open: the button picks the mail program instead.
        {L"btnLocalEmailSet", [](D& d) { d.ChooseMailProgram(); }},
    };
    if (auto* handle = NamedRow<void(D&)>::Find(kRows, name.GetData())) {
        handle(*this);
        return true;
    }
    return false;
}

// Puts the chosen path into the text box only; ApplyMail takes it into the configuration when the
// local mode is selected. Cancelling the chooser keeps the old text.
void CSystemSetDialog::ChooseMailProgram() {
    CCommonFileDialog chooser;
    chooser.SetOwner(m_hWnd);
    if (!chooser.ShowOpen())
        return;
    if (DuiLib::CControlUI* path = Control(L"editmailset"))
        path->SetText(chooser.GetFilePath().c_str());
}

LRESULT CSystemSetDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Left FALSE for every message, including those acted on below, so none is marked as consumed
    // here.
    bHandled = FALSE;
    switch (uMsg) {
        case ProgramMessage::kHttpDownloadDone:
            OnOwnPictureDownloaded(lParam);
            break;
        case ProgramMessage::kShowPicturePage:
            ChangeOwnPicture();
            break;
        case ProgramMessage::kShowPasswordPage:
            ChangeOwnPassword();
            break;
        case ProgramMessage::kListsLoaded:
            // Opened before the sign-in loaded the user's settings: the pages show them now.
            OnWindowInit();
            break;
        case ProgramMessage::kMemberPasswordModified:
            OnPasswordChanged(wParam);
            break;
        default:
            break;
    }
    return 0;
}

// ---- hot keys ----

bool CSystemSetDialog::IsHotKeyBox(const DuiLib::CControlUI* sender) const {
    const DuiLib::CDuiString name = sender->GetName();
    for (const HotKeyBox& box : kHotKeyBoxes) {
        if (name == box.edit)
            return true;
    }
    return false;
}

// The editor works out the new text from the present text and the key. The box is touched only if
// the text differs, and the caret then goes to the end because setting the text can move it.
void CSystemSetDialog::OnHotKeyKeyDown(DuiLib::CControlUI* box, UINT key) {
    const std::wstring current = box->GetText().GetData();
    const std::wstring next = m_hotKeyEditor.OnKeyDown(current, key);
    if (next != current) {
        box->SetText(next.c_str());
        if (auto* edit = static_cast<DuiLib::CEditUI*>(box->GetInterface(L"Edit")))
            edit->SetSel(static_cast<long>(next.size()), static_cast<long>(next.size()));
    }
}

// Releasing a key can change the text as well, so it takes the same path as pressing one.
void CSystemSetDialog::OnHotKeyKeyUp(DuiLib::CControlUI* box) {
    const std::wstring current = box->GetText().GetData();
    const std::wstring next = m_hotKeyEditor.OnKeyUp(current);
    if (next != current) {
        box->SetText(next.c_str());
        if (auto* edit = static_cast<DuiLib::CEditUI*>(box->GetInterface(L"Edit")))
            edit->SetSel(static_cast<long>(next.size()), static_cast<long>(next.size()));
    }
}

// Turns the configuration's integer switch into a bool, with any nonzero value meaning on. The
// default branch serves the screen capture key, so a new id needs its own case here and in
// StoreHotKey.
HotKeyValue CSystemSetDialog::ConfiguredHotKey(int id) {
    const CClientConfig& c = CClientConfig::Instance();
    switch (id) {
        case HotKeyRegistration::kShowMainId:
            return {c.showMainHotKeyOn != 0, c.showMainHotKey};
        case HotKeyRegistration::kNextMessageId:
            return {c.nextMessageHotKeyOn != 0, c.nextMessageHotKey};
        default:
            return {c.captureHotKeyOn != 0, c.captureHotKey};
    }
}

// Counterpart of ConfiguredHotKey with the same choice of fields; it writes the switch back as 1
// or 0.
void CSystemSetDialog::StoreHotKey(int id, const HotKeyValue& value) {
    CClientConfig& c = CClientConfig::Instance();
    switch (id) {
        case HotKeyRegistration::kShowMainId:
            c.showMainHotKeyOn = value.enabled ? 1 : 0;
            c.showMainHotKey = value.text;
            break;
        case HotKeyRegistration::kNextMessageId:
            c.nextMessageHotKeyOn = value.enabled ? 1 : 0;
            c.nextMessageHotKey = value.text;
            break;
        default:
            c.captureHotKeyOn = value.enabled ? 1 : 0;
            c.captureHotKey = value.text;
            break;
    }
}

// ---- Apply ----

bool CSystemSetDialog::Apply() {
    // The name is checked before anything is stored, so a refusal leaves all settings as they
    // were. The test for the control matters: on a skin without that box, TextOf would give an
    // empty text and every Apply would be refused.
    KORVANE_DCHECK_UI_THREAD();
    if (Control(L"editrealname") != nullptr && TextOf(L"editrealname").empty()) {
        ShowMessageBox(m_hWnd, 0, SystemSetRules::kEmptyNameText, SystemSetRules::kNoticeCaption);
        return false;
    }
    ApplyProfile();
    ApplyGeneral();
    ApplyNotifications();
    ApplyMail();
    return true;
}

void CSystemSetDialog::ApplyGeneral() {
    CClientConfig& config = CClientConfig::Instance();
    // The list's text is read only when the box is ticked; otherwise 0 is stored, which
    // FillGeneral shows as off.
    config.idleMinutes = Checked(L"chkenableleave") ? SystemSetRules::IdleMinutesOf(TextOf(L"cmbtime")) : 0;
    config.closeHides = !Selected(L"optExitClose");
    // Hands the new limit to the idle listener now, so it does not wait for a restart.
    CSystemFreeListen::Instance().SetIdleMinutes(config.idleMinutes);
    for (const HotKeyBox& box : kHotKeyBoxes) {
        // The old value has to be read before StoreHotKey overwrites it, because the registration
        // is given both the old and the new key.
        const HotKeyValue previous = ConfiguredHotKey(box.id);
        const HotKeyValue next{Checked(box.check), TextOf(box.edit)};
        // A key that cannot be registered is reported by its text, and the loop goes on to the
        // next one; the user's entry is stored in either case.
        if (!HotKeyRegistration::Apply(m_mainWindow, box.id, previous, next)) {
            const std::wstring text = HotKeyRegistration::FailureText(next.text);
            ShowMessageBox(m_hWnd, 0, text.c_str(), SystemSetRules::kNoticeCaption);
        }
        StoreHotKey(box.id, next);
    }
    // The configuration keeps wide text, while the record store takes UTF-8.
    std::string showMain, nextMessage, capture;
    WideToUtf8(config.showMainHotKey.c_str(), showMain);
    WideToUtf8(config.nextMessageHotKey.c_str(), nextMessage);
    WideToUtf8(config.captureHotKey.c_str(), capture);
    UpdateSysSetNormal(MyId(), config.autoStart ? 1 : 0, config.idleMinutes, config.closeHides ? 1 : 0,
                       config.showMainHotKeyOn, config.captureHotKeyOn, config.nextMessageHotKeyOn, showMain,
                       nextMessage, capture);
}

void CSystemSetDialog::ApplyNotifications() {
    CClientConfig& config = CClientConfig::Instance();
    // One slot for each row of kTipBoxes, in the same order: slot 0 is the chklogintip box and
    // slot 7 is chkClicktip. A ninth row would need a larger array and another argument below.
    int on[8] = {};
    for (size_t i = 0; i < sizeof kTipBoxes / sizeof kTipBoxes[0]; ++i) {
        config.*kTipBoxes[i].value = Checked(kTipBoxes[i].name);
        on[i] = config.*kTipBoxes[i].value ? 1 : 0;
    }
    // Comes after the loop because it reads the switches from the configuration just updated.
    CParserApp::SetTipsFromConfig(config);
    UpdateSysSetTip(MyId(), on[0], on[1], on[2], on[3], on[4], on[5], on[6], on[7]);
}

void CSystemSetDialog::ApplyMail() {
    CClientConfig& config = CClientConfig::Instance();
    config.localMail = Selected(L"optRunLocal");
    // Only the text of the selected mode is taken over. After a switch to web mail the earlier
    // program path stays in the configuration, and both values are written below, so switching
    // back finds it again.
    if (config.localMail)
        config.localMailProgram = TextOf(L"editmailset");
    else
        config.webMailPage = TextOf(L"editwebmailset");
    std::string program, page;
    WideToUtf8(config.localMailProgram.c_str(), program);
    WideToUtf8(config.webMailPage.c_str(), page);
    UpdateSysSetEmail(MyId(), config.localMail ? 1 : 0, program, page);
}
