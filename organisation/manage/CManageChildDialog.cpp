/*
 * Creates, shows and dresses the centre's small modal windows. RunModal makes the window, joins it
 * to the opener's skin broadcasts and blocks until it closes. InitWindow runs while the window is
 * being created: it applies the look and the caption, then lets the derived dialog set up its own
 * controls in OnInit. The remaining overrides mostly pass on to helpers shared with other dialogs.
 */
#include "organisation/manage/CManageChildDialog.h"

#include <cwctype>

#include "foundation/CMessageBoxEx.h"
#include "organisation/manage/CDepartSelectList.h"

namespace {
constexpr DWORD kDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
const wchar_t kDialogBackground[] = L"file='dlgbk0.png' corner='200,100,6,6'";
}  // namespace

CManageChildDialog::CManageChildDialog(const std::wstring& background, DWORD colour, const wchar_t* skinFile)
    : m_background(background), m_colour(colour), m_skinFile(skinFile) {}

CManageChildDialog::~CManageChildDialog() = default;

UINT CManageChildDialog::RunModal(CManageChildDialog* dialog, HWND owner, const wchar_t* title,
                                  ObserverImpl<int, SkinChangedParam>& observer) {
    if (dialog == nullptr)
        return 0;
    if (dialog->Create(owner, title, kDialogStyle, 0, 0, 0, 0, 0) == nullptr)
        return 0;
    // Broadcasts are posted to the handle GetNotifyWnd returns, and that is set only once Create
    // has succeeded.
    observer.AddReceiver(dialog);
    dialog->CenterWindow();
    // The dialog deletes itself when its window goes, so nothing may touch the pointer after this
    // call; only the result is handed on.
    return dialog->ShowModal();
}

void CManageChildDialog::LookOf(DuiLib::CPaintManagerUI& manager, std::wstring* background, DWORD* colour) {
    DuiLib::CControlUI* bg = manager.FindControl(L"bg");
    *background =
        bg != nullptr && bg->GetBkImage() != nullptr && *bg->GetBkImage() != L'\0' ? L"bg0.png" : L"";
    *colour = bg != nullptr ? bg->GetBkColor() : 0;
}

LPCTSTR CManageChildDialog::GetWindowClassName() const {
    return L"AddDepartDialog";
}

void CManageChildDialog::OnFinalMessage(HWND hWnd) {
    DialogFinalMessage(hWnd, this);
}

DuiLib::CDuiString CManageChildDialog::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CManageChildDialog::GetSkinFile() {
    return m_skinFile;
}

DuiLib::CControlUI* CManageChildDialog::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass != nullptr && DuiLib::CDuiString(pstrClass).CompareNoCase(L"DepartSelectList") == 0)
        return new CDepartSelectList(&m_PaintManager);
    return nullptr;
}

LRESULT CManageChildDialog::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

LRESULT CManageChildDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DialogHandleMessage(uMsg, wParam, lParam);
}

int CManageChildDialog::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

void CManageChildDialog::InitWindow() {
    InitShadow();
    if (DuiLib::CControlUI* bg = Find(L"bg")) {
        bg->SetBkImage(kDialogBackground);
        bg->SetBkColor(m_colour);
    }
    // The caption shows the title the opener gave the window.
    wchar_t title[64] = {};
    // The buffer holds 63 characters and the terminator, so a longer title is cut; an empty title
    // leaves the skin's own caption.
    if (::GetWindowTextW(m_hWnd, title, 64) > 0)
        if (DuiLib::CControlUI* caption = Find(L"dlg_title"))
            caption->SetText(title);
    // Last, so that a derived dialog finds the background and caption in place and can still
    // change them.
    OnInit();
}

void CManageChildDialog::Tell(const std::wstring& text) {
    ShowMessageBox(m_hWnd, 0, text.c_str(), L"提示");
}

void CManageChildDialog::ShowBusy(bool busy) {
    if (DuiLib::CControlUI* loading = Find(L"verLoading"))
        loading->SetVisible(busy);
}

// A missing control reads as empty text, so callers can't tell it from an empty field.
std::wstring CManageChildDialog::TextOf(const wchar_t* name) {
    DuiLib::CControlUI* control = Find(name);
    return control != nullptr ? std::wstring(control->GetText().GetData()) : std::wstring();
}
