// The in-process clipboard. One process-wide model, guarded by one lock; a presenter mirrors the
// formats the desktop understands (text, device-independent bitmaps, file lists) to its clipboard.
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "win32/clipboard.h"
#include "win32/presenter.h"
#include "win32/shell.h"

#include "shell_paths.h"
#include "win32/codepage.h"

// GDI lives in this same library but may not be built into every configuration of it.
extern "C" BOOL DeleteObject(HGDIOBJ) __attribute__((weak));

namespace {

// Implements the clipboard calls over a list of entries, each pairing a format with a handle. A
// thread opens the board, which first takes in new content from the desktop, then empties, sets or
// reads entries and closes; closing publishes the desktop formats if the sequence number has moved
// since opening. Emptying, setting, reading and enumerating require that the calling thread has
// the board open, while counting, availability checks and name registration do not. A missing text
// format is made from another one on request and kept until new text arrives. The helpers that
// take a Clipboard reference rely on their caller holding its mutex.
constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kDspBitmap = 0x0082;

struct Entry {
    UINT format;
    // May be null, as SetClipboardData stores whatever it is given; code that reads the content
    // tests for this first.
    HANDLE data;
    bool synthesized;  // made by the clipboard from another text format
};

struct Clipboard {
    std::mutex mutex;
    bool open = false;
    // Meaningful only while open is true; closing does not reset it.
    std::thread::id opener;
    HWND openWindow = NULL;
    // The window that last emptied the clipboard, or null once content from the desktop has
    // replaced the entries.
    HWND owner = NULL;
    std::vector<Entry> entries;
    // The position in this list determines the format number, so names must not be removed or
    // reordered.
    std::vector<std::wstring> registeredNames;
    // Moves when content is set, emptied, fetched or reset, but not when a text format is
    // synthesized.
    DWORD sequence = 1;
    DWORD openSequence = 0;  // the sequence when it was opened: a change on close is published
};

Clipboard& Board() {
    static Clipboard* board = new Clipboard;  // never destroyed: other statics may use it at exit
    return *board;
}

bool IsTextFormat(UINT format) {
    return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}

// The format decides how a handle is released: bitmaps and palettes through GDI, application-owned
// formats not at all, and the rest as global memory.
void FreeData(UINT format, HANDLE data) {
    if (!data) {
        return;
    }
    if (format == CF_BITMAP || format == CF_PALETTE || format == kDspBitmap) {
        // The weak symbol is null when GDI is not linked in, so it must be tested before the call.
        if (DeleteObject) {
            DeleteObject(data);
        }
        return;
    }
    // Private and GDI-object formats belong to the application, as on Windows.
    if ((format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) ||
        (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST) || format == CF_ENHMETAFILE ||
        format == CF_METAFILEPICT) {
        return;
    }
    GlobalFree(data);
}

// The pointer refers into the vector and is invalid after an entry is added or erased.
Entry* FindEntry(Clipboard& board, UINT format) {
    for (Entry& entry : board.entries) {
        if (entry.format == format) {
            return &entry;
        }
    }
    return nullptr;
}

// Skips synthesized entries so that conversions start from text that was really set and losses do
// not build up. The earliest entry wins: if CF_TEXT was set before CF_UNICODETEXT, CF_OEMTEXT is
// made from CF_TEXT.
const Entry* FirstRealText(const Clipboard& board) {
    for (const Entry& entry : board.entries) {
        if (!entry.synthesized && entry.data && IsTextFormat(entry.format)) {
            return &entry;
        }
    }
    return nullptr;
}

bool CanSynthesize(const Clipboard& board, UINT format) {
    return IsTextFormat(format) && FirstRealText(board);
}

std::wstring ReadWide(const Entry& source) {
    std::wstring text;
    const void* data = GlobalLock(source.data);
    if (!data) {
        return text;
    }
    SIZE_T size = GlobalSize(source.data);
    if (source.format == CF_UNICODETEXT) {
        const wchar_t* chars = static_cast<const wchar_t*>(data);
        size_t count = size / sizeof(wchar_t);
        // The search for the zero is bounded by the block size, because a block may lack a
        // terminator or be larger than its text. With four-byte characters, a 12-byte block is
        // searched over three characters at most.
        text.assign(chars, std::find(chars, chars + count, L'\0'));
    } else {
        const char* bytes = static_cast<const char*>(data);
        std::string narrow(bytes, std::find(bytes, bytes + size, '\0'));
        text = shell_paths::FromCodePage(source.format == CF_OEMTEXT ? CP_OEMCP : CP_ACP, narrow);
    }
    GlobalUnlock(source.data);
    return text;
}

// The caller owns the returned block; null means the allocation failed.
HGLOBAL MakeBlock(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block) {
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
    }
    return block;
}

HGLOBAL Synthesize(const Entry& source, UINT format) {
    std::wstring text = ReadWide(source);
    if (format == CF_UNICODETEXT) {
        // The extra character carries the terminator into the block.
        return MakeBlock(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
    std::string narrow = shell_paths::ToCodePage(format == CF_OEMTEXT ? CP_OEMCP : CP_ACP, text);
    return MakeBlock(narrow.c_str(), narrow.size() + 1);
}

// Ownership goes by thread, not by window, so any code on the opening thread may use the
// clipboard.
bool OpenedByCaller(const Clipboard& board) {
    return board.open && board.opener == std::this_thread::get_id();
}

void ClearEntries(Clipboard& board) {
    for (const Entry& entry : board.entries) {
        FreeData(entry.format, entry.data);
    }
    board.entries.clear();
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& ch : text) {
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    }
    return text;
}

// The formats the desktop's clipboard carries; the program's registered formats stay in the process.
std::vector<win32::ClipboardItem> DesktopItems(const Clipboard& board) {
    std::vector<win32::ClipboardItem> items;
    // Text is published once, as CF_UNICODETEXT, whichever text formats the board holds.
    if (const Entry* text = FirstRealText(board)) {
        items.push_back(win32::ClipboardItem{CF_UNICODETEXT, ReadWide(*text), {}});
    }
    for (const Entry& entry : board.entries) {
        if (!entry.data || (entry.format != CF_DIB && entry.format != CF_HDROP)) {
            continue;
        }
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(entry.data));
        if (!bytes) {
            continue;
        }
        const SIZE_T size = GlobalSize(entry.data);
        win32::ClipboardItem item;
        item.format = entry.format;
        if (entry.format == CF_DIB) {
            item.bytes.assign(bytes, bytes + size);
        } else {
            // The index 0xFFFFFFFF asks for the number of files instead of a name.
            const UINT count = DragQueryFileW(HDROP(entry.data), 0xFFFFFFFFu, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                // The first query returns the length without the terminator, and the added
                // character makes room for it. For "a.txt" the buffer has 6 characters, and the
                // resize below cuts it to 5.
                std::wstring name(DragQueryFileW(HDROP(entry.data), i, nullptr, 0) + 1, L'\0');
                name.resize(DragQueryFileW(HDROP(entry.data), i, &name[0], UINT(name.size())));
                // Each name ends in a newline, the form that ItemToBlock splits again.
                item.text += name + L"\n";
            }
        }
        GlobalUnlock(entry.data);
        items.push_back(std::move(item));
    }
    return items;
}

// A block in the layout the format's readers expect.
HGLOBAL ItemToBlock(const win32::ClipboardItem& item) {
    if (item.format == CF_UNICODETEXT) {
        return MakeBlock(item.text.c_str(), (item.text.size() + 1) * sizeof(wchar_t));
    }
    if (item.format == CF_DIB) {
        return item.bytes.empty() ? NULL : MakeBlock(item.bytes.data(), item.bytes.size());
    }
    if (item.format == CF_HDROP) {
        // Builds the zero-separated name list of a DROPFILES block. Empty lines are skipped and
        // the last name needs no newline: "a", newline, newline, "b" gives two names.
        std::wstring names;
        size_t start = 0;
        while (start < item.text.size()) {
            size_t end = item.text.find(L'\n', start);
            if (end == std::wstring::npos) {
                end = item.text.size();
            }
            if (end > start) {
                names += item.text.substr(start, end - start);
                names += L'\0';
            }
            start = end + 1;
        }
        if (names.empty()) {
            return NULL;
        }
        // A second zero after the last name marks the end of the list.
        names += L'\0';
        std::vector<BYTE> bytes(sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
        DROPFILES header{};
        // The offset from the start of the block to the names, which follow the header directly.
        header.pFiles = DWORD(sizeof(DROPFILES));
        header.fWide = TRUE;
        std::memcpy(bytes.data(), &header, sizeof(header));
        std::memcpy(bytes.data() + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
        return MakeBlock(bytes.data(), bytes.size());
    }
    return NULL;
}

std::vector<UINT> AvailableFormats(const Clipboard& board) {
    std::vector<UINT> formats;
    for (const Entry& entry : board.entries) {
        formats.push_back(entry.format);
    }
    // Text formats that could be made are listed after the stored ones. With only CF_UNICODETEXT
    // set, the result is CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT.
    for (UINT format : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT}) {
        if (std::find(formats.begin(), formats.end(), format) == formats.end() &&
            CanSynthesize(board, format)) {
            formats.push_back(format);
        }
    }
    return formats;
}

}  // namespace

BOOL OpenClipboard(HWND hWndNewOwner) {
    Clipboard& board = Board();
    // What another program put on the desktop's clipboard replaces ours; read before locking, as
    // reading may wait for that program.
    std::vector<win32::ClipboardItem> outside;
    const bool fetched = win32::CurrentPresenter().FetchClipboard(&outside);
    std::lock_guard<std::mutex> lock(board.mutex);
    // The thread that has the clipboard open may open it again. No count is kept, so a single
    // CloseClipboard ends it.
    if (board.open && board.opener != std::this_thread::get_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (fetched) {
        ClearEntries(board);
        // The content now comes from outside, so no window of this process owns it.
        board.owner = NULL;
        for (const win32::ClipboardItem& item : outside) {
            HGLOBAL block = ItemToBlock(item);
            // Items that cannot be turned into a block are left out; the others still arrive.
            if (block) {
                board.entries.push_back(Entry{item.format, block, false});
            }
        }
        ++board.sequence;
    }
    // Taken after the increment for fetched content, so that merely opening and closing does not
    // publish the desktop's own data back to it.
    board.openSequence = board.sequence;
    board.open = true;
    board.opener = std::this_thread::get_id();
    board.openWindow = hWndNewOwner;
    return TRUE;
}

BOOL CloseClipboard(void) {
    Clipboard& board = Board();
    std::vector<win32::ClipboardItem> published;
    bool changed;
    {
        std::lock_guard<std::mutex> lock(board.mutex);
        if (!OpenedByCaller(board)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        board.open = false;
        board.openWindow = NULL;
        changed = board.sequence != board.openSequence;
        if (changed) {
            // Copied while the lock is held, since another thread could free the blocks once it is
            // released.
            published = DesktopItems(board);
        }
    }
    if (changed) {
        // Runs without the lock, so a slow presenter does not hold up other threads' clipboard
        // calls.
        win32::CurrentPresenter().PublishClipboard(published);
    }
    return TRUE;
}

BOOL EmptyClipboard(void) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    if (!OpenedByCaller(board)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    ClearEntries(board);
    // The owner is the window given to OpenClipboard, which may be null.
    board.owner = board.openWindow;
    ++board.sequence;
    return TRUE;
}

// On success the clipboard takes charge of the handle, and FreeData later releases it according to
// its format. On failure the handle stays with the caller.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    if (!OpenedByCaller(board) || uFormat == 0) {
        SetLastError(OpenedByCaller(board) ? ERROR_INVALID_PARAMETER : ERROR_CLIPBOARD_NOT_OPEN);
        return NULL;
    }
    // New text replaces whatever was made from the old text.
    if (IsTextFormat(uFormat)) {
        // The predicate also frees the data. This works because remove_if applies it exactly once
        // to each entry.
        board.entries.erase(std::remove_if(board.entries.begin(), board.entries.end(),
                                           [](const Entry& entry) {
                                               if (entry.synthesized) {
                                                   FreeData(entry.format, entry.data);
                                               }
                                               return entry.synthesized;
                                           }),
                            board.entries.end());
    }
    if (Entry* existing = FindEntry(board, uFormat)) {
        // Setting the handle that is already stored must not free it, or the entry would point to
        // released memory.
        if (existing->data != hMem) {
            FreeData(existing->format, existing->data);
        }
        existing->data = hMem;
    } else {
        board.entries.push_back(Entry{uFormat, hMem, false});
    }
    ++board.sequence;
    return hMem;
}

// The returned handle still belongs to the clipboard and may be freed when its format is set again
// or the entries are cleared, so callers must not free it.
HANDLE GetClipboardData(UINT uFormat) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    if (!OpenedByCaller(board)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return NULL;
    }
    if (Entry* entry = FindEntry(board, uFormat)) {
        return entry->data;
    }
    // This check also guarantees that FirstRealText below does not return null.
    if (!CanSynthesize(board, uFormat)) {
        return NULL;
    }
    HGLOBAL made = Synthesize(*FirstRealText(board), uFormat);
    if (made) {
        // Stored so that a repeated request gets the same handle and the clipboard frees it later.
        // The sequence number stays put, otherwise reading would cause a publish on close.
        board.entries.push_back(Entry{uFormat, made, true});
    }
    return made;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    std::vector<UINT> formats = AvailableFormats(board);
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

UINT EnumClipboardFormats(UINT format) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    if (!OpenedByCaller(board)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    std::vector<UINT> formats = AvailableFormats(board);
    // A return of 0 means either the end of the list or a failure; clearing the error lets the
    // caller tell them apart.
    SetLastError(ERROR_SUCCESS);
    if (format == 0) {
        return formats.empty() ? 0 : formats.front();
    }
    auto it = std::find(formats.begin(), formats.end(), format);
    // The iterator advances only if the format was found. An unknown format and the last one both
    // end the enumeration.
    if (it == formats.end() || ++it == formats.end()) {
        return 0;
    }
    return *it;
}

int CountClipboardFormats(void) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    // Includes text formats that can be made on request: a lone CF_TEXT counts as three.
    return static_cast<int>(AvailableFormats(board).size());
}

UINT RegisterClipboardFormatW(LPCWSTR lpszFormat) {
    if (!lpszFormat || !*lpszFormat) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    std::wstring wanted = Lower(lpszFormat);
    for (size_t i = 0; i < board.registeredNames.size(); ++i) {
        // Case is ignored, so spellings that differ only in case share a number, and the first
        // spelling is the one kept.
        if (Lower(board.registeredNames[i]) == wanted) {
            return kFirstRegisteredFormat + static_cast<UINT>(i);
        }
    }
    board.registeredNames.emplace_back(lpszFormat);
    // Numbers follow the order of registration: the first name gets 0xC000, the second 0xC001.
    return kFirstRegisteredFormat + static_cast<UINT>(board.registeredNames.size() - 1);
}

UINT RegisterClipboardFormatA(LPCSTR lpszFormat) {
    if (!lpszFormat) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    // Format names are ASCII in practice; each byte becomes one character.
    std::wstring wide;
    for (const char* p = lpszFormat; *p; ++p) {
        // Going through unsigned char keeps bytes above 0x7F from turning negative: 0xE9 becomes
        // character 0x00E9.
        wide.push_back(static_cast<unsigned char>(*p));
    }
    // An empty name passes through to here and is refused by the wide version.
    return RegisterClipboardFormatW(wide.c_str());
}

int GetClipboardFormatNameW(UINT format, LPWSTR lpszFormatName, int cchMaxCount) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    // The lower bound is tested first because the unsigned subtraction would wrap for smaller
    // numbers. Predefined formats therefore fail here.
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= board.registeredNames.size() ||
        !lpszFormatName || cchMaxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring& name = board.registeredNames[format - kFirstRegisteredFormat];
    // One place is reserved for the terminator: a name of nine characters in a buffer of 4 is cut
    // to 3, and 3 is returned.
    size_t count = std::min(name.size(), static_cast<size_t>(cchMaxCount - 1));
    std::wmemcpy(lpszFormatName, name.data(), count);
    lpszFormatName[count] = L'\0';
    return static_cast<int>(count);
}

HWND GetClipboardOwner(void) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    return board.owner;
}

HWND GetOpenClipboardWindow(void) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    // Null can also mean that the clipboard was opened without a window.
    return board.open ? board.openWindow : NULL;
}

DWORD GetClipboardSequenceNumber(void) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    return board.sequence;
}

namespace win32 {
namespace testing {

// Clears the board whichever thread has it open. Registered names survive, so format numbers
// already handed out stay valid, and the sequence number moves on instead of restarting.
void ResetClipboard() {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.mutex);
    ClearEntries(board);
    board.open = false;
    board.openWindow = NULL;
    board.owner = NULL;
    ++board.sequence;
}

}  // namespace testing
}  // namespace win32
