// The store's own thread base, on std::thread: the store links neither the foundation (a static library
// whose state would then exist twice in the process) nor the platform's thread stand-in. Only what the
// store uses is here.
#pragma once

#include <string>
#include <thread>

namespace pellith {

class CThread {
public:
    explicit CThread(const wchar_t* name = nullptr, int param = 0);
    // Joins nothing: the owner joins the thread before destroying the object.
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts the thread unless one exists; true when a thread exists afterwards.
    virtual bool Start();
    // Waits until the thread has ended; the owner first makes Run return.
    virtual void Join();
    virtual unsigned Run() { return 0; }

    bool HasThread() const { return thread_.joinable(); }
    const std::wstring& Name() const { return name_; }

protected:
    int param_ = 0;

private:
    static void ThreadProc(CThread* self);

    std::thread thread_;
    std::wstring name_;
    unsigned exitCode_ = 0;
};

}  // namespace pellith
