/*
 * Answers the common file, colour and folder dialogs without drawing any itself. Each valid call
 * is turned into a request, which is recorded and then answered by the next scripted answer of its
 * kind or, when none is queued, by the registered presenter; with neither, the dialog counts as
 * cancelled. The answer is then written back in the form the Win32 caller expects. All of this
 * shares one process-wide model behind one mutex, which is released before a presenter is asked.
 * Test code queues answers before the call and reads the requests afterwards.
 */
#include "win32/dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>

namespace {

// The default value is a cancelled dialog. A filter index of 0 leaves the caller's index as it
// was.
struct FileAnswer {
    std::optional<std::wstring> path;  // none: cancelled
    DWORD filterIndex = 0;
};

// Each kind of dialog has its own queue, taken in the order of queuing; open and save dialogs
// share one. An empty optional in a queue is a scripted cancel, which differs from an empty queue.
struct DialogModel {
    std::mutex lock;
    // Not owned: whoever registers it must keep it alive, also while a dialog that has already
    // fetched it is running.
    win32::DialogPresenter* presenter = nullptr;
    std::deque<FileAnswer> fileAnswers;
    std::deque<std::optional<std::wstring>> folderAnswers;
    std::deque<std::optional<COLORREF>> colorAnswers;
    std::vector<win32::FileDialogRequest> fileRequests;
    std::vector<win32::FolderDialogRequest> folderRequests;
    std::vector<win32::ColorDialogRequest> colorRequests;
    DWORD lastError = 0;
};

DialogModel& Model() {
    static DialogModel model;
    return model;
}

std::wstring Text(LPCWSTR text) {
    return text != nullptr ? std::wstring(text) : std::wstring();
}

// LastSeparator looks for '/' only, so answers must pass through here before they are split into
// folder and name.
std::wstring ForwardSlashes(std::wstring path) {
    for (wchar_t& c : path) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return path;
}

// Pairs of NUL-ended texts, the list ended by an empty text.
std::vector<std::pair<std::wstring, std::wstring>> ReadFilter(LPCWSTR filter) {
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    if (filter == nullptr) {
        return pairs;
    }
    // "Text", NUL, "*.txt", NUL, NUL gives one pair: after it the pointer stands on the last NUL
    // and the loop ends.
    while (*filter != L'\0') {
        std::wstring display = filter;
        filter += display.size() + 1;
        std::wstring pattern = filter;
        filter += pattern.size() + 1;
        pairs.emplace_back(display, pattern);
        // An empty pattern may be the end of the list itself, as in "A", NUL, NUL. The pointer is
        // then already past the list, so reading on would leave the buffer.
        if (pattern.empty()) {
            break;
        }
    }
    return pairs;
}

size_t LastSeparator(const std::wstring& path) {
    return path.find_last_of(L'/');
}

// With a default extension, a chosen name that has none gets it, as the system dialog does.
std::wstring WithDefaultExtension(const std::wstring& path, const std::wstring& defExt) {
    if (defExt.empty()) {
        return path;
    }
    size_t slash = LastSeparator(path);
    size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    // Only the name is searched, so a dot in a folder does not count: "/a.d/file" with "txt"
    // becomes "/a.d/file.txt". Any dot in the name does, so "report.v2" stays as it is.
    if (path.find(L'.', nameStart) != std::wstring::npos) {
        return path;
    }
    // The extension may be given with or without its dot; both forms add exactly one.
    return path + L"." + (defExt[0] == L'.' ? defExt.substr(1) : defExt);
}

// Records the request and takes the next scripted answer. Without one, the presenter (if any) is returned
// to be asked outside the lock, and the answer stays "cancelled".
template <typename Request, typename Answer>
win32::DialogPresenter* TakeScriptedAnswer(std::vector<Request>& requests, std::deque<Answer>& answers,
                                           const Request& request, Answer* answer) {
    DialogModel& m = Model();
    std::lock_guard<std::mutex> guard(m.lock);
    // Recorded before an answer is looked for, so cancelled dialogs appear among the requests too.
    requests.push_back(request);
    // Cleared for each valid dialog, so after a cancel CommDlgExtendedError returns 0, which tells
    // it from a failure.
    m.lastError = 0;
    if (answers.empty()) {
        return m.presenter;
    }
    *answer = answers.front();
    answers.pop_front();
    // Null also after a scripted cancel, so the presenter is not asked then.
    return nullptr;
}

BOOL RunFileDialog(LPOPENFILENAMEW ofn, win32::FileDialogKind kind) {
    DialogModel& m = Model();
    // Such a call is refused before it is recorded and uses up no scripted answer.
    if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) {
        std::lock_guard<std::mutex> guard(m.lock);
        m.lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    win32::FileDialogRequest request;
    request.kind = kind;
    request.owner = ofn->hwndOwner;
    request.title = Text(ofn->lpstrTitle);
    request.filter = ReadFilter(ofn->lpstrFilter);
    request.filterIndex = ofn->nFilterIndex;
    request.initialDir = Text(ofn->lpstrInitialDir);
    // The buffer is read up to nMaxFile at most, so it need not contain a NUL.
    request.initialFile = std::wstring(ofn->lpstrFile, wcsnlen(ofn->lpstrFile, ofn->nMaxFile));
    request.defaultExtension = Text(ofn->lpstrDefExt);
    request.flags = ofn->Flags;

    FileAnswer answer;
    win32::DialogPresenter* presenter = TakeScriptedAnswer(m.fileRequests, m.fileAnswers, request, &answer);
    // The mutex is not recursive and is free at this point, so the presenter may call functions of
    // this API itself.
    if (presenter != nullptr) {
        std::wstring chosen;
        DWORD index = 0;
        if (presenter->ChooseFile(request, &chosen, &index)) {
            answer.path = chosen;
            answer.filterIndex = index;
        }
    }
    if (!answer.path) {
        return FALSE;
    }
    std::wstring path = WithDefaultExtension(ForwardSlashes(*answer.path), request.defaultExtension);
    // The terminator needs a place too: 9 characters need an nMaxFile of 10. On failure the
    // caller's buffer is untouched, but the answer has been used up.
    if (path.size() + 1 > ofn->nMaxFile) {
        std::lock_guard<std::mutex> guard(m.lock);
        m.lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    size_t slash = LastSeparator(path);
    size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of(L'.');
    ofn->nFileOffset = static_cast<WORD>(nameStart);
    // Both offsets count characters. "/a/b.txt" gives name 3 and extension 5. In "/a.d/file" the
    // last dot lies before the name at 5, so the extension offset is 9, the place of the
    // terminator.
    ofn->nFileExtension =
        static_cast<WORD>(dot != std::wstring::npos && dot >= nameStart ? dot + 1 : path.size());
    if (answer.filterIndex != 0) {
        ofn->nFilterIndex = answer.filterIndex;
    }
    if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
        std::wstring title = path.substr(nameStart);
        // A title that does not fit is left out whole, not cut, and the call still succeeds.
        if (title.size() + 1 <= ofn->nMaxFileTitle) {
            std::memcpy(ofn->lpstrFileTitle, title.c_str(), (title.size() + 1) * sizeof(wchar_t));
        }
    }
    return TRUE;
}

// Each item begins with its size in a USHORT, and that size counts these two bytes as well.
constexpr size_t kIdHeaderBytes = sizeof(USHORT);

}  // namespace

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) {
    return RunFileDialog(ofn, win32::FileDialogKind::kOpen);
}

BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) {
    return RunFileDialog(ofn, win32::FileDialogKind::kSave);
}

// The value is shared by the whole process, not kept per thread, so a dialog on another thread can
// replace it.
DWORD CommDlgExtendedError(void) {
    std::lock_guard<std::mutex> guard(Model().lock);
    return Model().lastError;
}

BOOL ChooseColorW(LPCHOOSECOLORW cc) {
    DialogModel& m = Model();
    if (cc == nullptr || cc->lpCustColors == nullptr) {
        std::lock_guard<std::mutex> guard(m.lock);
        m.lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    win32::ColorDialogRequest request;
    request.owner = cc->hwndOwner;
    // rgbResult is read only when CC_RGBINIT says that the caller has set it; otherwise the
    // request starts from 0, black.
    request.initial = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
    request.flags = cc->Flags;
    // lpCustColors must point to 16 entries. They are copied for the request and not written back.
    request.customColors.assign(cc->lpCustColors, cc->lpCustColors + 16);

    std::optional<COLORREF> answer;
    win32::DialogPresenter* presenter = TakeScriptedAnswer(m.colorRequests, m.colorAnswers, request, &answer);
    COLORREF chosen = 0;
    if (presenter != nullptr && presenter->ChooseColour(request, &chosen)) {
        answer = chosen;
    }
    if (!answer) {
        return FALSE;
    }
    // Only the three colour bytes are kept: 0xFF123456 becomes 0x00123456.
    cc->rgbResult = *answer & 0x00FFFFFF;
    return TRUE;
}

// A folder's item list carries its path (wide characters, NUL included) in one item, followed by the
// empty item that ends every list.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW bi) {
    DialogModel& m = Model();
    if (bi == nullptr) {
        return nullptr;
    }
    win32::FolderDialogRequest request;
    request.owner = bi->hwndOwner;
    request.title = Text(bi->lpszTitle);
    request.flags = bi->ulFlags;

    std::optional<std::wstring> answer;
    win32::DialogPresenter* presenter =
        TakeScriptedAnswer(m.folderRequests, m.folderAnswers, request, &answer);
    std::wstring chosen;
    if (presenter != nullptr && presenter->ChooseFolder(request, &chosen)) {
        answer = chosen;
    }
    if (!answer) {
        return nullptr;
    }
    std::wstring path = ForwardSlashes(*answer);
    // Trailing slashes go, but a lone one stays because it is the root: "/data//" becomes "/data"
    // and "//" becomes "/".
    while (path.size() > 1 && path.back() == L'/') {
        path.pop_back();
    }
    size_t pathBytes = (path.size() + 1) * sizeof(wchar_t);
    // The item size must fit a USHORT. With 4-byte wide characters "/data" takes 24 bytes, so the
    // item size is 26 and the whole block 28.
    if (kIdHeaderBytes + pathBytes > 0xFFFF) {
        return nullptr;
    }
    size_t total = kIdHeaderBytes + pathBytes + kIdHeaderBytes;
    // The zeroed memory already supplies the closing item, whose size is 0, so it is not written
    // separately.
    unsigned char* block = static_cast<unsigned char*>(std::calloc(1, total));
    if (block == nullptr) {
        return nullptr;
    }
    USHORT cb = static_cast<USHORT>(kIdHeaderBytes + pathBytes);
    std::memcpy(block, &cb, sizeof(cb));
    std::memcpy(block + kIdHeaderBytes, path.c_str(), pathBytes);
    if (bi->pszDisplayName != nullptr) {
        size_t slash = path.find_last_of(L'/');
        // For the root, the part after the slash would be empty, so the path itself is shown.
        std::wstring name = slash == std::wstring::npos || path.size() == 1 ? path : path.substr(slash + 1);
        // Cut so that name and terminator fit the MAX_PATH characters that pszDisplayName must
        // have room for.
        name.resize(std::min<size_t>(name.size(), MAX_PATH - 1));
        std::memcpy(bi->pszDisplayName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    }
    // The block now belongs to the caller, who releases it with ILFree.
    return reinterpret_cast<PIDLIST_ABSOLUTE>(block);
}

// Reads the first item only. The path buffer must hold MAX_PATH characters; when the list is
// refused it receives an empty text.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path) {
    if (pidl == nullptr || path == nullptr) {
        return FALSE;
    }
    const unsigned char* block = reinterpret_cast<const unsigned char*>(pidl);
    USHORT cb = 0;
    std::memcpy(&cb, block, sizeof(cb));
    // Refuses an empty list, whose size is 0, and sizes that do not hold whole wide characters.
    if (cb <= kIdHeaderBytes || (cb - kIdHeaderBytes) % sizeof(wchar_t) != 0) {
        path[0] = L'\0';
        return FALSE;
    }
    size_t chars = (cb - kIdHeaderBytes) / sizeof(wchar_t);  // terminator included
    if (chars > MAX_PATH) {
        path[0] = L'\0';
        return FALSE;
    }
    // Copied as bytes because the text starts two bytes into the block, where wide characters are
    // not aligned.
    std::memcpy(path, block + kIdHeaderBytes, chars * sizeof(wchar_t));
    // Ends the text even if the item's last character was not a NUL.
    path[chars - 1] = L'\0';
    return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE pidl) {
    std::free(pidl);
}

// Null removes the presenter. ResetDialogs does not, so tests must do it here.
void win32::SetDialogPresenter(DialogPresenter* presenter) {
    std::lock_guard<std::mutex> guard(Model().lock);
    Model().presenter = presenter;
}

namespace win32::testing {

void QueueFileDialogAnswer(const std::wstring& path, DWORD filterIndex) {
    std::lock_guard<std::mutex> guard(Model().lock);
    Model().fileAnswers.push_back(FileAnswer{path, filterIndex});
}

void QueueFileDialogCancel() {
    std::lock_guard<std::mutex> guard(Model().lock);
    Model().fileAnswers.push_back(FileAnswer{});
}

void QueueFolderAnswer(const std::wstring& path) {
    std::lock_guard<std::mutex> guard(Model().lock);
    Model().folderAnswers.emplace_back(path);
}

void QueueFolderCancel() {
    std::lock_guard<std::mutex> guard(Model().lock);
    Model().folderAnswers.emplace_back(std::nullopt);
}

void QueueColorAnswer(COLORREF colour) {
    std::lock_guard<std::mutex> guard(Model().lock);
    Model().colorAnswers.emplace_back(colour);
}

void QueueColorCancel() {
    std::lock_guard<std::mutex> guard(Model().lock);
    Model().colorAnswers.emplace_back(std::nullopt);
}

// Returns a copy made under the lock, so later dialogs do not change what the caller holds.
std::vector<FileDialogRequest> FileDialogRequests() {
    std::lock_guard<std::mutex> guard(Model().lock);
    return Model().fileRequests;
}

std::vector<FolderDialogRequest> FolderDialogRequests() {
    std::lock_guard<std::mutex> guard(Model().lock);
    return Model().folderRequests;
}

std::vector<ColorDialogRequest> ColorDialogRequests() {
    std::lock_guard<std::mutex> guard(Model().lock);
    return Model().colorRequests;
}

// Drops unused answers as well as the records, so that nothing carries over into the next test.
void ResetDialogs() {
    DialogModel& m = Model();
    std::lock_guard<std::mutex> guard(m.lock);
    m.fileAnswers.clear();
    m.folderAnswers.clear();
    m.colorAnswers.clear();
    m.fileRequests.clear();
    m.folderRequests.clear();
    m.colorRequests.clear();
    m.lastError = 0;
}

}  // namespace win32::testing
