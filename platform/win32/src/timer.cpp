// Window and thread timers on the injectable clock. A timer is only looked at when its thread reads
// its queue: a due timer gives one WM_TIMER however many periods passed, and the next one falls on the
// timer's own period grid after now, so missed ticks are never caught up.
#include "window_model.h"

#include <algorithm>

using namespace win32::detail;

namespace {

// Raises an elapse of 0 to the minimum, which also keeps the period above zero for the division in
// TakeDueTimerLocked.
UINT ClampElapse(UINT elapse) {
    return std::min<UINT>(std::max<UINT>(elapse, USER_TIMER_MINIMUM), USER_TIMER_MAXIMUM);
}

std::vector<Timer>::iterator FindTimer(Queue& q, HWND hwnd, UINT_PTR id) {
    return std::find_if(q.timers.begin(), q.timers.end(),
                        [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

bool TimerMatchesLocked(const Timer& t, HWND filter) {
    // A thread timer belongs to no window, so it matches when there is no filter or when the
    // filter is -1, which asks for messages without a window.
    if (!t.hwnd)
        return !filter || filter == reinterpret_cast<HWND>(LONG_PTR(-1));
    return MessageMatchesLocked(t.hwnd, WM_TIMER, filter, WM_TIMER, WM_TIMER);
}

}  // namespace

namespace win32 {
namespace detail {

bool TakeDueTimerLocked(Queue& q, HWND filter, UINT minMsg, UINT maxMsg, bool remove, MSG* out) {
    // Limits of 0 and 0 mean no range at all; otherwise WM_TIMER has to lie within them.
    if (!(minMsg == 0 && maxMsg == 0) && !(minMsg <= WM_TIMER && WM_TIMER <= maxMsg))
        return false;
    const uint64_t now = win32::clock::TickMs();
    Timer* due = nullptr;
    for (Timer& t : q.timers) {
        // The timer that has been due longest wins, so a short period cannot starve a long one. On
        // a tie the earlier entry in the list is taken.
        if (t.nextDue <= now && TimerMatchesLocked(t, filter) && (!due || t.nextDue < due->nextDue))
            due = &t;
    }
    if (!due)
        return false;
    *out = MSG{};
    out->hwnd = due->hwnd;
    out->message = WM_TIMER;
    out->wParam = due->id;
    out->lParam = reinterpret_cast<LPARAM>(due->proc);
    out->time = DWORD(now);
    out->pt = M().cursor;
    // Moves to the first grid point after now: with a period of 100, due at 1000 and read at 1250,
    // it adds 100 * (2 + 1) and gives 1300. Read exactly at 1000 it gives 1100. A peek that does
    // not remove leaves the timer due.
    if (remove)
        due->nextDue += uint64_t(due->elapse) * ((now - due->nextDue) / due->elapse + 1);
    return true;
}

bool HasDueTimerLocked(const Queue& q) {
    const uint64_t now = win32::clock::TickMs();
    return std::any_of(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.nextDue <= now; });
}

// How long the queue's thread may sleep: 0 when something is already due, -1 when there is nothing
// to wait for. Mouse hover has a deadline too, so a timer 300 ms away and a hover 120 ms away give
// 120.
int64_t MsUntilNextTimerLocked(const Queue& q) {
    const uint64_t now = win32::clock::TickMs();
    int64_t best = -1;
    for (const Timer& t : q.timers) {
        int64_t wait = t.nextDue <= now ? 0 : int64_t(t.nextDue - now);
        if (best < 0 || wait < best)
            best = wait;
    }
    const TRACKMOUSEEVENT& tme = M().tracking;
    if ((tme.dwFlags & TME_HOVER) && tme.hwndTrack) {
        Window* w = FindLocked(tme.hwndTrack);
        // Hover tracking is held once for all threads, so it counts just for the one that owns the
        // tracked window.
        if (w && w->threadId == q.threadId) {
            uint64_t due = M().hoverStartTick + tme.dwHoverTime;
            int64_t wait = due <= now ? 0 : int64_t(due - now);
            if (best < 0 || wait < best)
                best = wait;
        }
    }
    return best;
}

// Tells whether a timer procedure still belongs to a live timer. It is false once the timer is
// killed or SetTimer has given it another procedure.
bool TimerProcIsValidLocked(DWORD threadId, HWND hwnd, UINT_PTR id, TIMERPROC proc) {
    std::shared_ptr<Queue> q = QueueOfLocked(threadId);
    if (!q)
        return false;
    auto it = FindTimer(*q, hwnd, id);
    return it != q->timers.end() && it->proc == proc;
}

void RemoveWindowTimersLocked(HWND hwnd, DWORD threadId) {
    std::shared_ptr<Queue> q = QueueOfLocked(threadId);
    if (!q)
        return;
    q->timers.erase(
        std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
        q->timers.end());
}

}  // namespace detail
}  // namespace win32

WIN32_API UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    // Held to the end, as the helpers with Locked in their names work on state this lock guards.
    std::lock_guard<std::mutex> guard(M().lock);
    std::shared_ptr<Queue> q;
    if (hWnd) {
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        q = w->threadId == GetCurrentThreadId() ? CurrentQueueLocked() : QueueOfLocked(w->threadId);
        if (!q) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return 0;
        }
    } else {
        q = CurrentQueueLocked();
    }
    const UINT elapse = ClampElapse(uElapse);
    const uint64_t due = win32::clock::TickMs() + elapse;
    UINT_PTR id = nIDEvent;
    auto it = FindTimer(*q, hWnd, id);
    if (!hWnd && (id == 0 || it == q->timers.end())) {
        // A thread timer gets an id of its own unless it replaces one of this thread's timers.
        do {
            // The counter skips 0 when it wraps, because 0 means "no id" and is also the failure
            // result. The loop passes over ids still in use on this queue.
            id = M().nextTimerId++;
            if (M().nextTimerId == 0)
                M().nextTimerId = 1;
        } while (FindTimer(*q, nullptr, id) != q->timers.end());
        it = q->timers.end();
    }
    // Setting an existing timer again restarts its period from now instead of adding a second one.
    if (it != q->timers.end()) {
        it->elapse = elapse;
        it->proc = lpTimerFunc;
        it->nextDue = due;
    } else {
        q->timers.push_back(Timer{hWnd, id, elapse, lpTimerFunc, due});
    }
    // The new due time may be earlier than the one a waiting thread reckoned with.
    q->Notify();
    // A window timer may have id 0, but returning 0 would read as failure, so 1 is returned. The
    // timer stays stored under 0, and KillTimer finds it by that.
    return hWnd && id == 0 ? 1 : id;
}

WIN32_API BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    std::lock_guard<std::mutex> guard(M().lock);
    DWORD thread = GetCurrentThreadId();
    if (hWnd) {
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // A window's timers live in the queue of the window's thread, whichever thread calls.
        // Without a window, the caller's own queue is searched.
        thread = w->threadId;
    }
    std::shared_ptr<Queue> q = QueueOfLocked(thread);
    if (!q)
        return FALSE;
    auto it = FindTimer(*q, hWnd, uIDEvent);
    if (it == q->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q->timers.erase(it);
    return TRUE;
}
