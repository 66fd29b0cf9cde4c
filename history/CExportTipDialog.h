// The export of one conversation's history: a small modal dialog with a progress bar, and at the same
// time the worker thread that writes the file. The worker never touches a control: it posts each
// change to the dialog's window, so a UI thread waiting for it can never block it.
#pragma once

#include <atomic>
#include <string>

#include "foundation/CThread.h"
#include "foundation/CWndShadowEx.h"

class CExportTipDialog : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam>, public CThread {
public:
    static constexpr const wchar_t* kDoneText = L"导出对话记录完成";
    static constexpr const wchar_t* kFailedText = L"导出对话失败!";
    static constexpr const wchar_t* kCancelQuestion = L"正在导出对话记录，您确定要取消";
    // The worker's steps, posted as wParam of the export message.
    enum Step { kStepProgress = 0, kStepDone = 1, kStepFinished = 2, kStepFailed = 3 };

    CExportTipDialog();
    ~CExportTipDialog() override;

    // Before the window is made.
    void SetTarget(int peerId, int kind, const std::wstring& path);
    // Makes the dialog owned by `owner`, starts the worker and runs the dialog modally; the dialog is
    // gone when this returns.
    static void Run(HWND owner, int peerId, int kind, const std::wstring& path);

    // Asks the worker to stop after the piece it is writing and waits for it.
    void StopExport();
    bool IsFinished() const { return m_finished.load(); }

    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }

    unsigned Run() override;

protected:
    LPCTSTR GetWindowClassName() const override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    void Post(Step step, int value);
    void OnStep(Step step, int value);
    // The question of the close and cancel buttons; true when the user confirmed and it closed.
    void AskAndClose();
    void StopAndClose();

    DuiLib::CControlUI* m_okBtn = nullptr;
    DuiLib::CControlUI* m_cancelBtn = nullptr;
    DuiLib::CControlUI* m_tip = nullptr;
    DuiLib::CControlUI* m_openPosBtn = nullptr;
    DuiLib::CProgressUI* m_progress = nullptr;
    int m_peerId = 0;
    int m_kind = 0;
    std::wstring m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<HWND> m_window{nullptr};
    bool m_started = false;
};
