/*
 * Exports a conversation on a worker thread while a modal dialog shows how far it has got. The
 * static Run builds the window, publishes its handle and starts the thread; the thread's Run calls
 * ChatHistoryExport and turns its progress and result into steps. Post sends these as window
 * messages, and HandleCustomMessage hands them to OnStep on the UI thread, which updates the
 * controls. The two threads share three atomics: the stop flag, the finished flag and the window
 * handle. Closing goes through StopExport, which joins the worker before the dialog ends.
 */
#include "history/CExportTipDialog.h"

#include "foundation/CMessageBoxEx.h"
#include "foundation/FileHelper.h"
#include "foundation/ProgramMessages.h"
#include "history/ChatHistoryExport.h"
#include "win32/ui_thread.h"

namespace {

constexpr DWORD kDialogStyle = 0x90cf0000;
constexpr int kFullProgress = 100;

bool IsNamed(const DuiLib::TNotifyUI& msg, const wchar_t* name) {
    return msg.pSender != nullptr && msg.pSender->GetName() == name;
}

// Tolerates null, so a skin that lacks one of the buttons still works.
void Show(DuiLib::CControlUI* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

}  // namespace

CExportTipDialog::CExportTipDialog() : CThread(L"HistoryExport") {}

CExportTipDialog::~CExportTipDialog() {
    // Does nothing when OnFinalMessage has already joined the worker. Otherwise the join must come
    // first, because the worker reads members of this object.
    StopExport();
}

void CExportTipDialog::SetTarget(int peerId, int kind, const std::wstring& path) {
    m_peerId = peerId;
    m_kind = kind;
    m_path = path;
}

void CExportTipDialog::Run(HWND owner, int peerId, int kind, const std::wstring& path) {
    KORVANE_DCHECK_UI_THREAD();
    auto* dialog = new CExportTipDialog();
    dialog->SetTarget(peerId, kind, path);
    // Created without WS_VISIBLE, so that the window can be centred before it appears.
    if (dialog->Create(owner, L"Export", kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr) {
        return;  // the window has ended the dialog
    }
    dialog->CenterWindow();
    // The handle must be stored before the worker starts: Post drops every step while it is null.
    dialog->m_window.store(dialog->GetHWND());
    dialog->m_started = dialog->Start() != 0;
    if (!dialog->m_started) {
        // No worker exists to post the failure, so the step is applied directly; this is already
        // the UI thread.
        dialog->OnStep(kStepFailed, 0);
    }
    dialog->ShowModal();
}

// The flag is set before the join, since the worker would otherwise run the export to its end.
// Clearing m_started makes a second call harmless. Must not be called on the worker, which would
// then wait for itself.
void CExportTipDialog::StopExport() {
    m_stop.store(true);
    if (m_started) {
        Join();
        m_started = false;
    }
}

int CExportTipDialog::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

// Runs on the worker. A complete export posts two steps, done and then finished; a stopped one
// posts finished alone, so the buttons change without the text of success.
unsigned CExportTipDialog::Run() {
    const ChatHistoryExport::Result result = ChatHistoryExport::Run(
        m_kind, m_peerId, m_path, m_stop, [this](int percent) { Post(kStepProgress, percent); });
    switch (result) {
        case ChatHistoryExport::Result::Done:
            Post(kStepDone, 0);
            Post(kStepFinished, 0);
            break;
        case ChatHistoryExport::Result::Stopped:
            Post(kStepFinished, 0);
            break;
        case ChatHistoryExport::Result::Failed:
            Post(kStepFailed, 0);
            break;
    }
    // Set after every outcome, failure included; from then on the close button asks no question.
    m_finished.store(true);
    return 0;
}

void CExportTipDialog::Post(Step step, int value) {
    // Only the last percent of a burst matters; the UI thread reads what is posted, in order.
    if (HWND window = m_window.load()) {
        ::PostMessageW(window, ProgramMessage::kExportStep, static_cast<WPARAM>(step),
                       static_cast<LPARAM>(value));
    }
}

void CExportTipDialog::OnStep(Step step, int value) {
    switch (step) {
        case kStepProgress:
            if (m_progress != nullptr) {
                m_progress->SetValue(value);
            }
            break;
        case kStepDone:
            if (m_progress != nullptr) {
                m_progress->SetValue(kFullProgress);
            }
            if (m_tip != nullptr) {
                m_tip->SetText(kDoneText);
            }
            // The button that opens the folder appears for a complete export only, not for a
            // stopped or failed one.
            Show(m_openPosBtn, true);
            break;
        case kStepFinished:
            Show(m_cancelBtn, false);
            Show(m_okBtn, true);
            break;
        case kStepFailed:
            if (m_progress != nullptr) {
                m_progress->SetValue(kFullProgress);
            }
            if (m_tip != nullptr) {
                m_tip->SetText(kFailedText);
            }
            break;
    }
}

LPCTSTR CExportTipDialog::GetWindowClassName() const {
    return L"AddAppDialog";
}

DuiLib::CDuiString CExportTipDialog::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CExportTipDialog::GetSkinFile() {
    return L"export_progress.xml";
}

void CExportTipDialog::InitWindow() {
    InitShadow();
    m_okBtn = m_PaintManager.FindControl(L"okbtn");
    m_cancelBtn = m_PaintManager.FindControl(L"cancelbtn");
    m_tip = m_PaintManager.FindControl(L"lbTip");
    m_openPosBtn = m_PaintManager.FindControl(L"btnOpenPos");
    m_progress = m_PaintManager.FindControl<DuiLib::CProgressUI>(L"exportProgress");
}

void CExportTipDialog::OnFinalMessage(HWND hWnd) {
    // Every way out waits for the worker, also a window closed from outside (logout, exit).
    m_window.store(nullptr);
    StopExport();
    DialogFinalMessage(hWnd, this);
}

LRESULT CExportTipDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DialogHandleMessage(uMsg, wParam, lParam);
}

LRESULT CExportTipDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == ProgramMessage::kExportStep) {
        // Undoes the packing of Post: wParam carries the step and lParam its value, which is the
        // percentage for kStepProgress and 0 for the others.
        OnStep(static_cast<Step>(wParam), static_cast<int>(lParam));
        bHandled = TRUE;
    }
    return 0;
}

LRESULT CExportTipDialog::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

void CExportTipDialog::AskAndClose() {
    // The worker keeps writing while the question is open; the export is stopped after the user
    // confirms.
    if (ShowMessageBox(m_hWnd, 0, kCancelQuestion, kNoticeCaption) == CMessageBoxEx::kResultOk) {
        StopAndClose();
    }
}

void CExportTipDialog::StopAndClose() {
    StopExport();
    Close(IDOK);
}

void CExportTipDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
        if (DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg")) {
            bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
        }
        return;
    }
    if (msg.sType != DUI_MSGTYPE_CLICK) {
        return;
    }
    if (IsNamed(msg, L"closebtn")) {
        if (IsFinished()) {
            StopAndClose();
        } else {
            AskAndClose();
        }
    } else if (IsNamed(msg, L"cancelbtn")) {
        AskAndClose();
    } else if (IsNamed(msg, L"okbtn")) {
        StopAndClose();
    } else if (IsNamed(msg, L"btnOpenPos")) {
        // The chosen path is split here into its folder and the file name.
        ShowInExplorer(m_hWnd, GetFileFolder(m_path.c_str()), LastComponent(m_path));
    }
}
