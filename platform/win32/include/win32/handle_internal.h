// Internal C++ API of the handle table, for stand-in code that keeps its own kernel objects (for example a
// message queue that a wait can include). Not part of the Windows API.
#pragma once

#include "win32/types.h"

#include <functional>
#include <memory>

namespace win32 {

// An object that a handle names. The table holds one reference per open handle; a wait holds its own for
// as long as it waits, so an object outlives the close of its last handle while somebody still uses it.
class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Whether WaitForSingleObject and friends may wait on it.
    virtual bool IsWaitable() const { return false; }
    // Called with the wait lock held: is the object signalled now?
    virtual bool IsSignalledLocked() const { return false; }
    // Called with the wait lock held, once a wait has been satisfied by this object: take what the wait
    // consumes (an auto-reset event clears, a semaphore loses one unit).
    virtual void ConsumeLocked() {}
    // Called when the last handle to the object is closed (not when the last reference goes).
    virtual void OnLastHandleClosed() {}
    // A permanent object (a standard file handle) survives CloseHandle, which then succeeds doing nothing.
    virtual bool IsPermanent() const { return false; }
};

// Enters a new handle for the object; returns NULL when the object is null.
__attribute__((visibility("default"))) HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object a handle names, or null for a closed, invalid or pseudo handle.
__attribute__((visibility("default"))) std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Removes the handle from the table; false when it names nothing.
__attribute__((visibility("default"))) bool UnregisterHandle(HANDLE handle);

// Runs change with the wait lock held, then wakes every waiter so it looks at its objects again. Use it for
// every change of the signalled state of a waitable object. Neither change nor its caller may hold a lock
// that IsSignalledLocked, ConsumeLocked or a wake-up test (below) takes: those run under the wait lock.
__attribute__((visibility("default"))) void ChangeSignalState(const std::function<void()>& change);

// The result of a wait on the objects, as WaitForMultipleObjects gives it, with an extra wake-up test:
// when wakeup is set and returns true before any object is signalled, the wait ends with
// WAIT_OBJECT_0 + count. Used for waits that also watch something that is not a handle (a message queue).
// wakeup runs with the wait lock held, at the start and after every ChangeSignalState, so whoever changes
// what it tests calls ChangeSignalState afterwards, without holding a lock that wakeup takes. count may be
// 0 when wakeup is set.
__attribute__((visibility("default"))) DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll,
                                                            DWORD milliseconds,
                                                            const std::function<bool()>& wakeup);

}  // namespace win32
