#include "win32/messagebox.h"
#include "win32/presenter.h"
#include "win32/window.h"

#include <deque>
#include <mutex>

namespace {

struct MessageBoxModel {
    std::mutex lock;
    std::deque<int> answers;
    std::vector<win32::MessageBoxRequest> requests;
};

MessageBoxModel& Model() {
    static MessageBoxModel* model = new MessageBoxModel;  // boxes may be shown while statics go away
    return *model;
}

// A dismissed box: the close button, or Escape, which means Cancel where the box has it.
int DismissedAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OK:
            return IDOK;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNO:
            return IDNO;
        default:
            return IDCANCEL;
    }
}

}  // namespace

WIN32_API int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    if ((uType & MB_TYPEMASK) > MB_RETRYCANCEL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (hWnd != nullptr && !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    MessageBoxModel& m = Model();
    // A null caption shows the system's own title.
    win32::MessageBoxRequest request{hWnd, lpText != nullptr ? lpText : L"",
                                     lpCaption != nullptr ? lpCaption : L"Error", uType};
    {
        std::lock_guard<std::mutex> guard(m.lock);
        m.requests.push_back(request);
        if (!m.answers.empty()) {
            int answer = m.answers.front();
            m.answers.pop_front();
            return answer;
        }
    }
    // The box runs its own modal loop, so no lock is held while it shows.
    int answer = 0;
    if (win32::CurrentPresenter().ShowMessageBox(request, &answer)) {
        return answer;
    }
    return DismissedAnswer(uType);
}

namespace win32::testing {

void QueueMessageBoxAnswer(int answer) {
    std::lock_guard<std::mutex> guard(Model().lock);
    Model().answers.push_back(answer);
}

std::vector<MessageBoxRequest> MessageBoxRequests() {
    std::lock_guard<std::mutex> guard(Model().lock);
    return Model().requests;
}

void ResetMessageBoxes() {
    std::lock_guard<std::mutex> guard(Model().lock);
    Model().answers.clear();
    Model().requests.clear();
}

}  // namespace win32::testing
