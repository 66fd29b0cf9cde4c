// The base of every background worker: one thread whose body is the virtual Run.
//
// Owners join a worker before destroying it, because the destructor neither waits for the thread nor
// closes its handle. A worker with auto-delete set instead deletes itself after Run; nobody may touch it
// once Start has returned.
#pragma once

#include <mutex>

#include <windows.h>

class CThread {
public:
    static constexpr int kNameChars = 260;  // terminator included

    // A NULL name gives "No name"; a longer name is cut to 259 characters.
    explicit CThread(const wchar_t* name = nullptr, int userValue = 0);
    virtual ~CThread();

    // 1 when the object holds a thread afterwards (also when it already did: no second thread starts).
    virtual int Start();
    // Set before Start.
    virtual void SetAutoDelete(int flag);
    // Passed to the platform on the stored handle; a running thread cannot be suspended here, so these
    // report the platform's failure. No worker relies on them.
    virtual DWORD Suspend();
    virtual DWORD Resume();
    virtual BOOL SetPriority(int priority);
    virtual BOOL GetExitCode(DWORD* exitCode);
    // Waits for the thread without time-out and closes its handle. It does not ask the thread to stop:
    // the owner first makes Run return (a stop event, a pool's stop, a closed socket).
    virtual void Join();

    const wchar_t* GetName() const { return m_name; }
    int GetUserValue() const { return m_userValue; }
    HANDLE GetHandle() const { return m_hThread; }
    unsigned GetThreadId() const { return m_threadId; }

    // The thread body; the base returns 0 at once.
    virtual unsigned Run();

private:
    static unsigned __stdcall ThreadProc(void* self);

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    int m_autoDelete = 0;
    HANDLE volatile m_hThread = nullptr;
    unsigned m_threadId = 0;
    wchar_t m_name[kNameChars];
    int m_userValue = 0;
    // Held by Start while it stores the handle and id, so that a self-deleting thread that finishes at
    // once reads its handle only after Start has stored it and has stopped touching the object.
    std::mutex m_startLock;
};
