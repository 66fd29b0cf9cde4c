// The registry calls over the in-memory hives, each saved to its file after every change.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "config_folder.h"
#include "registry_store.h"

namespace win32 {
namespace registry {
namespace {

// Must match the entries of g_hives, since PredefinedHive uses it as the limit for the index.
constexpr int kHiveCount = 3;
// Opened keys get the values 0x1000, 0x1004, 0x1008 and so on, well below the predefined roots
// that start at 0x80000000.
constexpr ULONG_PTR kFirstHandle = 0x1000;
constexpr ULONG_PTR kHandleStep = 4;

// One root key with its in-memory tree and its file. Between calls, root and savedText describe
// the same content, because each change is either written or undone.
struct Hive {
    const wchar_t* name;
    const char* fileName;
    std::string loadedFrom;  // the file the model was read from; empty: not loaded
    Key root;
    std::string savedText;  // what the file holds, to undo a change that could not be written
};

// The order matters: the index is the predefined handle minus 0x80000000, so HKEY_CURRENT_USER,
// 0x80000001, picks the second entry.
Hive g_hives[kHiveCount] = {
    {L"HKEY_CLASSES_ROOT", "classes.reg", {}, {}, {}},
    {L"HKEY_CURRENT_USER", "user.reg", {}, {}, {}},
    {L"HKEY_LOCAL_MACHINE", "machine.reg", {}, {}, {}},
};

// Holds a path instead of a pointer to the key, because a reload or a failed save rebuilds the
// tree and would leave pointers dangling.
struct OpenKey {
    int hive;
    std::vector<std::wstring> path;
    REGSAM access;
};

// Guards the hives, the handle table and both counters below. The helpers in this namespace do not
// lock; the public calls do so before using them.
std::recursive_mutex g_mutex;
std::map<ULONG_PTR, OpenKey> g_handles;
ULONG_PTR g_nextHandle = kFirstHandle;
// For tests: a negative value means off, zero makes the next save fail, and a positive value
// counts the saves that still succeed first.
int g_writesBeforeFailure = -1;

std::string ConfigFolder() {
    return win32::internal::UserConfigFolder();
}

bool ReadWholeFile(const std::string& path, std::string* text, bool* exists) {
    *exists = false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *exists = errno != ENOENT;
        return false;
    }
    *exists = true;
    std::string data;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        data.append(buffer, n);
    }
    // fread returns 0 both at the end and on an error, and only ferror tells them apart.
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    *text = std::move(data);
    return ok;
}

// Makes sure the model of the hive comes from the file that the current configuration folder names.
Hive& LoadedHive(int index) {
    Hive& hive = g_hives[index];
    std::string path = ConfigFolder() + "/" + hive.fileName;
    // The folder is asked for on each call, so when it changes, the hive is read again from the
    // new place.
    if (hive.loadedFrom == path) {
        return hive;
    }
    // Set before reading, so that a missing file also counts as loaded and is not looked for on
    // every call.
    hive.loadedFrom = path;
    hive.root = Key();
    hive.savedText.clear();
    std::string text;
    bool exists = false;
    if (ReadWholeFile(path, &text, &exists)) {
        if (ParseHive(text, &hive.root)) {
            hive.savedText = text;
            return hive;
        }
    } else if (!exists) {
        // No file yet is the normal first start: the hive is empty and the file appears with the
        // first change.
        return hive;
    }
    // Damaged or unreadable: keep it aside for a person to look at and start afresh.
    std::rename(path.c_str(), (path + ".damaged").c_str());
    // A parse that failed midway may have left part of a tree behind.
    hive.root = Key();
    return hive;
}

bool MakeFolder(const std::string& folder) {
    // Creates each level in turn: "/a/b" makes "/a" at position 2 and "/a/b" at position 4.
    // Starting at 1 skips the leading slash, which would give an empty name.
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos == folder.size() || folder[pos] == '/') {
            std::string part = folder.substr(0, pos);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    struct stat info;
    // EEXIST is also reported when a plain file has the name, so the result is checked to be a
    // folder.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Writes the whole hive to a new file beside the old one and renames it over the old.
bool SaveHive(Hive& hive) {
    if (g_writesBeforeFailure == 0) {
        g_writesBeforeFailure = -1;
        return false;
    }
    std::string text = SerializeHive(hive.root, hive.name);
    std::string folder = hive.loadedFrom.substr(0, hive.loadedFrom.rfind('/'));
    if (!MakeFolder(folder)) {
        return false;
    }
    // Named for this process: two programs saving the same hive at once must not write one file.
    std::string temporary = hive.loadedFrom + "." + std::to_string(getpid()) + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop continues from what was accepted.
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            close(fd);
            unlink(temporary.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data has to reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    bool ok = fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is closed even when fsync failed.
    ok = close(fd) == 0 && ok;
    // Both names are in one folder, so the rename replaces the file in a single step and a reader
    // sees either the old or the new content.
    if (!ok || std::rename(temporary.c_str(), hive.loadedFrom.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    hive.savedText = std::move(text);
    if (g_writesBeforeFailure > 0) {
        --g_writesBeforeFailure;
    }
    return true;
}

// Saves after a change; when that fails the model goes back to what the file holds.
LSTATUS Commit(Hive& hive) {
    if (SaveHive(hive)) {
        return ERROR_SUCCESS;
    }
    // The old tree is rebuilt from the saved text, or left empty if there was none. This frees all
    // keys of the hive, so callers must not use a Key pointer after a failed Commit.
    hive.root = Key();
    if (!hive.savedText.empty()) {
        ParseHive(hive.savedText, &hive.root);
    }
    return ERROR_WRITE_FAULT;
}

int PredefinedHive(HKEY key) {
    auto value = reinterpret_cast<ULONG_PTR>(key);
    if (value >= 0x80000000u && value < 0x80000000u + kHiveCount) {
        return static_cast<int>(value - 0x80000000u);
    }
    return -1;
}

// The hive, path and rights of a handle; false for a handle that is not open.
bool Lookup(HKEY key, OpenKey* out) {
    // Predefined roots are checked first; they need no table entry and come with full access.
    int hive = PredefinedHive(key);
    if (hive >= 0) {
        *out = OpenKey{hive, {}, KEY_ALL_ACCESS};
        return true;
    }
    auto it = g_handles.find(reinterpret_cast<ULONG_PTR>(key));
    if (it == g_handles.end()) {
        return false;
    }
    *out = it->second;
    return true;
}

// Splits "a\b\c" into names; false for a leading separator. Repeated or trailing separators are ignored.
bool SplitPath(LPCWSTR subKey, std::vector<std::wstring>* names) {
    // A missing subkey name gives no names, which stands for the handle's own key.
    if (subKey == nullptr) {
        return true;
    }
    if (subKey[0] == L'\\') {
        return false;
    }
    std::wstring name;
    for (const wchar_t* p = subKey;; ++p) {
        if (*p == L'\\' || *p == L'\0') {
            // Empty pieces are skipped, so "a\\b\" with a doubled and a trailing separator still
            // gives just "a" and "b".
            if (!name.empty()) {
                names->push_back(name);
            }
            name.clear();
            if (*p == L'\0') {
                break;
            }
        } else {
            name += *p;
        }
    }
    return true;
}

// An empty path returns the starting key itself; null means that some level does not exist.
Key* Find(Key* root, const std::vector<std::wstring>& path) {
    Key* key = root;
    for (const auto& name : path) {
        auto it = key->children.find(name);
        if (it == key->children.end()) {
            return nullptr;
        }
        key = it->second.get();
    }
    return key;
}

// Values are not used again after a close, so an old handle does not come to mean another key.
HKEY NewHandle(const OpenKey& open) {
    ULONG_PTR value = g_nextHandle;
    g_nextHandle += kHandleStep;
    g_handles[value] = open;
    return reinterpret_cast<HKEY>(value);
}

// Resolves a handle to its key in the loaded hive.
LSTATUS Resolve(HKEY hKey, OpenKey* open, Key** key) {
    if (!Lookup(hKey, open)) {
        return ERROR_INVALID_HANDLE;
    }
    // The path is looked up anew on each use. A handle whose key was deleted gets
    // ERROR_KEY_DELETED, and works again if a key is created at the same path.
    Hive& hive = LoadedHive(open->hive);
    *key = Find(&hive.root, open->path);
    return *key == nullptr ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

// Runs `body` on the handle's key under the registry lock.
template <typename Body>
LSTATUS WithKey(HKEY hKey, Body body) {
    // The lock is held until the body returns, which keeps the key pointer valid. The body gets a
    // copy of the handle's data, so extending open.path does not alter the caller's handle.
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    OpenKey open;
    Key* key = nullptr;
    LSTATUS status = Resolve(hKey, &open, &key);
    if (status != ERROR_SUCCESS) {
        return status;
    }
    return body(open, key);
}

// A null name and an empty one both mean the key's default value.
std::wstring ValueName(LPCWSTR name) {
    return name == nullptr ? std::wstring() : std::wstring(name);
}

// Copies text into a caller's buffer of *count characters; *count becomes the length without the zero.
LSTATUS CopyName(const std::wstring& name, LPWSTR buffer, LPDWORD count) {
    if (count == nullptr || buffer == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // The terminating zero needs room too: "abc" requires *count to be at least 4 and comes back
    // as 3.
    if (*count < name.size() + 1) {
        *count = static_cast<DWORD>(name.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    *count = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// The type is reported even when the buffer is too small. With a null data pointer only the size
// is returned, which lets callers ask for it first.
LSTATUS CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (type != nullptr) {
        *type = value.type;
    }
    if (size == nullptr) {
        return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    }
    DWORD needed = static_cast<DWORD>(value.data.size());
    if (data != nullptr) {
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (needed > 0) {
            std::memcpy(data, value.data.data(), needed);
        }
    }
    *size = needed;
    return ERROR_SUCCESS;
}

}  // namespace
}  // namespace registry
}  // namespace win32

using namespace win32::registry;

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                        const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (phkResult == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    std::vector<std::wstring> names;
    if (!SplitPath(lpSubKey, &names)) {
        return ERROR_BAD_PATHNAME;
    }
    return WithKey(hKey, [&](OpenKey& open, Key* key) -> LSTATUS {
        bool created = false;
        for (const auto& name : names) {
            // Indexing adds an empty pointer for a name that is not there, which is how a new
            // level is told from an existing one.
            auto& child = key->children[name];
            if (!child) {
                child = std::make_unique<Key>();
                created = true;
            }
            key = child.get();
            open.path.push_back(name);
        }
        // All missing levels are saved together once. If that fails, the new keys are gone again
        // and the caller's handle stays null.
        if (created) {
            LSTATUS status = Commit(g_hives[open.hive]);
            if (status != ERROR_SUCCESS) {
                return status;
            }
        }
        // These two bits choose between the 32-bit and 64-bit registry views; there is a single
        // tree here, so they are removed from the stored rights.
        open.access = samDesired & ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
        *phkResult = NewHandle(open);
        if (lpdwDisposition != nullptr) {
            *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        }
        return ERROR_SUCCESS;
    });
}

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    if (phkResult == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    std::vector<std::wstring> names;
    if (!SplitPath(lpSubKey, &names)) {
        return ERROR_BAD_PATHNAME;
    }
    return WithKey(hKey, [&](OpenKey& open, Key* key) -> LSTATUS {
        // Nothing is created here. With an empty subkey name the search returns the key itself,
        // and the caller gets a second handle to it with its own rights.
        if (Find(key, names) == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        open.path.insert(open.path.end(), names.begin(), names.end());
        open.access = samDesired & ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
        *phkResult = NewHandle(open);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
    // A null pointer is accepted only with a size of zero, which stores an empty value.
    if (lpData == nullptr && cbData != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    return WithKey(hKey, [&](OpenKey& open, Key* key) -> LSTATUS {
        // The rights are those asked for when this handle was opened, not a property of the key.
        if ((open.access & KEY_SET_VALUE) == 0) {
            return ERROR_ACCESS_DENIED;
        }
        Value value;
        value.type = dwType;
        value.data.assign(lpData, lpData + cbData);
        key->values[ValueName(lpValueName)] = std::move(value);
        return Commit(g_hives[open.hive]);
    });
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
    return WithKey(hKey, [&](OpenKey&, Key* key) -> LSTATUS {
        auto it = key->values.find(ValueName(lpValueName));
        if (it == key->values.end()) {
            return ERROR_FILE_NOT_FOUND;
        }
        return CopyData(it->second, lpType, lpData, lpcbData);
    });
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    return WithKey(hKey, [&](OpenKey& open, Key* key) -> LSTATUS {
        std::vector<std::wstring> names;
        if (!SplitPath(lpSubKey, &names)) {
            return ERROR_BAD_PATHNAME;
        }
        // Without a subkey name there is nothing to delete below the handle; the error depends on
        // whether the handle is a hive's root.
        if (names.empty()) {
            return open.path.empty() ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER;
        }
        std::wstring last = names.back();
        names.pop_back();
        // The search stops one level above, because a key is removed through its parent's list of
        // children.
        Key* parent = Find(key, names);
        if (parent == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        auto it = parent->children.find(last);
        if (it == parent->children.end()) {
            return ERROR_FILE_NOT_FOUND;
        }
        // Only a key without subkeys can be deleted, so a tree has to be removed from the bottom
        // up. Its values do not prevent this and go with it.
        if (!it->second->children.empty()) {
            return ERROR_ACCESS_DENIED;
        }
        parent->children.erase(it);
        return Commit(g_hives[open.hive]);
    });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    return WithKey(hKey, [&](OpenKey& open, Key* key) -> LSTATUS {
        if ((open.access & KEY_SET_VALUE) == 0) {
            return ERROR_ACCESS_DENIED;
        }
        // A name that is not there returns before Commit, so the file is not written for nothing.
        if (key->values.erase(ValueName(lpValueName)) == 0) {
            return ERROR_FILE_NOT_FOUND;
        }
        return Commit(g_hives[open.hive]);
    });
}

LSTATUS RegCloseKey(HKEY hKey) {
    // Closing a predefined root does nothing and succeeds, as these are not in the handle table.
    if (PredefinedHive(hKey) >= 0) {
        return ERROR_SUCCESS;
    }
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return g_handles.erase(reinterpret_cast<ULONG_PTR>(hKey)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                      LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    return WithKey(hKey, [&](OpenKey&, Key* key) -> LSTATUS {
        // The index is a position among the present subkeys. Deleting one moves those after it
        // down by one, so a loop that deletes while counting up skips keys.
        if (dwIndex >= key->children.size()) {
            return ERROR_NO_MORE_ITEMS;
        }
        auto it = key->children.begin();
        std::advance(it, dwIndex);
        // The class is reported as empty and the write time as zero. Both are set before the name
        // is copied, so they change even if the name does not fit.
        if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) {
            lpClass[0] = L'\0';
            *lpcchClass = 0;
        }
        if (lpftLastWriteTime != nullptr) {
            *lpftLastWriteTime = FILETIME{0, 0};
        }
        return CopyName(it->first, lpName, lpcchName);
    });
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    return WithKey(hKey, [&](OpenKey&, Key* key) -> LSTATUS {
        if (dwIndex >= key->values.size()) {
            return ERROR_NO_MORE_ITEMS;
        }
        auto it = key->values.begin();
        std::advance(it, dwIndex);
        // On success the name's count is already replaced by its length when the data is copied.
        // If the data then does not fit, the caller must set both sizes again before retrying.
        LSTATUS status = CopyName(it->first, lpValueName, lpcchValueName);
        if (status != ERROR_SUCCESS) {
            return status;
        }
        return CopyData(it->second, lpType, lpData, lpcbData);
    });
}

namespace win32 {
namespace testing {

void RegistryReload() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    for (Hive& hive : g_hives) {
        // An empty loadedFrom matches no path, so the next use of the hive reads its file again.
        hive.loadedFrom.clear();
        hive.root = registry::Key();
        hive.savedText.clear();
    }
    // Old handles become invalid, and g_nextHandle is left as it is so that their values are not
    // given out again.
    g_handles.clear();
}

void RegistryFailWriteAfter(int writes) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // With 2, two saves succeed, the third fails, and saving then works normally again.
    g_writesBeforeFailure = writes;
}

}  // namespace testing
}  // namespace win32
