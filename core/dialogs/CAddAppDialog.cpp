/*
 * Checks and stores one shortcut, then hands it back through pointers the caller supplied. The
 * type given at construction decides the captions, whether the place is browsed for or typed, and
 * which rule checks it. The outputs are written only after the store returned a positive id, just
 * before closing with kClosedOk, so a cancelled or refused dialog leaves them untouched.
 */
#include "core/dialogs/CAddAppDialog.h"

#include "core/mainwindow/WorkspaceRules.h"
#include "foundation/CCommonFileDialog.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"

namespace {

// Programs here carry no extension of their own: the filter names the kind and shows every file.
constexpr const wchar_t* kProgramFilter = L"ExeFile(*.exe)\0*\0";

}  // namespace

// The pointers are kept and written later in Apply, so they must be non-null and outlive the
// window.
CAddAppDialog::CAddAppDialog(int type, std::wstring* name, std::wstring* command, int* id)
    : CSkinnedDialog(L"AddAppDialog", L"add_app.xml"),
      m_type(type),
      m_name(name),
      m_command(command),
      m_id(id) {}

// A control the skin lacks reads as empty text, which then goes through the same checks as an
// empty field.
std::wstring CAddAppDialog::TextOf(const wchar_t* control) {
    DuiLib::CControlUI* c = m_PaintManager.FindControl(control);
    return c != nullptr ? std::wstring(c->GetText().GetData()) : std::wstring();
}

void CAddAppDialog::SetText(const wchar_t* control, const wchar_t* text) {
    if (DuiLib::CControlUI* c = m_PaintManager.FindControl(control)) {
        c->SetText(text);
    }
}

void CAddAppDialog::OnWindowInit() {
    ::SetWindowTextW(m_hWnd, m_type == kProgram ? L"添加应用" : L"添加网址");
    if (m_type == kProgram) {
        if (auto* place = m_PaintManager.FindControl<DuiLib::CEditUI>(L"edtAppPos")) {
            // A program's path is not typed: it reaches the field through Browse.
            place->SetReadOnly(true);
        }
        SetText(L"lbTitle", L"添加应用");
        SetText(L"lbAppName", L"请输入应用名称：");
        SetText(L"lbAppTip", L"请选择应用位置：");
        return;
    }
    if (DuiLib::CControlUI* browse = m_PaintManager.FindControl(L"btnBrowser")) {
        browse->SetVisible(false);
    }
    SetText(L"edtAppPos", L"http://");
    SetText(L"lbTitle", L"添加网址");
    SetText(L"lbAppName", L"请输入网址名称：");
    SetText(L"lbAppTip", L"请输入网址地址：");
}

void CAddAppDialog::Browse() {
    CCommonFileDialog dialog;
    dialog.SetOwner(m_hWnd);
    dialog.SetFilter(kProgramFilter);
    if (dialog.ShowOpen()) {
        SetText(L"edtAppPos", dialog.GetFilePath().c_str());
    }
}

void CAddAppDialog::Apply() {
    const std::wstring name = TextOf(L"edtAppname");
    const std::wstring place = TextOf(L"edtAppPos");
    // An empty refusal means accepted. Otherwise it is the text to show, and the dialog stays open
    // for a correction.
    const std::wstring refusal = m_type == kProgram ? WorkspaceRules::CheckProgram(name, place)
                                                    : WorkspaceRules::CheckWebAddress(name, place);
    if (!refusal.empty()) {
        ShowMessageBox(m_hWnd, 0, refusal.c_str(), kNoticeCaption);
        return;
    }
    // The store is given UTF-8, while the caller gets the wide text as entered.
    std::string nameUtf8 = WideToUtf8String(name);
    std::string placeUtf8 = WideToUtf8String(place);
    const int id = InsertMyApp(nameUtf8, placeUtf8, m_type);
    // A shortcut the store did not keep would vanish at the next start and could not be removed.
    if (id <= 0) {
        ShowMessageBox(m_hWnd, 0, L"添加失败，请稍后再试", kNoticeCaption);
        return;
    }
    *m_name = name;
    *m_command = place;
    *m_id = id;
    Close(kClosedOk);
}

bool CAddAppDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name == L"btnBrowser") {
        Browse();
    } else if (name == L"applybtn") {
        Apply();
    } else if (name == L"cancelbtn") {
        Close(kClosedCancel);
    } else {
        return false;
    }
    return true;
}
