/*
 * Runs a virtual body on a thread of its own. Start stores the handle under a lock, ThreadProc
 * calls Run, and the handle is closed either by Join or, with auto-delete, by the thread itself
 * just before it deletes the object.
 */
#include "foundation/CThread.h"

#include <cwchar>

#include <process.h>

CThread::CThread(const wchar_t* name, int userValue) : m_userValue(userValue) {
    const wchar_t* text = name != nullptr ? name : L"No name";
    // The copy adds no terminator when the name fills all 259 places, hence the next line.
    std::wcsncpy(m_name, text, kNameChars - 1);
    m_name[kNameChars - 1] = L'\0';
}

CThread::~CThread() {}

int CThread::Start() {
    std::lock_guard<std::mutex> guard(m_startLock);
    // Join clears the handle, so a joined object can be started again.
    if (m_hThread != nullptr) {
        return 1;
    }
    unsigned id = 0;
    uintptr_t handle = _beginthreadex(nullptr, 0, &CThread::ThreadProc, this, 0, &id);
    m_hThread = reinterpret_cast<HANDLE>(handle);
    m_threadId = handle != 0 ? id : 0;
    // The result is decided before the guard is released: from then on a self-deleting worker may be gone.
    return handle != 0 ? 1 : 0;
}

void CThread::SetAutoDelete(int flag) {
    m_autoDelete = flag;
}

DWORD CThread::Suspend() {
    return SuspendThread(m_hThread);
}

DWORD CThread::Resume() {
    return ResumeThread(m_hThread);
}

BOOL CThread::SetPriority(int priority) {
    return SetThreadPriority(m_hThread, priority);
}

BOOL CThread::GetExitCode(DWORD* exitCode) {
    return GetExitCodeThread(m_hThread, exitCode);
}

void CThread::Join() {
    HANDLE handle = m_hThread;
    if (handle != nullptr) {
        // Calling this from the worker itself would wait for ever.
        WaitForSingleObject(handle, INFINITE);
        CloseHandle(handle);
        InterlockedExchangePointer(&m_hThread, nullptr);
    }
    m_threadId = 0;
    m_hThread = nullptr;
}

unsigned CThread::Run() {
    return 0;
}

unsigned __stdcall CThread::ThreadProc(void* self) {
    CThread* thread = static_cast<CThread*>(self);
    unsigned result = thread->Run();
    if (thread->m_autoDelete != 0) {
        HANDLE handle;
        {
            // Waits until Start has let go. The inner scope releases the mutex before the object
            // holding it is deleted.
            std::lock_guard<std::mutex> guard(thread->m_startLock);
            handle = thread->m_hThread;
        }
        if (handle != nullptr) {
            CloseHandle(handle);
        }
        delete thread;
    }
    return result;
}
