// The application record: every part of the program reaches the main window and the process-wide
// start-up state through it.
#pragma once

#include <windows.h>

#include <atomic>

class MainFrame;
class CKuRefreshThread;

struct CAppContext {
    ULONG_PTR gdiplusToken = 0;
    HINSTANCE instance = nullptr;
    // Set right after construction, before the native window exists; never cleared. Workers must not
    // use it: the object goes when its window is destroyed, before they stop.
    MainFrame* mainWindow = nullptr;
    // The stock auto-refresh thread the main window starts after sign-in (owned here), or null.
    CKuRefreshThread* stockRefreshThread = nullptr;

    // The main window's sign-in flags as the background workers read them: single words written by
    // the UI thread, read without a lock.
    std::atomic<bool> signedIn{false};
    std::atomic<int> ownState{3};  // UserState: 0 online, 1 away, 2 busy, 3 offline
    std::atomic<bool> awayByHand{false};

    static CAppContext& Instance();
};

// The client version the sign-in request and the main panel show.
constexpr const wchar_t* kClientVersion = L"5.5.3.001";
