// Windows shared with our other processes of the same user. A shared window is a file
// "<pid>-<handle>.window" (its class and name in UTF-8, one per line) in the per-user folder; each
// sharing process listens on "<pid>.sock" there. A WM_COPYDATA for a remote window is one connection:
// a fixed header, the payload, and a one-byte receipt; the listener then hands the copy to the window's
// thread with SendMessageW. The receipt comes before the window handles the message, so two processes
// sending to each other at the same moment never wait on each other.
#include "win32/shared_windows.h"

#include "win32/message.h"
#include "win32/utf8.h"
#include "win32/window.h"
#include "window_model.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lets processes of one user find each other's windows and pass WM_COPYDATA between them.
// ShareWindow starts the listener once, then publishes an entry file; FindSharedWindows reads such
// entries elsewhere and gives each remote window a local proxy handle. SendToSharedWindow turns a
// proxy back into process and handle, connects to that process and sends one request, which Serve
// reads on the listener thread and passes to the real window. The shared set and the proxy table
// sit in S() under its lock, while names and liveness come from the folder and the process table.
constexpr char kMagic[4] = {'K', 'W', 'C', '1'};
// magic, target, sender, sender pid, dwData, cbData, sender's class and name lengths; then the two
// texts (UTF-8) and the payload. The sender's names travel along: it may be gone when this is read.
constexpr size_t kHeaderBytes = 4 + 8 + 8 + 4 + 8 + 4 + 2 + 2;
// Limit for each of the sender's two names in a request; Serve refuses longer ones before it makes
// room for them.
constexpr size_t kNameMaxBytes = 1024;
// Room for both names of an entry. ShareWindow reads at most 255 and 511 characters, which at 4
// UTF-8 bytes each, plus two newlines, make 3066 bytes.
constexpr size_t kEntryMaxBytes = 4096;
// Time for one whole ReadAll call, not for each piece that arrives.
constexpr int kPeerTimeoutMs = 2000;
constexpr UINT kDeliveryTimeoutMs = 5000;
// The proxy table is emptied and started afresh once it holds this many.
constexpr size_t kMaxProxies = 4096;
// Stand-ins for remote windows live far above the handles the window table gives out.
constexpr uintptr_t kProxyBase = uintptr_t(0x7E00) << 32;

// A window of another process as last seen. The handle means something only inside process pid;
// here it is just a number for paths and requests.
struct Remote {
    DWORD pid = 0;
    uint64_t handle = 0;
    std::wstring className;
    std::wstring name;
};

// The lock guards every other member. proxies and byKey describe the same entries, so they must
// grow and be cleared together.
struct State {
    std::mutex lock;
    std::set<HWND> shared;
    bool listening = false;
    std::vector<Remote> proxies;                         // index = proxy - kProxyBase - 1
    std::map<std::pair<DWORD, uint64_t>, size_t> byKey;  // (pid, handle) -> index
};

State& S() {
    static State* state = new State;  // never destroyed: the listener may outlive static destruction
    return *state;
}

// Both sides must work out the same folder, since it is their only meeting point. A relative
// XDG_RUNTIME_DIR is ignored, as it would depend on each process's current directory; the fallback
// carries the user id to keep users apart.
std::string Folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + "/korvane-windows";
    }
    return "/tmp/korvane-windows-" + std::to_string(geteuid());
}

// The folder exists, is a real folder of this user, and nobody else can enter it.
bool FolderIsSafe(const std::string& folder) {
    struct stat info;
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test. The mask refuses any right for group or others: 0700 passes, 0750 leaves 050 and
    // fails.
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

// A folder that already exists is fine, but it goes through the same check as a new one, since
// mkdir says nothing about the owner or mode of what was there.
bool EnsureFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return FolderIsSafe(folder);
}

// FindSharedWindows takes this name apart again with sscanf, so the two must change together.
std::string EntryPath(const std::string& folder, DWORD pid, uint64_t handle) {
    return folder + "/" + std::to_string(pid) + "-" + std::to_string(handle) + ".window";
}

std::string SocketPath(const std::string& folder, DWORD pid) {
    return folder + "/" + std::to_string(pid) + ".sock";
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The path must leave room for the terminating zero that the memset supplied. A folder name
    // that is too long therefore fails here and is not cut to some other path.
    if (path.size() >= sizeof address->sun_path) {
        return false;
    }
    path.copy(address->sun_path, path.size());
    return true;
}

// The kernel supplies these credentials for the connected socket, so they do not depend on
// anything the peer writes.
bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

int MsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Never negative, because poll takes a negative time-out as "wait for ever". Less than a
    // millisecond left counts as 0.
    return left.count() > 0 ? int(left.count()) : 0;
}

// Whole reads and writes, each within the peer time-out all told: a peer that trickles its bytes
// cannot hold the listener longer.
bool ReadAll(int fd, void* buffer, size_t size) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
    char* at = static_cast<char*>(buffer);
    while (size > 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, MsUntil(deadline)) <= 0) {
            return false;
        }
        const ssize_t got = read(fd, at, size);
        // 0 means that the peer closed before sending everything; a partial read is a failure like
        // an error.
        if (got <= 0) {
            return false;
        }
        at += got;
        size -= size_t(got);
    }
    return true;
}

bool WriteAll(int fd, const void* buffer, size_t size) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
    const char* at = static_cast<const char*>(buffer);
    while (size > 0) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, MsUntil(deadline)) <= 0) {
            return false;
        }
        // MSG_NOSIGNAL makes a vanished peer show up as an error here; otherwise SIGPIPE would by
        // default end the process.
        const ssize_t put = send(fd, at, size, MSG_NOSIGNAL);
        if (put <= 0) {
            return false;
        }
        at += put;
        size -= size_t(put);
    }
    return true;
}

// Lowest byte first, whatever the machine's own order: 0x1234 in 2 bytes goes out as 34 12. GetLe
// reverses it.
void PutLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(char((value >> (8 * i)) & 0xFF));
    }
}

uint64_t GetLe(const unsigned char* in, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= uint64_t(in[i]) << (8 * i);
    }
    return value;
}

// The class is the first line and the name the second, and both must end in a newline, so a file
// cut short is refused. O_NOFOLLOW refuses a symbolic link.
bool ReadEntry(const std::string& path, std::wstring* className, std::wstring* name) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char buffer[kEntryMaxBytes];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    close(fd);
    if (got <= 0) {
        return false;
    }
    const std::string text(buffer, size_t(got));
    const size_t first = text.find('\n');
    const size_t second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    *className = win32::Utf8ToWideText(text.substr(0, first));
    *name = win32::Utf8ToWideText(text.substr(first + 1, second - first - 1));
    return true;
}

// Gives the same (pid, handle) the same proxy as long as the table lasts, and refreshes the stored
// names each time it is seen. The caller holds s.lock.
HWND ProxyLocked(State& s, const Remote& remote) {
    const auto key = std::make_pair(remote.pid, remote.handle);
    auto it = s.byKey.find(key);
    if (it != s.byKey.end()) {
        s.proxies[it->second].className = remote.className;
        s.proxies[it->second].name = remote.name;
        // One is added so that index 0 maps to kProxyBase + 1; RemoteOf takes it off again.
        return reinterpret_cast<HWND>(kProxyBase + it->second + 1);
    }
    if (s.proxies.size() >= kMaxProxies) {
        // Old stand-ins go; a caller still holding one finds its window gone.
        s.proxies.clear();
        s.byKey.clear();
    }
    s.proxies.push_back(remote);
    s.byKey[key] = s.proxies.size() - 1;
    // After the push the size is the new index plus one, which matches the formula used for a
    // known window.
    return reinterpret_cast<HWND>(kProxyBase + s.proxies.size());
}

HWND ProxyFor(const Remote& remote) {
    std::lock_guard<std::mutex> guard(S().lock);
    return ProxyLocked(S(), remote);
}

// The reverse of ProxyLocked: accepts only numbers from kProxyBase + 1 up to the table's current
// size. It hands out a copy, so callers can go on to files and sockets without the lock.
bool RemoteOf(HWND hwnd, Remote* remote) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
    std::lock_guard<std::mutex> guard(S().lock);
    if (value <= kProxyBase || value > kProxyBase + S().proxies.size()) {
        return false;
    }
    *remote = S().proxies[value - kProxyBase - 1];
    return true;
}

bool IsShared(HWND hwnd) {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().shared.count(hwnd) != 0;
}

// One connection: the header, the payload, a receipt, then the window's own handling.
void Serve(int fd) {
    unsigned char header[kHeaderBytes];
    // Owns fd and closes it on each way out. The user check comes first, so nothing from another
    // user is even read.
    if (!PeerIsThisUser(fd) || !ReadAll(fd, header, sizeof header) ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        close(fd);
        return;
    }
    // The offsets follow the order in which SendToSharedWindow writes: 4 for the magic, then 12,
    // 20, 24, 32, 36 and 38, ending at 40, which is kHeaderBytes.
    const HWND target = reinterpret_cast<HWND>(uintptr_t(GetLe(header + 4, 8)));
    const uint64_t senderHandle = GetLe(header + 12, 8);
    const DWORD senderPid = DWORD(GetLe(header + 20, 4));
    const ULONG_PTR dwData = ULONG_PTR(GetLe(header + 24, 8));
    const DWORD cbData = DWORD(GetLe(header + 32, 4));
    const size_t classBytes = size_t(GetLe(header + 36, 2));
    const size_t nameBytes = size_t(GetLe(header + 38, 2));
    // The lengths come from the peer, so they are checked before any memory is set aside; if one
    // is too large, both buffers stay empty.
    const bool bounded =
        cbData <= win32::kSharedCopyDataMaxBytes && classBytes <= kNameMaxBytes && nameBytes <= kNameMaxBytes;
    std::string names(bounded ? classBytes + nameBytes : 0, '\0');
    std::vector<unsigned char> payload(bounded ? cbData : 0);
    // The target must be a window this process has shared, so a request cannot reach others by
    // naming their handles. The names and payload are read only after that.
    const bool whole = bounded && IsShared(target) &&
                       (names.empty() || ReadAll(fd, &names[0], names.size())) &&
                       (cbData == 0 || ReadAll(fd, payload.data(), payload.size()));
    const char receipt = whole ? 1 : 0;
    WriteAll(fd, &receipt, 1);
    close(fd);
    if (!whole) {
        return;
    }
    HWND sender = nullptr;
    // Handle 0 means that the sender is not a shared window, and the receiver gets a null wParam.
    // Otherwise it gets a proxy it can answer through.
    if (senderHandle != 0) {
        Remote remote;
        remote.pid = senderPid;
        remote.handle = senderHandle;
        remote.className = win32::Utf8ToWideText(names.substr(0, classBytes));
        remote.name = win32::Utf8ToWideText(names.substr(classBytes));
        sender = ProxyFor(remote);
    }
    COPYDATASTRUCT data{};
    data.dwData = dwData;
    data.cbData = cbData;
    // Points into this function's own buffer, so a window that wants to keep the bytes must copy
    // them while handling the message.
    data.lpData = payload.empty() ? nullptr : payload.data();
    // A window whose thread hangs holds up the next message only so long.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                        reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, kDeliveryTimeoutMs, &ignored);
}

// Serves one connection at a time, so messages are handed over in the order accepted, and a slow
// one delays the next.
void Listen(int listener) {
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // These errors concern a single attempt and leave the listening socket usable.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        Serve(fd);
    }
}

void RemoveOwnFiles() {
    const std::string folder = Folder();
    std::set<HWND> shared;
    {
        // Copies the set so that the files are removed without holding the lock. S() is still
        // there at exit because it is never destroyed.
        std::lock_guard<std::mutex> guard(S().lock);
        shared = S().shared;
    }
    const DWORD pid = DWORD(getpid());
    for (HWND hwnd : shared) {
        unlink(EntryPath(folder, pid, uint64_t(reinterpret_cast<uintptr_t>(hwnd))).c_str());
    }
    unlink(SocketPath(folder, pid).c_str());
}

// Does its work once per process; the caller holds s.lock, so two threads cannot both bind. After
// a failure listening stays false, and the next ShareWindow tries again.
bool StartListeningLocked(State& s, const std::string& folder) {
    if (s.listening) {
        return true;
    }
    const std::string path = SocketPath(folder, DWORD(getpid()));
    sockaddr_un address;
    if (!FillAddress(path, &address)) {
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // bind fails if the path already exists, even when nobody listens on it.
    unlink(path.c_str());  // left by an earlier process that had this id
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return false;
    }
    chmod(path.c_str(), 0600);
    // Starts only after listen has succeeded, so accept4 has a ready socket.
    std::thread(Listen, fd).detach();
    std::atexit(RemoveOwnFiles);
    s.listening = true;
    return true;
}

bool WriteEntry(const std::string& path, const std::wstring& className, const std::wstring& name) {
    // Writes beside the entry and renames at the end, so a reader sees a whole entry, old or new.
    // A name ending in ".window.new" does not match the test in FindSharedWindows and is passed
    // over.
    const std::string temporary = path + ".new";
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const std::string text = win32::WideToUtf8Text(className) + "\n" + win32::WideToUtf8Text(name) + "\n";
    const bool written =
        text.size() <= kEntryMaxBytes && write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Class names compare without regard to case; window names in FindSharedWindows must match
// exactly.
bool SameClass(const std::wstring& a, const wchar_t* b) {
    const size_t length = std::wcslen(b);
    if (a.size() != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (std::towupper(wint_t(a[i])) != std::towupper(wint_t(b[i]))) {
            return false;
        }
    }
    return true;
}

bool ProcessIsGone(DWORD pid) {
    // Signal 0 only asks whether the process exists. Failing for lack of permission still means
    // that it does, so only ESRCH counts as gone.
    return kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

namespace win32 {

// Takes only top-level windows of this process. Calling it again for a shared window replaces its
// entry, which is how a changed title gets published, since the names are a snapshot.
bool ShareWindow(HWND hwnd) {
    if (!IsWindow(hwnd) || GetParent(hwnd) != nullptr || (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
        return false;
    }
    DWORD pid = 0;
    if (GetWindowThreadProcessId(hwnd, &pid) == 0 || pid != GetCurrentProcessId()) {
        return false;
    }
    const std::string folder = Folder();
    if (!EnsureFolder(folder)) {
        return false;
    }
    wchar_t className[256] = {};
    GetClassNameW(hwnd, className, 256);
    wchar_t name[512] = {};
    GetWindowTextW(hwnd, name, 512);
    std::lock_guard<std::mutex> guard(S().lock);
    // The listener comes before the entry, so whoever finds the entry can already connect. The
    // lock is held until the window is in the set, so an early request waits in IsShared and is
    // not refused.
    if (!StartListeningLocked(S(), folder) ||
        !WriteEntry(EntryPath(folder, DWORD(getpid()), uint64_t(reinterpret_cast<uintptr_t>(hwnd))),
                    className, name)) {
        return false;
    }
    S().shared.insert(hwnd);
    return true;
}

void UnshareWindow(HWND hwnd) {
    {
        std::lock_guard<std::mutex> guard(S().lock);
        // Leaving the set comes first, so Serve refuses new requests even before the file is gone.
        // The listener keeps running for other windows.
        if (S().shared.erase(hwnd) == 0) {
            return;
        }
    }
    unlink(EntryPath(Folder(), DWORD(getpid()), uint64_t(reinterpret_cast<uintptr_t>(hwnd))).c_str());
}

// A null class or name, or process id 0, matches anything. This process's own windows are left
// out. Only checks the folder and does not create it, so a search before anything is shared finds
// nothing.
std::vector<HWND> FindSharedWindows(LPCWSTR className, LPCWSTR windowName, DWORD processId) {
    std::vector<HWND> found;
    const std::string folder = Folder();
    if (!FolderIsSafe(folder)) {
        return found;
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return found;
    }
    const DWORD self = DWORD(getpid());
    while (dirent* item = readdir(dir)) {
        unsigned long pid = 0;
        unsigned long long handle = 0;
        char rest[16] = {};
        // "812-65538.window" gives pid 812, handle 65538 and rest ".window". A socket such as
        // "812.sock" has no '-' and stops after the first number.
        if (std::sscanf(item->d_name, "%lu-%llu%15s", &pid, &handle, rest) != 3 ||
            std::strcmp(rest, ".window") != 0 || pid == self || (processId != 0 && pid != processId)) {
            continue;
        }
        const std::string path = folder + "/" + item->d_name;
        if (ProcessIsGone(DWORD(pid))) {
            unlink(path.c_str());  // its program ended without taking it away
            continue;
        }
        Remote remote;
        remote.pid = DWORD(pid);
        remote.handle = handle;
        if (!ReadEntry(path, &remote.className, &remote.name) ||
            (className != nullptr && !SameClass(remote.className, className)) ||
            (windowName != nullptr && remote.name != windowName)) {
            continue;
        }
        found.push_back(ProxyFor(remote));
    }
    closedir(dir);
    return found;
}

namespace detail {

bool IsSharedWindowProxy(HWND hwnd) {
    Remote remote;
    return RemoteOf(hwnd, &remote);
}

bool SharedWindowProcess(HWND hwnd, DWORD* pid) {
    Remote remote;
    if (!RemoteOf(hwnd, &remote)) {
        return false;
    }
    *pid = remote.pid;
    return true;
}

// Gives the name stored when the window was last found or last sent something here, not its
// present title.
bool SharedWindowText(HWND hwnd, std::wstring* text) {
    Remote remote;
    if (!RemoteOf(hwnd, &remote)) {
        return false;
    }
    *text = remote.name;
    return true;
}

bool SharedWindowExists(HWND hwnd) {
    Remote remote;
    if (!RemoteOf(hwnd, &remote)) {
        return false;
    }
    struct stat info;
    // Both tests are needed: a program that crashed leaves its entry behind, and one that stopped
    // sharing removes the entry but goes on running.
    return lstat(EntryPath(Folder(), remote.pid, remote.handle).c_str(), &info) == 0 &&
           !ProcessIsGone(remote.pid);
}

// Only WM_COPYDATA crosses; its answer is TRUE once the other process has the copy.
LRESULT SendToSharedWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Remote remote;
    const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (message != WM_COPYDATA || data == nullptr || !RemoteOf(hwnd, &remote) ||
        data->cbData > kSharedCopyDataMaxBytes || (data->cbData != 0 && data->lpData == nullptr)) {
        return 0;
    }
    const std::string folder = Folder();
    sockaddr_un address;
    if (!FolderIsSafe(folder) || !FillAddress(SocketPath(folder, remote.pid), &address)) {
        return 0;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    HWND sender = reinterpret_cast<HWND>(wParam);
    // Only a shared sender is named, since the other side could not send anything back to a window
    // that is not shared.
    const uint64_t senderHandle = IsShared(sender) ? uint64_t(reinterpret_cast<uintptr_t>(sender)) : 0;
    std::string className;
    std::string name;
    if (senderHandle != 0) {
        // 256 characters with the terminator leave 255, at most 1020 bytes in UTF-8, which stays
        // within the limit that Serve checks.
        wchar_t text[kNameMaxBytes / 4] = {};
        GetClassNameW(sender, text, int(kNameMaxBytes / 4));
        className = win32::WideToUtf8Text(text);
        text[0] = L'\0';
        GetWindowTextW(sender, text, int(kNameMaxBytes / 4));
        name = win32::WideToUtf8Text(text);
    }
    // The fields must keep the order and widths that Serve reads, and kHeaderBytes must still be
    // their sum.
    std::string request(kMagic, sizeof kMagic);
    PutLe(request, remote.handle, 8);
    PutLe(request, senderHandle, 8);
    PutLe(request, getpid(), 4);
    PutLe(request, data->dwData, 8);
    PutLe(request, data->cbData, 4);
    PutLe(request, className.size(), 2);
    PutLe(request, name.size(), 2);
    request += className + name;
    request.append(static_cast<const char*>(data->lpData), data->cbData);
    char receipt = 0;
    // Each step runs only if the one before worked. The listener's user is checked before the
    // payload leaves, and a receipt of 0 or none at all counts as not delivered.
    const bool delivered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           PeerIsThisUser(fd) && WriteAll(fd, request.data(), request.size()) &&
                           ReadAll(fd, &receipt, 1) && receipt == 1;
    close(fd);
    return delivered ? TRUE : FALSE;
}

}  // namespace detail
}  // namespace win32
