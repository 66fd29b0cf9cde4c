// A thread that runs one member function of one owner object. It is not the foundation's `CThread`: the
// engine library exports only its factory and must not link the foundation, a static library whose
// state would then exist twice in the process, and its owner runs a member, not a virtual Run. The owner
// makes the work return (the engine shuts its socket down and stops its pool) before it calls Stop, which
// then joins the thread: there is no safe way to force a thread to end here, so Stop never does.
#pragma once

#include <windows.h>
#include <process.h>

#include <cstring>

namespace netcommon {

template <class Owner>
class TThread {
public:
    typedef int (Owner::*Callback)();
    static constexpr int kNameChars = 260;

    explicit TThread(const char* threadName = nullptr)
        : autoDelete(0), object(nullptr), callback(nullptr), threadId(0), handle(nullptr) {
        std::strncpy(name, threadName != nullptr ? threadName : "No name", kNameChars - 1);
        name[kNameChars - 1] = '\0';
    }
    virtual ~TThread() {}

    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    virtual bool Start(Owner* owner, Callback work) {
        if (handle == nullptr) {
            // Only a thread about to start reads these: a start while one runs must not write them.
            object = owner;
            callback = work;
            unsigned id = 0;
            uintptr_t created = _beginthreadex(nullptr, 0, &TThread::ThreadProc, this, 0, &id);
            if (created != 0) {
                handle = reinterpret_cast<HANDLE>(created);
                threadId = id;
            }
        }
        return handle != nullptr;
    }
    virtual void SetAutoDelete(int flag) { autoDelete = flag; }
    virtual DWORD Suspend() { return SuspendThread(handle); }
    virtual DWORD Resume() { return ResumeThread(handle); }
    virtual BOOL SetPriority(int priority) { return SetThreadPriority(handle, priority); }
    virtual BOOL GetExitCode(DWORD* exitCode) { return GetExitCodeThread(handle, exitCode); }
    virtual void Stop() {
        if (handle != nullptr) {
            WaitForSingleObject(handle, INFINITE);
            HANDLE ended = InterlockedExchangePointer(&handle, nullptr);
            CloseHandle(ended);
        }
        threadId = 0;
        handle = nullptr;
    }

    const char* GetName() const { return name; }
    bool IsStarted() const { return handle != nullptr; }

private:
    static unsigned __stdcall ThreadProc(void* parameter) {
        TThread* self = static_cast<TThread*>(parameter);
        Owner* owner = self->object;
        Callback work = self->callback;
        int result = owner != nullptr && work != nullptr ? (owner->*work)() : 0;
        if (self->autoDelete) {
            delete self;
        }
        return static_cast<unsigned>(result);
    }

    int autoDelete;
    Owner* object;
    Callback callback;
    unsigned threadId;
    HANDLE handle;
    char name[kNameChars];
};

}  // namespace netcommon
