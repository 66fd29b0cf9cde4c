// The one handle table of every kernel object, and the waits on them.
#include "win32/handle_internal.h"
#include "win32/kernel.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace win32 {
namespace {

// Values step by 4 like Windows handles and are never reused, so a stale handle can never name a new object.
constexpr uintptr_t kFirstHandleValue = 0x1000;
constexpr uintptr_t kHandleStep = 4;

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    std::unordered_map<const KernelObject*, int> handleCounts;
    uintptr_t next = kFirstHandleValue;
};

// Both are leaked on purpose: threads may still wait or close handles while static objects are destroyed.
HandleTable& Table() {
    static HandleTable* table = new HandleTable;
    return *table;
}

struct WaitState {
    std::mutex mutex;
    std::condition_variable changed;
};

WaitState& Waits() {
    static WaitState* state = new WaitState;
    return *state;
}

}  // namespace

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
    if (!object) {
        return NULL;
    }
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    uintptr_t value = table.next;
    table.next += kHandleStep;
    ++table.handleCounts[object.get()];
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool UnregisterHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> object;
    bool last = false;
    {
        HandleTable& table = Table();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == table.objects.end()) {
            return false;
        }
        object = std::move(it->second);
        table.objects.erase(it);
        auto count = table.handleCounts.find(object.get());
        if (--count->second == 0) {
            table.handleCounts.erase(count);
            last = true;
        }
    }
    // Outside the table lock: the hook may close handles of its own.
    if (last) {
        object->OnLastHandleClosed();
    }
    return true;
}

void ChangeSignalState(const std::function<void()>& change) {
    WaitState& waits = Waits();
    {
        std::lock_guard<std::mutex> lock(waits.mutex);
        change();
    }
    waits.changed.notify_all();
}

DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds,
                     const std::function<bool()>& wakeup) {
    if ((count == 0 && !wakeup) || count > MAXIMUM_WAIT_OBJECTS || (count > 0 && handles == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The references keep every object alive for the whole wait, even when its handle is closed meanwhile.
    std::vector<std::shared_ptr<KernelObject>> objects(count);
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = LookupHandle(handles[i]);
        if (!objects[i] || !objects[i]->IsWaitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (waitAll) {
            for (DWORD j = 0; j < i; ++j) {
                if (objects[j] == objects[i]) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
            }
        }
    }

    using Clock = std::chrono::steady_clock;
    const bool infinite = milliseconds == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : milliseconds);

    WaitState& waits = Waits();
    std::unique_lock<std::mutex> lock(waits.mutex);
    for (;;) {
        if (waitAll) {
            bool all = count > 0;
            for (DWORD i = 0; i < count && all; ++i) {
                all = objects[i]->IsSignalledLocked();
            }
            if (all) {
                for (auto& object : objects) {
                    object->ConsumeLocked();
                }
                return WAIT_OBJECT_0;
            }
        } else {
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsSignalledLocked()) {
                    objects[i]->ConsumeLocked();
                    return WAIT_OBJECT_0 + i;
                }
            }
        }
        if (wakeup && wakeup()) {
            return WAIT_OBJECT_0 + count;
        }
        if (infinite) {
            waits.changed.wait(lock);
            continue;
        }
        // Objects are looked at once more after a timed-out wait, so a signal racing the deadline counts.
        if (milliseconds == 0 || Clock::now() >= deadline) {
            return WAIT_TIMEOUT;
        }
        waits.changed.wait_until(lock, deadline);
    }
}

}  // namespace win32
