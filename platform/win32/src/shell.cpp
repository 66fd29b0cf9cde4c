// ShellExecuteW and dropped-file lists. Targets are classified and checked before anything is
// started, and programs are started by argument vector, never through a command interpreter.
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <mutex>
#include <thread>

#include "win32/clipboard.h"
#include "win32/codepage.h"
#include "win32/shell.h"

#include "shell_paths.h"

extern char** environ;

namespace {

constexpr INT_PTR kShellSuccess = 42;  // any value above 32 means success
constexpr UINT kDropQueryCount = 0xFFFFFFFFu;

std::mutex g_mutex;
std::vector<win32::testing::ShellCall> g_calls;
std::vector<std::wstring> g_allowedPrefixes = {L"http://", L"https://", L"mailto:"};
int g_realMode = -1;  // -1: not decided, read the environment at first use

std::wstring Lower(std::wstring text) {
    for (wchar_t& ch : text) {
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    }
    return text;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "name:" with a scheme name of at least two characters (one letter would be a drive).
size_t SchemeLength(const std::wstring& text) {
    size_t colon = text.find(L':');
    if (colon == std::wstring::npos || colon < 2 || text[0] >= 0x80 ||
        !std::iswalpha(static_cast<wint_t>(text[0]))) {
        return 0;
    }
    for (size_t i = 1; i < colon; ++i) {
        wchar_t ch = text[i];
        if (!(ch < 0x80 &&
              (std::iswalnum(static_cast<wint_t>(ch)) || ch == L'+' || ch == L'-' || ch == L'.'))) {
            return 0;
        }
    }
    return colon;
}

bool RealMode() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_realMode < 0) {
        const char* mode = std::getenv("KORVANE_SHELL");
        g_realMode = mode && std::strcmp(mode, "real") == 0 ? 1 : 0;
    }
    return g_realMode == 1;
}

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string TempFolder() {
    const char* temp = std::getenv("TMPDIR");
    return temp && *temp ? temp : "/tmp";
}

bool IsInside(const std::string& path, const std::string& folder) {
    std::string root = RealPath(folder);
    if (root.empty()) {
        return false;
    }
    if (root.back() != '/') {
        root.push_back('/');
    }
    return path.compare(0, root.size(), root) == 0;
}

// The user's own folders: the home folder, the program's per-user data, and the temporary folder
// for files this user owns there (the temporary folder is shared with other users).
bool IsUserPath(const std::string& resolved) {
    if (resolved.empty()) {
        return false;
    }
    std::string home = HomeFolder();
    if ((!home.empty() && IsInside(resolved, home)) ||
        IsInside(resolved, shell_paths::ProgramFolder() + "UserData")) {
        return true;
    }
    struct stat info;
    return IsInside(resolved, TempFolder()) && stat(resolved.c_str(), &info) == 0 && info.st_uid == getuid();
}

bool Spawn(const std::vector<std::string>& args, bool searchPath) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = searchPath ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        return false;
    }
    // Reap the child without making the caller wait for it.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// Splits a command line the way the Windows runtime does for the common cases: blanks separate
// arguments, double quotes group them.
std::vector<std::string> SplitParameters(const std::wstring& parameters) {
    std::vector<std::string> out;
    std::wstring current;
    bool quoted = false;
    bool any = false;
    for (wchar_t ch : parameters) {
        if (ch == L'"') {
            quoted = !quoted;
            any = true;
        } else if ((ch == L' ' || ch == L'\t') && !quoted) {
            if (any) {
                out.push_back(shell_paths::ToUtf8Path(current));
            }
            current.clear();
            any = false;
        } else {
            current.push_back(ch);
            any = true;
        }
    }
    if (any) {
        out.push_back(shell_paths::ToUtf8Path(current));
    }
    return out;
}

// Programs, scripts, installers and launchers: a desktop may start these, with an interpreter when the
// file carries no execute bit, so a received one is never handed to the opener.
const char* const kProgramKinds[] = {
    ".exe",         ".com",     ".bat",  ".cmd", ".msi", ".msp", ".scr",  ".pif",     ".jar",
    ".jnlp",        ".sh",      ".bash", ".zsh", ".csh", ".ksh", ".fish", ".py",      ".pyw",
    ".pyz",         ".pyc",     ".pyo",  ".pl",  ".rb",  ".php", ".tcl",  ".lua",     ".ps1",
    ".psm1",        ".vbs",     ".vbe",  ".vb",  ".wsf", ".wsh", ".ws",   ".js",      ".jse",
    ".appimage",    ".desktop", ".deb",  ".rpm", ".run", ".bin", ".snap", ".flatpak", ".flatpakref",
    ".flatpakrepo", ".command", ".lnk",  ".reg", ".hta", ".cpl", ".msc",  ".scf",     ".url",
    ".application", ".gadget",  ".xbap"};

// The extension of the last component, lower case, after trailing dots and blanks are dropped: a desktop
// and Windows alike read "x.sh." and "x.exe " as the kind before them.
std::string KindOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    while (!name.empty() && (name.back() == '.' || name.back() == ' ' || name.back() == '\t')) {
        name.pop_back();
    }
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    std::string extension = name.substr(dot);
    for (char& ch : extension) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return extension;
}

bool IsProgramKind(const std::string& path) {
    const std::string extension = KindOf(path);
    return !extension.empty() && std::find(std::begin(kProgramKinds), std::end(kProgramKinds), extension) !=
                                     std::end(kProgramKinds);
}

// A compiled program or a script with an interpreter line is one whatever its name says. Only called for
// regular files, which never block.
bool HasProgramHeader(const std::string& path) {
    static const char kElfMagic[] = {0x7F, 'E', 'L', 'F'};
    static const char kInterpreterLine[] = {'#', '!'};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    char magic[sizeof kElfMagic] = {};
    size_t read = std::fread(magic, 1, sizeof magic, file);
    std::fclose(file);
    return (read == sizeof magic && std::memcmp(magic, kElfMagic, sizeof magic) == 0) ||
           (read >= sizeof kInterpreterLine &&
            std::memcmp(magic, kInterpreterLine, sizeof kInterpreterLine) == 0);
}

bool IsLaunchable(const std::string& path) {
    return IsProgramKind(path) || access(path.c_str(), X_OK) == 0 || HasProgramHeader(path);
}

// One judgement for asking and for opening: the name given (a link's own name) and what it resolves to,
// by kind, execute bit and header. A missing file is judged by its name alone.
bool IsProgramFile(const std::string& path) {
    if (IsProgramKind(path)) {
        return true;
    }
    const std::string resolved = RealPath(path);
    return !resolved.empty() &&
           (IsProgramKind(resolved) || (shell_paths::IsRegularFile(resolved) && IsLaunchable(resolved)));
}

// Only the addresses of a mailto: address reach the mail program: header fields (attach= among them)
// could make it read local files.
std::wstring WithoutMailHeaders(const std::wstring& address) {
    if (Lower(address.substr(0, 7)) != L"mailto:") {
        return address;
    }
    return address.substr(0, address.find_first_of(L"?&"));
}

enum class TargetKind { Refused, Missing, Url, Document, Folder, Program };

struct Target {
    TargetKind kind = TargetKind::Refused;
    std::string path;  // URL, resolved file, folder or program
    std::vector<std::string> arguments;
};

bool AllowedUrl(const std::wstring& file) {
    std::wstring lower = Lower(file);
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const std::wstring& prefix : g_allowedPrefixes) {
        if (StartsWith(lower, Lower(prefix))) {
            return true;
        }
    }
    return false;
}

Target FolderTarget(const std::string& folder) {
    Target target;
    std::string resolved = RealPath(folder);
    if (resolved.empty()) {
        target.kind = TargetKind::Missing;
    } else if (shell_paths::IsDirectory(resolved) && IsUserPath(resolved + "/")) {
        target.kind = TargetKind::Folder;
        target.path = resolved;
    }
    return target;
}

// "Explorer.exe" opens a folder, or with "/select,path" the folder that holds the file.
Target ExplorerTarget(const std::wstring& parameters) {
    std::vector<std::string> args = SplitParameters(parameters);
    std::string folder;
    for (const std::string& arg : args) {
        if (arg.compare(0, 8, "/select,") == 0) {
            std::string file = arg.substr(8);
            folder = file.substr(0, file.rfind('/') == std::string::npos ? 0 : file.rfind('/'));
        } else if (arg[0] != '/' || shell_paths::IsDirectory(arg)) {
            folder = arg;
        }
    }
    return folder.empty() ? Target{} : FolderTarget(folder);
}

// A file name may come enclosed in quotation marks, as callers write a path that holds spaces.
std::wstring Unquoted(const std::wstring& file) {
    if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"') {
        return file.substr(1, file.size() - 2);
    }
    return file;
}

// One of our programs named with ".exe" by its full path in the program folder: the executable has
// the name without it.
std::string ProgramWithoutExe(const std::string& path) {
    constexpr size_t kExeChars = 4;
    if (path.size() <= kExeChars ||
        Lower(std::wstring(path.end() - kExeChars, path.end())) != L".exe") {
        return path;
    }
    const std::string bare = path.substr(0, path.size() - kExeChars);
    const std::string folder = RealPath(bare.substr(0, bare.rfind('/') + 1));
    const std::string programFolder = RealPath(shell_paths::ProgramFolder());
    if (RealPath(path).empty() && !folder.empty() && folder == programFolder && shell_paths::IsRegularFile(bare) &&
        access(bare.c_str(), X_OK) == 0) {
        return bare;
    }
    return path;
}

Target Classify(const std::wstring& quotedFile, const std::wstring& parameters, const std::wstring& directory) {
    Target target;
    const std::wstring file = Unquoted(quotedFile);
    if (file.empty()) {
        target.kind = TargetKind::Missing;
        return target;
    }
    std::wstring lower = Lower(file);
    if (AllowedUrl(file)) {
        target.kind = TargetKind::Url;
        target.path = shell_paths::ToUtf8Path(WithoutMailHeaders(file));
        return target;
    }
    if (StartsWith(lower, L"www.")) {
        target.kind = TargetKind::Url;
        target.path = "http://" + shell_paths::ToUtf8Path(file);
        return target;
    }
    if (SchemeLength(lower) > 0) {
        return target;  // some other scheme: refused
    }
    if (lower == L"explorer.exe" || lower == L"explorer") {
        return ExplorerTarget(parameters);
    }
    std::string path = shell_paths::ToUtf8Path(file);
    if (path[0] != '/') {
        // A bare program name is one of ours beside the program; other relative names follow the folder.
        std::string programFolder = shell_paths::ProgramFolder();
        if (path.find('/') == std::string::npos) {
            const std::string candidate = ProgramWithoutExe(programFolder + path);
            if (shell_paths::IsRegularFile(candidate) && access(candidate.c_str(), X_OK) == 0) {
                target.kind = TargetKind::Program;
                target.path = candidate;
                target.arguments = SplitParameters(parameters);
                return target;
            }
        }
        std::string base = directory.empty() ? std::string() : shell_paths::ToUtf8Path(directory);
        if (!base.empty() && base.back() != '/') {
            base.push_back('/');
        }
        path = base + path;
    }
    path = ProgramWithoutExe(path);
    std::string resolved = RealPath(path);
    if (resolved.empty()) {
        target.kind = TargetKind::Missing;
        return target;
    }
    if (shell_paths::IsDirectory(resolved)) {
        return FolderTarget(resolved);
    }
    std::string programFolder = shell_paths::ProgramFolder();
    if (IsInside(resolved, programFolder) && !IsInside(resolved, programFolder + "UserData") &&
        access(resolved.c_str(), X_OK) == 0) {
        target.kind = TargetKind::Program;
        target.path = resolved;
        target.arguments = SplitParameters(parameters);
        return target;
    }
    // A document (the user's, or one shipped beside the program) is opened by its viewer; a received
    // program or desktop entry is never started, by its own name or by the name of a link to it.
    if ((IsUserPath(resolved) || IsInside(resolved, programFolder)) && shell_paths::IsRegularFile(resolved) &&
        !IsProgramFile(path)) {
        target.kind = TargetKind::Document;
        target.path = resolved;
    }
    return target;
}

// False when the program that should handle the target cannot be started.
bool Launch(const Target& target, const std::wstring& verb) {
    switch (target.kind) {
        case TargetKind::Url:
        case TargetKind::Folder:
            return Spawn({"xdg-open", target.path}, true);
        case TargetKind::Document:
            return Spawn({verb == L"print" ? "lp" : "xdg-open", target.path}, true);
        case TargetKind::Program: {
            std::vector<std::string> args = {target.path};
            args.insert(args.end(), target.arguments.begin(), target.arguments.end());
            return Spawn(args, false);
        }
        default:
            return false;
    }
}

}  // namespace

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, INT nShowCmd) {
    std::wstring verb = lpOperation && *lpOperation ? Lower(lpOperation) : L"open";
    std::wstring file = lpFile ? lpFile : L"";
    std::wstring parameters = lpParameters ? lpParameters : L"";
    std::wstring directory = lpDirectory ? lpDirectory : L"";
    bool knownVerb = verb == L"open" || verb == L"print" || verb == L"explore" || verb == L"edit";
    Target target = file.empty() || !knownVerb ? Target{} : Classify(file, parameters, directory);
    if (file.empty()) {
        target.kind = TargetKind::Missing;
    }
    bool allowed = target.kind != TargetKind::Refused && target.kind != TargetKind::Missing;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_calls.push_back({hwnd, lpOperation ? lpOperation : L"", file, parameters, directory, nShowCmd,
                           target.kind != TargetKind::Refused, allowed ? target.path : std::string()});
    }
    if (target.kind == TargetKind::Missing) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));
    }
    if (!allowed) {
        SetLastError(ERROR_ACCESS_DENIED);
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_ACCESSDENIED));
    }
    if (RealMode() && !Launch(target, verb)) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_NOASSOC));
    }
    return reinterpret_cast<HINSTANCE>(kShellSuccess);
}

BOOL ShellAllowUrlPrefix(LPCWSTR prefix) {
    if (!prefix) {
        return FALSE;
    }
    std::wstring text = prefix;
    size_t colon = SchemeLength(text);
    if (colon == 0) {
        return FALSE;
    }
    std::wstring lower = Lower(text.substr(0, colon));
    if (lower == L"file" || lower == L"javascript" || lower == L"data" || lower == L"vbscript") {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (std::find(g_allowedPrefixes.begin(), g_allowedPrefixes.end(), text) == g_allowedPrefixes.end()) {
        g_allowedPrefixes.push_back(text);
    }
    return TRUE;
}

BOOL ShellIsProgramFile(LPCWSTR path) {
    if (path == nullptr) {
        return FALSE;
    }
    // Only a regular file is looked into: opening a pipe or a device could block the caller.
    return IsProgramFile(shell_paths::ToUtf8Path(path)) ? TRUE : FALSE;
}

namespace {

// "#!interpreter [one argument]" of a script without its execute bit; empty when it has none.
std::vector<std::string> InterpreterOf(const std::string& path) {
    constexpr size_t kLongestLine = 256;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return {};
    }
    char line[kLongestLine + 1] = {};
    const size_t read = std::fread(line, 1, kLongestLine, file);
    std::fclose(file);
    if (read < 3 || line[0] != '#' || line[1] != '!') {
        return {};
    }
    std::string text(line + 2, read - 2);
    text = text.substr(0, text.find('\n'));
    std::vector<std::string> words;
    size_t at = text.find_first_not_of(" \t\r");
    if (at != std::string::npos) {
        const size_t end = text.find_first_of(" \t\r", at);
        words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end != std::string::npos) {
            // The kernel passes the rest of the line as one argument.
            std::string rest = text.substr(end);
            rest.erase(0, rest.find_first_not_of(" \t"));
            rest.erase(rest.find_last_not_of(" \t\r") + 1);
            if (!rest.empty()) {
                words.push_back(rest);
            }
        }
    }
    return words.empty() || words[0][0] != '/' ? std::vector<std::string>() : words;
}

}  // namespace

BOOL ShellStartProgram(LPCWSTR path) {
    const std::wstring file = path ? Unquoted(path) : L"";
    const std::string program = shell_paths::ToUtf8Path(file);
    const std::string resolved = program.empty() || program[0] != '/' ? std::string() : RealPath(program);
    std::vector<std::string> args;
    DWORD error = ERROR_SUCCESS;
    if (resolved.empty()) {
        error = ERROR_FILE_NOT_FOUND;
    } else if (!shell_paths::IsRegularFile(resolved)) {
        error = ERROR_ACCESS_DENIED;
    } else if (access(resolved.c_str(), X_OK) == 0) {
        args = {program};
    } else {
        args = InterpreterOf(resolved);
        if (args.empty()) {
            error = ERROR_NO_ASSOCIATION;
        } else {
            args.push_back(program);
        }
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_calls.push_back({nullptr, L"run", file, L"", L"", SW_SHOWNORMAL, error == ERROR_SUCCESS,
                           error == ERROR_SUCCESS ? resolved : std::string()});
    }
    if (error == ERROR_SUCCESS && RealMode() && !Spawn(args, false)) {
        error = ERROR_NO_ASSOCIATION;
    }
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

void ShellSetRealMode(BOOL real) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_realMode = real ? 1 : 0;
}

UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch) {
    HGLOBAL block = reinterpret_cast<HGLOBAL>(hDrop);
    const char* base = static_cast<const char*>(GlobalLock(block));
    if (!base) {
        return 0;
    }
    SIZE_T size = GlobalSize(block);
    const DROPFILES* header = reinterpret_cast<const DROPFILES*>(base);
    std::vector<std::wstring> names;
    if (size >= sizeof(DROPFILES) && header->pFiles <= size) {
        if (header->fWide) {
            const wchar_t* p = reinterpret_cast<const wchar_t*>(base + header->pFiles);
            // Only whole characters count: a block whose size is not a multiple of one leaves a tail.
            const wchar_t* end = p + (size - header->pFiles) / sizeof(wchar_t);
            while (p < end && *p) {
                const wchar_t* stop = std::find(p, end, L'\0');
                names.emplace_back(p, stop);
                p = stop + 1;
            }
        } else {
            const char* p = base + header->pFiles;
            const char* end = base + size;
            while (p < end && *p) {
                const char* stop = std::find(p, end, '\0');
                // Names without fWide are in the ANSI code page.
                std::wstring wide = shell_paths::FromCodePage(CP_ACP, std::string(p, stop));
                names.push_back(wide);
                p = stop + 1;
            }
        }
    }
    GlobalUnlock(block);
    if (iFile == kDropQueryCount) {
        return static_cast<UINT>(names.size());
    }
    if (iFile >= names.size()) {
        return 0;
    }
    const std::wstring& name = names[iFile];
    if (!lpszFile || cch == 0) {
        return static_cast<UINT>(name.size());
    }
    size_t count = std::min<size_t>(name.size(), cch - 1);
    std::wmemcpy(lpszFile, name.data(), count);
    lpszFile[count] = L'\0';
    return static_cast<UINT>(count);
}

void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
    const LONG exStyle = GetWindowLongW(hWnd, GWL_EXSTYLE);
    SetWindowLongW(hWnd, GWL_EXSTYLE, fAccept ? exStyle | WS_EX_ACCEPTFILES : exStyle & ~WS_EX_ACCEPTFILES);
}

void DragFinish(HDROP hDrop) {
    GlobalFree(reinterpret_cast<HGLOBAL>(hDrop));
}

namespace win32 {
namespace testing {

std::vector<ShellCall> ShellCalls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_calls;
}

void ClearShellCalls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.clear();
}

}  // namespace testing
}  // namespace win32
