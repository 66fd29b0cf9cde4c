// The recorded tray: the icons the program put there, each shown by the presenter when it can.
#include "win32/tray.h"

#include "win32/gdi.h"
#include "win32/message.h"
#include "win32/presenter.h"
#include "win32/window.h"

#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "module_internal.h"
#include "win32/module.h"

namespace {

// An icon is a picture file (a resource) or pixels the desktop gave (a file kind's icon).
struct IconObject {
    // 0 for an icon that came from pixels.
    int resourceId;
    // Empty for an icon that came from pixels; DrawIconEx tells the two kinds apart by whether
    // pixels is empty.
    std::string file;
    std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB, size x size
    int size = 0;
};

constexpr int kLargeIconPx = 32;
constexpr int kSmallIconPx = 16;

// All tray and icon state, guarded by one lock. The lock is not recursive, so presenter calls that
// show or remove icons are made after it is released.
struct TrayModel {
    std::mutex lock;
    std::vector<win32::TrayIcon> icons;
    std::vector<win32::testing::TrayCall> calls;
    // The live icons. An HICON is the address of one of these, and being in this set is what makes
    // a handle valid.
    std::set<IconObject*> iconObjects;
};

TrayModel& Tray() {
    static TrayModel* tray = new TrayModel;  // icons may be removed while statics go away
    return *tray;
}

// Fixed-size text fields may lack their terminator: read no further than the field.
template <size_t N>
std::wstring FieldText(const WCHAR (&field)[N]) {
    return std::wstring(field, std::find(field, field + N, L'\0'));
}

// Copies just the fields whose flags are set, so a NIM_MODIFY with NIF_TIP alone leaves the
// picture, the callback and the balloon as they were.
void Apply(win32::TrayIcon& icon, const NOTIFYICONDATAW& data) {
    if (data.uFlags & NIF_MESSAGE)
        icon.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        icon.icon = data.hIcon;
    if (data.uFlags & NIF_TIP)
        icon.tip = FieldText(data.szTip);
    if (data.uFlags & NIF_STATE) {
        // The state changes only for bits named in the mask, so a caller can set other state
        // without showing or hiding the icon.
        if (data.dwStateMask & NIS_HIDDEN)
            icon.hidden = (data.dwState & NIS_HIDDEN) != 0;
    }
    if (data.uFlags & NIF_INFO) {
        icon.balloonTitle = FieldText(data.szInfoTitle);
        icon.balloonText = FieldText(data.szInfo);
        icon.balloonFlags = data.dwInfoFlags;
    }
}

// Compares the address without reading through it, so a null or destroyed handle is simply not
// found. The caller must hold the tray lock, and keep it for as long as it uses the object.
IconObject* KnownIcon(HICON icon) {
    auto* object = reinterpret_cast<IconObject*>(icon);
    return Tray().iconObjects.count(object) != 0 ? object : nullptr;
}

BOOL NotifyIcon(DWORD dwMessage, PNOTIFYICONDATAW lpData);

}  // namespace

WIN32_API BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData) {
    // Runs before the lock below is taken, because NotifyIcon takes the same one itself.
    const BOOL result = NotifyIcon(dwMessage, lpData);
    if (lpData) {
        TrayModel& tray = Tray();
        std::lock_guard<std::mutex> guard(tray.lock);
        // Failed calls are recorded too, along with their result.
        tray.calls.push_back({dwMessage, lpData->hWnd, lpData->uID, lpData->uFlags, lpData->hIcon,
                              (lpData->uFlags & NIF_TIP) ? FieldText(lpData->szTip) : std::wstring(),
                              result});
    }
    return result;
}

namespace {

BOOL NotifyIcon(DWORD dwMessage, PNOTIFYICONDATAW lpData) {
    // Accepts the shorter forms of the structure, as long as they reach up to the balloon text.
    if (!lpData || lpData->cbSize < offsetof(NOTIFYICONDATAW, szInfo)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The shell talks to the icon's window: a tray icon of no window could never be clicked. Removing
    // one stays possible after its window has gone, as the program does at shutdown.
    if (dwMessage != NIM_DELETE && !IsWindow(lpData->hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Copied into a zeroed structure of full size, so fields beyond the caller's cbSize read as
    // zero or empty text. The smaller of the two sizes bounds the copy, which keeps it inside both
    // structures.
    NOTIFYICONDATAW data{};
    std::copy_n(reinterpret_cast<const BYTE*>(lpData), std::min<size_t>(lpData->cbSize, sizeof data),
                reinterpret_cast<BYTE*>(&data));
    if (lpData->cbSize < sizeof data)
        data.uFlags &= ~DWORD(NIF_GUID);
    // Filled under the lock and used after it, when the entry in the list may already have
    // changed.
    win32::TrayIcon shown;
    bool removed = false;
    {
        TrayModel& tray = Tray();
        std::lock_guard<std::mutex> guard(tray.lock);
        // An icon is identified by its window and id together, so two windows may both use id 1.
        auto it = std::find_if(tray.icons.begin(), tray.icons.end(), [&](const win32::TrayIcon& icon) {
            return icon.hwnd == data.hWnd && icon.id == data.uID;
        });
        switch (dwMessage) {
            case NIM_ADD:
                // Adding the same icon twice fails and leaves the first one untouched.
                if (it != tray.icons.end())
                    return FALSE;
                tray.icons.push_back(win32::TrayIcon{});
                // Taken anew, because push_back may move the list and invalidate the old iterator.
                it = tray.icons.end() - 1;
                it->hwnd = data.hWnd;
                it->id = data.uID;
                Apply(*it, data);
                shown = *it;
                break;
            case NIM_MODIFY:
                if (it == tray.icons.end())
                    return FALSE;
                Apply(*it, data);
                shown = *it;
                break;
            case NIM_DELETE:
                if (it == tray.icons.end())
                    return FALSE;
                // Copied before the erase, as the presenter still needs the window and id.
                shown = *it;
                tray.icons.erase(it);
                removed = true;
                break;
            case NIM_SETVERSION:
                if (it == tray.icons.end())
                    return FALSE;
                // The version is just recorded and nothing visible changes, so this returns
                // without calling the presenter.
                it->version = data.uVersion;
                return TRUE;
            case NIM_SETFOCUS:
                return it != tray.icons.end();
            default:
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
        }
    }
    // The lock is released by now, so a presenter that comes back into the tray does not deadlock.
    win32::Presenter& presenter = win32::CurrentPresenter();
    if (removed)
        presenter.RemoveTrayIcon(shown.hwnd, shown.id);
    else
        presenter.ShowTrayIcon(shown);
    return TRUE;
}

}  // namespace

WIN32_API HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    if (!IS_INTRESOURCE(lpIconName)) {
        return nullptr;  // only integer resources are used
    }
    std::string modulePath;
    if (!win32::ModuleFilePath(reinterpret_cast<HMODULE>(hInstance), modulePath)) {
        return nullptr;
    }
    const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(lpIconName));
    // Icons lie in a res folder beside the module: for /opt/app/main and id 101 the file is
    // /opt/app/res/icon101.png.
    const std::string file =
        modulePath.substr(0, modulePath.rfind('/') + 1) + "res/icon" + std::to_string(id) + ".png";
    struct stat info;
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // Keeps the path, not the picture, which DrawIconEx reads when it draws. Each call makes a new
    // object that lives until DestroyIcon.
    auto* object = new IconObject{id, file, {}, 0};
    std::lock_guard<std::mutex> guard(Tray().lock);
    Tray().iconObjects.insert(object);
    return reinterpret_cast<HICON>(object);
}

WIN32_API DWORD_PTR SHGetFileInfoW(LPCWSTR pszPath, DWORD, SHFILEINFOW* psfi, UINT cbFileInfo, UINT uFlags) {
    // Only the kind's icon by name is asked for: nothing here reads the file.
    if (pszPath == nullptr || psfi == nullptr || cbFileInfo < sizeof(SHFILEINFOW) || !(uFlags & SHGFI_ICON) ||
        !(uFlags & SHGFI_USEFILEATTRIBUTES)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Cleared first, so a caller that ignores the result finds a null handle and not a stale one.
    psfi->hIcon = nullptr;
    std::wstring name(pszPath);
    // Keeps the last part of the path with either kind of slash: C:\docs\a.txt gives a.txt. A path
    // ending in a slash leaves nothing, and the call returns 0.
    const size_t slash = name.find_last_of(L"/\\");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    const int size = (uFlags & SHGFI_SMALLICON) ? kSmallIconPx : kLargeIconPx;
    std::vector<uint32_t> pixels;
    // The pixel count is checked here because DrawIconEx later copies size rows of size pixels
    // without checking again.
    if (name.empty() || !win32::CurrentPresenter().FileTypeIcon(name, size, &pixels) ||
        pixels.size() != size_t(size) * size_t(size))
        return 0;
    auto* object = new IconObject{0, std::string(), std::move(pixels), size};
    {
        std::lock_guard<std::mutex> guard(Tray().lock);
        Tray().iconObjects.insert(object);
    }
    psfi->hIcon = reinterpret_cast<HICON>(object);
    return 1;
}

WIN32_API BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH,
                          UINT) {
    cairo_surface_t* picture = nullptr;
    {
        // Held while the picture is copied or loaded, since DestroyIcon could otherwise delete the
        // object in between.
        std::lock_guard<std::mutex> guard(Tray().lock);
        IconObject* object = KnownIcon(hIcon);
        if (object == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (!object->pixels.empty()) {
            // A copy, so the icon may be destroyed while the drawing goes on elsewhere.
            picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, object->size, object->size);
            cairo_surface_flush(picture);
            unsigned char* data = cairo_image_surface_get_data(picture);
            const int stride = cairo_image_surface_get_stride(picture);
            // Goes row by row because cairo chooses the stride, which may be wider than the pixels
            // of one row.
            for (int y = 0; y < object->size; ++y)
                std::copy_n(object->pixels.data() + size_t(y) * object->size, object->size,
                            reinterpret_cast<uint32_t*>(data + size_t(y) * stride));
            cairo_surface_mark_dirty(picture);
        } else {
            picture = cairo_image_surface_create_from_png(object->file.c_str());
        }
    }
    // For a missing or broken file cairo returns a surface in an error state, not null, and it is
    // destroyed like any other.
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return FALSE;
    }
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    // A width or height of zero or less means the picture's own size in that direction.
    const int cx = cxWidth > 0 ? cxWidth : width;
    const int cy = cyWidth > 0 ? cyWidth : height;
    const bool drawn = win32::gdi::WithCairo(hdc, [&](cairo_t* cr) {
        // Saved and restored so that the shift and scale do not leak into later drawing on this
        // device context.
        cairo_save(cr);
        // Shifted before scaling, so the position stays in the caller's units. A 32 pixel picture
        // drawn 16 wide is scaled by 0.5 and still starts at xLeft.
        cairo_translate(cr, xLeft, yTop);
        if (width > 0 && height > 0)
            cairo_scale(cr, double(cx) / width, double(cy) / height);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    });
    cairo_surface_destroy(picture);
    return drawn ? TRUE : FALSE;
}

WIN32_API BOOL DestroyIcon(HICON hIcon) {
    std::lock_guard<std::mutex> guard(Tray().lock);
    IconObject* object = KnownIcon(hIcon);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Leaves the set before it is deleted, both under the lock, so a second DestroyIcon on the
    // handle fails with ERROR_INVALID_HANDLE unless the address has been reused.
    Tray().iconObjects.erase(object);
    delete object;
    return TRUE;
}

namespace win32 {
namespace testing {

// Returns 0 both for an unknown handle and for an icon made from pixels.
int IconResourceId(HICON icon) {
    std::lock_guard<std::mutex> guard(Tray().lock);
    IconObject* object = KnownIcon(icon);
    return object != nullptr ? object->resourceId : 0;
}

std::string IconFile(HICON icon) {
    std::lock_guard<std::mutex> guard(Tray().lock);
    IconObject* object = KnownIcon(icon);
    return object != nullptr ? object->file : std::string();
}

std::vector<TrayCall> TrayCalls() {
    std::lock_guard<std::mutex> guard(Tray().lock);
    return Tray().calls;
}

std::vector<TrayIcon> TrayIcons() {
    TrayModel& tray = Tray();
    std::lock_guard<std::mutex> guard(tray.lock);
    return tray.icons;
}

// Plays a mouse event on an icon by posting its callback message, with the icon id in wParam and
// the mouse message in lParam. It returns false when the icon is unknown or has no callback
// message.
bool TrayMouse(HWND hwnd, UINT id, UINT mouseMessage) {
    UINT callback = 0;
    {
        TrayModel& tray = Tray();
        std::lock_guard<std::mutex> guard(tray.lock);
        for (const TrayIcon& icon : tray.icons) {
            if (icon.hwnd == hwnd && icon.id == id)
                callback = icon.callbackMessage;
        }
    }
    // Posted after the lock is released; the callback number was copied out under it.
    return callback && PostMessageW(hwnd, callback, WPARAM(id), LPARAM(mouseMessage));
}

void ResetTray() {
    std::vector<TrayIcon> icons;
    {
        TrayModel& tray = Tray();
        std::lock_guard<std::mutex> guard(tray.lock);
        // Empties the list under the lock but keeps the entries, so the presenter can be told
        // about each one afterwards. Loaded icon objects are left alone, and their handles stay
        // valid.
        icons.swap(tray.icons);
        tray.calls.clear();
    }
    for (const TrayIcon& icon : icons)
        CurrentPresenter().RemoveTrayIcon(icon.hwnd, icon.id);
}

}  // namespace testing
}  // namespace win32
