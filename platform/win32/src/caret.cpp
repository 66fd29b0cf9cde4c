// The one caret of the process and the composition window each edit gives its input context.
#include "win32/imm.h"
#include "win32/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Keeps one caret for the process and, for each window, its composition form and input-method
// strings, all behind a single mutex. The caret calls act on the window that last created the
// caret. A window handle doubles as its input context, so the Imm calls and the model functions
// find their state under the same key. SetCompositionText and SetCompositionResult store the
// strings that ImmGetCompositionStringW hands out, and ImeSpot turns the composition form or the
// caret into a screen position. Entries of destroyed windows are dropped only when
// SetCompositionText or ImeSpot runs.
struct CaretModel {
    std::mutex lock;
    HWND owner = nullptr;
    POINT pos{0, 0};
    int width = 0;
    int height = 0;
    int hideCount = 1;  // a new caret is hidden until ShowCaret
    std::map<HWND, COMPOSITIONFORM> composition;
    struct Strings {
        std::wstring preedit;
        // A character index, which SetCompositionText keeps between 0 and the length of preedit.
        int cursor = 0;
        std::wstring result;
    };
    std::map<HWND, Strings> strings;  // per input context
};

CaretModel& Caret() {
    static CaretModel* caret = new CaretModel;  // used by windows going away at exit
    return *caret;
}

// An input context is its window: the program asks for one per edit and gives it back at once.
HWND WindowOf(HIMC himc) {
    return static_cast<HWND>(himc);
}

}  // namespace

WIN32_API BOOL CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    // A second CreateCaret takes the caret over from its previous owner; position, size and hide
    // count start afresh.
    c.owner = hWnd;
    c.pos = POINT{0, 0};
    // Sizes of zero or less fall back to 1 wide and 16 high.
    c.width = nWidth > 0 ? nWidth : 1;
    c.height = nHeight > 0 ? nHeight : 16;
    c.hideCount = 1;
    return TRUE;
}

WIN32_API BOOL DestroyCaret(void) {
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.owner)
        return FALSE;
    // Position and size keep their old values; the next CreateCaret overwrites them.
    c.owner = nullptr;
    return TRUE;
}

WIN32_API BOOL SetCaretPos(int X, int Y) {
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.owner)
        return FALSE;
    c.pos = POINT{X, Y};
    return TRUE;
}

WIN32_API BOOL GetCaretPos(LPPOINT lpPoint) {
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!lpPoint || !c.owner)
        return FALSE;
    *lpPoint = c.pos;
    return TRUE;
}

WIN32_API BOOL ShowCaret(HWND hWnd) {
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    // A null window stands for the current owner; any other window is refused.
    if (!c.owner || (hWnd && hWnd != c.owner))
        return FALSE;
    // The count stops at zero, so surplus calls are not saved up: after two shows, a single
    // HideCaret brings it back to 1.
    if (c.hideCount > 0)
        --c.hideCount;
    return TRUE;
}

WIN32_API BOOL HideCaret(HWND hWnd) {
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.owner || (hWnd && hWnd != c.owner))
        return FALSE;
    // Hides add up: two of them need two ShowCaret calls.
    ++c.hideCount;
    return TRUE;
}

WIN32_API HIMC ImmGetContext(HWND hWnd) {
    return IsWindow(hWnd) ? static_cast<HIMC>(hWnd) : nullptr;
}

WIN32_API BOOL ImmReleaseContext(HWND, HIMC) {
    return TRUE;
}

WIN32_API BOOL ImmSetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm) {
    if (!hIMC || !lpCompForm || !IsWindow(WindowOf(hIMC)))
        return FALSE;
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    c.composition[WindowOf(hIMC)] = *lpCompForm;
    return TRUE;
}

WIN32_API BOOL ImmGetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm) {
    if (!hIMC || !lpCompForm)
        return FALSE;
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.composition.find(WindowOf(hIMC));
    if (it == c.composition.end())
        return FALSE;
    *lpCompForm = it->second;
    return TRUE;
}

WIN32_API LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen) {
    constexpr LONG kImmErrorGeneral = -2;
    if (!hIMC || !IsWindow(WindowOf(hIMC)))
        return kImmErrorGeneral;
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    // Indexing creates an empty entry for a window without strings, so such a query reports length
    // 0 instead of an error.
    const CaretModel::Strings& s = c.strings[WindowOf(hIMC)];
    if (dwIndex == GCS_CURSORPOS)
        return s.cursor;
    const std::wstring* text = dwIndex == GCS_COMPSTR     ? &s.preedit
                               : dwIndex == GCS_RESULTSTR ? &s.result
                                                          : nullptr;
    if (!text)
        return kImmErrorGeneral;
    const DWORD bytes = static_cast<DWORD>(text->size() * sizeof(WCHAR));
    // A zero buffer length asks for the size, which is in bytes: five characters of four bytes
    // each give 20.
    if (dwBufLen == 0)
        return static_cast<LONG>(bytes);
    if (!lpBuf)
        return kImmErrorGeneral;
    // Only whole characters are copied and no terminator is added. With four-byte characters, a
    // 10-byte buffer receives 8 bytes.
    const DWORD copied = std::min(bytes, dwBufLen / DWORD(sizeof(WCHAR)) * DWORD(sizeof(WCHAR)));
    std::memcpy(lpBuf, text->data(), copied);
    return static_cast<LONG>(copied);
}

WIN32_API BOOL ImmSetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpComp, DWORD dwCompLen, LPVOID,
                                        DWORD) {
    if (!hIMC || !IsWindow(WindowOf(hIMC)) || dwIndex != SCS_SETSTR || (!lpComp && dwCompLen != 0))
        return FALSE;
    std::wstring text(static_cast<const WCHAR*>(lpComp), dwCompLen / sizeof(WCHAR));
    // Called without the lock, because SetCompositionText takes the same non-recursive mutex. The
    // cursor goes to the end of the text.
    win32::model::SetCompositionText(WindowOf(hIMC), text, static_cast<int>(text.size()));
    return TRUE;
}

namespace win32 {
namespace model {

void SetCompositionText(HWND hwnd, const std::wstring& preedit, int cursor) {
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    // Not to be used after the clean-up loop below, which erases this very entry if hwnd is no
    // longer a window.
    CaretModel::Strings& s = c.strings[hwnd];
    s.preedit = preedit;
    // With three characters of preedit, a cursor of 7 becomes 3 and -1 becomes 0.
    s.cursor = std::clamp(cursor, 0, static_cast<int>(preedit.size()));
    // Windows that have gone keep no strings.
    for (auto i = c.strings.begin(); i != c.strings.end();)
        i = IsWindow(i->first) ? std::next(i) : c.strings.erase(i);
}

// Committing ends the composition. The result stays readable until the next commit, since
// SetCompositionText does not touch it.
void SetCompositionResult(HWND hwnd, const std::wstring& committed) {
    CaretModel& c = Caret();
    std::lock_guard<std::mutex> guard(c.lock);
    CaretModel::Strings& s = c.strings[hwnd];
    s.result = committed;
    s.preedit.clear();
    s.cursor = 0;
}

// A composition form with a style other than CFS_DEFAULT wins over the caret. With neither for
// this window, the function returns false and leaves both outputs alone.
bool ImeSpot(HWND hwnd, POINT* screen, int* height) {
    POINT client;
    int h;
    {
        CaretModel& c = Caret();
        std::lock_guard<std::mutex> guard(c.lock);
        auto it = c.composition.find(hwnd);
        if (it != c.composition.end() && it->second.dwStyle != CFS_DEFAULT) {
            client = it->second.ptCurrentPos;
            // The caret's height applies only if this window owns it; 16 matches the default in
            // CreateCaret.
            h = c.owner == hwnd ? c.height : 16;
        } else if (c.owner == hwnd) {
            client = c.pos;
            h = c.height;
        } else {
            return false;
        }
        // Windows that have gone keep no composition window.
        for (auto i = c.composition.begin(); i != c.composition.end();)
            i = IsWindow(i->first) ? std::next(i) : c.composition.erase(i);
    }
    // Works on local copies after the lock is released; on failure neither output is written.
    if (!ClientToScreen(hwnd, &client))
        return false;
    *screen = client;
    *height = h;
    return true;
}

}  // namespace model
}  // namespace win32
