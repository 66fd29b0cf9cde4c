// LoadLibrary and GetProcAddress on dlopen and dlsym, with ".dll" names mapped to shared objects.
#include "codepage_internal.h"
#include "module_internal.h"
#include "win32/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Windows system libraries whose functions this stand-in provides itself.
const char* const kSystemLibraries[] = {"user32",   "kernel32", "gdi32",   "ws2_32",   "wsock32",
                                        "ole32",    "oleaut32", "shell32", "advapi32", "winmm",
                                        "comctl32", "comdlg32", "shlwapi", "imm32",    "version",
                                        "msimg32"};

// An export asked for by number is looked up under this prefix plus the decimal ordinal, so
// ordinal 12 becomes the symbol win32_ordinal_12.
constexpr const char* kOrdinalSymbolPrefix = "win32_ordinal_";
// A procedure name whose pointer value is below this limit is an ordinal, not an address, and must
// not be read as a string.
constexpr uintptr_t kOrdinalLimit = 0x10000;

// Bookkeeping for one dlopen handle. The entry stays in the table while it has references or is
// pinned, and its presence is what makes IsKnown accept the handle.
struct ModuleEntry {
    int references = 0;   // LoadLibrary calls not yet matched by FreeLibrary
    bool pinned = false;  // loaded by somebody else (at start-up or by a direct dlopen): never unloaded here
};

struct ModuleTable {
    std::mutex mutex;
    std::unordered_map<void*, ModuleEntry> modules;
};

// Allocated once and not freed, so the table still exists when static destructors of other
// libraries call in here during exit.
ModuleTable& Modules() {
    static ModuleTable* table = new ModuleTable;
    return *table;
}

// A null name makes dlopen return the main program's own handle. Callers compare against it so
// that the program is accepted without a table entry.
void* ProgramHandle() {
    static void* handle = dlopen(nullptr, RTLD_NOW);
    return handle;
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // of a UTF-8 name can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The suffix must be given in lower case, since only the text is lowered.
bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && Lower(text.substr(text.size() - n)) == suffix;
}

// Asks the dynamic linker which file contains LoadLibraryW, which finds this library wherever it
// is installed. Failing that, the bare name leaves the search to dlopen.
std::string OwnLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadLibraryW), &info) != 0 && info.dli_fname != nullptr) {
        return info.dli_fname;
    }
    return "libwin32.so";
}

// The files to try for a library name, in order.
std::vector<std::string> Candidates(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    const size_t slash = name.rfind('/');
    // The folder keeps its trailing slash so that file names can be appended directly:
    // "plugins/foo.dll" splits into "plugins/" and "foo.dll".
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);

    std::string stem;
    if (EndsWithNoCase(base, ".dll")) {
        stem = base.substr(0, base.size() - 4);
    } else if (base.find('.') == std::string::npos) {
        stem = base;  // Windows adds ".dll" to a name without an extension
    } else {
        // A name with another extension, such as "foo.so", is tried as given, with only its
        // separators changed.
        return {name};
    }
    for (const char* system : kSystemLibraries) {
        // The match ignores case and folder, so USER32.DLL with a full system path also leads to
        // this library itself.
        if (Lower(stem) == system) {
            return {OwnLibraryPath()};
        }
    }
    const std::string program = win32::ProgramFolder();
    // For "plugins/foo.dll" the order is libfoo.so and foo.so in the program's folder, the same
    // two in "plugins/", and last the two bare names, which dlopen looks for along its own search
    // path.
    std::vector<std::string> candidates = {program + "lib" + stem + ".so", program + stem + ".so"};
    if (!folder.empty() && folder != program) {
        candidates.push_back(folder + "lib" + stem + ".so");
        candidates.push_back(folder + stem + ".so");
    }
    candidates.push_back("lib" + stem + ".so");
    candidates.push_back(stem + ".so");
    return candidates;
}

void* OpenFirst(const std::vector<std::string>& candidates, int flags) {
    for (const std::string& candidate : candidates) {
        // Only a name with a slash can be checked as a file. A file that exists but does not load
        // does not end the search either; the next candidate is tried.
        if (candidate.find('/') != std::string::npos && access(candidate.c_str(), F_OK) != 0) {
            continue;
        }
        if (void* handle = dlopen(candidate.c_str(), flags)) {
            return handle;
        }
    }
    return nullptr;
}

HMODULE Load(const std::string& name) {
    // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call, and
    // RTLD_LOCAL keeps its symbols out of the global scope.
    void* handle = OpenFirst(Candidates(name), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    ModuleTable& table = Modules();
    std::lock_guard<std::mutex> lock(table.mutex);
    // dlopen returns the same handle for an object that is already loaded, so loading a library
    // twice gives one entry with two references. A pinned entry keeps its pin.
    ++table.modules[handle].references;
    return reinterpret_cast<HMODULE>(handle);
}

// The handle is only compared by value, so a stale or invented one can be refused without passing
// it to the dynamic linker.
bool IsKnown(void* handle) {
    if (handle == ProgramHandle()) {
        return true;
    }
    ModuleTable& table = Modules();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.modules.count(handle) != 0;
}

// Remembers a handle found without LoadLibrary, so that GetProcAddress accepts it.
void Pin(void* handle) {
    if (handle == ProgramHandle()) {
        return;
    }
    ModuleTable& table = Modules();
    std::lock_guard<std::mutex> lock(table.mutex);
    ModuleEntry& entry = table.modules[handle];
    // A new entry starts at zero references and is pinned. One that LoadLibrary already counts
    // stays unpinned, so its last FreeLibrary still removes it.
    if (entry.references == 0) {
        entry.pinned = true;
    }
}

// An already loaded library by name, without keeping a new reference.
void* FindLoaded(const std::string& name) {
    // RTLD_NOLOAD finds only what is already in memory. Using the same candidates as Load makes
    // both resolve a name alike.
    void* handle = OpenFirst(Candidates(name), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);  // RTLD_NOLOAD counted a reference; give it back
        Pin(handle);
    }
    return handle;
}

// Fails only for a null pointer; an empty name succeeds, so callers test for that themselves.
bool NarrowName(LPCWSTR name, std::string& out) {
    if (name == nullptr) {
        return false;
    }
    out = win32::text::WideToUtf8(name, std::wcslen(name));
    return true;
}

bool AnsiName(LPCSTR name, std::string& out) {
    return name != nullptr && win32::text::AnsiToUtf8(name, out);
}

}  // namespace

namespace win32 {

std::string ProgramFilePath() {
    std::string path(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
    // readlink does not terminate the text, so its return value sets the length; a failure gives
    // an empty path.
    path.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return path;
}

std::string ProgramFolder() {
    std::string path = ProgramFilePath();
    // Without a slash, npos + 1 wraps to 0 and the folder is empty; otherwise the slash is kept.
    return path.substr(0, path.rfind('/') + 1);
}

bool ModuleFilePath(HMODULE module, std::string& path) {
    void* handle = reinterpret_cast<void*>(module);
    if (handle == nullptr || handle == ProgramHandle()) {
        path = ProgramFilePath();
        return true;
    }
    if (!IsKnown(handle)) {
        return false;
    }
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        return false;
    }
    // The link map holds an empty name for the main program, whose path therefore comes from
    // elsewhere.
    path = (map->l_name == nullptr || map->l_name[0] == '\0') ? ProgramFilePath() : map->l_name;
    return true;
}

}  // namespace win32

WIN32_API HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
    std::string name;
    if (!NarrowName(lpLibFileName, name) || name.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return Load(name);
}

WIN32_API HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
    std::string name;
    if (!AnsiName(lpLibFileName, name) || name.empty()) {
        // A null pointer is a bad parameter, while an empty or unconvertible name counts as a
        // module that was not found.
        SetLastError(lpLibFileName == nullptr ? ERROR_INVALID_PARAMETER : ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    return Load(name);
}

// The flags choose search folders and data-only loading, which make no difference here.
WIN32_API HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD) {
    return LoadLibraryW(lpLibFileName);
}

WIN32_API HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE, DWORD) {
    return LoadLibraryA(lpLibFileName);
}

WIN32_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    void* handle = hModule == NULL ? ProgramHandle() : reinterpret_cast<void*>(hModule);
    if (!IsKnown(handle)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (lpProcName == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    const uintptr_t ordinal = reinterpret_cast<uintptr_t>(lpProcName);
    const bool byOrdinal = ordinal < kOrdinalLimit;
    const std::string symbol = byOrdinal ? kOrdinalSymbolPrefix + std::to_string(ordinal) : lpProcName;
    dlerror();
    void* address = dlsym(handle, symbol.c_str());
    if (address == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // dlsym also searches the libraries this one depends on; Windows only looks at the module's own exports.
    if (handle != ProgramHandle()) {
        link_map* own = nullptr;
        link_map* found = nullptr;
        Dl_info info{};
        // Here own is the object behind the handle and found is the one containing the address. If
        // they differ, the symbol came from a dependency and is refused; if either query fails,
        // the address is accepted.
        if (dlinfo(handle, RTLD_DI_LINKMAP, &own) == 0 &&
            dladdr1(address, &info, reinterpret_cast<void**>(&found), RTLD_DL_LINKMAP) != 0 && found != own) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
    }
    if (byOrdinal) {
        // An ordinal symbol is a variable holding the function's address, so one more read is
        // needed. A symbol found by name is already the address.
        address = *static_cast<void* const*>(address);
    }
    return reinterpret_cast<FARPROC>(address);
}

WIN32_API BOOL FreeLibrary(HMODULE hLibModule) {
    void* handle = reinterpret_cast<void*>(hLibModule);
    if (handle == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (handle == ProgramHandle()) {
        return TRUE;
    }
    {
        ModuleTable& table = Modules();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto it = table.modules.find(handle);
        // A pinned entry without references is refused too, because no LoadLibrary call is left to
        // match.
        if (it == table.modules.end() || it->second.references == 0) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        // With two references the first call leaves one and keeps the entry, and the second erases
        // it unless it is pinned.
        if (--it->second.references == 0 && !it->second.pinned) {
            table.modules.erase(it);
        }
    }
    // The lock is already released here: dlclose can run the library's destructors, and if those
    // call back into this table they would block on a mutex that is not recursive.
    dlclose(handle);
    return TRUE;
}

WIN32_API HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
    if (lpModuleName == nullptr) {
        return reinterpret_cast<HMODULE>(ProgramHandle());
    }
    std::string name;
    NarrowName(lpModuleName, name);
    void* handle = name.empty() ? nullptr : FindLoaded(name);
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
    }
    return reinterpret_cast<HMODULE>(handle);
}

WIN32_API HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
    if (lpModuleName == nullptr) {
        return reinterpret_cast<HMODULE>(ProgramHandle());
    }
    std::string name;
    void* handle = AnsiName(lpModuleName, name) && !name.empty() ? FindLoaded(name) : nullptr;
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
    }
    return reinterpret_cast<HMODULE>(handle);
}

WIN32_API BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule) {
    if (phModule == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phModule = NULL;
    void* handle = nullptr;
    // With this flag lpModuleName is not text but an address inside the wanted module.
    if ((dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0) {
        Dl_info info{};
        link_map* map = nullptr;
        if (dladdr1(lpModuleName, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
            map == nullptr) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return FALSE;
        }
        if (map->l_name == nullptr || map->l_name[0] == '\0') {
            handle = ProgramHandle();
        } else if ((handle = dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD)) != nullptr) {
            // The reference from RTLD_NOLOAD is returned at once, as in FindLoaded, and the pin
            // makes the handle usable in GetProcAddress.
            dlclose(handle);
            Pin(handle);
        }
    } else {
        handle = lpModuleName == nullptr ? ProgramHandle()
                                         : reinterpret_cast<void*>(GetModuleHandleW(lpModuleName));
    }
    if (handle == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    *phModule = reinterpret_cast<HMODULE>(handle);
    return TRUE;
}
