// Placement, z-order, visibility, activation, focus, capture and invalidation of windows.
#include "window_model.h"

#include <algorithm>

using namespace win32::detail;
using win32::model::WindowEvent;

namespace {

// A handle without a window counts as not topmost, so FirstNonTopmost stops at such an entry.
bool IsTopmostLocked(HWND h) {
    Window* w = FindLocked(h);
    return w && (w->exStyle & WS_EX_TOPMOST);
}

// Index 0 is the front of the z-order and the topmost windows come first, so this is the border
// between the two bands. If every entry is topmost it is end(), and inserting there appends.
std::vector<HWND>::iterator FirstNonTopmost(std::vector<HWND>& list) {
    return std::find_if(list.begin(), list.end(), [](HWND h) { return !IsTopmostLocked(h); });
}

// Moves a window within its siblings. Top-level windows keep the topmost band above the others.
void PlaceLocked(Window& w, HWND after) {
    // Without a sibling list there is no order to change, and the style bits stay as they are.
    std::vector<HWND>* list = SiblingsLocked(w);
    if (!list)
        return;
    // The window leaves the list before any position is looked up, so it can't end up in it twice
    // and the iterators found below refer to the list it is inserted into.
    list->erase(std::remove(list->begin(), list->end(), w.handle), list->end());
    const bool topLevel = !w.parent;
    if (!topLevel) {
        // Children have no topmost band, so all three constants just mean the front.
        if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            list->insert(list->begin(), w.handle);
        } else if (after == HWND_BOTTOM) {
            list->push_back(w.handle);
        } else {
            auto it = std::find(list->begin(), list->end(), after);
            // An unknown sibling puts the window at the front. The same happens when a window is
            // placed after itself, as it was erased above.
            list->insert(it == list->end() ? list->begin() : it + 1, w.handle);
        }
        return;
    }
    // For a top-level window the constants also change WS_EX_TOPMOST, because the style bit and
    // the place in the list must agree for FirstNonTopmost to find the border.
    if (after == HWND_TOPMOST) {
        w.exStyle |= WS_EX_TOPMOST;
        list->insert(list->begin(), w.handle);
    } else if (after == HWND_NOTOPMOST) {
        w.exStyle &= ~DWORD(WS_EX_TOPMOST);
        // With topmost T1 and T2, moving B in [T1, T2, A, B] first leaves [T1, T2, A], then gives
        // [T1, T2, B, A]: the front of its own band.
        list->insert(FirstNonTopmost(*list), w.handle);
    } else if (after == HWND_TOP) {
        list->insert((w.exStyle & WS_EX_TOPMOST) ? list->begin() : FirstNonTopmost(*list), w.handle);
    } else if (after == HWND_BOTTOM) {
        // The last place lies behind the ordinary windows, so a window sent there has to lose its
        // topmost bit.
        w.exStyle &= ~DWORD(WS_EX_TOPMOST);
        list->push_back(w.handle);
    } else {
        auto it = std::find(list->begin(), list->end(), after);
        if (it == list->end()) {
            // An unknown window to insert after is handled like HWND_TOP: the front of the band
            // the window is already in.
            list->insert((w.exStyle & WS_EX_TOPMOST) ? list->begin() : FirstNonTopmost(*list), w.handle);
            return;
        }
        // A window placed below another takes that window's band.
        if (IsTopmostLocked(after)) {
            w.exStyle |= WS_EX_TOPMOST;
        } else {
            w.exStyle &= ~DWORD(WS_EX_TOPMOST);
        }
        list->insert(it + 1, w.handle);
    }
}

// Owned windows stay above their owner, keeping their order among themselves.
void RaiseOwnedLocked(HWND owner) {
    // The owned windows are collected in z-order, taken out, and put back directly in front of the
    // owner. The caller holds the lock and has already placed the owner.
    std::vector<HWND>& list = M().topLevels;
    std::vector<HWND> owned;
    for (HWND h : list) {
        Window* o = FindLocked(h);
        if (o && o->owner == owner)
            owned.push_back(h);
    }
    if (owned.empty())
        return;
    Window* ow = FindLocked(owner);
    for (HWND h : owned)
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
    // Looked up after the erasing, which invalidates earlier iterators. If the owner isn't in the
    // list, this is end() and the owned windows are appended.
    auto at = std::find(list.begin(), list.end(), owner);
    for (HWND h : owned) {
        Window* o = FindLocked(h);
        if (ow && (ow->exStyle & WS_EX_TOPMOST))
            o->exStyle |= WS_EX_TOPMOST;
        // An owned window that is topmost while its owner is not stays in the topmost band.
        if ((o->exStyle & WS_EX_TOPMOST) && !(ow && (ow->exStyle & WS_EX_TOPMOST))) {
            // Inserting at the front invalidates the iterator and shifts the owner, so its
            // position is searched again.
            list.insert(list.begin(), h);
            at = std::find(list.begin(), list.end(), owner);
        } else {
            // Stepping past the inserted window keeps the order: D1 and D2 owned by O turn [X, O]
            // into [X, D1, O] and then [X, D1, D2, O].
            at = list.insert(at, h) + 1;
        }
    }
    // Windows owned by the owned ones follow one level at a time. The recursion ends at windows
    // that own nothing, so the owner links must not form a loop.
    for (HWND h : owned)
        RaiseOwnedLocked(h);
}

// Adds an area to the window's pending paint. The area is in the window's own coordinates, and
// null means all of it. The caller holds the lock.
void InvalidateLocked(Window& w, const RECT* rc, bool erase) {
    // The client area is as large as the window itself, since no frame is subtracted.
    RECT client{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    RECT r = rc ? *rc : client;
    r.left = std::max(r.left, client.left);
    r.top = std::max(r.top, client.top);
    r.right = std::min(r.right, client.right);
    r.bottom = std::min(r.bottom, client.bottom);
    // Nothing is left after clipping, for example for a window of zero width, so neither the erase
    // flag nor the queue is touched.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // One bounding rectangle stands for all pending areas: {0,0,10,10} joined with {50,50,60,60}
    // becomes {0,0,60,60}, including the part between them.
    if (w.hasUpdate) {
        w.update.left = std::min(w.update.left, r.left);
        w.update.top = std::min(w.update.top, r.top);
        w.update.right = std::max(w.update.right, r.right);
        w.update.bottom = std::max(w.update.bottom, r.bottom);
    } else {
        w.update = r;
        w.hasUpdate = true;
    }
    // The flag adds up over calls: a later invalidation without erase doesn't cancel an earlier
    // request.
    if (erase)
        w.erase = true;
    if (auto q = QueueOfLocked(w.threadId))
        q->Notify();
}

// Clears the pending paint when the rectangle covers all of it. A partial one changes nothing, as
// the rest may not fit one rectangle: {0,0,100,50} leaves a pending {0,0,100,100} whole.
void ValidateLocked(Window& w, const RECT* rc) {
    if (!rc || (rc->left <= w.update.left && rc->top <= w.update.top && rc->right >= w.update.right &&
                rc->bottom >= w.update.bottom)) {
        w.hasUpdate = false;
        w.internalPaint = false;
        w.erase = false;
        w.update = RECT{};
    }
}

// Tells whether a window may become active by itself: a visible, enabled, unminimized top-level
// window. The leaving handle is one to pass over, and null excludes none.
bool CanActivateLocked(const Window& w, HWND leaving) {
    return w.handle != leaving && !w.destroying && !w.parent && !w.messageOnly && (w.style & WS_VISIBLE) &&
           !(w.style & (WS_DISABLED | WS_MINIMIZE)) && !(w.exStyle & WS_EX_NOACTIVATE);
}

// Moves the focus out of a window tree that is being hidden or disabled.
void DropFocusFrom(HWND hwnd) {
    // Takes the lock itself, so it must be called without it. The mutex isn't recursive, and a
    // window procedure may call back into functions that lock, which is why messages here go out
    // after the guard's scope ends.
    HWND focus;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        focus = M().focus;
        if (!focus || (focus != hwnd && !IsDescendantLocked(hwnd, focus)))
            return;
        // Cleared before the message, so a GetFocus call in the WM_KILLFOCUS handler no longer
        // reports this window.
        M().focus = nullptr;
    }
    SendMessageW(focus, WM_KILLFOCUS, 0, 0);
}

void AfterHidden(HWND hwnd) {
    bool wasActive;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        // Read before DropFocusFrom, whose message may run code that changes the activation.
        wasActive = M().active == hwnd;
        if (M().capture && (M().capture == hwnd || IsDescendantLocked(hwnd, M().capture)))
            M().capture = nullptr;
    }
    DropFocusFrom(hwnd);
    // The caller has already cleared WS_VISIBLE, and the handle is passed as the one leaving, so
    // the search for a successor can't pick this window again.
    if (wasActive)
        ActivateOtherWindow(hwnd);
    NotifyObservers(WindowEvent::Hidden, hwnd);
}

// Makes a window visible; true when it was hidden.
bool ShowStep(HWND hwnd) {
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hwnd);
        if (!w || (w->style & WS_VISIBLE))
            return false;
    }
    // The message goes out while the window is still hidden and the lock is free. The handler may
    // destroy the window, so it is looked up again before the style changes.
    SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hwnd);
        if (!w)
            return false;
        w->style |= WS_VISIBLE;
        // Nothing of a newly shown window has been painted yet, so its whole area is marked with
        // erase.
        InvalidateLocked(*w, nullptr, true);
    }
    NotifyObservers(WindowEvent::Shown, hwnd);
    return true;
}

// Changes place, size, z-order and visibility in three phases: let the window adjust the request,
// apply it under one lock, then send messages and tell the observers. With forceSize the size is
// reported as changed even when it is equal, which Maximize and Restore use because the state
// changes.
BOOL SetPosInternal(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags, bool forceSize) {
    WINDOWPOS wp{hWnd, after, x, y, cx, cy, flags};
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // Callers may pass zeros for what they don't change, so the current values are filled in
        // for the WM_WINDOWPOSCHANGING handler to see.
        if (flags & SWP_NOMOVE) {
            wp.x = w->rect.left;
            wp.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            wp.cx = w->rect.right - w->rect.left;
            wp.cy = w->rect.bottom - w->rect.top;
        }
    }
    // The handler gets a pointer to wp and may edit it. From here on wp and wp.flags count, not
    // the parameters.
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessageW(hWnd, WM_WINDOWPOSCHANGING, 0, LPARAM(&wp));

    bool moved, sized, zchanged = false, shown = false, hidden = false, activate;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        // The handler may have destroyed the window, so the earlier pointer can't be reused.
        Window* w = FindLocked(hWnd);
        if (!w)
            return FALSE;
        RECT old = w->rect;
        // Negative sizes become zero, which keeps right >= left and bottom >= top.
        int width = std::max(wp.cx, 0), height = std::max(wp.cy, 0);
        moved = !(wp.flags & SWP_NOMOVE) && (wp.x != old.left || wp.y != old.top);
        sized = forceSize || (!(wp.flags & SWP_NOSIZE) &&
                              (width != old.right - old.left || height != old.bottom - old.top));
        if (!(wp.flags & SWP_NOMOVE)) {
            // A move keeps the size: {10,10,110,60} moved to (30,40) becomes {30,40,130,90}. The
            // size step below then works from the new left and top.
            w->rect = RECT{wp.x, wp.y, wp.x + (old.right - old.left), wp.y + (old.bottom - old.top)};
        }
        if (!(wp.flags & SWP_NOSIZE)) {
            w->rect.right = w->rect.left + width;
            w->rect.bottom = w->rect.top + height;
        }
        if (!(wp.flags & SWP_NOZORDER)) {
            PlaceLocked(*w, wp.hwndInsertAfter);
            // The owned windows must follow, or the new place of their owner could leave them
            // beneath it.
            if (!w->parent && !(wp.flags & SWP_NOOWNERZORDER))
                RaiseOwnedLocked(hWnd);
            zchanged = true;
        }
        if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
            w->style |= WS_VISIBLE;
            shown = true;
        } else if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
            w->style &= ~DWORD(WS_VISIBLE);
            hidden = true;
        }
        if ((sized || shown || (wp.flags & SWP_FRAMECHANGED)) && !(wp.flags & SWP_NOREDRAW)) {
            InvalidateLocked(*w, nullptr, true);
        }
        // restoreRect follows the normal place. While the window is minimized or maximized it
        // keeps the place to return to, so callers must set or clear those bits before they get
        // here.
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            w->restoreRect = w->rect;
        // Tested after the style change, so a window shown by this very call can be activated.
        // Children fail the test in CanActivateLocked.
        activate = !(wp.flags & SWP_NOACTIVATE) && CanActivateLocked(*w, nullptr) && M().active != hWnd;
    }
    if (hidden)
        AfterHidden(hWnd);
    if (shown)
        NotifyObservers(WindowEvent::Shown, hWnd);
    if (activate)
        ActivateWindow(hWnd, WA_ACTIVE);

    WINDOWPOS changed = wp;
    // The flags now tell what happened instead of what was asked: a request with the old position
    // and a new width carries SWP_NOMOVE but not SWP_NOSIZE.
    changed.flags =
        (wp.flags & ~UINT(SWP_NOMOVE | SWP_NOSIZE)) | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&changed));
    if (moved || sized)
        NotifyObservers(WindowEvent::Moved, hWnd);
    if (zchanged)
        NotifyObservers(WindowEvent::ZOrder, hWnd);
    return TRUE;
}

// Minimizing changes the style and leaves w->rect alone. The activate argument says whether the
// window should end up active.
void Minimize(HWND hwnd, bool activate) {
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hwnd);
        if (!w)
            return;
        if (!(w->style & WS_MINIMIZE)) {
            // Restore reads this to decide whether to go back to maximized. It is set just on the
            // way into the minimized state, so minimizing twice doesn't lose it.
            w->maximizedBeforeMinimize = w->style & WS_MAXIMIZE;
            // A maximized window's rect is the maximized place, and its restoreRect already holds
            // the normal one.
            if (!(w->style & WS_MAXIMIZE))
                w->restoreRect = w->rect;
            w->style = (w->style | WS_MINIMIZE) & ~DWORD(WS_MAXIMIZE);
            changed = true;
        }
    }
    // A minimized window still carries WS_VISIBLE, so a hidden one is shown here too.
    ShowStep(hwnd);
    if (changed) {
        SendMessageW(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        // The place stays as it was: the presenters hear of the new state itself.
        NotifyObservers(WindowEvent::Style, hwnd);
    }
    bool isActive;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        // Read after the messages above, whose handlers may have activated something else.
        isActive = M().active == hwnd;
    }
    // A minimized window gives up activation unless it was asked to keep it.
    if (isActive && !activate)
        ActivateOtherWindow(hwnd);
    // Goes straight to ActivateWindow, because CanActivateLocked refuses minimized windows.
    if (activate && !isActive)
        ActivateWindow(hwnd, WA_ACTIVE);
}

void Maximize(HWND hwnd) {
    RECT work;
    MINMAXINFO mmi{};
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hwnd);
        if (!w)
            return;
        // Saved just from the normal state. In the other two states restoreRect already holds the
        // normal place and w->rect may be the maximized one.
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            w->restoreRect = w->rect;
        // A child fills its parent's area in the parent's coordinates, and a top-level window
        // fills the work area. A child whose parent isn't found gets an empty rectangle.
        work = w->parent ? RECT{0, 0, 0, 0} : WorkAreaLocked();
        if (w->parent) {
            Window* p = FindLocked(w->parent);
            if (p)
                work = RECT{0, 0, p->rect.right - p->rect.left, p->rect.bottom - p->rect.top};
        }
        // Set before SetPosInternal runs, which would otherwise store the maximized rectangle as
        // restoreRect.
        w->style = (w->style | WS_MAXIMIZE) & ~DWORD(WS_MINIMIZE);
    }
    // These are defaults the window may change in WM_GETMINMAXINFO. Afterwards just ptMaxSize and
    // ptMaxPosition are used, and the track sizes are there for the handler to read.
    mmi.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
    mmi.ptMaxPosition = POINT{0, 0};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, LPARAM(&mmi));
    ShowStep(hwnd);
    // The position counts from the corner of the work area: with a work area starting at y = 30
    // and a ptMaxPosition of (0,0), the window lands at y = 30.
    SetPosInternal(hwnd, HWND_TOP, work.left + mmi.ptMaxPosition.x, work.top + mmi.ptMaxPosition.y,
                   mmi.ptMaxSize.x, mmi.ptMaxSize.y, SWP_NOZORDER | SWP_FRAMECHANGED, true);
}

void Restore(HWND hwnd, bool toMaximizedIfWas) {
    RECT rc;
    bool wasMaximized;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hwnd);
        if (!w)
            return;
        // A window in its normal state has nothing to restore, so callers that also want it
        // visible run ShowStep themselves.
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            return;
        wasMaximized = (w->style & WS_MINIMIZE) && w->maximizedBeforeMinimize;
        // On the way back to maximized the bits stay for Maximize to see. If they were cleared, it
        // would take the window for a normal one and overwrite restoreRect with the maximized
        // rectangle.
        if (!(wasMaximized && toMaximizedIfWas))
            w->style &= ~DWORD(WS_MINIMIZE | WS_MAXIMIZE);
        rc = w->restoreRect;
    }
    if (wasMaximized && toMaximizedIfWas) {
        Maximize(hwnd);
        return;
    }
    // The style bits are already cleared, so SetPosInternal records this place as restoreRect
    // again.
    SetPosInternal(hwnd, HWND_TOP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED, true);
    // Restored to the place it had, it has not moved: the presenters hear of the new state itself.
    NotifyObservers(WindowEvent::Style, hwnd);
}

}  // namespace

namespace win32 {
namespace detail {

// Makes the root of the given window active, or no window for null. The model changes first, then
// the old window hears of it, then the new one, and last the focus is checked. It takes the lock
// itself and doesn't test whether the window is visible or enabled.
void ActivateWindow(HWND hwnd, WORD how) {
    HWND old;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        if (hwnd) {
            hwnd = RootLocked(hwnd);
            if (!hwnd)
                return;
        }
        old = M().active;
        // This also stops recursion: a WM_ACTIVATE handler that calls SetFocus within the new
        // window finds it active already and doesn't start over.
        if (old == hwnd)
            return;
        M().active = hwnd;
        if (Window* w = FindLocked(hwnd)) {
            // HWND_TOP means the front of the window's own band, so activating an ordinary window
            // doesn't lift it above topmost ones.
            PlaceLocked(*w, HWND_TOP);
            RaiseOwnedLocked(hwnd);
        }
    }
    if (old && IsWindow(old)) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        // The low word holds the activation state and the high word is 1 for a minimized window.
        // LPARAM names the window on the other side of the change.
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), LPARAM(hwnd));
    }
    if (hwnd) {
        SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
        SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd) ? 1 : 0), LPARAM(old));
    }
    // The focus lives in the active window; a window that did not take it leaves no focus.
    HWND staleFocus = nullptr;
    {
        // Checked after WM_ACTIVATE so that the new window had its chance to take the focus.
        // M().active is read afresh, since a handler may have activated yet another window.
        std::lock_guard<std::mutex> guard(M().lock);
        HWND focus = M().focus;
        if (focus && M().active && RootLocked(focus) != M().active) {
            staleFocus = focus;
            M().focus = nullptr;
        }
        if (focus && !M().active) {
            staleFocus = focus;
            M().focus = nullptr;
        }
    }
    if (staleFocus)
        SendMessageW(staleFocus, WM_KILLFOCUS, 0, 0);
    if (hwnd)
        NotifyObservers(WindowEvent::ZOrder, hwnd);
}

// Picks a successor for a window that is hidden or minimized: its owner if that can be activated,
// otherwise the frontmost candidate.
void ActivateOtherWindow(HWND leaving) {
    HWND next = nullptr;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(leaving);
        Window* owner = w && w->owner ? FindLocked(w->owner) : nullptr;
        if (owner && CanActivateLocked(*owner, leaving)) {
            next = owner->handle;
        } else {
            for (HWND h : M().topLevels) {
                Window* c = FindLocked(h);
                // Windows owned by the leaving one are passed over as well.
                if (c && CanActivateLocked(*c, leaving) && c->owner != leaving) {
                    next = h;
                    break;
                }
            }
        }
    }
    // If no candidate was found, next is null and the activation is cleared.
    ActivateWindow(next, WA_ACTIVE);
}

}  // namespace detail

namespace model {

// Hands over the pending paint and clears it under one lock, so an invalidation from another
// thread falls either wholly before or wholly after. Both out pointers may be null.
bool TakeUpdate(HWND hwnd, RECT* update, bool* erase) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hwnd);
    if (!w)
        return false;
    // A request for an internal paint counts too, even if no area is pending.
    bool had = w->hasUpdate || w->internalPaint;
    if (update)
        *update = w->update;
    if (erase)
        *erase = w->erase;
    ValidateLocked(*w, nullptr);
    return had;
}

}  // namespace model
}  // namespace win32

// ---- Visibility and state ----

WIN32_API BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    // The result is the visibility before the call, not success: showing a hidden window returns
    // FALSE.
    bool wasVisible, topLevel;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = w->style & WS_VISIBLE;
        topLevel = !w->parent && !w->messageOnly;
    }
    // Checked at the time of use, since the steps before it send messages that may hide, disable
    // or destroy the window. The lock is released before ActivateWindow takes it.
    auto activate = [&] {
        bool can;
        {
            std::lock_guard<std::mutex> guard(M().lock);
            Window* w = FindLocked(hWnd);
            can = w && topLevel && CanActivateLocked(*w, nullptr);
        }
        if (can)
            ActivateWindow(hWnd, WA_ACTIVE);
    };
    switch (nCmdShow) {
        case SW_HIDE:
            if (!wasVisible)
                return FALSE;
            // The window hears of it while still visible, then the bit is cleared, and AfterHidden
            // cleans up capture, focus and activation last.
            SendMessageW(hWnd, WM_SHOWWINDOW, FALSE, 0);
            {
                std::lock_guard<std::mutex> guard(M().lock);
                if (Window* w = FindLocked(hWnd))
                    w->style &= ~DWORD(WS_VISIBLE);
            }
            AfterHidden(hWnd);
            break;
        case SW_SHOWMINIMIZED:
            Minimize(hWnd, true);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            Minimize(hWnd, false);
            break;
        case SW_SHOWMAXIMIZED:
            Maximize(hWnd);
            activate();
            break;
        // SW_RESTORE returns to the state before minimizing, while SW_SHOWNORMAL goes to the
        // normal place: a window maximized and then minimized comes back maximized with the first
        // and at restoreRect with the second.
        case SW_RESTORE:
            ShowStep(hWnd);
            Restore(hWnd, true);
            activate();
            break;
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
            ShowStep(hWnd);
            Restore(hWnd, false);
            activate();
            break;
        case SW_SHOWNOACTIVATE:
            ShowStep(hWnd);
            Restore(hWnd, false);
            break;
        case SW_SHOW:
            ShowStep(hWnd);
            activate();
            break;
        // Unlike SW_SHOWNOACTIVATE, this leaves a minimized or maximized state as it is.
        case SW_SHOWNA:
            ShowStep(hWnd);
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
    return wasVisible ? TRUE : FALSE;
}

WIN32_API BOOL IsWindowVisible(HWND hWnd) {
    if (hWnd == kDesktop)
        return TRUE;
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    return w && IsVisibleLocked(*w) ? TRUE : FALSE;
}

WIN32_API BOOL IsIconic(HWND hWnd) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

WIN32_API BOOL IsZoomed(HWND hWnd) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

WIN32_API BOOL IsWindowEnabled(HWND hWnd) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, so FALSE is also the answer for a
// window that was enabled.
WIN32_API BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
    bool wasDisabled;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasDisabled = w->style & WS_DISABLED;
        // Nothing changes, so no message goes out: an enabled window has wasDisabled false, and
        // with bEnable TRUE the right side is false too.
        if (wasDisabled == !bEnable)
            return wasDisabled ? TRUE : FALSE;
        if (bEnable) {
            w->style &= ~DWORD(WS_DISABLED);
        } else {
            w->style |= WS_DISABLED;
            // A disabled window must not go on receiving the mouse, and neither must a window
            // inside it.
            if (M().capture && (M().capture == hWnd || IsDescendantLocked(hWnd, M().capture))) {
                M().capture = nullptr;
            }
        }
    }
    // Runs after the lock is released, because DropFocusFrom locks and sends a message.
    if (!bEnable)
        DropFocusFrom(hWnd);
    SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    NotifyObservers(WindowEvent::Enabled, hWnd);
    return wasDisabled ? TRUE : FALSE;
}

// ---- Placement ----

WIN32_API BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    return SetPosInternal(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags, false);
}

WIN32_API BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    // HWND_TOP has no effect here, as SWP_NOZORDER skips the placement.
    return SetPosInternal(hWnd, HWND_TOP, X, Y, nWidth, nHeight,
                          SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW), false);
}

WIN32_API BOOL BringWindowToTop(HWND hWnd) {
    // SWP_NOACTIVATE is left out, so the window is also activated if CanActivateLocked allows it.
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// The window's rectangle on the screen, or its client rectangle.
BOOL RectOf(HWND hWnd, LPRECT lpRect, bool client) {
    if (!lpRect)
        return FALSE;
    std::lock_guard<std::mutex> guard(M().lock);
    if (hWnd == kDesktop) {
        *lpRect = RECT{0, 0, M().screenCx, M().screenCy};
        return TRUE;
    }
    Window* w = FindLocked(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // w->rect is relative to the parent, or to the screen without one. With {10,20,110,70} and a
    // parent origin of (200,300), the screen result is {210,320,310,370} and the client result
    // {0,0,100,50}.
    POINT origin = client ? POINT{-w->rect.left, -w->rect.top}
                          : (w->parent ? ScreenOriginLocked(w->parent) : POINT{0, 0});
    *lpRect = RECT{w->rect.left + origin.x, w->rect.top + origin.y, w->rect.right + origin.x,
                   w->rect.bottom + origin.y};
    return TRUE;
}

}  // namespace

WIN32_API BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
    return RectOf(hWnd, lpRect, false);
}

WIN32_API BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
    return RectOf(hWnd, lpRect, true);
}

WIN32_API BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
    // The caller must fill in length beforehand, and any other size is refused.
    if (!lpwndpl || lpwndpl->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    lpwndpl->flags = 0;
    lpwndpl->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
    lpwndpl->ptMinPosition = POINT{-1, -1};
    lpwndpl->ptMaxPosition = POINT{-1, -1};
    // While the window is minimized or maximized the normal place is in restoreRect, because
    // w->rect isn't kept at it.
    lpwndpl->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->restoreRect : w->rect;
    return TRUE;
}

WIN32_API BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl) {
    if (!lpwndpl || lpwndpl->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool minOrMax;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // For a minimized or maximized window this is all that happens to the place now. The
        // rectangle takes effect when the window is restored, perhaps by the ShowWindow call
        // below.
        w->restoreRect = lpwndpl->rcNormalPosition;
        minOrMax = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
    }
    const RECT& rc = lpwndpl->rcNormalPosition;
    if (!minOrMax) {
        SetWindowPos(hWnd, HWND_TOP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hWnd, int(lpwndpl->showCmd));
    return TRUE;
}

// The rectangle stays unchanged, since windows here have no frame and the client area equals the
// window.
WIN32_API BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD, BOOL, DWORD) {
    return lpRect ? TRUE : FALSE;
}

namespace {

// Gives the screen position of a window's client origin. Null and the desktop mean the screen
// itself. The caller holds the lock, and on false the origin isn't set.
bool OriginOf(HWND hwnd, POINT* origin) {
    if (!hwnd || hwnd == kDesktop) {
        *origin = POINT{0, 0};
        return true;
    }
    if (!FindLocked(hwnd))
        return false;
    *origin = ScreenOriginLocked(hwnd);
    return true;
}

}  // namespace

WIN32_API BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    std::lock_guard<std::mutex> guard(M().lock);
    POINT origin;
    if (!lpPoint || !OriginOf(hWnd, &origin))
        return FALSE;
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
    return TRUE;
}

WIN32_API BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    std::lock_guard<std::mutex> guard(M().lock);
    POINT origin;
    if (!lpPoint || !OriginOf(hWnd, &origin))
        return FALSE;
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}

WIN32_API int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    std::lock_guard<std::mutex> guard(M().lock);
    POINT from, to;
    if (!OriginOf(hWndFrom, &from) || !OriginOf(hWndTo, &to)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The screen cancels out: from (100,50) to (30,20) the offset is (70,30), so the point (5,5)
    // becomes (75,35).
    LONG dx = from.x - to.x, dy = from.y - to.y;
    // A null array skips the loop, and the caller still gets the offset.
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // An offset of zero returns 0 just like a failure, so the last error is cleared to let callers
    // tell them apart.
    SetLastError(ERROR_SUCCESS);
    // The low word is dx and the high word dy, each cut to 16 bits.
    return int(MAKELONG(WORD(SHORT(dx)), WORD(SHORT(dy))));
}

namespace {

// Left and top belong to the window, right and bottom don't, so a point on the border of two
// adjoining windows hits one of them.
bool ContainsLocked(const Window& w, POINT screen) {
    POINT origin = w.parent ? ScreenOriginLocked(w.parent) : POINT{0, 0};
    return screen.x >= w.rect.left + origin.x && screen.x < w.rect.right + origin.x &&
           screen.y >= w.rect.top + origin.y && screen.y < w.rect.bottom + origin.y;
}

// Both bits are needed; one alone doesn't let the point through.
bool ClickThroughLocked(const Window& w) {
    return (w.exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT);
}

// Goes down through the first visible child containing the point, in z-order. Once a child is hit,
// the siblings behind it aren't tried.
HWND DeepestChildAtLocked(const Window& w, POINT screen, bool skipDisabled) {
    for (HWND c : w.children) {
        Window* cw = FindLocked(c);
        if (!cw || !(cw->style & WS_VISIBLE) || !ContainsLocked(*cw, screen))
            continue;
        // The point goes to the parent of a disabled child, not to a sibling behind it.
        if (skipDisabled && (cw->style & WS_DISABLED))
            return w.handle;
        return DeepestChildAtLocked(*cw, screen, skipDisabled);
    }
    return w.handle;
}

}  // namespace

WIN32_API HWND WindowFromPoint(POINT Point) {
    std::lock_guard<std::mutex> guard(M().lock);
    for (HWND h : M().topLevels) {
        Window* w = FindLocked(h);
        if (w && (w->style & WS_VISIBLE) && !ClickThroughLocked(*w) && ContainsLocked(*w, Point)) {
            return DeepestChildAtLocked(*w, Point, true);
        }
    }
    return nullptr;
}

// The point is in the parent's client coordinates. Just direct children are tested, hidden and
// disabled ones included. A point outside the parent gives null, one that hits no child gives the
// parent.
WIN32_API HWND ChildWindowFromPoint(HWND hWndParent, POINT Point) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWndParent);
    if (!w)
        return nullptr;
    POINT origin = ScreenOriginLocked(hWndParent);
    POINT screen{Point.x + origin.x, Point.y + origin.y};
    RECT client{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    if (Point.x < client.left || Point.x >= client.right || Point.y < client.top ||
        Point.y >= client.bottom) {
        return nullptr;
    }
    for (HWND c : w->children) {
        Window* cw = FindLocked(c);
        if (cw && ContainsLocked(*cw, screen))
            return c;
    }
    return hWndParent;
}

// ---- Activation, focus and capture ----

namespace {

// Activation, focus and capture belong to the thread of their window, as each thread has its own input
// state on Windows.
HWND IfOwnThread(HWND h) {
    // The caller holds the lock. A window of another thread is reported as null.
    Window* w = FindLocked(h);
    return w && w->threadId == GetCurrentThreadId() ? h : nullptr;
}

}  // namespace

WIN32_API HWND GetForegroundWindow(void) {
    std::lock_guard<std::mutex> guard(M().lock);
    // Not limited to the calling thread, unlike GetActiveWindow.
    return M().active;
}

WIN32_API BOOL SetForegroundWindow(HWND hWnd) {
    if (!IsWindow(hWnd) || hWnd == kDesktop)
        return FALSE;
    ActivateWindow(hWnd, WA_ACTIVE);
    return TRUE;
}

WIN32_API HWND GetActiveWindow(void) {
    std::lock_guard<std::mutex> guard(M().lock);
    return IfOwnThread(M().active);
}

WIN32_API HWND SetActiveWindow(HWND hWnd) {
    HWND old;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        // Null is allowed and leaves no window active.
        if (hWnd && !FindLocked(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = M().active;
    }
    ActivateWindow(hWnd, WA_ACTIVE);
    return old;
}

WIN32_API HWND GetFocus(void) {
    std::lock_guard<std::mutex> guard(M().lock);
    return IfOwnThread(M().focus);
}

// Activates the root first and then moves the focus. The other order would fail, as ActivateWindow
// takes the focus from a window outside the active one. Null removes the focus and leaves the
// activation alone.
WIN32_API HWND SetFocus(HWND hWnd) {
    HWND root = nullptr;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        if (hWnd) {
            Window* w = FindLocked(hWnd);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            root = RootLocked(hWnd);
            // From here a null root means that no activation is needed.
            if (M().active == root)
                root = nullptr;
        }
    }
    if (root)
        ActivateWindow(root, WA_ACTIVE);
    HWND old;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        old = M().focus;
        // A handler run during the activation may have set this focus already, in which case no
        // second pair of messages goes out.
        if (old == hWnd)
            return old;
        // The window may have been destroyed by a handler during the activation.
        if (hWnd && !FindLocked(hWnd))
            return nullptr;
        M().focus = hWnd;
    }
    if (old && IsWindow(old))
        SendMessageW(old, WM_KILLFOCUS, WPARAM(hWnd), 0);
    if (hWnd)
        SendMessageW(hWnd, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

WIN32_API HWND SetCapture(HWND hWnd) {
    HWND old;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        if (!FindLocked(hWnd))
            return nullptr;
        old = M().capture;
        M().capture = hWnd;
    }
    // Taking the capture again for the same window sends nothing.
    if (old && old != hWnd && IsWindow(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, LPARAM(hWnd));
    return old;
}

WIN32_API BOOL ReleaseCapture(void) {
    HWND old;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        old = M().capture;
        M().capture = nullptr;
    }
    if (old && IsWindow(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

WIN32_API HWND GetCapture(void) {
    std::lock_guard<std::mutex> guard(M().lock);
    return IfOwnThread(M().capture);
}

// Records the request in M().flashes and tells the observers, which is all the flashing done here.
// The result says whether the window was active.
WIN32_API BOOL FlashWindowEx(PFLASHWINFO pfwi) {
    if (!pfwi || (pfwi->cbSize != sizeof(FLASHWINFO) && pfwi->cbSize != FLASHWINFO_WINDOWS_SIZE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL wasActive;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        if (!FindLocked(pfwi->hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasActive = M().active == pfwi->hwnd;
        M().flashes.push_back({pfwi->hwnd, pfwi->dwFlags, pfwi->uCount, pfwi->dwTimeout});
    }
    NotifyObservers(WindowEvent::Flashed, pfwi->hwnd);
    return wasActive;
}

WIN32_API BOOL FlashWindow(HWND hWnd, BOOL bInvert) {
    // Inverting is one flash of the caption, and a false bInvert stops the flashing.
    FLASHWINFO info{sizeof(FLASHWINFO), hWnd, DWORD(bInvert ? FLASHW_CAPTION : FLASHW_STOP), 1, 0};
    return FlashWindowEx(&info);
}

// ---- Invalidation ----

namespace {

// Runs fn on one window, or on every window for null or the desktop, children included. fn runs
// under the lock, so it must neither lock nor send messages. The observers are told after the lock
// is released.
BOOL ForWindowOrAll(HWND hWnd, const std::function<void(Window&)>& fn) {
    {
        std::lock_guard<std::mutex> guard(M().lock);
        if (!hWnd || hWnd == kDesktop) {
            for (auto& entry : M().windows)
                fn(*entry.second);
        } else {
            Window* w = FindLocked(hWnd);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            fn(*w);
        }
    }
    NotifyObservers(WindowEvent::Invalidated, hWnd);
    return TRUE;
}

// Lists a window before its children. The pointers are good just while the caller keeps the lock.
void CollectTreeLocked(Window& w, std::vector<Window*>* out) {
    out->push_back(&w);
    for (HWND c : w.children) {
        if (Window* cw = FindLocked(c))
            CollectTreeLocked(*cw, out);
    }
}

}  // namespace

WIN32_API BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    // A null handle addresses all windows, and one rectangle would mean a different place in each,
    // so it is ignored.
    return ForWindowOrAll(hWnd, [&](Window& w) { InvalidateLocked(w, (hWnd ? lpRect : nullptr), bErase); });
}

WIN32_API BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
    return ForWindowOrAll(hWnd, [&](Window& w) { ValidateLocked(w, hWnd ? lpRect : nullptr); });
}

WIN32_API BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    if (!w)
        return FALSE;
    // Reads the area without clearing it, unlike TakeUpdate, and leaves internalPaint out of
    // account.
    if (lpRect)
        *lpRect = w->hasUpdate ? w->update : RECT{};
    return w->hasUpdate ? TRUE : FALSE;
}

WIN32_API BOOL UpdateWindow(HWND hWnd) {
    bool paint;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // An invisible window gets no WM_PAINT, and its pending area stays until later.
        paint = (w->hasUpdate || w->internalPaint) && IsVisibleLocked(*w);
    }
    if (paint)
        SendMessageW(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

WIN32_API BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
    // Handles are kept instead of pointers, because the painting happens after the lock is
    // released and a handler may destroy a window by then.
    std::vector<HWND> toUpdate;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        std::vector<Window*> targets;
        if (!hWnd || hWnd == kDesktop) {
            for (HWND h : M().topLevels) {
                if (Window* w = FindLocked(h)) {
                    if (flags & RDW_ALLCHILDREN) {
                        CollectTreeLocked(*w, &targets);
                    } else {
                        targets.push_back(w);
                    }
                }
            }
        } else {
            Window* w = FindLocked(hWnd);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            if (flags & RDW_ALLCHILDREN) {
                CollectTreeLocked(*w, &targets);
            } else {
                targets.push_back(w);
            }
        }
        // The region's extent is not known here, so a region means the whole client area.
        for (Window* w : targets) {
            // The rectangle is in the coordinates of the named window, so its children are treated
            // as a whole.
            const RECT* rc = (w->handle == hWnd && !hrgnUpdate) ? lprcUpdate : nullptr;
            // The order of the flags matters: with a null rc, RDW_VALIDATE wipes out what
            // RDW_INVALIDATE and RDW_INTERNALPAINT set in the same call.
            if (flags & RDW_INVALIDATE)
                InvalidateLocked(*w, rc, flags & RDW_ERASE);
            if (flags & RDW_INTERNALPAINT)
                w->internalPaint = true;
            if (flags & RDW_VALIDATE)
                ValidateLocked(*w, rc);
            if (flags & RDW_NOINTERNALPAINT)
                w->internalPaint = false;
            if (flags & RDW_NOERASE)
                w->erase = false;
            if (flags & RDW_UPDATENOW)
                toUpdate.push_back(w->handle);
        }
    }
    // Painting starts after all targets are marked, and outside the lock, since UpdateWindow locks
    // and sends WM_PAINT.
    for (HWND h : toUpdate)
        UpdateWindow(h);
    NotifyObservers(WindowEvent::Invalidated, hWnd);
    return TRUE;
}
