// Cursor, keyboard state, idle time and mouse tracking, and the test API that injects input.
// Injected input goes through the same queue as the system's would: hit test, cursor and activation
// messages are sent first, then the mouse or key message is queued with a snapshot of the key state,
// which GetKeyState reports once the message has been taken from the queue.
#include "window_model.h"

#include "win32/presenter.h"

#include <algorithm>
#include <cstdlib>

using namespace win32::detail;
using win32::testing::Button;

namespace {

// System cursor handles are numbers, not pointers: LoadCursorW adds the integer resource id to
// this base. Id 0x7F00 becomes 0x27F00, and since such ids are non-zero and fit in 16 bits, the
// handles lie between 0x20001 and 0x2FFFF.
constexpr uintptr_t kSystemCursorBase = 0x20000;
// KeyEvent sets these bits in lParam, laid out as Win32 key messages have them: bit 29 for Alt
// held, bit 30 for a key that was already down, bit 31 for a release.
constexpr LPARAM kAltDownBit = LPARAM(1) << 29;
constexpr LPARAM kPreviousDownBit = LPARAM(1) << 30;
constexpr LPARAM kReleaseBit = LPARAM(1) << 31;

// One disabled ancestor is enough to refuse input. An unknown hwnd gives true because the loop
// never runs, so callers check the window with FindLocked first.
bool EnabledChainLocked(HWND hwnd) {
    for (Window* w = FindLocked(hwnd); w; w = w->parent ? FindLocked(w->parent) : nullptr) {
        if (w->style & WS_DISABLED)
            return false;
    }
    return true;
}

// Reads the live key state, not the snapshot GetKeyState reports. MouseEvent changes the button's
// state first, so a left press with Ctrl held carries 0x0009 (MK_LBUTTON and MK_CONTROL) and its
// release only 0x0008.
WPARAM MouseKeyFlagsLocked() {
    const auto& k = M().asyncKeys;
    WPARAM flags = 0;
    if (k[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

// Here and in the two helpers below, a button that is neither left nor right counts as the middle
// one.
UINT ButtonVk(Button b) {
    return b == Button::Left ? VK_LBUTTON : (b == Button::Right ? VK_RBUTTON : VK_MBUTTON);
}

// MouseEvent adds 1 to this for the release and 2 for the double click, which works because Win32
// numbers them in a row: 0x0201, 0x0202 and 0x0203 for the left button.
UINT ClientBase(Button b) {
    return b == Button::Left ? WM_LBUTTONDOWN : (b == Button::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN);
}

// Spaced like the client messages: 0x00A1, 0x00A2 and 0x00A3 for the left button.
UINT NonClientBase(Button b) {
    return b == Button::Left ? WM_NCLBUTTONDOWN : (b == Button::Right ? WM_NCRBUTTONDOWN : WM_NCMBUTTONDOWN);
}

// Bit 0x80 means held and bit 0x01 is the toggle, which flips only on the change from up to down,
// so auto-repeat leaves it alone. From 0x00, a press gives 0x81, a repeat 0x81, a release 0x01 and
// the next press 0x80. vk is used as an index unchecked, so callers must keep it within 0xFF.
void SetKeyLocked(UINT vk, bool down) {
    auto& k = M().asyncKeys;
    if (down && !(k[vk] & 0x80))
        k[vk] ^= 0x01;
    k[vk] = BYTE(down ? (k[vk] | 0x80) : (k[vk] & ~0x80));
}

// The generic and the left/right codes of a modifier move together.
void SetKeyWithPairLocked(UINT vk, bool down) {
    SetKeyLocked(vk, down);
    // A generic code is mirrored onto the left key, and the code of either side onto the generic
    // one. ModifiersDownLocked depends on this, because it reads only the generic codes of Alt,
    // Ctrl and Shift.
    switch (vk) {
        case VK_SHIFT:
            SetKeyLocked(VK_LSHIFT, down);
            break;
        case VK_CONTROL:
            SetKeyLocked(VK_LCONTROL, down);
            break;
        case VK_MENU:
            SetKeyLocked(VK_LMENU, down);
            break;
        case VK_LSHIFT:
        case VK_RSHIFT:
            SetKeyLocked(VK_SHIFT, down);
            break;
        case VK_LCONTROL:
        case VK_RCONTROL:
            SetKeyLocked(VK_CONTROL, down);
            break;
        case VK_LMENU:
        case VK_RMENU:
            SetKeyLocked(VK_MENU, down);
            break;
        default:
            break;
    }
}

enum class MouseKind { Move, Down, Up, Wheel };

// Works in two locked stages with the lock released in between. The first updates cursor, tracking
// and button state; the second chooses and queues the message. The window procedures called in the
// middle may use functions such as GetCursorPos, which take the same non-recursive mutex, so
// sending under the lock would deadlock.
bool MouseEvent(HWND hwnd, int x, int y, MouseKind kind, Button button, int delta) {
    HWND target, leaveTarget = nullptr;
    POINT screen, client;
    bool captured;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        if (!FindLocked(hwnd))
            return false;
        POINT origin = ScreenOriginLocked(hwnd);
        screen = POINT{origin.x + x, origin.y + y};
        // A capture counts only while its window exists. The event then goes there, and the point
        // is recomputed for that window: with hwnd at (100, 50), the point (5, 5) is (105, 55) on
        // screen, and a capturing window at (200, 50) gets (-95, 5).
        captured = M().capture && FindLocked(M().capture);
        target = captured ? M().capture : hwnd;
        POINT targetOrigin = ScreenOriginLocked(target);
        client = POINT{screen.x - targetOrigin.x, screen.y - targetOrigin.y};
        // Tested before any state is changed, so input to a disabled window leaves cursor, keys
        // and tracking as they were. A capturing window is not tested.
        if (!captured && !EnabledChainLocked(target))
            return false;
        M().cursor = screen;
        M().lastInputTick = GetTickCount();
        TRACKMOUSEEVENT& tme = M().tracking;
        // A leave request is used up by one leave: the flag goes before the message is posted. The
        // window stays recorded while a hover request still needs it.
        if ((tme.dwFlags & TME_LEAVE) && tme.hwndTrack && tme.hwndTrack != target) {
            leaveTarget = tme.hwndTrack;
            tme.dwFlags &= ~DWORD(TME_LEAVE);
            if (!(tme.dwFlags & TME_HOVER))
                tme.hwndTrack = nullptr;
        }
        // Each move over the tracked window restarts the wait, so a hover is due only once the
        // mouse has rested for the whole hover time.
        if (tme.hwndTrack == target && kind == MouseKind::Move)
            M().hoverStartTick = win32::clock::TickMs();
        // TrackMouseEvent compares against this to tell whether the mouse is already elsewhere.
        M().mouseWindow = target;
        // Set before anything is sent, so a window procedure called below already sees the
        // button's new state through GetAsyncKeyState.
        if (kind == MouseKind::Down)
            SetKeyLocked(ButtonVk(button), true);
        if (kind == MouseKind::Up)
            SetKeyLocked(ButtonVk(button), false);
    }
    if (leaveTarget)
        PostMessageW(leaveTarget, WM_MOUSELEAVE, 0, 0);

    // A captured event counts as inside the client area without asking the window, and the cursor
    // and activation messages are skipped for it as well.
    LRESULT hit = captured
                      ? HTCLIENT
                      : SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(WORD(screen.x), WORD(screen.y)));
    const bool inClient = hit == HTCLIENT;
    // This id only goes into the high word of WM_SETCURSOR and WM_MOUSEACTIVATE. It is the client
    // message even if the hit was elsewhere; the one to queue is chosen at the end.
    UINT clientMsg = kind == MouseKind::Move    ? WM_MOUSEMOVE
                     : kind == MouseKind::Wheel ? WM_MOUSEWHEEL
                                                : ClientBase(button) + (kind == MouseKind::Up ? 1 : 0);
    if (kind != MouseKind::Up && !captured) {
        SendMessageW(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(WORD(SHORT(hit)), clientMsg));
    }
    if (kind == MouseKind::Down && !captured) {
        // Activation concerns the top-level window, while the window under the mouse is the one
        // asked about it.
        HWND root = GetAncestor(target, GA_ROOT);
        bool inactive, noActivate;
        {
            std::lock_guard<std::mutex> guard(M().lock);
            inactive = M().active != root;
            Window* r = FindLocked(root);
            // A root that is no longer found is treated like one that refuses activation.
            noActivate = !r || (r->exStyle & WS_EX_NOACTIVATE);
        }
        if (inactive) {
            LRESULT r =
                SendMessageW(target, WM_MOUSEACTIVATE, WPARAM(root), MAKELPARAM(WORD(SHORT(hit)), clientMsg));
            // MA_ACTIVATE activates and lets the press through, MA_ACTIVATEANDEAT activates and
            // drops it. WS_EX_NOACTIVATE on the root overrules both answers as far as activation
            // goes, but not the dropping.
            if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) && !noActivate)
                ActivateWindow(root, WA_CLICKACTIVE);
            // A dropped press still reports success, so Click goes on to send the release. It is
            // not recorded as the first half of a double click, and the button stays held until
            // that release.
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT)
                return true;
        }
    }

    std::lock_guard<std::mutex> guard(M().lock);
    // The procedures called since the first stage may have destroyed the window, so it is looked
    // up again before use.
    if (!FindLocked(target))
        return false;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    if (kind == MouseKind::Wheel) {
        msg = WM_MOUSEWHEEL;
        // The delta is a signed value in the high word, so -120 is stored as 0xFF88; the low word
        // holds the key flags. Unlike other client messages, the wheel carries screen coordinates.
        wParam = MAKEWPARAM(WORD(MouseKeyFlagsLocked()), WORD(SHORT(delta)));
        lParam = MAKELPARAM(WORD(screen.x), WORD(screen.y));
    } else if (kind == MouseKind::Move) {
        // Outside the client area the hit code takes the place of the key flags, and the position
        // is given in screen coordinates. Presses and releases below follow the same rule.
        msg = inClient ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
        wParam = inClient ? MouseKeyFlagsLocked() : WPARAM(hit);
        lParam = inClient ? MAKELPARAM(WORD(client.x), WORD(client.y))
                          : MAKELPARAM(WORD(screen.x), WORD(screen.y));
    } else {
        UINT offset = kind == MouseKind::Up ? 1 : 0;
        if (kind == MouseKind::Down) {
            const uint64_t now = win32::clock::TickMs();
            // A double click needs the same window and button, and both limits are inclusive: with
            // a time of 500 ms, a gap of 500 counts and 501 does not. The size is halved because
            // the rectangle is centred on the first press, so a width of 4 allows 2 pixels to
            // either side.
            bool dbl = M().lastClickWindow == target && M().lastClickButton == UINT(button) &&
                       now - M().lastClickTick <= M().doubleClickTimeMs &&
                       std::abs(screen.x - M().lastClickPt.x) <= kDoubleClickCx / 2 &&
                       std::abs(screen.y - M().lastClickPt.y) <= kDoubleClickCy / 2;
            Window* w = FindLocked(target);
            // The non-client area always gets double clicks; the client area only with CS_DBLCLKS.
            if (dbl && (!inClient || (w->cls->style & CS_DBLCLKS))) {
                offset = 2;
                // Forgetting the click keeps a third quick press from pairing with the second:
                // three presses give down, double click, down.
                M().lastClickWindow = nullptr;
            } else {
                // Also reached when the class does not take double clicks, so every press there is
                // a plain one and becomes the new reference.
                M().lastClickWindow = target;
                M().lastClickButton = UINT(button);
                M().lastClickTick = now;
                M().lastClickPt = screen;
            }
        }
        msg = (inClient ? ClientBase(button) : NonClientBase(button)) + offset;
        wParam = inClient ? MouseKeyFlagsLocked() : WPARAM(hit);
        lParam = inClient ? MAKELPARAM(WORD(client.x), WORD(client.y))
                          : MAKELPARAM(WORD(screen.x), WORD(screen.y));
    }
    return PostInputLocked(target, msg, wParam, lParam);
}

// Applied when a hot key is stored and when it is looked up, so extra bits such as MOD_NOREPEAT
// never make two equal combinations differ.
constexpr UINT kHotKeyModifiers = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

// The Windows key has no generic code, so its left and right codes are combined here.
UINT ModifiersDownLocked() {
    const auto& k = M().asyncKeys;
    UINT mods = 0;
    if (k[VK_MENU] & 0x80)
        mods |= MOD_ALT;
    if (k[VK_CONTROL] & 0x80)
        mods |= MOD_CONTROL;
    if (k[VK_SHIFT] & 0x80)
        mods |= MOD_SHIFT;
    if ((k[VK_LWIN] | k[VK_RWIN]) & 0x80)
        mods |= MOD_WIN;
    return mods;
}

// Reserved entries are found too, and the caller decides what they mean. The pointer leads into
// the list itself, so it may be used only under the lock and until the list changes.
const HotKey* FindHotKeyLocked(UINT modifiers, UINT vk) {
    for (const HotKey& hk : M().hotKeys) {
        if (hk.modifiers == (modifiers & kHotKeyModifiers) && hk.vk == vk)
            return &hk;
    }
    return nullptr;
}

// Delivers a hot key press; false when no hot key of this process has the combination.
bool DeliverHotKey(UINT modifiers, UINT vk) {
    HotKey hk;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        const HotKey* found = FindHotKeyLocked(modifiers, vk);
        // A reserved entry stands for a combination held by another program, so this process
        // receives nothing for it.
        if (!found || found->reserved)
            return false;
        // Copied so that the message can be posted after the lock is released, when the list may
        // change.
        hk = *found;
        M().lastInputTick = GetTickCount();
    }
    // Modifiers go in the low word and the key in the high word: Ctrl+A (MOD_CONTROL is 2, the key
    // 0x41) gives 0x00410002.
    LPARAM lParam = MAKELPARAM(WORD(hk.modifiers), WORD(hk.vk));
    // A hot key registered without a window is delivered to the thread that registered it.
    return hk.hwnd ? PostMessageW(hk.hwnd, WM_HOTKEY, WPARAM(hk.id), lParam) != FALSE
                   : PostThreadMessageW(hk.threadId, WM_HOTKEY, WPARAM(hk.id), lParam) != FALSE;
}

// KeyEvent does not look up hot keys for these, since they are the part of a combination that is
// held while another key is pressed.
bool IsModifierKey(UINT vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
            return true;
        default:
            return false;
    }
}

// A press is first offered to the hot keys; otherwise the key goes to a window. False means that
// no existing, enabled target was found, vk was out of range or the message could not be queued,
// and in the first two cases the key state is unchanged.
bool KeyEvent(HWND hwnd, UINT vk, bool down) {
    if (down && !IsModifierKey(vk)) {
        UINT mods;
        {
            std::lock_guard<std::mutex> guard(M().lock);
            mods = ModifiersDownLocked();
        }
        // A hot key is taken by the system before any window sees the key.
        if (DeliverHotKey(mods, vk)) {
            std::lock_guard<std::mutex> guard(M().lock);
            // The key counts as held although no window gets its press. Its release is not matched
            // against hot keys, so KeyUp reaches the window as usual.
            SetKeyWithPairLocked(vk, true);
            return true;
        }
    }
    std::lock_guard<std::mutex> guard(M().lock);
    // A window named by the caller wins, then the focus, then the active window.
    HWND target = hwnd ? hwnd : (M().focus ? M().focus : M().active);
    if (!target || !FindLocked(target) || !EnabledChainLocked(target) || vk > 0xFF)
        return false;
    // Read before the state changes; afterwards every press would look like a repeat.
    const bool wasDown = M().asyncKeys[vk] & 0x80;
    SetKeyWithPairLocked(vk, down);
    // Read after the change, so pressing Alt reports Alt as held and releasing it does not.
    const bool alt = M().asyncKeys[VK_MENU] & 0x80;
    const bool ctrl = M().asyncKeys[VK_CONTROL] & 0x80;
    // Alt with another key makes a system key, but Ctrl+Alt does not, and Alt itself and F10 are
    // system keys whatever else is held.
    const bool sys = (alt && !ctrl) || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU || vk == VK_F10;
    LPARAM lParam = 1 | (alt ? kAltDownBit : 0);
    // The lowest bit is a repeat count of one. A first press of A gives 0x00000001, a repeat
    // 0x40000001, a release 0xC0000001, and F4 pressed with Alt held 0x20000001.
    lParam |= down ? (wasDown ? kPreviousDownBit : 0) : (kPreviousDownBit | kReleaseBit);
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    M().lastInputTick = GetTickCount();
    return PostInputLocked(target, msg, WPARAM(vk), lParam);
}

}  // namespace

namespace win32 {
namespace detail {

// Replaces the whole state seen by GetKeyState and GetKeyboardState, while asyncKeys may already
// be ahead with input still waiting in the queue.
void ApplyKeySnapshotLocked(const std::array<BYTE, 256>& keys) {
    M().syncKeys = keys;
}

// Drops the references this input state holds to a window: its hot keys, tracking, mouse position
// and last click. The caller holds the lock.
void ClearInputStateLocked(HWND hwnd) {
    auto& hotKeys = M().hotKeys;
    hotKeys.erase(std::remove_if(hotKeys.begin(), hotKeys.end(),
                                 [&](const HotKey& hk) {
                                     // Reserved entries stay, since ReserveHotKey never grabbed
                                     // them from the presenter. remove_if calls this once for each
                                     // entry, so each removed combination is ungrabbed exactly
                                     // once.
                                     bool gone = hk.hwnd == hwnd && !hk.reserved;
                                     if (gone)
                                         win32::CurrentPresenter().UngrabHotKey(hk.modifiers, hk.vk);
                                     return gone;
                                 }),
                  hotKeys.end());
    if (M().tracking.hwndTrack == hwnd)
        M().tracking = TRACKMOUSEEVENT{};
    if (M().mouseWindow == hwnd)
        M().mouseWindow = nullptr;
    if (M().lastClickWindow == hwnd)
        M().lastClickWindow = nullptr;
}

// A hover is not queued when it falls due but made up here when the tracked window's own thread
// asks for messages. The key flags and position are therefore those of the moment it is picked up.
bool TakeHoverLocked(Queue& q, HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* out) {
    TRACKMOUSEEVENT& tme = M().tracking;
    if (!(tme.dwFlags & TME_HOVER) || !tme.hwndTrack)
        return false;
    Window* w = FindLocked(tme.hwndTrack);
    if (!w || w->threadId != q.threadId)
        return false;
    const uint64_t now = win32::clock::TickMs();
    // A wait begun at tick 1000 with a hover time of 400 is due from tick 1400 on.
    if (now < M().hoverStartTick + tme.dwHoverTime)
        return false;
    // A caller whose filter excludes the hover leaves the request in place for a later call.
    if (!MessageMatchesLocked(tme.hwndTrack, WM_MOUSEHOVER, filter, minMsg, maxMsg))
        return false;
    POINT origin = ScreenOriginLocked(tme.hwndTrack);
    *out = MSG{};
    out->hwnd = tme.hwndTrack;
    out->message = WM_MOUSEHOVER;
    out->wParam = MouseKeyFlagsLocked();
    out->lParam = MAKELPARAM(WORD(M().cursor.x - origin.x), WORD(M().cursor.y - origin.y));
    out->time = DWORD(now);
    out->pt = M().cursor;
    // Looking without removing keeps the hover due. Removing it ends the request, and a leave
    // request for the same window goes on.
    if (remove) {
        tme.dwFlags &= ~DWORD(TME_HOVER);
        if (!(tme.dwFlags & TME_LEAVE))
            tme.hwndTrack = nullptr;
    }
    return true;
}

void ResetInputForTesting() {
    std::lock_guard<std::mutex> guard(M().lock);
    M().asyncKeys.fill(0);
    M().syncKeys.fill(0);
    M().cursor = POINT{kDefaultScreenCx / 2, kDefaultScreenCy / 2};
    M().cursorHandle = nullptr;
    // Zero means that no input has been seen yet; GetLastInputInfo replaces it with the current
    // tick when first asked.
    M().lastInputTick = 0;
    M().doubleClickTimeMs = kDoubleClickTimeMs;
    M().tracking = TRACKMOUSEEVENT{};
    M().mouseWindow = nullptr;
    M().lastClickWindow = nullptr;
    M().flashes.clear();
    M().hotKeys.clear();
    M().screenCx = kDefaultScreenCx;
    M().screenCy = kDefaultScreenCy;
    M().taskbarCy = kDefaultTaskbarCy;
    M().workAreaSet = false;
}

}  // namespace detail
}  // namespace win32

WIN32_API BOOL GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint)
        return FALSE;
    std::lock_guard<std::mutex> guard(M().lock);
    *lpPoint = M().cursor;
    return TRUE;
}

// The position is kept on the screen: with a width of 1920, an X of 5000 becomes 1919 and -3
// becomes 0. No mouse message is queued and the idle time is not reset.
WIN32_API BOOL SetCursorPos(int X, int Y) {
    std::lock_guard<std::mutex> guard(M().lock);
    M().cursor =
        POINT{std::max(0, std::min(X, M().screenCx - 1)), std::max(0, std::min(Y, M().screenCy - 1))};
    return TRUE;
}

WIN32_API HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
    // Only the system's cursors exist; they are tokens the presenter maps to its own shapes.
    if (hInstance || !lpCursorName || !IS_INTRESOURCE(lpCursorName)) {
        SetLastError(1814 /* ERROR_RESOURCE_NAME_NOT_FOUND */);
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(kSystemCursorBase + uintptr_t(lpCursorName));
}

WIN32_API HCURSOR SetCursor(HCURSOR hCursor) {
    HCURSOR old;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        old = M().cursorHandle;
        M().cursorHandle = hCursor;
    }
    // The presenter is told after the lock is released, and only if the handle differs, so setting
    // the same cursor on every WM_SETCURSOR causes no calls to it.
    if (old != hCursor)
        win32::CurrentPresenter().CursorChanged(hCursor);
    return old;
}

WIN32_API HCURSOR GetCursor(void) {
    std::lock_guard<std::mutex> guard(M().lock);
    return M().cursorHandle;
}

WIN32_API SHORT GetKeyState(int nVirtKey) {
    if (nVirtKey < 0 || nVirtKey > 0xFF)
        return 0;
    std::lock_guard<std::mutex> guard(M().lock);
    BYTE k = M().syncKeys[size_t(nVirtKey)];
    // The held bit moves to the sign bit and the toggle stays lowest, so 0x81 is returned as
    // 0x8001.
    return SHORT(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Reports the live state, including input still in the queue, and only whether the key is held;
// the low bit stays zero.
WIN32_API SHORT GetAsyncKeyState(int vKey) {
    if (vKey < 0 || vKey > 0xFF)
        return 0;
    std::lock_guard<std::mutex> guard(M().lock);
    return SHORT((M().asyncKeys[size_t(vKey)] & 0x80) ? 0x8000 : 0);
}

WIN32_API BOOL GetKeyboardState(PBYTE lpKeyState) {
    if (!lpKeyState)
        return FALSE;
    std::lock_guard<std::mutex> guard(M().lock);
    std::copy(M().syncKeys.begin(), M().syncKeys.end(), lpKeyState);
    return TRUE;
}

WIN32_API BOOL GetLastInputInfo(PLASTINPUTINFO plii) {
    if (!plii || plii->cbSize != sizeof(LASTINPUTINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The desktop knows of input to other programs too.
    const int64_t idleMs = win32::CurrentPresenter().IdleMs();
    std::lock_guard<std::mutex> guard(M().lock);
    // A negative idle time means the presenter has none to offer, and the program's own record is
    // used instead.
    if (idleMs >= 0) {
        const DWORD now = GetTickCount();
        // Turns idle time into the tick of the last input: at tick 5000 with 1200 ms idle it is
        // 3800. Idle time longer than the tick count is cut to it, giving 0 instead of wrapping
        // round.
        plii->dwTime = DWORD(now - DWORD(std::min<int64_t>(idleMs, now)));
        return TRUE;
    }
    // Before any input the user counts as present since the program started asking.
    if (M().lastInputTick == 0)
        M().lastInputTick = GetTickCount();
    plii->dwTime = M().lastInputTick;
    return TRUE;
}

// There is a single tracking request, shared by all windows. One for another window replaces it,
// and one for the same window adds to it.
WIN32_API BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
    if (!lpEventTrack || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HWND leaveNow = nullptr;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        TRACKMOUSEEVENT& tme = M().tracking;
        const DWORD flags = lpEventTrack->dwFlags;
        // Answered before the window is checked, so the caller need not name one. The size is
        // filled in afterwards because an empty request holds zero there.
        if (flags & TME_QUERY) {
            *lpEventTrack = tme;
            lpEventTrack->cbSize = sizeof(TRACKMOUSEEVENT);
            return TRUE;
        }
        if (!FindLocked(lpEventTrack->hwndTrack)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (flags & TME_CANCEL) {
            if (tme.hwndTrack == lpEventTrack->hwndTrack) {
                // Only the kinds named are cancelled, so TME_CANCEL with TME_HOVER leaves a leave
                // request standing. Cancelling for a window that is not tracked succeeds and
                // changes nothing.
                tme.dwFlags &= ~(flags & DWORD(TME_HOVER | TME_LEAVE));
                if (!(tme.dwFlags & (TME_HOVER | TME_LEAVE)))
                    tme = TRACKMOUSEEVENT{};
            }
            return TRUE;
        }
        if (tme.hwndTrack != lpEventTrack->hwndTrack)
            tme = TRACKMOUSEEVENT{};
        tme.cbSize = sizeof(TRACKMOUSEEVENT);
        tme.hwndTrack = lpEventTrack->hwndTrack;
        if (flags & TME_HOVER) {
            tme.dwFlags |= TME_HOVER;
            tme.dwHoverTime =
                lpEventTrack->dwHoverTime == HOVER_DEFAULT ? kHoverTimeMs : lpEventTrack->dwHoverTime;
            // Asking again restarts the wait even if the mouse has not moved.
            M().hoverStartTick = win32::clock::TickMs();
        }
        if (flags & TME_LEAVE) {
            // Asking to hear of a leave while the mouse is elsewhere hears of it at once.
            if (M().mouseWindow != tme.hwndTrack) {
                leaveNow = tme.hwndTrack;
            } else {
                tme.dwFlags |= TME_LEAVE;
            }
        }
        // A leave that is reported at once may be all that was asked for, and then no request
        // remains.
        if (!(tme.dwFlags & (TME_HOVER | TME_LEAVE)))
            tme = TRACKMOUSEEVENT{};
        // Uses the caller's handle because tme may just have been emptied. The lookup cannot fail,
        // as the window was found above under the same lock.
        if (auto q = QueueOfLocked(FindLocked(lpEventTrack->hwndTrack)->threadId))
            q->Notify();
    }
    if (leaveNow)
        PostMessageW(leaveNow, WM_MOUSELEAVE, 0, 0);
    return TRUE;
}

// ---- Hot keys ----

WIN32_API BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
    std::lock_guard<std::mutex> guard(M().lock);
    if (hWnd) {
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // A window's hot key can be registered only by the thread that owns the window.
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(1408 /* ERROR_WINDOW_OF_OTHER_THREAD */);
            return FALSE;
        }
    }
    // It is the combination that must be unique, not the id, and reserved combinations count as
    // taken.
    if (vk == 0 || vk > 0xFF || FindHotKeyLocked(fsModifiers, vk)) {
        SetLastError(vk == 0 || vk > 0xFF ? ERROR_INVALID_PARAMETER : ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
    }
    // Another program on the desktop may hold the combination.
    if (!win32::CurrentPresenter().GrabHotKey(fsModifiers & kHotKeyModifiers, vk)) {
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
    }
    // Added only after the grab succeeded, so each entry made here has a grab to undo. The thread
    // id is the delivery address when hWnd is null.
    M().hotKeys.push_back(HotKey{hWnd, GetCurrentThreadId(), id, fsModifiers & kHotKeyModifiers, vk, false});
    return TRUE;
}

WIN32_API BOOL UnregisterHotKey(HWND hWnd, int id) {
    std::lock_guard<std::mutex> guard(M().lock);
    auto& hotKeys = M().hotKeys;
    DWORD self = GetCurrentThreadId();
    auto it = std::find_if(hotKeys.begin(), hotKeys.end(), [&](const HotKey& hk) {
        // Without a window an id belongs to its thread, so another thread's hot key with the same
        // id is not matched.
        return !hk.reserved && hk.hwnd == hWnd && hk.id == id && (hWnd || hk.threadId == self);
    });
    if (it == hotKeys.end()) {
        SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
        return FALSE;
    }
    // Must come before the erase, which invalidates the iterator.
    win32::CurrentPresenter().UngrabHotKey(it->modifiers, it->vk);
    hotKeys.erase(it);
    return TRUE;
}

// ---- Injected input ----

namespace win32 {
namespace testing {

bool MouseMove(HWND hwnd, int x, int y) {
    return MouseEvent(hwnd, x, y, MouseKind::Move, Button::Left, 0);
}

bool MouseDown(HWND hwnd, int x, int y, Button button) {
    return MouseEvent(hwnd, x, y, MouseKind::Down, button, 0);
}

bool MouseUp(HWND hwnd, int x, int y, Button button) {
    return MouseEvent(hwnd, x, y, MouseKind::Up, button, 0);
}

// The release is sent only if the press succeeded.
bool Click(HWND hwnd, int x, int y, Button button) {
    return MouseDown(hwnd, x, y, button) && MouseUp(hwnd, x, y, button);
}

// The second press becomes a double click only if it meets the time, distance and class conditions
// in MouseEvent; otherwise the window sees two single clicks.
bool DoubleClick(HWND hwnd, int x, int y, Button button) {
    return Click(hwnd, x, y, button) && Click(hwnd, x, y, button);
}

bool MouseWheel(HWND hwnd, int x, int y, int delta) {
    return MouseEvent(hwnd, x, y, MouseKind::Wheel, Button::Left, delta);
}

bool KeyDown(HWND hwnd, UINT vk) {
    return KeyEvent(hwnd, vk, true);
}

bool KeyUp(HWND hwnd, UINT vk) {
    return KeyEvent(hwnd, vk, false);
}

// Holds the modifiers in the given order and lets go in reverse: Ctrl and Shift with S gives Ctrl,
// Shift, S down, then S, Shift, Ctrl up. Each call stands before "&& ok", so a failure does not
// skip the remaining releases.
bool PressKey(HWND hwnd, UINT vk, std::vector<UINT> modifiers) {
    bool ok = true;
    for (UINT m : modifiers)
        ok = KeyDown(hwnd, m) && ok;
    ok = KeyDown(hwnd, vk) && ok;
    ok = KeyUp(hwnd, vk) && ok;
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        ok = KeyUp(hwnd, *it) && ok;
    return ok;
}

// Makes later RegisterHotKey calls for the combination fail as already registered, and pressing it
// delivers nothing.
void ReserveHotKey(UINT modifiers, UINT vk) {
    std::lock_guard<std::mutex> guard(M().lock);
    M().hotKeys.push_back(HotKey{nullptr, 0, 0, modifiers & kHotKeyModifiers, vk, true});
}

// Delivers the message without touching the key state, so no modifier appears held.
bool PressHotKey(UINT modifiers, UINT vk) {
    return DeliverHotKey(modifiers, vk);
}

// Queues WM_CHAR directly: no key messages, hot keys or key state changes are involved. If queuing
// fails midway, the characters before that point stay queued.
bool TypeText(HWND hwnd, const std::wstring& text) {
    std::lock_guard<std::mutex> guard(M().lock);
    HWND target = hwnd ? hwnd : (M().focus ? M().focus : M().active);
    if (!target || !FindLocked(target) || !EnabledChainLocked(target))
        return false;
    M().lastInputTick = GetTickCount();
    for (wchar_t c : text) {
        if (!PostInputLocked(target, WM_CHAR, WPARAM(c), 1))
            return false;
    }
    return true;
}

}  // namespace testing
}  // namespace win32
