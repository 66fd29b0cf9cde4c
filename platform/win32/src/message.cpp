// Per-thread message queues: posting, sending (across threads too), message loops and dispatch.
#include "window_model.h"

#include "win32/presenter.h"

#include <algorithm>
#include <chrono>
#include <cwctype>

using namespace win32::detail;

namespace {

// What the calling thread last took from its queue, and the sent messages it is handling now.
thread_local DWORD t_lastMessageTime = 0;
thread_local POINT t_lastMessagePos{0, 0};
// The innermost message is last, since a procedure may handle further sent messages while it runs.
// The raw pointers stay valid because ProcessSentLocked holds a shared pointer to the record for
// as long as it is on the stack.
thread_local std::vector<SentMessage*> t_sendStack;
// Set once the thread's queue owner is destroyed at thread or process exit; code that runs later
// (another thread-local's or a static's destructor) gets a queue of its own that nothing delivers to.
thread_local bool t_queueOwnerGone = false;

// Ends a thread's queue with the thread: senders waiting on it get 0 instead of waiting forever.
struct QueueOwner {
    std::shared_ptr<Queue> queue;
    ~QueueOwner() {
        // Set before the queue leaves the map, so that code called from here on, DropThreadWindows
        // included, cannot register a new queue for the ending thread through CurrentQueueLocked.
        t_queueOwnerGone = true;
        if (!queue)
            return;
        {
            std::lock_guard<std::mutex> guard(M().lock);
            // Other threads may still hold a shared pointer to this queue. Clearing alive under
            // the lock makes their later posts and sends fail instead of piling up in a queue no
            // one reads.
            queue->alive = false;
            for (auto& rec : queue->sent) {
                rec->done = true;
                if (rec->sender)
                    rec->sender->Notify();
            }
            queue->sent.clear();
            M().queues.erase(queue->threadId);
        }
        DropThreadWindows(queue->threadId);
    }
};
thread_local QueueOwner t_queueOwner;

// Registers one listener for the whole process. It wakes every queue when the clock changes, so
// that waiting loops look at their timers again. The message loop functions call this before
// taking M().lock, which the listener takes itself.
void ListenToClock() {
    static std::once_flag once;
    std::call_once(once, [] {
        win32::clock::AddChangeListener([] {
            std::lock_guard<std::mutex> guard(M().lock);
            WakeAllLocked();
        });
    });
}

// The first answer wins. If a procedure calls ReplyMessage(5) and later returns 0, the sender gets
// 5 and the 0 is dropped here. A null sender means no one is waiting, either because no reply was
// wanted or because the wait timed out.
void AnswerLocked(SentMessage& rec, LRESULT result) {
    if (rec.done)
        return;
    rec.result = result;
    rec.done = true;
    if (rec.sender)
        rec.sender->Notify();
}

// The procedure is copied out and called without the lock, because it will usually call functions
// of this file that take the same non-recursive mutex. A window destroyed before its message is
// handled gives 0.
LRESULT CallOwnWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hwnd);
        if (!w)
            return 0;
        proc = w->proc;
    }
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Handles every message other threads have sent to this one. Unlocks while window procedures run.
void ProcessSentLocked(std::unique_lock<std::mutex>& lk, Queue& q) {
    while (!q.sent.empty()) {
        // The record is taken off the queue before it runs, so a procedure that peeks or sends,
        // and so comes back into this loop, does not handle it twice. The local pointer keeps it
        // alive even if the sender gives up. The queue can change while unlocked, hence a fresh
        // look at the front each round instead of an iterator.
        std::shared_ptr<SentMessage> rec = q.sent.front();
        q.sent.pop_front();
        lk.unlock();
        t_sendStack.push_back(rec.get());
        LRESULT result = CallOwnWindow(rec->hwnd, rec->msg, rec->wParam, rec->lParam);
        t_sendStack.pop_back();
        lk.lock();
        AnswerLocked(*rec, result);
    }
}

bool IsPaintableLocked(const Window& w, DWORD threadId) {
    return w.threadId == threadId && (w.hasUpdate || w.internalPaint) && IsVisibleLocked(w);
}

// Parents are painted before their children.
HWND FindPaintLocked(const std::vector<HWND>& list, DWORD threadId, HWND filter) {
    for (HWND h : list) {
        Window* w = FindLocked(h);
        if (!w)
            continue;
        // Depth first, in list order. A window that does not match still has its children
        // searched, as the filter may name one of them. Passing WM_PAINT as message and as both
        // bounds makes the range test succeed, leaving the window filter to decide.
        if (IsPaintableLocked(*w, threadId) && MessageMatchesLocked(h, WM_PAINT, filter, WM_PAINT, WM_PAINT))
            return h;
        if (HWND c = FindPaintLocked(w->children, threadId, filter))
            return c;
    }
    return nullptr;
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    // Time and cursor are those of the moment the message is made: for a posted message when it
    // was posted, for WM_PAINT and WM_QUIT when the loop asks. The caller must hold M().lock for
    // the cursor.
    m.time = GetTickCount();
    m.pt = M().cursor;
    return m;
}

bool PeekLocked(std::unique_lock<std::mutex>& lk, Queue& q, MSG* out, HWND filter, UINT minMsg, UINT maxMsg,
                bool remove) {
    // The order below is the priority: sent, posted, quit, input, paint, timers, hover. Sent
    // messages come first also because handling them drops the lock, which would invalidate an
    // iterator into the other lists.
    ProcessSentLocked(lk, q);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (MessageMatchesLocked(it->hwnd, it->message, filter, minMsg, maxMsg)) {
            *out = *it;
            if (remove)
                q.posted.erase(it);
            return true;
        }
    }
    // WM_QUIT comes whatever the filter, once the posted messages are read.
    if (q.quit) {
        *out = MakeMsg(nullptr, WM_QUIT, WPARAM(q.quitCode), 0);
        if (remove)
            q.quit = false;
        return true;
    }
    for (auto it = q.input.begin(); it != q.input.end(); ++it) {
        if (MessageMatchesLocked(it->msg.hwnd, it->msg.message, filter, minMsg, maxMsg)) {
            *out = it->msg;
            if (remove) {
                // The key state saved with the input takes effect when the message is removed, so
                // a peek that leaves it in the queue does not change the keys the thread sees.
                ApplyKeySnapshotLocked(it->keys);
                q.input.erase(it);
            }
            return true;
        }
    }
    // Bounds of 0 and 0 mean no range. Nothing is taken off here even when remove is set: the
    // paint request belongs to the window, and the same WM_PAINT comes back until the window no
    // longer needs painting.
    if ((minMsg == 0 && maxMsg == 0) || (minMsg <= WM_PAINT && WM_PAINT <= maxMsg)) {
        if (HWND h = FindPaintLocked(M().topLevels, q.threadId, filter)) {
            *out = MakeMsg(h, WM_PAINT, 0, 0);
            return true;
        }
    }
    if (TakeDueTimerLocked(q, filter, minMsg, maxMsg, remove, out))
        return true;
    return TakeHoverLocked(q, filter, minMsg, maxMsg, remove, out);
}

// Covers the sources PeekLocked reads, without a filter. A new message source that is left out
// here would let WaitMessage sleep although a message is ready. Hover messages are the exception
// to keep in mind when changing either function.
bool HasWorkLocked(const Queue& q) {
    return !q.posted.empty() || q.quit || !q.input.empty() || !q.sent.empty() ||
           FindPaintLocked(M().topLevels, q.threadId, nullptr) || HasDueTimerLocked(q) ||
           MsUntilNextTimerLocked(q) == 0;
}

// Sleeps until something may have arrived: a post, a send, a paint, the clock moving, or (on the real
// clock) the next timer falling due.
void WaitForWorkLocked(std::unique_lock<std::mutex>& lk, Queue& q) {
    // A negative value means there is no timer to wait for. Callers loop and check again after
    // this returns, so an early or spurious wake does no harm.
    int64_t ms = MsUntilNextTimerLocked(q);
    win32::Presenter& presenter = win32::CurrentPresenter();
    if (presenter.WaitsFor(q.threadId)) {
        // One wait for the queue, the timers and the display alike.
        lk.unlock();
        // The lock is dropped during the wait, as other threads need it to post here and wake the
        // presenter. On a manual clock the timer's distance means nothing in real time, so the
        // wait has no limit and relies on the clock listener.
        presenter.WaitForEvents(win32::clock::IsManual() ? -1 : ms);
        lk.lock();
        return;
    }
    if (ms < 0 || win32::clock::IsManual()) {
        q.cv.wait(lk);
    } else {
        // At least 1 ms, so a distance of 0 does not turn the caller's loop into a busy spin.
        q.cv.wait_for(lk, std::chrono::milliseconds(std::max<int64_t>(ms, 1)));
    }
}

BOOL PostToQueueLocked(Queue* q, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!q || !q->alive) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    q->posted.push_back(MakeMsg(hwnd, msg, wParam, lParam));
    q->Notify();
    return TRUE;
}

void Remember(const MSG& m) {
    t_lastMessageTime = m.time;
    t_lastMessagePos = m.pt;
}

// A UINT timeout cannot reach this value, so even 0xFFFFFFFF from SendMessageTimeoutW is a finite
// wait of that many milliseconds.
constexpr uint64_t kNoTimeout = ~uint64_t(0);

// A peek also reads the display, so a loop that only peeks still sees input.
void DispatchDisplayEvents() {
    win32::Presenter& presenter = win32::CurrentPresenter();
    if (presenter.WaitsFor(GetCurrentThreadId()))
        presenter.DispatchPending();
}

// Sends to a window of another thread and waits for its answer, handling messages sent to this thread
// meanwhile so two threads sending to each other do not deadlock.
bool SendAcross(DWORD targetThread, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool noReply,
                uint64_t timeoutMs, bool block, LRESULT* result) {
    std::unique_lock<std::mutex> lk(M().lock);
    std::shared_ptr<Queue> target = QueueOfLocked(targetThread);
    if (!target || !target->alive) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The sender needs a queue of its own even if it has no loop, because the answer is signalled
    // through that queue.
    std::shared_ptr<Queue> me = CurrentQueueLocked();
    // Shared by sender and target so either may let go first: a sender that times out can return
    // while the target is still running the message.
    auto rec = std::make_shared<SentMessage>();
    rec->hwnd = hwnd;
    rec->msg = msg;
    rec->wParam = wParam;
    rec->lParam = lParam;
    rec->noReply = noReply;
    rec->sender = noReply ? nullptr : me;
    target->sent.push_back(rec);
    target->Notify();
    if (noReply)
        return true;
    // With the clock at 1000 and a timeout of 500 the deadline is 1500. It is fixed once, so
    // waking up for other reasons does not lengthen the wait.
    const uint64_t deadline = timeoutMs == kNoTimeout ? kNoTimeout : win32::clock::TickMs() + timeoutMs;
    while (!rec->done) {
        // With block set, messages sent to this thread stay queued until the wait ends, so two
        // threads that both send this way can hold each other up until a timeout.
        if (!block)
            ProcessSentLocked(lk, *me);
        // Tested again because handling messages releases the lock. The answer may have come
        // meanwhile, and its notification is then already spent, so waiting now could last
        // forever.
        if (rec->done)
            break;
        if (deadline != kNoTimeout) {
            uint64_t now = win32::clock::TickMs();
            if (now >= deadline) {
                // A message not yet started is withdrawn and will not run. One already running is
                // no longer in the list; clearing its sender just keeps the late answer from
                // notifying this queue.
                auto& pending = target->sent;
                pending.erase(std::remove(pending.begin(), pending.end(), rec), pending.end());
                rec->sender = nullptr;
                SetLastError(ERROR_TIMEOUT);
                return false;
            }
            if (win32::clock::IsManual()) {
                me->cv.wait(lk);
            } else {
                me->cv.wait_for(lk, std::chrono::milliseconds(deadline - now));
            }
        } else {
            me->cv.wait(lk);
        }
    }
    *result = rec->result;
    return true;
}

// Finds the thread of a window; false when there is no such window.
bool ThreadOf(HWND hwnd, DWORD* thread, WNDPROC* proc) {
    // Thread and procedure are copied out so that callers need not touch the Window after the lock
    // is released. The procedure may be null, which callers treat as a result of 0.
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hwnd);
    if (!w)
        return false;
    *thread = w->threadId;
    *proc = w->proc;
    return true;
}

// Broadcasts walk a copy without the lock, since every post or send locks for itself and a
// procedure may create or destroy windows on the way. A window gone by its turn just fails its own
// call.
std::vector<HWND> TopLevelsForBroadcast() {
    std::lock_guard<std::mutex> guard(M().lock);
    return M().topLevels;
}

}  // namespace

namespace win32 {
namespace detail {

// A thread can sleep in two places: on the condition variable, or in the presenter when that waits
// for it. Both are signalled, because WaitForWorkLocked uses one or the other and SendAcross uses
// the condition variable even on the presenter's thread.
void Queue::Notify() {
    cv.notify_all();
    win32::Presenter& presenter = win32::CurrentPresenter();
    if (presenter.WaitsFor(threadId))
        presenter.Wake();
}

// Creates the queue at the thread's first need. Until then other threads cannot post to it, and
// PostThreadMessageW fails with ERROR_INVALID_THREAD_ID.
std::shared_ptr<Queue> CurrentQueueLocked() {
    DWORD self = GetCurrentThreadId();
    auto it = M().queues.find(self);
    if (it != M().queues.end())
        return it->second;
    auto q = std::make_shared<Queue>();
    q->threadId = self;
    if (t_queueOwnerGone) {
        // This queue is neither put in the map nor given to the owner, whose destructor has
        // already run. It lives as long as the caller's pointer, and posts to it are refused.
        q->alive = false;
        return q;
    }
    M().queues[self] = q;
    // From here the thread-local owner ends the queue when the thread exits.
    t_queueOwner.queue = q;
    return q;
}

std::shared_ptr<Queue> QueueOfLocked(DWORD threadId) {
    auto it = M().queues.find(threadId);
    return it == M().queues.end() ? nullptr : it->second;
}

void WakeAllLocked() {
    for (auto& entry : M().queues)
        entry.second->Notify();
}

bool MessageMatchesLocked(HWND msgHwnd, UINT message, HWND filter, UINT minMsg, UINT maxMsg) {
    // The filter -1 accepts messages without a window. Any other non-null filter accepts that
    // window and its descendants, and null accepts everything. The range includes both ends: 0x100
    // to 0x109 lets 0x102 through.
    if (filter == reinterpret_cast<HWND>(LONG_PTR(-1))) {
        if (msgHwnd)
            return false;
    } else if (filter && msgHwnd != filter && !IsDescendantLocked(filter, msgHwnd)) {
        return false;
    }
    return (minMsg == 0 && maxMsg == 0) || (message >= minMsg && message <= maxMsg);
}

void PurgeWindowLocked(HWND hwnd, DWORD threadId) {
    std::shared_ptr<Queue> q = QueueOfLocked(threadId);
    if (!q)
        return;
    q->posted.erase(
        std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
        q->posted.end());
    q->input.erase(std::remove_if(q->input.begin(), q->input.end(),
                                  [&](const InputMessage& m) { return m.msg.hwnd == hwnd; }),
                   q->input.end());
    for (auto it = q->sent.begin(); it != q->sent.end();) {
        if ((*it)->hwnd == hwnd) {
            // The sender is answered before the record is dropped, or it would wait forever for a
            // window that is gone. Messages whose procedure is already running are off the list
            // and get their answer from ProcessSentLocked.
            AnswerLocked(**it, 0);
            it = q->sent.erase(it);
        } else {
            ++it;
        }
    }
}

bool PostInputLocked(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FindLocked(hwnd);
    if (!w)
        return false;
    std::shared_ptr<Queue> q = QueueOfLocked(w->threadId);
    if (!q || !q->alive)
        return false;
    // Keys are saved at this moment because more of them may change before the thread reads the
    // message.
    InputMessage in{MakeMsg(hwnd, msg, wParam, lParam), M().asyncKeys};
    // Consecutive moves over one window merge into the latest, as the system does.
    if (msg == WM_MOUSEMOVE && !q->input.empty() && q->input.back().msg.message == WM_MOUSEMOVE &&
        q->input.back().msg.hwnd == hwnd) {
        // Just the last entry is compared, so order against clicks is kept: move, button down,
        // move stays three messages, while three moves in a row become one with the newest
        // position and keys.
        q->input.back() = in;
    } else {
        q->input.push_back(in);
    }
    q->Notify();
    return true;
}

void ResetMessagesForTesting() {
    std::lock_guard<std::mutex> guard(M().lock);
    for (auto& entry : M().queues) {
        Queue& q = *entry.second;
        q.posted.clear();
        q.input.clear();
        // Senders blocked on these records are released with 0 before the list is cleared.
        for (auto& rec : q.sent)
            AnswerLocked(*rec, 0);
        q.sent.clear();
        q.quit = false;
        q.quitCode = 0;
        q.timers.clear();
    }
    M().registeredMessages.clear();
    // Numbers are given out afresh, so an id obtained before the reset may afterwards belong to
    // another string.
    M().nextRegisteredMessage = 0xC000;
}

}  // namespace detail
}  // namespace win32

// ---- Posting and sending ----

WIN32_API BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> guard(M().lock);
    // The calling thread gets a queue on demand, while another thread must already have one.
    std::shared_ptr<Queue> q =
        idThread == GetCurrentThreadId() ? CurrentQueueLocked() : QueueOfLocked(idThread);
    return PostToQueueLocked(q.get(), nullptr, Msg, wParam, lParam);
}

WIN32_API BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!hWnd)
        return PostThreadMessageW(GetCurrentThreadId(), Msg, wParam, lParam);
    if (hWnd == HWND_BROADCAST) {
        for (HWND h : TopLevelsForBroadcast())
            PostMessageW(h, Msg, wParam, lParam);
        // TRUE even if posting to some of the windows failed.
        return TRUE;
    }
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PostToQueueLocked(QueueOfLocked(w->threadId).get(), hWnd, Msg, wParam, lParam);
}

WIN32_API LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        for (HWND h : TopLevelsForBroadcast())
            SendMessageW(h, Msg, wParam, lParam);
        return 0;
    }
    DWORD thread;
    WNDPROC proc;
    if (!ThreadOf(hWnd, &thread, &proc)) {
        if (IsSharedWindowProxy(hWnd))
            return SendToSharedWindow(hWnd, Msg, wParam, lParam);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A direct call on the same thread skips the queue and leaves t_sendStack alone, so
    // InSendMessage does not count it as a send from another thread.
    if (thread == GetCurrentThreadId())
        return proc ? proc(hWnd, Msg, wParam, lParam) : 0;
    LRESULT result = 0;
    SendAcross(thread, hWnd, Msg, wParam, lParam, false, kNoTimeout, false, &result);
    return result;
}

WIN32_API LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                                      UINT uTimeout, DWORD_PTR* lpdwResult) {
    DWORD thread;
    WNDPROC proc;
    if (!ThreadOf(hWnd, &thread, &proc)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LRESULT result = 0;
    if (thread == GetCurrentThreadId()) {
        // On the same thread the timeout has no effect: the procedure runs to its end.
        result = proc ? proc(hWnd, Msg, wParam, lParam) : 0;
    } else if (!SendAcross(thread, hWnd, Msg, wParam, lParam, false, uTimeout, (fuFlags & SMTO_BLOCK) != 0,
                           &result)) {
        return 0;
    }
    if (lpdwResult)
        *lpdwResult = DWORD_PTR(result);
    return 1;
}

WIN32_API BOOL SendNotifyMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        for (HWND h : TopLevelsForBroadcast())
            SendNotifyMessageW(h, Msg, wParam, lParam);
        return TRUE;
    }
    DWORD thread;
    WNDPROC proc;
    if (!ThreadOf(hWnd, &thread, &proc)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (thread == GetCurrentThreadId()) {
        if (proc)
            proc(hWnd, Msg, wParam, lParam);
        return TRUE;
    }
    LRESULT unused;
    // Returns once the message is queued, without waiting for the procedure. For a window of the
    // calling thread the branch above has already run it in full.
    return SendAcross(thread, hWnd, Msg, wParam, lParam, true, kNoTimeout, false, &unused) ? TRUE : FALSE;
}

WIN32_API BOOL ReplyMessage(LRESULT lResult) {
    if (t_sendStack.empty())
        return FALSE;
    std::lock_guard<std::mutex> guard(M().lock);
    // Answers the innermost message being handled and lets its sender go on while the procedure
    // keeps running. A second reply to the same message returns FALSE.
    SentMessage* rec = t_sendStack.back();
    if (rec->done)
        return FALSE;
    AnswerLocked(*rec, lResult);
    return TRUE;
}

WIN32_API BOOL InSendMessage(void) {
    return t_sendStack.empty() ? FALSE : TRUE;
}

WIN32_API DWORD InSendMessageEx(LPVOID) {
    return t_sendStack.empty() ? ISMEX_NOSEND : ISMEX_SEND;
}

WIN32_API UINT RegisterWindowMessageW(LPCWSTR lpString) {
    if (!lpString || !*lpString) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(M().lock);
    // Upper-casing makes names case-insensitive, so "Foo" and "FOO" share one id.
    std::wstring key = UpperCase(lpString);
    auto it = M().registeredMessages.find(key);
    if (it != M().registeredMessages.end())
        return it->second;
    if (M().nextRegisteredMessage == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    UINT id = M().nextRegisteredMessage;
    // Ids run from 0xC000 to 0xFFFF, 16384 in all. After the last one, 0 marks the range as used
    // up: new names then fail, while known ones are still found above.
    M().nextRegisteredMessage = id == 0xFFFF ? 0 : id + 1;
    M().registeredMessages[key] = id;
    return id;
}

// ---- Message loops ----

WIN32_API BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWnd && hWnd != reinterpret_cast<HWND>(LONG_PTR(-1)) && !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    ListenToClock();
    std::unique_lock<std::mutex> lk(M().lock);
    std::shared_ptr<Queue> q = CurrentQueueLocked();
    for (;;) {
        // The search starts from the top after every wait, because the lock was released and
        // anything may have changed. WM_QUIT gives FALSE, which ends the usual loop.
        if (PeekLocked(lk, *q, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
            Remember(*lpMsg);
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        }
        WaitForWorkLocked(lk, *q);
    }
}

WIN32_API BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ListenToClock();
    DispatchDisplayEvents();
    std::unique_lock<std::mutex> lk(M().lock);
    std::shared_ptr<Queue> q = CurrentQueueLocked();
    if (!PeekLocked(lk, *q, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0))
        return FALSE;
    Remember(*lpMsg);
    return TRUE;
}

WIN32_API BOOL WaitMessage(void) {
    ListenToClock();
    std::unique_lock<std::mutex> lk(M().lock);
    std::shared_ptr<Queue> q = CurrentQueueLocked();
    for (;;) {
        // Sent messages are handled here but do not end the wait. With that list empty,
        // HasWorkLocked reports just what a message loop could retrieve or a timer due now.
        ProcessSentLocked(lk, *q);
        if (HasWorkLocked(*q))
            return TRUE;
        WaitForWorkLocked(lk, *q);
    }
}

namespace {

// The character a key makes on a US layout, or 0.
WCHAR CharForKey(UINT vk, bool shift, bool caps, bool ctrl) {
    // Indexed by the digit itself: key '2' with Shift gives entry 2, '@'.
    static const wchar_t kShiftedDigits[] = L")!@#$%^&*(";
    struct OemKey {
        UINT vk;
        wchar_t plain, shifted;
    };
    static const OemKey kOem[] = {
        {VK_OEM_1, L';', L':'},     {VK_OEM_PLUS, L'=', L'+'},   {VK_OEM_COMMA, L',', L'<'},
        {VK_OEM_MINUS, L'-', L'_'}, {VK_OEM_PERIOD, L'.', L'>'}, {VK_OEM_2, L'/', L'?'},
        {VK_OEM_3, L'`', L'~'},     {VK_OEM_4, L'[', L'{'},      {VK_OEM_5, L'\\', L'|'},
        {VK_OEM_6, L']', L'}'},     {VK_OEM_7, L'\'', L'"'}};
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl turns letters into control codes from 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3,
        // whatever Shift and Caps Lock say.
        if (ctrl)
            return WCHAR(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other, so letters are upper case when exactly one of
        // them is on.
        return (shift != caps) ? WCHAR(vk) : WCHAR(vk - 'A' + 'a');
    }
    if (ctrl)
        return vk == VK_RETURN ? L'\n' : (vk == VK_BACK ? 0x7F : 0);
    if (vk >= '0' && vk <= '9')
        return shift ? kShiftedDigits[vk - '0'] : WCHAR(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return WCHAR(L'0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_SPACE:
            return L' ';
        case VK_RETURN:
            return L'\r';
        case VK_BACK:
            return 0x08;
        case VK_TAB:
            return L'\t';
        case VK_ESCAPE:
            return 0x1B;
        case VK_MULTIPLY:
            return L'*';
        case VK_ADD:
            return L'+';
        case VK_SUBTRACT:
            return L'-';
        case VK_DECIMAL:
            return L'.';
        case VK_DIVIDE:
            return L'/';
        default:
            break;
    }
    for (const OemKey& k : kOem) {
        if (k.vk == vk)
            return shift ? k.shifted : k.plain;
    }
    return 0;
}

}  // namespace

WIN32_API BOOL TranslateMessage(const MSG* lpMsg) {
    if (!lpMsg)
        return FALSE;
    UINT m = lpMsg->message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN)
        return (m == WM_KEYUP || m == WM_SYSKEYUP) ? TRUE : FALSE;
    bool shift, caps, ctrl;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        // Bit 0x80 means the key is down and bit 0x01 that it is toggled on. The state is the one
        // in step with the messages read, not that of the keyboard right now.
        shift = M().syncKeys[VK_SHIFT] & 0x80;
        caps = M().syncKeys[VK_CAPITAL] & 0x01;
        // Ctrl together with Alt is not taken as Ctrl, so such a combination yields the plain or
        // shifted character instead of a control code.
        ctrl = (M().syncKeys[VK_CONTROL] & 0x80) && !(M().syncKeys[VK_MENU] & 0x80);
    }
    WCHAR c = CharForKey(UINT(lpMsg->wParam), shift, caps, ctrl);
    // The character goes to the posted list, which PeekLocked reads before input, so it arrives
    // ahead of the next key press. A key without a character posts nothing but still returns TRUE.
    if (c)
        PostMessageW(lpMsg->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, WPARAM(c), lpMsg->lParam);
    return TRUE;
}

WIN32_API LRESULT DispatchMessageW(const MSG* lpMsg) {
    if (!lpMsg)
        return 0;
    // A timer without a procedure has lParam 0 and goes on to the window procedure below.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        bool valid;
        {
            std::lock_guard<std::mutex> guard(M().lock);
            valid = TimerProcIsValidLocked(GetCurrentThreadId(), lpMsg->hwnd, lpMsg->wParam, proc);
        }
        // Only a procedure this thread gave SetTimer is called: a posted WM_TIMER could name any address.
        if (valid)
            proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
        return 0;
    }
    if (!lpMsg->hwnd)
        return 0;
    DWORD thread;
    WNDPROC proc;
    if (!ThreadOf(lpMsg->hwnd, &thread, &proc)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A window procedure runs on the thread that owns the window, so a message for another
    // thread's window is refused.
    if (thread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    LRESULT result = proc ? proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
    // A procedure that does not paint is not asked again and again.
    if (lpMsg->message == WM_PAINT)
        ValidateRect(lpMsg->hwnd, nullptr);
    return result;
}

WIN32_API void PostQuitMessage(int nExitCode) {
    std::lock_guard<std::mutex> guard(M().lock);
    std::shared_ptr<Queue> q = CurrentQueueLocked();
    // Quit is a flag and not a queue entry: two calls before the loop reads it give one WM_QUIT
    // with the later exit code, and messages already posted are still delivered first.
    q->quit = true;
    q->quitCode = nExitCode;
    q->Notify();
}

WIN32_API LONG GetMessageTime(void) {
    return LONG(t_lastMessageTime);
}

WIN32_API DWORD GetMessagePos(void) {
    // x goes in the low word and y in the high word: (100, 200) gives 0x00C80064. A negative
    // coordinate keeps its low 16 bits, so readers must take each half as a signed short.
    return DWORD(MAKELONG(t_lastMessagePos.x, t_lastMessagePos.y));
}

WIN32_API LPARAM GetMessageExtraInfo(void) {
    return 0;
}

WIN32_API DWORD GetQueueStatus(UINT flags) {
    std::lock_guard<std::mutex> guard(M().lock);
    std::shared_ptr<Queue> q = CurrentQueueLocked();
    DWORD status = 0;
    if (!q->posted.empty() || q->quit)
        status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!q->sent.empty())
        status |= QS_SENDMESSAGE;
    for (const InputMessage& in : q->input) {
        UINT m = in.msg.message;
        // Tested before the mouse range, which includes WM_MOUSEMOVE, or moves would be reported
        // as buttons. Input that is not from the mouse counts as keys.
        if (m == WM_MOUSEMOVE) {
            status |= QS_MOUSEMOVE;
        } else if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) {
            status |= QS_MOUSEBUTTON;
        } else {
            status |= QS_KEY;
        }
    }
    if (FindPaintLocked(M().topLevels, q->threadId, nullptr))
        status |= QS_PAINT;
    if (HasDueTimerLocked(*q))
        status |= QS_TIMER;
    status &= flags;
    // Both halves carry the same bits, as no record is kept of what arrived since the last call. A
    // posted message asked for with QS_POSTMESSAGE gives 0x00080008.
    return MAKELONG(status, status);
}

WIN32_API BOOL GetInputState(void) {
    std::lock_guard<std::mutex> guard(M().lock);
    return CurrentQueueLocked()->input.empty() ? FALSE : TRUE;
}

WIN32_API BOOL IsDialogMessageW(HWND, LPMSG) {
    return FALSE;
}
