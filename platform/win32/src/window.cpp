// Window classes and windows: creation, destruction, longs, relations, text, properties and the
// model hooks. Placement, activation and painting are in window_placement.cpp.
#include "window_model.h"
#include "win32/shared_windows.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <type_traits>

namespace win32 {
namespace detail {

// Keeps the table of windows and window classes behind the Win32 calls, in one heap-allocated
// model that is not destroyed at exit. One non-recursive mutex guards it: functions ending in
// Locked expect the caller to hold it, while messages, callbacks and observers run after it is
// released. Because such outside code can destroy windows, handles are looked up again afterwards
// instead of keeping pointers. Creation enters a window in the table and its sibling list, then
// sends the creation messages; destruction sends WM_DESTROY downwards, then WM_NCDESTROY upwards
// while erasing. Sibling lists run from the top of the z-order to the bottom.
Model& M() {
    static Model* model = new Model;
    return *model;
}

// Converts character by character with the C locale functions, so the length stays the same. Class
// names, property names and window titles are compared in this form, which makes them
// case-insensitive.
std::wstring UpperCase(const std::wstring& s) {
    std::wstring out(s);
    for (auto& c : out)
        c = wchar_t(std::towupper(wint_t(c)));
    return out;
}

// Maps both kinds of name to one string key: atom 123 becomes "#123", and "MyProp" becomes
// "MYPROP". The text "#123" therefore shares its key with atom 123. A null name gives an empty
// key.
std::wstring AtomOrNameKey(LPCWSTR name) {
    if (!name)
        return std::wstring();
    if (IS_INTRESOURCE(name))
        return L"#" + std::to_wstring(uintptr_t(name));
    return UpperCase(name);
}

// The pointer is good only while the lock is held, as another thread may erase the window once it
// is released. Returns null for an unknown handle.
Window* FindLocked(HWND hwnd) {
    auto it = M().windows.find(hwnd);
    return it == M().windows.end() ? nullptr : it->second.get();
}

// Picks the list from the window's parent and messageOnly fields, so a window must be taken out of
// its list before either field changes. Returns null when the parent is no longer in the table.
std::vector<HWND>* SiblingsLocked(const Window& w) {
    if (w.parent) {
        Window* p = FindLocked(w.parent);
        return p ? &p->children : nullptr;
    }
    return w.messageOnly ? &M().messageOnly : &M().topLevels;
}

// Adds up the offsets from the window to its topmost parent. A child at (10, 20) in a window at
// (100, 50) gives (110, 70). An unknown handle gives (0, 0).
POINT ScreenOriginLocked(HWND hwnd) {
    POINT origin{0, 0};
    for (Window* w = FindLocked(hwnd); w; w = w->parent ? FindLocked(w->parent) : nullptr) {
        origin.x += w->rect.left;
        origin.y += w->rect.top;
    }
    return origin;
}

// One ancestor without WS_VISIBLE hides the window, whatever its own style says. Owners are not
// consulted.
bool IsVisibleLocked(const Window& w) {
    for (const Window* p = &w; p; p = p->parent ? FindLocked(p->parent) : nullptr) {
        if (!(p->style & WS_VISIBLE))
            return false;
    }
    return true;
}

// The test is strict: a window is not its own descendant. It follows parents and not owners, so an
// owned popup is not a descendant of its owner.
bool IsDescendantLocked(HWND ancestor, HWND hwnd) {
    Window* w = FindLocked(hwnd);
    while (w && w->parent) {
        if (w->parent == ancestor)
            return true;
        w = FindLocked(w->parent);
    }
    return false;
}

// A window without a parent is its own root. Returns null if the handle, or a parent on the way
// up, is not in the table.
HWND RootLocked(HWND hwnd) {
    Window* w = FindLocked(hwnd);
    while (w && w->parent)
        w = FindLocked(w->parent);
    return w ? w->handle : nullptr;
}

// Copies the observers under the lock and calls them without it, so an observer may query the
// model or add and remove observers.
void NotifyObservers(win32::model::WindowEvent event, HWND hwnd) {
    std::vector<std::function<void(win32::model::WindowEvent, HWND)>> observers;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        for (auto& entry : M().observers)
            observers.push_back(entry.second);
    }
    for (auto& observer : observers)
        observer(event, hwnd);
}

namespace {

// Classes are keyed by upper-case name, so a name is a direct lookup while an atom needs a scan.
// The shared pointer keeps the class alive for the caller even if it is unregistered later.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR name) {
    if (!name)
        return nullptr;
    if (IS_INTRESOURCE(name)) {
        ATOM atom = ATOM(uintptr_t(name));
        for (auto& entry : M().classes) {
            if (entry.second->atom == atom)
                return entry.second;
        }
        return nullptr;
    }
    auto it = M().classes.find(UpperCase(name));
    return it == M().classes.end() ? nullptr : it->second;
}

// Both registration calls end here. A class needs a non-empty text name and non-negative extra
// sizes; on failure it returns 0 and sets the last error.
ATOM RegisterClassCommon(const WNDCLASSEXW& wc) {
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName || wc.cbClsExtra < 0 ||
        wc.cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(M().lock);
    std::wstring key = UpperCase(wc.lpszClassName);
    // The key ignores case, so "Panel" and "PANEL" are the same class and the second registration
    // fails.
    if (M().classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->atom = M().nextAtom++;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->cbClsExtra = wc.cbClsExtra;
    cls->cbWndExtra = wc.cbWndExtra;
    cls->hInstance = wc.hInstance;
    cls->hIcon = wc.hIcon;
    cls->hIconSm = wc.hIconSm;
    cls->hCursor = wc.hCursor;
    cls->hbrBackground = wc.hbrBackground;
    // A text menu name is copied, because the caller's buffer may go away, and menuName then
    // points into that copy. A resource id is not a real pointer and is kept as it is.
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
        cls->menuNameText = wc.lpszMenuName;
        cls->menuName = cls->menuNameText.c_str();
    } else {
        cls->menuName = wc.lpszMenuName;
    }
    cls->extra.assign(size_t(wc.cbClsExtra), 0);
    M().classes[key] = cls;
    return cls->atom;
}

// The class name, and a menu name given as text, point into the class's own strings, so they stay
// valid only as long as the class object does.
void FillClassInfo(const WindowClass& cls, WNDCLASSEXW* out) {
    out->style = cls.style;
    out->lpfnWndProc = cls.proc;
    out->cbClsExtra = cls.cbClsExtra;
    out->cbWndExtra = cls.cbWndExtra;
    out->hInstance = cls.hInstance;
    out->hIcon = cls.hIcon;
    out->hIconSm = cls.hIconSm;
    out->hCursor = cls.hCursor;
    out->hbrBackground = cls.hbrBackground;
    out->lpszMenuName = cls.menuName;
    out->lpszClassName = cls.name.c_str();
}

// Sends WM_DESTROY to a window and then to all its descendants, parents first.
void SendDestroyMessages(HWND hwnd) {
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hwnd);
        if (!w)
            return;
        // Handlers may add or remove children while the messages go out, so the walk uses a copy
        // of the list.
        children = w->children;
        for (HWND c : children) {
            // Marking the children before any of them gets WM_DESTROY makes a DestroyWindow call
            // on one from a handler return at once, so it is not torn down twice.
            if (Window* cw = FindLocked(c))
                cw->destroying = true;
        }
    }
    for (HWND c : children)
        SendDestroyMessages(c);
}

// Sends WM_NCDESTROY children first and removes the windows from the table.
void FreeWindowTree(HWND hwnd) {
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hwnd);
        if (!w)
            return;
        // Each recursive call removes its window from this window's child list, so looping over
        // the list itself would break.
        children = w->children;
    }
    for (HWND c : children)
        FreeWindowTree(c);
    // The window is still in the table during this message, so its procedure can use the handle;
    // its children from the copied list are already gone.
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);

    std::array<std::shared_ptr<void>, kSlotCount> slots;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        // The handler ran without the lock and may have freed this window, so it is looked up
        // again.
        Window* w = FindLocked(hwnd);
        if (!w)
            return;
        if (std::vector<HWND>* siblings = SiblingsLocked(*w)) {
            siblings->erase(std::remove(siblings->begin(), siblings->end(), hwnd), siblings->end());
        }
        // Windows this one owned but that survived (another thread's) lose their owner.
        for (auto& entry : M().windows) {
            if (entry.second->owner == hwnd)
                entry.second->owner = nullptr;
        }
        // Messages, timers, input state, focus, capture and activation are cleared under the same
        // lock as the erase, so no other thread sees them naming a window that is gone.
        PurgeWindowLocked(hwnd, w->threadId);
        RemoveWindowTimersLocked(hwnd, w->threadId);
        ClearInputStateLocked(hwnd);
        if (M().focus == hwnd)
            M().focus = nullptr;
        if (M().capture == hwnd)
            M().capture = nullptr;
        if (M().active == hwnd)
            M().active = nullptr;
        // UnregisterClassW refuses a class while this count is above zero.
        if (w->cls)
            w->cls->windows--;
        slots.swap(w->slots);
        M().windows.erase(hwnd);
    }
    // Released outside the lock: the owners of the slots may call back into the model.
    for (auto& slot : slots)
        slot.reset();
    // Observers hear of it after the erase, so the handle no longer resolves when they are called.
    NotifyObservers(win32::model::WindowEvent::Destroyed, hwnd);
}

}  // namespace

// Removes a thread's windows without sending them any message, unlike DestroyWindow. Everything in
// the table changes under one lock; slot values are released and observers called after it.
void DropThreadWindows(DWORD threadId) {
    std::vector<HWND> dropped;
    std::vector<std::shared_ptr<void>> released;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        for (auto& entry : M().windows) {
            if (entry.second->threadId == threadId)
                dropped.push_back(entry.first);
        }
        // Children of another thread under a dropped window go with it.
        for (size_t i = 0; i < M().windows.size(); ++i) {
            bool grew = false;
            for (auto& entry : M().windows) {
                HWND parent = entry.second->parent;
                if (parent && std::count(dropped.begin(), dropped.end(), parent) &&
                    !std::count(dropped.begin(), dropped.end(), entry.first)) {
                    dropped.push_back(entry.first);
                    grew = true;
                }
            }
            if (!grew)
                break;
        }
        // Unlinking is done for all before any is erased, as SiblingsLocked finds a child's list
        // through its parent's table entry.
        for (HWND h : dropped) {
            Window* w = FindLocked(h);
            if (std::vector<HWND>* siblings = SiblingsLocked(*w)) {
                siblings->erase(std::remove(siblings->begin(), siblings->end(), h), siblings->end());
            }
        }
        for (HWND h : dropped) {
            Window* w = FindLocked(h);
            // Slot values are moved out instead of destroyed with the window, because their
            // destructors must not run under the lock.
            for (auto& slot : w->slots)
                released.push_back(std::move(slot));
            if (w->cls)
                w->cls->windows--;
            ClearInputStateLocked(h);
            if (M().focus == h)
                M().focus = nullptr;
            if (M().capture == h)
                M().capture = nullptr;
            if (M().active == h)
                M().active = nullptr;
            M().windows.erase(h);
        }
        // Surviving windows must not keep a dropped window as owner, or later walks up the owners
        // would meet a dead handle.
        for (auto& entry : M().windows) {
            if (std::count(dropped.begin(), dropped.end(), entry.second->owner))
                entry.second->owner = nullptr;
        }
    }
    released.clear();
    for (HWND h : dropped)
        NotifyObservers(win32::model::WindowEvent::Destroyed, h);
}

}  // namespace detail
}  // namespace win32

using namespace win32::detail;

// ---- Classes ----

WIN32_API ATOM RegisterClassW(const WNDCLASSW* lpWndClass) {
    // Widens the older structure to the extended one, leaving the small icon null, so both forms
    // share the same checks.
    if (!lpWndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = lpWndClass->style;
    wc.lpfnWndProc = lpWndClass->lpfnWndProc;
    wc.cbClsExtra = lpWndClass->cbClsExtra;
    wc.cbWndExtra = lpWndClass->cbWndExtra;
    wc.hInstance = lpWndClass->hInstance;
    wc.hIcon = lpWndClass->hIcon;
    wc.hCursor = lpWndClass->hCursor;
    wc.hbrBackground = lpWndClass->hbrBackground;
    wc.lpszMenuName = lpWndClass->lpszMenuName;
    wc.lpszClassName = lpWndClass->lpszClassName;
    return RegisterClassCommon(wc);
}

WIN32_API ATOM RegisterClassExW(const WNDCLASSEXW* lpWndClass) {
    // A wrong cbSize means the caller's structure has another layout, so its fields are not read.
    if (!lpWndClass || lpWndClass->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return RegisterClassCommon(*lpWndClass);
}

WIN32_API BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE) {
    std::lock_guard<std::mutex> guard(M().lock);
    auto cls = FindClassLocked(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Live windows use the class's procedure, extra sizes and name, so it stays registered until
    // the last one is freed.
    if (cls->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // The class may have been found by atom, so the table key is rebuilt from its stored name.
    M().classes.erase(UpperCase(cls->name));
    return TRUE;
}

// Copies the fields under the lock. The caller's cbSize is neither checked nor changed, and the
// instance is ignored because classes are looked up by name or atom alone.
WIN32_API BOOL GetClassInfoExW(HINSTANCE, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
    if (!lpwcx) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(M().lock);
    auto cls = FindClassLocked(lpszClass);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    FillClassInfo(*cls, lpwcx);
    // Windows returns the class atom, which is nonzero.
    return BOOL(cls->atom);
}

WIN32_API BOOL GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass) {
    if (!lpWndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WNDCLASSEXW wc{};
    // The structure is filled only on success, and the return value is the atom passed on from the
    // extended form.
    BOOL ok = GetClassInfoExW(hInstance, lpClassName, &wc);
    if (!ok)
        return FALSE;
    lpWndClass->style = wc.style;
    lpWndClass->lpfnWndProc = wc.lpfnWndProc;
    lpWndClass->cbClsExtra = wc.cbClsExtra;
    lpWndClass->cbWndExtra = wc.cbWndExtra;
    lpWndClass->hInstance = wc.hInstance;
    lpWndClass->hIcon = wc.hIcon;
    lpWndClass->hCursor = wc.hCursor;
    lpWndClass->hbrBackground = wc.hbrBackground;
    lpWndClass->lpszMenuName = wc.lpszMenuName;
    lpWndClass->lpszClassName = wc.lpszClassName;
    return ok;
}

WIN32_API int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    if (!lpClassName || nMaxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(M().lock);
    std::wstring name;
    // The desktop is answered with its fixed class name and needs no table entry.
    if (hWnd == kDesktop) {
        name = L"#32769";
    } else if (Window* w = FindLocked(hWnd)) {
        name = w->cls->name;
    } else {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // One place is kept for the terminator. For the name "#32769" and a buffer of 4, the caller
    // gets "#32" and the return value 3.
    size_t n = std::min(name.size(), size_t(nMaxCount - 1));
    std::copy(name.begin(), name.begin() + long(n), lpClassName);
    lpClassName[n] = L'\0';
    return int(n);
}

namespace {

// Returns a field as a long, and replaces it when asked.
template <class T>
ULONG_PTR SwapLong(T& field, bool write, LONG_PTR value) {
    ULONG_PTR old = (ULONG_PTR)field;
    if (write) {
        // A pointer field needs reinterpret_cast while a number needs a value conversion; if
        // constexpr compiles just the branch that fits the type.
        if constexpr (std::is_pointer_v<T>) {
            field = reinterpret_cast<T>(value);
        } else {
            field = T(value);
        }
    }
    return old;
}

// Reads or writes one class long; returns the old value.
ULONG_PTR ClassLong(HWND hWnd, int nIndex, bool write, LONG_PTR value) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Writes go to the shared class, so they affect all its windows. The procedure is the
    // exception: each window took its own copy at creation, so a new one reaches only windows
    // created later.
    WindowClass& c = *w->cls;
    switch (nIndex) {
        case GCL_STYLE:
            return SwapLong(c.style, write, value);
        case GCLP_WNDPROC:
            return SwapLong(c.proc, write, value);
        case GCLP_HCURSOR:
            return SwapLong(c.hCursor, write, value);
        case GCLP_HICON:
            return SwapLong(c.hIcon, write, value);
        case GCLP_HICONSM:
            return SwapLong(c.hIconSm, write, value);
        case GCLP_HBRBACKGROUND:
            return SwapLong(c.hbrBackground, write, value);
        case GCLP_HMODULE:
            return SwapLong(c.hInstance, write, value);
        // The two sizes and the atom can only be read here; a value passed for them is ignored.
        // Storage has already been allotted from the sizes.
        case GCL_CBWNDEXTRA:
            return ULONG_PTR(c.cbWndExtra);
        case GCL_CBCLSEXTRA:
            return ULONG_PTR(c.cbClsExtra);
        case GCW_ATOM:
            return c.atom;
        default:
            break;
    }
    // The whole value must fit. With 16 extra bytes and an 8-byte LONG_PTR, index 8 is accepted
    // and index 9 fails. memcpy is used because the index need not be aligned.
    if (nIndex >= 0 && size_t(nIndex) + sizeof(LONG_PTR) <= c.extra.size()) {
        LONG_PTR old;
        memcpy(&old, &c.extra[size_t(nIndex)], sizeof(old));
        if (write)
            memcpy(&c.extra[size_t(nIndex)], &value, sizeof(value));
        return ULONG_PTR(old);
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

}  // namespace

WIN32_API ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex) {
    return ClassLong(hWnd, nIndex, false, 0);
}

WIN32_API ULONG_PTR SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    return ClassLong(hWnd, nIndex, true, dwNewLong);
}

// ---- Creation and destruction ----

WIN32_API HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                               int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                               HINSTANCE hInstance, LPVOID lpParam) {
    // The window is built and entered in the table under one lock, then the lock is released for
    // observers and messages. A handler may refuse or destroy the window at several points, and
    // each of them ends in a null return.
    HWND hwnd;
    std::shared_ptr<WindowClass> cls;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        cls = FindClassLocked(lpClassName);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        bool messageOnly = hWndParent == HWND_MESSAGE;
        HWND parent = nullptr;
        HWND owner = nullptr;
        // The one parent argument has two meanings. With WS_CHILD it becomes the parent; without
        // it, its topmost window becomes the owner, so a dialog opened from a button is owned by
        // the button's main window. HWND_MESSAGE gives neither.
        if (!messageOnly && hWndParent && hWndParent != kDesktop) {
            if (!FindLocked(hWndParent)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if (dwStyle & WS_CHILD) {
                parent = hWndParent;
            } else {
                owner = RootLocked(hWndParent);
            }
        } else if ((dwStyle & WS_CHILD) && !messageOnly) {
            // A child window needs a parent.
            SetLastError(1406 /* ERROR_TLW_WITH_WSCHILD */);
            return nullptr;
        }

        auto w = std::make_unique<Window>();
        hwnd = reinterpret_cast<HWND>(M().nextHandle);
        M().nextHandle += 4;
        w->handle = hwnd;
        w->threadId = GetCurrentThreadId();
        NoteWindowCreatedOnThread(w->threadId);
        w->cls = cls;
        // Each window has its own copy of the procedure, so replacing it through GWLP_WNDPROC
        // affects this window alone.
        w->proc = cls->proc;
        // Visibility and the minimized/maximized state come from ShowWindow after WM_CREATE.
        w->style = dwStyle & ~DWORD(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        // A window that is neither popup nor child is an overlapped one and gets a caption even if
        // the caller did not ask for it.
        if (!(dwStyle & (WS_POPUP | WS_CHILD)))
            w->style |= WS_CLIPSIBLINGS | WS_CAPTION;
        w->exStyle = dwExStyle;
        w->parent = parent;
        w->owner = owner;
        w->messageOnly = messageOnly;
        w->hInstance = hInstance;
        // The menu argument carries the control id for a child window, which is what GetDlgItem
        // searches for.
        if (dwStyle & WS_CHILD) {
            w->id = LONG_PTR(hMenu);
        } else {
            w->menu = hMenu;
        }
        bool child = parent != nullptr;
        int x = X, y = Y, cx = nWidth, cy = nHeight;
        // X alone decides for both coordinates, and the width below for both sizes. On a 1920 by
        // 1080 screen, a top-level window with all defaults starts at (240, 135) and is 960 by
        // 540; a child gets zeros.
        if (X == CW_USEDEFAULT) {
            x = child ? 0 : M().screenCx / 8;
            y = child ? 0 : M().screenCy / 8;
        }
        if (nWidth == CW_USEDEFAULT) {
            cx = child ? 0 : M().screenCx / 2;
            cy = child ? 0 : M().screenCy / 2;
        }
        // Negative sizes become zero, so right and bottom never lie before left and top.
        w->rect = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
        w->restoreRect = w->rect;
        w->extra.assign(size_t(cls->cbWndExtra), 0);
        // Counted before the lock is released, so the class cannot be unregistered between its
        // lookup and the first message.
        cls->windows++;
        CurrentQueueLocked();

        // Moving the owning pointer into the table leaves w empty, but the object stays where it
        // is, so this pointer remains usable under the lock.
        Window* raw = w.get();
        M().windows[hwnd] = std::move(w);
        std::vector<HWND>* siblings = SiblingsLocked(*raw);
        if (child) {
            // New children go to the bottom of their siblings, so creation order is z-order from the top.
            siblings->push_back(hwnd);
        } else if (raw->exStyle & WS_EX_TOPMOST) {
            siblings->insert(siblings->begin(), hwnd);
        } else {
            // An ordinary window goes above its ordinary siblings but below the topmost ones. With
            // T topmost and A ordinary, adding B to T, A gives T, B, A.
            auto it = std::find_if(siblings->begin(), siblings->end(), [](HWND h) {
                Window* s = FindLocked(h);
                return !(s && (s->exStyle & WS_EX_TOPMOST));
            });
            siblings->insert(it, hwnd);
        }
    }
    // Observers learn of the window before its procedure receives WM_NCCREATE, so they can also be
    // told of a window whose creation then fails.
    NotifyObservers(win32::model::WindowEvent::Created, hwnd);

    CREATESTRUCTW cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hWndParent;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hwnd);
        // Position and size come from the stored rectangle, so handlers see real numbers in place
        // of CW_USEDEFAULT. The style below is the caller's own, including the visibility bits
        // withheld from the window.
        cs.x = w->rect.left;
        cs.y = w->rect.top;
        cs.cx = w->rect.right - w->rect.left;
        cs.cy = w->rect.bottom - w->rect.top;
    }
    cs.style = LONG(dwStyle);
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;

    // A refusal here frees the window directly: it gets WM_NCDESTROY but no WM_DESTROY, as
    // WM_CREATE has not been sent.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, LPARAM(&cs))) {
        FreeWindowTree(hwnd);
        return nullptr;
    }
    // By now the window may have children and owned windows, so a refusal goes through the full
    // destruction.
    if (SendMessageW(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The handler may have destroyed the window and still returned success.
    if (!IsWindow(hwnd))
        return nullptr;

    RECT rc{};
    {
        std::lock_guard<std::mutex> guard(M().lock);
        rc = FindLocked(hwnd)->rect;
    }
    // Size and position are announced before the window is shown. MAKELPARAM packs two 16-bit
    // halves: 640 by 480 becomes 0x01E00280.
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rc.left, rc.top));

    if (dwStyle & WS_VISIBLE) {
        // Minimized wins if both state bits are set. WS_EX_NOACTIVATE changes only a plain show
        // into one without activation.
        int show = SW_SHOW;
        if (dwStyle & WS_MAXIMIZE)
            show = SW_SHOWMAXIMIZED;
        if (dwStyle & WS_MINIMIZE)
            show = SW_SHOWMINIMIZED;
        if ((dwExStyle & WS_EX_NOACTIVATE) && show == SW_SHOW)
            show = SW_SHOWNA;
        ShowWindow(hwnd, show);
    }
    // Showing runs handlers too, so the handle is checked a last time.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Only the creating thread may destroy a window. Owned windows go first, then this one is hidden
// and gives up focus, capture and activation, and after that come the destroy messages and the
// removal.
WIN32_API BOOL DestroyWindow(HWND hWnd) {
    win32::UnshareWindow(hWnd);
    std::vector<HWND> owned;
    bool wasActive;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler that calls DestroyWindow again during the teardown gets success at once, with
        // no second round of messages.
        if (w->destroying)
            return TRUE;
        w->destroying = true;
        // Collected first and destroyed later, because each destruction changes the top-level list
        // and needs the lock itself. Windows of other threads are left out, as this thread may not
        // destroy them.
        for (HWND h : M().topLevels) {
            Window* o = FindLocked(h);
            if (o && o->owner == hWnd && !o->destroying && o->threadId == w->threadId)
                owned.push_back(h);
        }
        // Noted before the owned windows close, since their own destruction may already move the
        // activation elsewhere.
        wasActive = M().active == hWnd || (M().active && IsDescendantLocked(hWnd, M().active));
    }
    // Owned windows go first, as they may still talk to their owner while closing.
    for (HWND h : owned)
        DestroyWindow(h);

    {
        std::lock_guard<std::mutex> guard(M().lock);
        // Closing the owned windows ran outside code that may have removed this window; the
        // caller's wish is then fulfilled.
        Window* w = FindLocked(hWnd);
        if (!w)
            return TRUE;
        w->style &= ~DWORD(WS_VISIBLE);
        // Focus and capture may lie on a child, which disappears with this window, so the whole
        // subtree is tested.
        if (M().focus && (M().focus == hWnd || IsDescendantLocked(hWnd, M().focus)))
            M().focus = nullptr;
        if (M().capture && (M().capture == hWnd || IsDescendantLocked(hWnd, M().capture))) {
            M().capture = nullptr;
        }
        if (wasActive)
            M().active = nullptr;
    }
    // Runs once the window is hidden and no longer active, but before WM_DESTROY is sent.
    if (wasActive)
        ActivateOtherWindow(hWnd);

    SendDestroyMessages(hWnd);
    FreeWindowTree(hWnd);
    return TRUE;
}

// A window being destroyed still counts until FreeWindowTree erases it, so its handlers can go on
// using the handle. Handles that stand for shared windows are answered without the table.
WIN32_API BOOL IsWindow(HWND hWnd) {
    if (hWnd == kDesktop)
        return TRUE;
    if (IsSharedWindowProxy(hWnd))
        return SharedWindowExists(hWnd);
    std::lock_guard<std::mutex> guard(M().lock);
    return FindLocked(hWnd) ? TRUE : FALSE;
}

// ---- Window longs and properties ----

namespace {

// WindowLong carries these bits over from the current style, so a caller cannot make a window look
// minimized or maximized without the state change itself.
constexpr DWORD kStyleBitsSetOnlyByShowWindow = WS_MINIMIZE | WS_MAXIMIZE;

// Most values are swapped under the lock and returned at once. A style write instead leaves the
// lock to send WM_STYLECHANGING, stores what the handler left, then sends WM_STYLECHANGED and
// tells the observers.
LONG_PTR WindowLong(HWND hWnd, int nIndex, bool write, LONG_PTR value) {
    LONG_PTR old = 0;
    DWORD oldStyle = 0, newStyle = 0;
    bool styleChange = false;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // Lets callers tell a zero value from a failure, as on Windows.
        SetLastError(ERROR_SUCCESS);
        switch (nIndex) {
            case GWLP_WNDPROC:
                old = LONG_PTR(w->proc);
                if (write)
                    w->proc = reinterpret_cast<WNDPROC>(value);
                return old;
            case GWLP_HINSTANCE:
                old = LONG_PTR(w->hInstance);
                if (write)
                    w->hInstance = reinterpret_cast<HINSTANCE>(value);
                return old;
            case GWLP_HWNDPARENT:
                // A child reports its parent and any other window its owner. Writing can change
                // only the owner, so for a child it does nothing; SetParent moves children.
                old = LONG_PTR(w->parent ? w->parent : w->owner);
                if (write && !w->parent) {
                    HWND owner = reinterpret_cast<HWND>(value);
                    // The owner is stored as a topmost window, so passing a control selects the
                    // window that contains it. Null or an unknown handle removes the owner.
                    w->owner = owner && FindLocked(owner) ? RootLocked(owner) : nullptr;
                }
                return old;
            case GWLP_ID:
                old = w->id;
                if (write)
                    w->id = value;
                return old;
            case GWLP_USERDATA:
                old = w->userData;
                if (write)
                    w->userData = value;
                return old;
            case GWL_STYLE:
            case GWL_EXSTYLE:
                old = LONG_PTR(nIndex == GWL_STYLE ? w->style : w->exStyle);
                if (!write)
                    return old;
                oldStyle = DWORD(old);
                newStyle = DWORD(value);
                if (nIndex == GWL_EXSTYLE) {
                    // Topmost is a place in the z-order: only SetWindowPos changes it.
                    newStyle = (newStyle & ~DWORD(WS_EX_TOPMOST)) | (oldStyle & WS_EX_TOPMOST);
                } else {
                    newStyle = (newStyle & ~kStyleBitsSetOnlyByShowWindow) |
                               (oldStyle & kStyleBitsSetOnlyByShowWindow);
                }
                styleChange = true;
                break;
            default:
                // The value must fit into the class's extra bytes as a whole: 8 bytes hold one
                // 8-byte value at index 0, and index 4 is refused.
                if (nIndex >= 0 && size_t(nIndex) + sizeof(LONG_PTR) <= w->extra.size()) {
                    memcpy(&old, &w->extra[size_t(nIndex)], sizeof(old));
                    if (write)
                        memcpy(&w->extra[size_t(nIndex)], &value, sizeof(value));
                    return old;
                }
                SetLastError(ERROR_INVALID_INDEX);
                return 0;
        }
    }
    if (styleChange) {
        STYLESTRUCT ss{oldStyle, newStyle};
        // The handler gets a pointer to the structure and may change styleNew, which is why the
        // result is read from there and not from newStyle.
        SendMessageW(hWnd, WM_STYLECHANGING, WPARAM(nIndex), LPARAM(&ss));
        {
            std::lock_guard<std::mutex> guard(M().lock);
            Window* w = FindLocked(hWnd);
            if (!w)
                return old;
            if (nIndex == GWL_STYLE) {
                // The protected bits are masked again because the handler may have set them. They
                // are taken from the window's present style, not from oldStyle, as the handler may
                // have minimized or restored it meanwhile.
                w->style = (ss.styleNew & ~kStyleBitsSetOnlyByShowWindow) |
                           (w->style & kStyleBitsSetOnlyByShowWindow);
            } else {
                w->exStyle = (ss.styleNew & ~DWORD(WS_EX_TOPMOST)) | (w->exStyle & WS_EX_TOPMOST);
            }
        }
        SendMessageW(hWnd, WM_STYLECHANGED, WPARAM(nIndex), LPARAM(&ss));
        NotifyObservers(win32::model::WindowEvent::Style, hWnd);
    }
    return old;
}

// The 32-bit forms cannot hold a pointer here; a truncated procedure or module would crash when used.
bool IsPointerIndex(int nIndex) {
    return nIndex == GWLP_WNDPROC || nIndex == GWLP_HINSTANCE;
}

}  // namespace

WIN32_API LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
    return WindowLong(hWnd, nIndex, false, 0);
}

WIN32_API LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    return WindowLong(hWnd, nIndex, true, dwNewLong);
}

namespace {

// A 32-bit value in the window's extra bytes; returns the old value.
LONG ExtraLong(HWND hWnd, int nIndex, bool write, LONG value) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    // Callers pass no negative index. Four bytes are enough here, so with 8 extra bytes index 4 is
    // valid, though the pointer-sized form would refuse it.
    if (!w || size_t(nIndex) + sizeof(LONG) > w->extra.size()) {
        SetLastError(w ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG old;
    memcpy(&old, &w->extra[size_t(nIndex)], sizeof(old));
    if (write)
        memcpy(&w->extra[size_t(nIndex)], &value, sizeof(value));
    return old;
}

}  // namespace

// Non-negative indexes go to the 4-byte access, so that a read near the end of the extra bytes
// fits. The named negative ones share WindowLong and are cut to 32 bits.
WIN32_API LONG GetWindowLongW(HWND hWnd, int nIndex) {
    if (IsPointerIndex(nIndex)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (nIndex >= 0)
        return ExtraLong(hWnd, nIndex, false, 0);
    return LONG(WindowLong(hWnd, nIndex, false, 0));
}

WIN32_API LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
    if (IsPointerIndex(nIndex)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // Writing four bytes leaves a neighbouring 32-bit value intact, which a pointer-sized write at
    // the same index would overwrite.
    if (nIndex >= 0)
        return ExtraLong(hWnd, nIndex, true, dwNewLong);
    // Styles are 32-bit values: keep them unsigned rather than sign-extended.
    LONG_PTR value =
        (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE) ? LONG_PTR(DWORD(dwNewLong)) : LONG_PTR(dwNewLong);
    return LONG(WindowLong(hWnd, nIndex, true, value));
}

WIN32_API BOOL SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    if (!w || !lpString) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // An existing property of that name is replaced. The handle is stored as a plain value:
    // replacing or removing it does not close what it refers to.
    w->props[AtomOrNameKey(lpString)] = hData;
    return TRUE;
}

// Null can mean a missing window, a missing property or a stored null; the last error is not set
// to tell them apart.
WIN32_API HANDLE GetPropW(HWND hWnd, LPCWSTR lpString) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    if (!w || !lpString)
        return nullptr;
    auto it = w->props.find(AtomOrNameKey(lpString));
    return it == w->props.end() ? nullptr : it->second;
}

WIN32_API HANDLE RemovePropW(HWND hWnd, LPCWSTR lpString) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    if (!w || !lpString)
        return nullptr;
    auto it = w->props.find(AtomOrNameKey(lpString));
    if (it == w->props.end())
        return nullptr;
    // The value is read before the erase, which invalidates the iterator. It goes back to the
    // caller, who may still have to free it.
    HANDLE h = it->second;
    w->props.erase(it);
    return h;
}

WIN32_API int GetDlgCtrlID(HWND hWnd) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    // Only a window with a parent has a control id to report; others give 0.
    return w && w->parent ? int(w->id) : 0;
}

WIN32_API HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hDlg);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Looks at direct children only, from the top of the z-order, so with duplicate ids the
    // topmost one is returned.
    for (HWND c : w->children) {
        Window* cw = FindLocked(c);
        if (cw && cw->id == nIDDlgItem)
            return c;
    }
    return nullptr;
}

// ---- Relations ----

WIN32_API HWND GetParent(HWND hWnd) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->parent)
        return w->parent;
    // An owner counts as parent only for a popup. An owned overlapped window gives null here, and
    // its owner is found with GetWindow and GW_OWNER.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Moves the window from one sibling list to another under one lock. Its styles are left alone, so
// WS_CHILD and WS_POPUP are up to the caller.
WIN32_API HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
    HWND old;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hWndChild);
        // A null parent is how the model marks a top-level window, so the desktop is turned into
        // that.
        if (hWndNewParent == kDesktop)
            hWndNewParent = nullptr;
        if (!w || (hWndNewParent && !FindLocked(hWndNewParent))) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A window cannot become its own descendant.
        if (hWndNewParent && (hWndNewParent == hWndChild || IsDescendantLocked(hWndChild, hWndNewParent))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        old = w->parent ? w->parent : kDesktop;
        // This has to come before the parent changes, because SiblingsLocked would otherwise
        // return the new list and leave the handle in the old one.
        if (std::vector<HWND>* siblings = SiblingsLocked(*w)) {
            siblings->erase(std::remove(siblings->begin(), siblings->end(), hWndChild), siblings->end());
        }
        w->parent = hWndNewParent;
        w->messageOnly = false;
        // Owners belong to windows without a parent, so a window that becomes a child loses its
        // owner.
        if (hWndNewParent)
            w->owner = nullptr;
        // With the new parent set, the same lookup gives the new list, and the window goes to its
        // top.
        SiblingsLocked(*w)->insert(SiblingsLocked(*w)->begin(), hWndChild);
    }
    NotifyObservers(win32::model::WindowEvent::ZOrder, hWndChild);
    return old;
}

WIN32_API HWND GetWindow(HWND hWnd, UINT uCmd) {
    std::lock_guard<std::mutex> guard(M().lock);
    if (hWnd == kDesktop) {
        // Top-level windows act as the desktop's children, so its first child is the topmost of
        // them.
        if (uCmd == GW_CHILD)
            return M().topLevels.empty() ? nullptr : M().topLevels.front();
        return nullptr;
    }
    Window* w = FindLocked(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // May be null if the parent is missing from the table, which the sibling cases below check.
    std::vector<HWND>* siblings = SiblingsLocked(*w);
    switch (uCmd) {
        case GW_OWNER:
            return w->parent ? nullptr : w->owner;
        case GW_CHILD:
            return w->children.empty() ? nullptr : w->children.front();
        case GW_HWNDFIRST:
            return siblings && !siblings->empty() ? siblings->front() : nullptr;
        case GW_HWNDLAST:
            return siblings && !siblings->empty() ? siblings->back() : nullptr;
        case GW_HWNDNEXT:
        case GW_HWNDPREV: {
            if (!siblings)
                return nullptr;
            // Next means further down the z-order. In the list A, B, C, the next of B is C and the
            // previous is A; past either end the answer is null.
            auto it = std::find(siblings->begin(), siblings->end(), hWnd);
            if (it == siblings->end())
                return nullptr;
            if (uCmd == GW_HWNDNEXT)
                return it + 1 == siblings->end() ? nullptr : *(it + 1);
            return it == siblings->begin() ? nullptr : *(it - 1);
        }
        case GW_ENABLEDPOPUP:
            // Takes the highest top-level window owned by this one that is both visible and
            // enabled.
            for (HWND h : M().topLevels) {
                Window* o = FindLocked(h);
                if (o && o->owner == hWnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
                    return h;
            }
            return nullptr;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
    }
}

WIN32_API HWND GetAncestor(HWND hwnd, UINT gaFlags) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hwnd);
    if (!w)
        return nullptr;
    switch (gaFlags) {
        case GA_PARENT:
            // Unlike GetParent, this does not report an owner: a window without a parent answers
            // with the desktop.
            return w->parent ? w->parent : kDesktop;
        case GA_ROOT:
            return RootLocked(hwnd);
        case GA_ROOTOWNER: {
            HWND root = RootLocked(hwnd);
            // Climbs from owner to owner while the current window is a popup. A popup owned by a
            // popup dialog of an overlapped frame ends at the frame.
            for (Window* r = FindLocked(root); r && r->owner && (r->style & WS_POPUP);
                 r = FindLocked(r->owner)) {
                root = r->owner;
            }
            return root;
        }
        default:
            return nullptr;
    }
}

WIN32_API HWND GetTopWindow(HWND hWnd) {
    // A null handle asks for the topmost top-level window.
    return GetWindow(hWnd ? hWnd : kDesktop, GW_CHILD);
}

WIN32_API HWND GetDesktopWindow(void) {
    return kDesktop;
}

WIN32_API BOOL IsChild(HWND hWndParent, HWND hWnd) {
    std::lock_guard<std::mutex> guard(M().lock);
    // Grandchildren count as well, but a window is not a child of itself.
    return hWndParent && IsDescendantLocked(hWndParent, hWnd) ? TRUE : FALSE;
}

namespace {

// Lists each child before its own children: A with A1 and A2, followed by B, gives A, A1, A2, B.
void CollectDescendantsLocked(const Window& w, std::vector<HWND>* out) {
    for (HWND c : w.children) {
        out->push_back(c);
        if (Window* cw = FindLocked(c))
            CollectDescendantsLocked(*cw, out);
    }
}

// Works on a copy and without the lock, so the callback may create or destroy windows. One
// destroyed by an earlier callback is skipped, and one created meanwhile is not visited. A
// callback that returns FALSE ends the walk.
BOOL EnumList(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc)
        return FALSE;
    for (HWND h : list) {
        if (!IsWindow(h))
            continue;
        if (!proc(h, lParam))
            return FALSE;
    }
    return TRUE;
}

// A null pattern accepts any text, while an empty one matches only an empty title. Otherwise the
// whole text must be equal apart from case.
bool TextMatches(const std::wstring& text, LPCWSTR wanted) {
    return !wanted || UpperCase(text) == UpperCase(wanted);
}

// The wanted class may be an atom, which is compared as a number because it does not point to
// text.
bool ClassMatches(const WindowClass& cls, LPCWSTR wanted) {
    if (!wanted)
        return true;
    if (IS_INTRESOURCE(wanted))
        return cls.atom == ATOM(uintptr_t(wanted));
    return UpperCase(cls.name) == UpperCase(wanted);
}

}  // namespace

WIN32_API BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        // Copied so the lock is free again before the callback runs.
        list = M().topLevels;
    }
    return EnumList(list, lpEnumFunc, lParam);
}

WIN32_API BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    // The desktop has no child list to collect, so the walk covers the top-level windows without
    // their descendants.
    if (!hWndParent || hWndParent == kDesktop)
        return EnumWindows(lpEnumFunc, lParam);
    std::vector<HWND> list;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hWndParent);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        CollectDescendantsLocked(*w, &list);
    }
    return EnumList(list, lpEnumFunc, lParam);
}

WIN32_API BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam) {
    std::vector<HWND> list;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        // Only top-level windows are considered; a thread's child windows are left out.
        for (HWND h : M().topLevels) {
            Window* w = FindLocked(h);
            if (w && w->threadId == dwThreadId)
                list.push_back(h);
        }
    }
    return EnumList(list, lpfn, lParam);
}

namespace {

// Searches one sibling list from the top, without descending. Titles are read from the table, so
// no message is sent and a hung window cannot block the search.
HWND FindLocalWindow(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow) {
    std::lock_guard<std::mutex> guard(M().lock);
    const std::vector<HWND>* list;
    if (!hWndParent || hWndParent == kDesktop) {
        list = &M().topLevels;
    } else if (hWndParent == HWND_MESSAGE) {
        list = &M().messageOnly;
    } else {
        Window* p = FindLocked(hWndParent);
        if (!p) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        list = &p->children;
    }
    auto it = list->begin();
    if (hWndChildAfter) {
        it = std::find(list->begin(), list->end(), hWndChildAfter);
        // A starting window outside this list ends the search; beginning again at the top could
        // make a caller's loop endless.
        if (it == list->end())
            return nullptr;
        ++it;
    }
    for (; it != list->end(); ++it) {
        Window* w = FindLocked(*it);
        // Windows already being destroyed are passed over, so a caller is not handed one that is
        // about to vanish.
        if (w && !w->destroying && ClassMatches(*w->cls, lpszClass) && TextMatches(w->text, lpszWindow))
            return *it;
    }
    return nullptr;
}

}  // namespace

WIN32_API HWND FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow) {
    HWND found = FindLocalWindow(hWndParent, hWndChildAfter, lpszClass, lpszWindow);
    // A top-level window not found here may be one our other processes share.
    if (found == nullptr && (hWndParent == nullptr || hWndParent == kDesktop) && hWndChildAfter == nullptr &&
        (lpszClass != nullptr || lpszWindow != nullptr)) {
        // Asked only at the start of a search and with a class or title given. Passing the shared
        // handle back as hWndChildAfter finds nothing more, so a search loop ends.
        const std::vector<HWND> shared = win32::FindSharedWindows(lpszClass, lpszWindow, 0);
        if (!shared.empty())
            found = shared.front();
    }
    return found;
}

WIN32_API HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    return FindWindowExW(nullptr, nullptr, lpClassName, lpWindowName);
}

WIN32_API DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    DWORD thread = 0;
    DWORD remoteProcess = 0;
    // Shared windows are tried first, since their process id is not this one's. For an unknown
    // handle the process id is left unwritten.
    if (SharedWindowProcess(hWnd, &remoteProcess)) {
        if (lpdwProcessId)
            *lpdwProcessId = remoteProcess;
        return 1;  // another process's thread: any non-zero id
    }
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = w->threadId;
    }
    if (lpdwProcessId)
        *lpdwProcessId = GetCurrentProcessId();
    return thread;
}

// ---- Text ----

WIN32_API BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The text travels as a message, so the window procedure can react to it or refuse it.
    return SendMessageW(hWnd, WM_SETTEXT, 0, LPARAM(lpString)) ? TRUE : FALSE;
}

namespace {

// Another thread's window answers from the table, so a hung thread cannot block the caller.
bool TextOfOtherThreadWindow(HWND hWnd, std::wstring* text) {
    if (SharedWindowText(hWnd, text))
        return true;
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    // The caller's own windows are left to WM_GETTEXT, because their procedure may compute the
    // text itself.
    if (!w || w->threadId == GetCurrentThreadId())
        return false;
    *text = w->text;
    return true;
}

}  // namespace

WIN32_API int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
    if (!lpString || nMaxCount <= 0)
        return 0;
    // Emptied first, so a failed call still leaves a terminated string behind.
    lpString[0] = L'\0';
    std::wstring text;
    if (TextOfOtherThreadWindow(hWnd, &text)) {
        // Cut to leave room for the terminator: "Hello" in a buffer of 4 becomes "Hel", and 3 is
        // returned.
        size_t n = std::min(text.size(), size_t(nMaxCount - 1));
        std::copy(text.begin(), text.begin() + long(n), lpString);
        lpString[n] = L'\0';
        return int(n);
    }
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return int(SendMessageW(hWnd, WM_GETTEXT, WPARAM(nMaxCount), LPARAM(lpString)));
}

// Follows the same route as GetWindowTextW, from the table for another thread's window and by
// message for one's own, so that both calls use the same source.
WIN32_API int GetWindowTextLengthW(HWND hWnd) {
    std::wstring text;
    if (TextOfOtherThreadWindow(hWnd, &text))
        return int(text.size());
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return int(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- Model hooks ----

namespace win32 {
namespace model {

bool SetWindowSlot(HWND hwnd, WindowSlot slot, std::shared_ptr<void> value) {
    // Declared outside the locked block so the replaced value is released after the lock, as its
    // destructor may call back into the model. Storing a null value clears the slot.
    std::shared_ptr<void> old;
    {
        std::lock_guard<std::mutex> guard(M().lock);
        Window* w = FindLocked(hwnd);
        if (!w || slot >= WindowSlot::Count)
            return false;
        old = std::move(w->slots[size_t(slot)]);
        w->slots[size_t(slot)] = std::move(value);
    }
    return true;
}

std::shared_ptr<void> GetWindowSlot(HWND hwnd, WindowSlot slot) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hwnd);
    if (!w || slot >= WindowSlot::Count)
        return nullptr;
    // The caller gets its own reference, so the value stays alive even if the window is destroyed
    // while it is in use.
    return w->slots[size_t(slot)];
}

int AddWindowObserver(std::function<void(WindowEvent, HWND)> observer) {
    std::lock_guard<std::mutex> guard(M().lock);
    // Ids count upwards and are not given out again, so removing an old id cannot hit a newer
    // observer.
    int id = M().nextObserverId++;
    M().observers[id] = std::move(observer);
    return id;
}

// An unknown id has no effect. A notification already under way works on a copy, so the observer
// may still be called after this returns and what it uses must outlast that call.
void RemoveWindowObserver(int id) {
    std::lock_guard<std::mutex> guard(M().lock);
    M().observers.erase(id);
}

}  // namespace model
}  // namespace win32
