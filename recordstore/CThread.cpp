#include "recordstore/CThread.h"

#include <system_error>

namespace pellith {

CThread::CThread(const wchar_t* name, int param) : param_(param), name_(name ? name : L"No name") {}

CThread::~CThread() {
    // A thread still running here is the owner's fault; detach so the process does not abort.
    if (thread_.joinable()) {
        thread_.detach();
    }
}

bool CThread::Start() {
    if (thread_.joinable()) {
        return true;
    }
    try {
        thread_ = std::thread(&CThread::ThreadProc, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CThread::Join() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void CThread::ThreadProc(CThread* self) {
    self->exitCode_ = self->Run();
}

}  // namespace pellith
