#include "core/CAppEntry.h"

#include <winsock2.h>

#include <UIlib.h>
#include <com.h>
#include <gdiplus.h>

#include <atomic>
#include <ctime>
#include <new>

#include <browser/PageEngines.h>

#include "chat/CChatWindows.h"
#include "chat/CFaceTable.h"
#include "chat/CTwinklingMsgList.h"
#include "contacts/CChatSearchPopup.h"
#include "contacts/CContactDialogs.h"
#include "contacts/CCommunityDialogs.h"
#include "contacts/CPeoplePicker.h"
#include "contacts/CMainPanelLists.h"
#include "contacts/CPersonCards.h"
#include "core/CAppContext.h"
#include "core/config/CWebServiceHosts.h"
#include "core/mainwindow/CWebBridgeHost.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/IMessageFileUploader.h"
#include "chat/CDrevonUploader.h"
#include "core/workers/CSystemFreeListen.h"
#include "core/workers/CSystemHeartBeat.h"
#include "core/workers/CTimeSync.h"
#include "core/mainwindow/CTrayIcon.h"
#include "core/config/CWindowPlacementFile.h"
#include "core/mainwindow/MainFrame.h"
#include "win32/shared_windows.h"
#include "foundation/CPageOrigin.h"
#include "foundation/CWndShadow.h"
#include "foundation/FileHelper.h"
#include "foundation/FileSystemHelper.h"
#include "foundation/TimeText.h"
#include "office/COfficeWindows.h"
#include "trade/CTradeDesk.h"
#include "trade/CTradeWindows.h"
#include "trade/upload/CStockUpload.h"
#include "settings/CSettingsWindows.h"
#include "history/CHistoryWindows.h"
#include "organisation/manage/CManageWindows.h"
#include "office/CSchduleTipThread.h"
#include "recordstore/RecordStore.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr WORD kWinsockVersion = 2;  // major 2, minor 0

CAppEntry::Hooks& TheHooks() {
    static CAppEntry::Hooks hooks;
    return hooks;
}

#ifdef KORVANE_IMAGE_OBJECT_BUILT
bool g_registerImageObject = true;
#else
// The image-object server is not part of this build yet, so start-up cannot register it.
bool g_registerImageObject = false;
#endif

// Notes the call; false when a test wants it to fail (the call is then not made).
bool Call(const char* name) {
    const CAppEntry::Hooks& hooks = TheHooks();
    if (hooks.onCall) {
        hooks.onCall(name);
    }
    return !(hooks.fails && hooks.fails(name));
}
constexpr const wchar_t* kExitWindowClass = L"KorvaneExitRequest";
std::atomic<HWND> g_exitWindow{nullptr};
std::atomic<bool> g_exitRequested{false};

LRESULT CALLBACK ExitWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != ProgramMessage::kExitRequest) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Found through its window rather than the application record: once the window is destroyed
    // the object is gone, and a second request may come before the message loop ends.
    HWND main = FindWindowW(CAppEntry::kMainWindowClass, CAppEntry::kMainWindowName);
    auto* mainWindow = dynamic_cast<MainFrame*>(DuiLib::CWindowWnd::FromHandle(main));
    if (mainWindow != nullptr) {
        mainWindow->SaveWindowPlacement();
        PostMessageW(main, WM_CLOSE, 0, 0);
    } else {
        PostQuitMessage(0);
    }
    return 0;
}

// A message-only window on the UI thread, so that requests from other threads run there.
HWND CreateExitWindow() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ExitWindowProc;
    wc.lpszClassName = kExitWindowClass;
    RegisterClassExW(&wc);
    HWND hwnd =
        CreateWindowExW(0, kExitWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    g_exitWindow.store(hwnd);
    if (hwnd != nullptr && g_exitRequested.exchange(false)) {
        PostMessageW(hwnd, ProgramMessage::kExitRequest, 0, 0);
    }
    return hwnd;
}

void DestroyExitWindow(HWND hwnd) {
    g_exitWindow.store(nullptr);
    if (hwnd != nullptr) {
        DestroyWindow(hwnd);
    }
}

int64_t SynchronisedClock() {
    return CTimeSync::Instance().GetClock();
}

// The reminders' clock: the synchronised time of this moment, so a minute is not judged by a clock that
// a slow time query has held back.
int64_t SynchronisedClockNow() {
    return CTimeSync::Instance().Now();
}

// The synchronising worker's clock reads 0 while it is not running.
int64_t SynchronisedOrMachineClock() {
    const int64_t synchronised = SynchronisedClock();
    return synchronised != 0 ? synchronised : static_cast<int64_t>(std::time(nullptr));
}

// The workers that run before the main window exists, stopped again when it cannot be made: left
// running, they would outlive the objects they work on when the process ends.
void StopEarlyWorkers() {
    ReleaseRecordDb();
    CTimeSync::Instance().Stop();
    CSystemFreeListen::Instance().StopWorker();
}

void ShowMainWindow(HWND hwnd) {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int workspace = 0;
    if (Call("MainFrame::LoadWindowPlacement")) {
        CAppContext::Instance().mainWindow->LoadWindowPlacement(width, height, x, y, workspace);
    }
    WindowPlacement placement{width, height, x, y, workspace};
    RECT workArea = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    // The stored width includes the workspace panel, which opens again after the lists have loaded.
    const RECT bounds = CWindowPlacementFile::StartBounds(placement, workArea);
    if (Call("SetWindowPos")) {
        SetWindowPos(hwnd, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top, SWP_NOZORDER);
    }
    if (Call("ShowWindow")) {
        ShowWindow(hwnd, SW_SHOW);
    }
}

}  // namespace

void CAppEntry::SetHooks(Hooks hooks) {
    TheHooks() = std::move(hooks);
}

void CAppEntry::SetRegisterImageObject(bool registerIt) {
    g_registerImageObject = registerIt;
}

void CAppEntry::RequestExit() {
    HWND hwnd = g_exitWindow.load();
    if (hwnd == nullptr || !PostMessageW(hwnd, ProgramMessage::kExitRequest, 0, 0)) {
        g_exitRequested.store(true);
    }
}

std::wstring CAppEntry::FaceConfigPath() {
    return GetModuleDir() + L"Face\\FaceConfig.xml";
}

int CAppEntry::Run(HINSTANCE instance) {
    CAppContext& context = CAppContext::Instance();
    context.instance = instance;

    if (!Call("CoInitialize") || FAILED(CoInitialize(nullptr))) {
        return 0;
    }
    if (Call("OleInitialize")) {
        OleInitialize(nullptr);
    }
    if (g_registerImageObject) {
        const std::wstring server = GetModuleDir() + L"Vendrel.dll";
        if (!Call("RegisterComServer") || !RegisterComServer(server.c_str())) {
            MessageBoxW(nullptr, kComFailureText, kNoticeCaption, MB_OK);
            return 0;
        }
    }
    Gdiplus::GdiplusStartupInput gdiplusInput;
    if (!Call("GdiplusStartup") ||
        Gdiplus::GdiplusStartup(&context.gdiplusToken, &gdiplusInput, nullptr) != Gdiplus::Ok) {
        context.gdiplusToken = 0;  // pictures will not load; the windows still work
    }
    HMODULE richEdit = Call("LoadLibraryW") ? LoadLibraryW(L"Riched20.dll") : nullptr;
    if (Call("CWndShadow::Initialize")) {
        CWndShadow::Initialize(instance);
    }
    if (Call("CPaintManagerUI::SetInstance")) {
        DuiLib::CPaintManagerUI::SetInstance(instance);
    }
    if (Call("CPaintManagerUI::SetResourcePath")) {
        const DuiLib::CDuiString skinPath = DuiLib::CPaintManagerUI::GetInstancePath() + L"skin\\";
        DuiLib::CPaintManagerUI::SetResourcePath(skinPath.GetData());
    }
    // The pending-message list is one of the singletons that exist before the entry runs; naming it
    // here keeps it (and its hand-over point for received chat) in the program.
    CTwinklingMsgList::Instance();
    if (Call("CFaceTable::LoadConfig")) {
        CFaceTable::Instance().LoadConfig(FaceConfigPath().c_str());
    }
    WSADATA wsaData;
    if (!Call("WSAStartup") || WSAStartup(kWinsockVersion, &wsaData) != 0) {
        return 0;
    }
    if (Call("CTrayIcon::LoadIcons")) {
        CTrayIcon::Instance().LoadIcons();
    }
    if (Call("InitRecordDb")) {
        InitRecordDb();
    }
    if (Call("CTimeSync::Start")) {
        CTimeSync::Instance().Start();
    }
    // Every "now" of the windows (message times, recent rows) is the server's clock once synchronised.
    SetSyncedClockSource(&SynchronisedOrMachineClock);
    CSystemFreeListen::Instance().SetSender(
        [](int memId, int state) { COperatorApp::Instance().SendMemberStateNotify(memId, state); });
    if (Call("CSystemFreeListen::Start")) {
        CSystemFreeListen::Instance().StartWorker();
    }

    // The main panel's lists come from the subsystems above the core.
    IMainPanelLists::Install(&CMainPanelLists::Instance());
    IChatWindows::Install(&CChatWindows::Instance());
    IChatSearchPopup::Install(&CChatSearchPopup::Instance());
    IOfficeWindows::Install(&COfficeWindows::Instance());
    IPersonCards::Install(&CPersonCards::Instance());
    IContactDialogs::Install(&CContactDialogs::Instance());
    IPeoplePicker::Install(&CPeoplePicker::Instance());
    ICommunityDialogs::Install(&CCommunityDialogs::Instance());
    IMessageFileUploader::Install(&CDrevonUploader::Instance());
    ITradeWindows::Install(&CTradeWindows::Instance());
    IStockUpload::Install(&CStockUpload::Instance());
    ISettingsWindows::Install(&CSettingsWindows::Instance());
    IHistoryWindows::Install(&CHistoryWindows::Instance());
    IManageWindows::Install(&CManageWindows::Instance());
    ITradeDesk::Install(&CTradeDesk::Instance());
    IWebBridgeHost::Install(&CWebBridgeHost::Instance());
    // The pages that may call the program: its own html folder and the configured web-service hosts.
    CWebServiceHosts::SetCurrent(CWebServiceHosts::Load(GetModuleDir() + L"Config/ZIRadode.dll"));
    CPageOrigin::SetTrusted(CWebServiceHosts::Current().Origins(), GetModuleDir() + L"html/");
    if (DuiLib::GetWebPageViewFactory() == nullptr) {
        browser::InstallRecordingEngine();
    }
    MainFrame* mainWindow = Call("MainFrame") ? new (std::nothrow) MainFrame() : nullptr;
    if (mainWindow == nullptr) {
        StopEarlyWorkers();
        return 0;
    }
    context.mainWindow = mainWindow;
    HWND hwnd = nullptr;
    if (Call("CWindowWnd::Create")) {
        hwnd = mainWindow->Create(nullptr, kMainWindowName, kMainWindowStyle, kMainWindowExStyle, 0, 0,
                                  kCreateWidth, kCreateHeight, nullptr);
    }
    if (hwnd != nullptr) {
        // The voice decoder, a process of its own, reports to the main window by WM_COPYDATA.
        win32::ShareWindow(hwnd);
        ShowMainWindow(hwnd);
        if (Call("CTrayIcon::Add")) {
            CTrayIcon::Instance().Add(hwnd, CTrayIcon::kMainIconId, nullptr, 0);
        }
        if (Call("CTrayIcon::SetTip")) {
            CTrayIcon::Instance().SetTip(kSignedOutTip);
        }
    } else if (context.mainWindow != nullptr) {
        // Without its native window the object is never destroyed by the window, so nothing would
        // end the message loop. A window that failed inside its own creation has already ended its
        // object (and cleared the context).
        delete mainWindow;
        context.mainWindow = nullptr;
    }
    COperatorApp& sender = COperatorApp::Instance();
    if (Call("COperatorApp::Start")) {
        sender.SetServerClock(&SynchronisedClock);
        sender.Start();
    }
    CSystemHeartBeat::Instance().SetSender([] { COperatorApp::Instance().SendHeartBeat(); });
    if (Call("CSystemHeartBeat::Start")) {
        CSystemHeartBeat::Instance().StartWorker();
    }
    CSchduleTipThread& schedules = CSchduleTipThread::Instance();
    if (Call("CSchduleTipThread::Start")) {
        schedules.SetClockSource(&SynchronisedClockNow);
        schedules.SetNotifyWindow(hwnd);
        schedules.StartWorker();
    }
    HWND exitWindow = CreateExitWindow();
    if (Call("CPaintManagerUI::MessageLoop")) {
        DuiLib::CPaintManagerUI::MessageLoop();
    }
    DestroyExitWindow(exitWindow);
    // The stock refresh worker queues its requests on the sender, so it ends first.
    CStockUpload::Instance().StopRefreshWorker();
    // The main window's close handling stops the request sender; this makes sure it has ended (a
    // second stop does nothing) before the workers that queue requests on it stop.
    sender.Stop();

    if (Call("CPaintManagerUI::Term")) {
        DuiLib::CPaintManagerUI::Term();
    }
    if (Call("CTrayIcon::Delete")) {
        CTrayIcon::Instance().Delete();
    }
    if (Call("CSystemHeartBeat::Stop")) {
        CSystemHeartBeat::Instance().StopWorker();
    }
    if (Call("CSchduleTipThread::Stop")) {
        schedules.StopWorker();
        schedules.SetNotifyWindow(nullptr);
    }
    // The store's worker ends and whatever writes were still queued go into the database first.
    if (Call("ReleaseRecordDb")) {
        ReleaseRecordDb();
    }
    if (Call("CTimeSync::Stop")) {
        CTimeSync::Instance().Stop();
    }
    if (Call("CSystemFreeListen::Stop")) {
        CSystemFreeListen::Instance().StopWorker();
    }
    // The stock-refresh thread in context.stockRefreshThread is stopped and deleted here once the
    // trade subsystem's CKuRefreshThread exists; until then nothing sets it.
    if (richEdit != nullptr && Call("FreeLibrary")) {
        FreeLibrary(richEdit);
    }
    if (context.gdiplusToken != 0 && Call("GdiplusShutdown")) {
        Gdiplus::GdiplusShutdown(context.gdiplusToken);
        context.gdiplusToken = 0;
    }
    if (Call("OleUninitialize")) {
        OleUninitialize();
    }
    if (Call("CoUninitialize")) {
        CoUninitialize();
    }
    return 0;
}

int wWinMain(HINSTANCE hInstance, HINSTANCE, wchar_t*, int) {
    return CAppEntry::Run(hInstance);
}
