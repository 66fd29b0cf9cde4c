#include "win32/shellapi_tray.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "module_internal.h"
#include "win32/module.h"

namespace {

struct IconObject {
    int resourceId;
    std::string file;
};

struct TrayModel {
    std::mutex lock;
    std::set<IconObject*> icons;
    std::vector<win32::testing::TrayIcon> shown;
    std::vector<win32::testing::TrayCall> calls;
};

TrayModel& M() {
    static TrayModel* model = new TrayModel;  // outlives every static that deletes its icon at exit
    return *model;
}

IconObject* Known(HICON icon) {
    auto* object = reinterpret_cast<IconObject*>(icon);
    return M().icons.count(object) != 0 ? object : nullptr;
}

// The tip up to its terminator, never past the field.
std::wstring TipOf(const NOTIFYICONDATAW& data) {
    const WCHAR* end = std::find(data.szTip, data.szTip + NOTIFYICON_TIP_CHARS, L'\0');
    return std::wstring(data.szTip, end);
}

}  // namespace

WIN32_API BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData) {
    if (lpData == nullptr || lpData->hWnd == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(M().lock);
    auto& shown = M().shown;
    auto it = std::find_if(shown.begin(), shown.end(), [&](const win32::testing::TrayIcon& icon) {
        return icon.hwnd == lpData->hWnd && icon.id == lpData->uID;
    });
    BOOL result = FALSE;
    win32::testing::TrayIcon* target = nullptr;
    switch (dwMessage) {
        case NIM_ADD:
            if (it == shown.end()) {
                shown.push_back({lpData->hWnd, lpData->uID, 0, nullptr, L""});
                target = &shown.back();
                result = TRUE;
            }
            break;
        case NIM_MODIFY:
            if (it != shown.end()) {
                target = &*it;
                result = TRUE;
            }
            break;
        case NIM_DELETE:
            if (it != shown.end()) {
                shown.erase(it);
                result = TRUE;
            }
            break;
        default:
            break;
    }
    if (target != nullptr) {
        if (lpData->uFlags & NIF_MESSAGE) {
            target->callbackMessage = lpData->uCallbackMessage;
        }
        if (lpData->uFlags & NIF_ICON) {
            target->icon = lpData->hIcon;
        }
        if (lpData->uFlags & NIF_TIP) {
            target->tip = TipOf(*lpData);
        }
    }
    M().calls.push_back({dwMessage, lpData->hWnd, lpData->uID, lpData->uFlags, lpData->hIcon,
                         (lpData->uFlags & NIF_TIP) ? TipOf(*lpData) : std::wstring(), result});
    return result;
}

WIN32_API HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    if (!IS_INTRESOURCE(lpIconName)) {
        return nullptr;  // only integer resources are used
    }
    std::string modulePath;
    if (!win32::ModuleFilePath(reinterpret_cast<HMODULE>(hInstance), modulePath)) {
        return nullptr;
    }
    const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(lpIconName));
    const std::string file =
        modulePath.substr(0, modulePath.rfind('/') + 1) + "res/icon" + std::to_string(id) + ".png";
    struct stat info;
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto* object = new IconObject{id, file};
    std::lock_guard<std::mutex> guard(M().lock);
    M().icons.insert(object);
    return reinterpret_cast<HICON>(object);
}

WIN32_API BOOL DestroyIcon(HICON hIcon) {
    std::lock_guard<std::mutex> guard(M().lock);
    IconObject* object = Known(hIcon);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    M().icons.erase(object);
    delete object;
    return TRUE;
}

namespace win32 {
namespace testing {

int IconResourceId(HICON icon) {
    std::lock_guard<std::mutex> guard(M().lock);
    IconObject* object = Known(icon);
    return object != nullptr ? object->resourceId : 0;
}

std::string IconFile(HICON icon) {
    std::lock_guard<std::mutex> guard(M().lock);
    IconObject* object = Known(icon);
    return object != nullptr ? object->file : std::string();
}

std::vector<TrayIcon> TrayIcons() {
    std::lock_guard<std::mutex> guard(M().lock);
    return M().shown;
}

std::vector<TrayCall> TrayCalls() {
    std::lock_guard<std::mutex> guard(M().lock);
    return M().calls;
}

void ResetTray() {
    std::lock_guard<std::mutex> guard(M().lock);
    M().shown.clear();
    M().calls.clear();
}

}  // namespace testing
}  // namespace win32
