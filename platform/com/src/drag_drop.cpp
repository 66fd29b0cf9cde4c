// The drop targets registered for windows. A presenter with a real display delivers drags to them; tests
// reach them through ComDropTargetOf.
#include <map>
#include <mutex>
#include <utility>

#include "com/ComPtr.h"
#include "com/ole.h"
#include "win32/window.h"

namespace {

std::mutex g_mutex;
std::map<HWND, ComPtr<IDropTarget>> g_targets;

}  // namespace

HRESULT RegisterDragDrop(HWND hwnd, LPDROPTARGET pDropTarget) {
    if (pDropTarget == nullptr) {
        return E_INVALIDARG;
    }
    if (hwnd == nullptr || !IsWindow(hwnd)) {
        return DRAGDROP_E_INVALIDHWND;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // A window destroyed without revoking leaves its entry; its handle is never reused, so drop it here.
    for (auto it = g_targets.begin(); it != g_targets.end();) {
        if (!IsWindow(it->first)) {
            it = g_targets.erase(it);
        } else {
            ++it;
        }
    }
    if (g_targets.count(hwnd) != 0) {
        return DRAGDROP_E_ALREADYREGISTERED;
    }
    g_targets[hwnd] = ComPtr<IDropTarget>(pDropTarget);
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
    ComPtr<IDropTarget> target;  // released once the lock is given back
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_targets.find(hwnd);
        if (it == g_targets.end()) {
            return DRAGDROP_E_NOTREGISTERED;
        }
        target = std::move(it->second);
        g_targets.erase(it);
    }
    return S_OK;
}

IDropTarget* ComDropTargetOf(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_targets.find(hwnd);
    return it == g_targets.end() ? nullptr : it->second.Get();
}
