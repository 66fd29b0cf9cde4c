// The window table, per-thread message queues, timers and input state, shared by the window, message,
// timer, screen and input sources. One lock guards all of it; window procedures are always called with
// the lock released, so they may call back into any function.
#pragma once

#include <windows.h>

#include "win32/testing.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win32 {
namespace detail {

constexpr size_t kSlotCount = size_t(win32::model::WindowSlot::Count);
constexpr int kDefaultScreenCx = 1920;
constexpr int kDefaultScreenCy = 1080;
constexpr int kDefaultTaskbarCy = 40;
constexpr UINT kDoubleClickTimeMs = 500;
constexpr UINT kHoverTimeMs = 400;
constexpr int kDoubleClickCx = 4;
constexpr int kDoubleClickCy = 4;

struct WindowClass {
    std::wstring name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HICON hIconSm = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCWSTR menuName = nullptr;  // a resource number, or points into menuNameText
    std::wstring menuNameText;
    std::vector<BYTE> extra;
    int windows = 0;
};

struct Window {
    HWND handle = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;       // set for windows in a parent's child list
    HWND owner = nullptr;        // top-level windows only
    std::vector<HWND> children;  // z-order, top first
    RECT rect{};                 // parent client coordinates for children, screen coordinates otherwise
    RECT restoreRect{};          // the normal rectangle while minimized or maximized
    bool maximizedBeforeMinimize = false;
    std::wstring text;
    LONG_PTR userData = 0;
    HINSTANCE hInstance = nullptr;
    LONG_PTR id = 0;
    HMENU menu = nullptr;
    std::vector<BYTE> extra;
    std::map<std::wstring, HANDLE> props;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    bool messageOnly = false;
    bool destroying = false;
    bool hasUpdate = false;
    bool internalPaint = false;
    bool erase = false;
    RECT update{};
    std::array<std::shared_ptr<void>, kSlotCount> slots;
};

struct SentMessage;

struct InputMessage {
    MSG msg;
    std::array<BYTE, 256> keys;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    uint64_t nextDue;
};

struct Queue {
    DWORD threadId = 0;
    bool alive = true;
    std::deque<MSG> posted;
    std::deque<InputMessage> input;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::condition_variable cv;
    // Wakes the thread's wait, which is the presenter's when it waits for this thread.
    void Notify();
};

struct SentMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    bool noReply = false;
    std::shared_ptr<Queue> sender;
};

struct HotKey {
    HWND hwnd;  // NULL: WM_HOTKEY goes to the thread's queue
    DWORD threadId;
    int id;
    UINT modifiers;  // MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN
    UINT vk;
    bool reserved;  // taken by another program
};

struct Model {
    std::mutex lock;
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevels;  // z-order, top first
    std::vector<HWND> messageOnly;
    std::map<std::wstring, std::shared_ptr<WindowClass>> classes;  // by upper-case name
    ATOM nextAtom = 0xC000;
    uintptr_t nextHandle = 0x10020;
    std::map<DWORD, std::shared_ptr<Queue>> queues;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;

    int screenCx = kDefaultScreenCx;
    int screenCy = kDefaultScreenCy;
    int taskbarCy = kDefaultTaskbarCy;
    bool workAreaSet = false;
    RECT workArea{};

    POINT cursor{kDefaultScreenCx / 2, kDefaultScreenCy / 2};
    HCURSOR cursorHandle = nullptr;
    std::array<BYTE, 256> asyncKeys{};
    std::array<BYTE, 256> syncKeys{};
    DWORD lastInputTick = 0;
    UINT doubleClickTimeMs = kDoubleClickTimeMs;  // the desktop's setting once a presenter gives it

    HWND mouseWindow = nullptr;  // the window the last mouse input went to
    TRACKMOUSEEVENT tracking{};
    uint64_t hoverStartTick = 0;
    HWND lastClickWindow = nullptr;
    UINT lastClickButton = 0;
    uint64_t lastClickTick = 0;
    POINT lastClickPt{};

    std::vector<HotKey> hotKeys;
    std::vector<win32::testing::FlashRecord> flashes;
    std::map<std::wstring, UINT> registeredMessages;
    UINT nextRegisteredMessage = 0xC000;
    UINT_PTR nextTimerId = 0x7FF0;
    int nextObserverId = 1;
    std::map<int, std::function<void(win32::model::WindowEvent, HWND)>> observers;
};

// The one model of the process; never destroyed, as other threads may still post while it exits.
Model& M();

const HWND kDesktop = reinterpret_cast<HWND>(uintptr_t(0x10010));

std::wstring UpperCase(const std::wstring& s);
// Class names and property names may be atoms (MAKEINTATOM); both become one lookup key.
std::wstring AtomOrNameKey(LPCWSTR name);

// Lookups with the lock held. FindLocked does not find the desktop.
Window* FindLocked(HWND hwnd);
std::vector<HWND>* SiblingsLocked(const Window& w);
POINT ScreenOriginLocked(HWND hwnd);
bool IsVisibleLocked(const Window& w);
bool IsDescendantLocked(HWND ancestor, HWND hwnd);
HWND RootLocked(HWND hwnd);
RECT WorkAreaLocked();

// Queues. CurrentQueueLocked makes the calling thread's queue when it has none.
std::shared_ptr<Queue> CurrentQueueLocked();
std::shared_ptr<Queue> QueueOfLocked(DWORD threadId);
void WakeAllLocked();
// Drops everything queued for a window that is going away, answering its pending sent messages with 0.
void PurgeWindowLocked(HWND hwnd, DWORD threadId);
void RemoveWindowTimersLocked(HWND hwnd, DWORD threadId);
void ClearInputStateLocked(HWND hwnd);
// A thread that ends takes its windows with it; no procedure can run for them any more.
void DropThreadWindows(DWORD threadId);

// Timers, for the message loop: the due timer message of the calling thread, if any.
bool TakeDueTimerLocked(Queue& q, HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* out);
bool HasDueTimerLocked(const Queue& q);
// Milliseconds until the calling thread's next timer or hover message, or -1 for none.
int64_t MsUntilNextTimerLocked(const Queue& q);
bool TimerProcIsValidLocked(DWORD threadId, HWND hwnd, UINT_PTR id, TIMERPROC proc);
bool TakeHoverLocked(Queue& q, HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* out);

// Posting on behalf of the input source: onto the window thread's input queue, with a key state snapshot.
bool PostInputLocked(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Activation and focus moves that send messages; call with the lock released.
// Activates the best remaining top-level window after `leaving` stops being eligible.
void ActivateOtherWindow(HWND leaving);
void ActivateWindow(HWND hwnd, WORD how);

// Window events to observers; call with the lock released.
void NotifyObservers(win32::model::WindowEvent event, HWND hwnd);

// The key state the calling thread's messages have reached; updated as input is taken from the queue.
void ApplyKeySnapshotLocked(const std::array<BYTE, 256>& keys);

bool MessageMatchesLocked(HWND msgHwnd, UINT message, HWND filter, UINT minMsg, UINT maxMsg);

void ResetWindowsForTesting();
void ResetMessagesForTesting();
void ResetInputForTesting();

// The first window's creator becomes the UI thread the thread checks compare with.
void NoteWindowCreatedOnThread(DWORD threadId);

// Stand-ins for windows of our other processes (shared_windows.cpp); call with the lock released.
bool IsSharedWindowProxy(HWND hwnd);
bool SharedWindowProcess(HWND hwnd, DWORD* pid);
bool SharedWindowText(HWND hwnd, std::wstring* text);
bool SharedWindowExists(HWND hwnd);
LRESULT SendToSharedWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace detail
}  // namespace win32
