// The program's entry: brings the process up in a fixed order, creates the main window, runs the
// message loop and takes the process down again in a fixed order.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include "foundation/ProgramMessages.h"

class CAppEntry {
public:
    static constexpr const wchar_t* kComFailureText = L"COM组件注册失败，应用程序无法完成初始化操作！";
    static constexpr const wchar_t* kMainWindowName = L"RA2015";
    static constexpr const wchar_t* kMainWindowClass = L"ZEGuiMainFrame";
    static constexpr DWORD kMainWindowStyle = 0x10CF0000;    // WS_VISIBLE | WS_OVERLAPPEDWINDOW
    static constexpr DWORD kMainWindowExStyle = 0x00060000;  // WS_EX_APPWINDOW | WS_EX_STATICEDGE
    static constexpr int kCreateWidth = 600;
    static constexpr int kCreateHeight = 800;
    static constexpr const wchar_t* kSignedOutTip = L"ZIzEDE - 未登录";

    // Tests watch every start-up and shutdown call by name and can make one fail; the program runs
    // without hooks.
    struct Hooks {
        std::function<void(const char* call)> onCall;
        std::function<bool(const char* call)> fails;
    };
    static void SetHooks(Hooks hooks);

    // Whether start-up registers the image-object server; on when the program folder ships it.
    static void SetRegisterImageObject(bool registerIt);

    // The emoticon table's file: in the program folder, so a start from another folder keeps it.
    static std::wstring FaceConfigPath();

    static int Run(HINSTANCE instance);

    // From any thread (a signal watcher, the end of the session): closes the program the way its
    // exit does: the placement is saved and the main window closed, which ends the message loop and
    // runs the shutdown. A request before the main window exists takes effect once it does.
    static void RequestExit();
};

// Returns 0 always; the command line and show command are not used.
int wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, wchar_t* lpCmdLine, int nShowCmd);
