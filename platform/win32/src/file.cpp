// File handles on POSIX descriptors: CreateFile, reading, writing, positions, sizes and times.
#include "codepage_internal.h"
#include "file_internal.h"
#include "module_internal.h"
#include "win32/file.h"
#include "win32/handle_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Implements the Win32 file calls on POSIX descriptors, with a File object behind a handle holding
// the descriptor, its access rights and its claim in a process-wide share table. An open goes from
// path conversion to OpenFile, which checks the file type, claims the share mode, empties the file
// if asked and registers the handle last. Later calls turn the handle back into a File, work on
// the kernel's own file position and translate errno into the last error. Destroying a File gives
// back its claim before the descriptor closes. Module file names are served here too, under their
// own truncation rule.
constexpr DWORD kErrorNegativeSeek = 131;
// FILETIME counts 100 ns units from 1601-01-01; the POSIX epoch is this many of them later.
constexpr int64_t kFileTimeOfUnixEpoch = 116444736000000000LL;
// Ten million units of 100 ns make one second, so a non-negative remainder times 100 stays below
// 1,000,000,000 and is a valid tv_nsec.
constexpr int64_t kFileTimeUnitsPerSecond = 10000000LL;

// The share modes of every file open in this process, by file identity. Windows refuses an open whose
// access another open does not share, or whose sharing leaves out what another open already does; the
// check covers the handles of this process (Linux has no mandatory locks to reach other processes).
struct FileIdentity {
    // Inode numbers are unique only within one device, so both parts are needed. Hard links and
    // different spellings of a path lead to the same identity, which a comparison of names would
    // miss.
    dev_t device;
    ino_t inode;
    // The maps need a strict ordering: the device decides first, and the inode only breaks a tie.
    bool operator<(const FileIdentity& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// Both fields use the same FILE_SHARE_ bits, so what one open does can be masked directly against
// what another allows.
struct OpenShare {
    DWORD access;  // FILE_SHARE_READ / FILE_SHARE_WRITE bits of what the open does
    DWORD share;
};

// One lock covers both maps, which must change together: an owner listed under a file identity has
// its modes in opens. The owner pointer is only a key here and is not dereferenced.
struct ShareTable {
    std::mutex lock;
    std::multimap<FileIdentity, const void*> owners;
    std::map<const void*, OpenShare> opens;
};

ShareTable& Shares() {
    static ShareTable* table = new ShareTable;  // files may close while statics are destroyed
    return *table;
}

// GENERIC_ALL counts as reading and writing. Access without any generic read or write bit gives 0,
// which ClaimShareMode treats as taking no part in sharing.
DWORD ShareBitsOfAccess(DWORD access) {
    DWORD bits = 0;
    if (access & (GENERIC_READ | GENERIC_ALL)) {
        bits |= FILE_SHARE_READ;
    }
    if (access & (GENERIC_WRITE | GENERIC_ALL)) {
        bits |= FILE_SHARE_WRITE;
    }
    return bits;
}

// Records the open for owner; false, with nothing recorded, when it conflicts with an open one.
bool ClaimShare(const FileIdentity& id, const void* owner, DWORD access, DWORD share) {
    const DWORD wanted = ShareBitsOfAccess(access);
    ShareTable& table = Shares();
    // The lock is held from the search to the insertion. Otherwise two conflicting opens could
    // both find the table free and both be recorded.
    std::lock_guard<std::mutex> guard(table.lock);
    auto range = table.owners.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
        const OpenShare& other = table.opens[it->second];
        // The test runs both ways. If an earlier open shares only reading, a new writer has wanted
        // & ~other.share = FILE_SHARE_WRITE and is refused. If the earlier open writes, a newcomer
        // sharing only reading is refused by the second half, since other.access & ~share is
        // FILE_SHARE_WRITE.
        if ((wanted & ~other.share) != 0 || (other.access & ~share) != 0) {
            return false;
        }
    }
    table.owners.emplace(id, owner);
    // Stores the access already turned into share bits, and drops share flags that play no part in
    // the comparison, such as one for deletion.
    table.opens[owner] = OpenShare{wanted, share & (FILE_SHARE_READ | FILE_SHARE_WRITE)};
    return true;
}

void ReleaseShare(const FileIdentity& id, const void* owner) {
    ShareTable& table = Shares();
    std::lock_guard<std::mutex> guard(table.lock);
    auto range = table.owners.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
        // Several opens of one file sit under the same key, so the entry is picked by owner.
        // Erasing by key would drop the claims of the others too. The loop must stop here because
        // erase invalidates the iterator.
        if (it->second == owner) {
            table.owners.erase(it);
            break;
        }
    }
    table.opens.erase(owner);
}

class File : public win32::KernelObject {
public:
    // Takes over fd and closes it on destruction, unless permanent is set. A non-empty
    // deleteOnClose is the path to unlink at that moment.
    File(int fd, DWORD access, bool permanent, std::string deleteOnClose = std::string())
        : fd_(fd), access_(access), permanent_(permanent), deleteOnClose_(std::move(deleteOnClose)) {}
    ~File() override {
        // The claim goes while the descriptor is still open. Until then the kernel cannot give the
        // inode number to a new file, so the identity still means this file. An object whose claim
        // was refused has nothing to release.
        if (shared_) {
            ReleaseShare(identity_, this);
        }
        // Permanent objects wrap descriptors 0 to 2, which belong to the process and must outlive
        // the object.
        if (!permanent_) {
            if (!deleteOnClose_.empty()) {
                unlink(deleteOnClose_.c_str());
            }
            close(fd_);
        }
    }
    bool IsPermanent() const override { return permanent_; }
    int Fd() const { return fd_; }
    bool CanRead() const { return (access_ & (GENERIC_READ | GENERIC_ALL)) != 0; }
    bool CanWrite() const { return (access_ & (GENERIC_WRITE | GENERIC_ALL)) != 0; }
    // A refused open must not take the file with it.
    void KeepOnClose() { deleteOnClose_.clear(); }
    // Uses the object's address as the key in the share table, so the claim lasts exactly as long
    // as the object. OpenFile calls it once, before the handle is registered. On refusal shared_
    // stays false and the destructor leaves the table alone.
    bool ClaimShareMode(const FileIdentity& identity, DWORD share) {
        // An open that neither reads nor writes (attributes only) takes no part in sharing.
        if (ShareBitsOfAccess(access_) == 0) {
            return true;
        }
        shared_ = ClaimShare(identity, this, access_, share);
        identity_ = identity;
        return shared_;
    }

private:
    const int fd_;
    const DWORD access_;
    const bool permanent_;
    std::string deleteOnClose_;
    bool shared_ = false;
    FileIdentity identity_{};
};

// Resolves a handle and sets ERROR_INVALID_HANDLE when it does not name a File. The returned
// shared_ptr keeps the descriptor open for the length of the call, even if the handle is closed
// meanwhile by another thread.
std::shared_ptr<File> FindFile(HANDLE handle) {
    auto file = win32::LookupHandleAs<File>(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return file;
}

// For failures on an open descriptor, where no path is at hand to refine the error. The caller
// must pass errno before anything else can change it.
void SetErrnoError(int error) {
    SetLastError(win32::file::ErrorFromErrno(error, std::string()));
}

// Until the File object exists, a failure must close fd by hand. From then on, returning early
// destroys the object, which closes the descriptor and releases the claim.
HANDLE OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool read = (access & (GENERIC_READ | GENERIC_ALL)) != 0;
    const bool write = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    // Access with neither read nor write still needs a descriptor for sizes and times, so it falls
    // to O_RDONLY. CanRead and CanWrite go by the requested access, so such a handle still cannot
    // transfer data.
    int mode = write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    // Not blocking in the open: a FIFO would wait for its other end forever. Only files and folders are
    // kept open, and a file goes back to blocking reads and writes below.
    mode |= O_CLOEXEC | O_NONBLOCK;
    const mode_t permissions = win32::file::kNewFileMode;

    int fd = -1;
    bool existed = false;
    // Emptying waits for the share check, so a refused open leaves the file as it was.
    bool truncate = false;
    switch (disposition) {
        case CREATE_NEW:
            // O_EXCL makes the existence test and the creation one atomic step, so of two racing
            // callers only one creates the file.
            fd = open(path.c_str(), mode | O_CREAT | O_EXCL, permissions);
            if (fd < 0 && errno == EEXIST) {
                SetLastError(ERROR_FILE_EXISTS);
                return INVALID_HANDLE_VALUE;
            }
            break;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS:
            // Try to create first, so that whether the file was there is known without a race.
            fd = open(path.c_str(), mode | O_CREAT | O_EXCL, permissions);
            if (fd < 0 && errno == EEXIST) {
                existed = true;
                // Opened without O_CREAT: if the file vanished since the first attempt, this fails
                // and the common check below reports the error.
                fd = open(path.c_str(), mode);
                truncate = disposition == CREATE_ALWAYS;
            }
            break;
        case OPEN_EXISTING:
            fd = open(path.c_str(), mode);
            break;
        case TRUNCATE_EXISTING:
            // Checked before the open, so a call without write access fails without touching the
            // file.
            if (!write) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return INVALID_HANDLE_VALUE;
            }
            fd = open(path.c_str(), mode);
            truncate = true;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
    }
    if (fd < 0) {
        SetLastError(win32::file::ErrorFromErrno(errno, path));
        return INVALID_HANDLE_VALUE;
    }
    // Windows opens a folder only for backup semantics.
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    // Only regular files and folders pass, and a folder needs the backup flag. The test uses the
    // open descriptor rather than the path, so it describes the very object that was opened.
    if (!known || (S_ISDIR(info.st_mode) && (flags & FILE_FLAG_BACKUP_SEMANTICS) == 0) ||
        (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Reads the current flags and clears one bit, leaving the other status flags as they were.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const bool deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    auto file = std::make_shared<File>(fd, access, false, deleteOnClose ? path : std::string());
    if (known && !file->ClaimShareMode(FileIdentity{info.st_dev, info.st_ino}, share)) {
        // Without this, destroying the refused object would unlink a file that another open is
        // still using.
        file->KeepOnClose();
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // A read-only handle may replace a file too, so the name is used when the descriptor cannot write.
    if (truncate && (write ? ftruncate(fd, 0) : ::truncate(path.c_str(), 0)) != 0) {
        SetErrnoError(errno);
        return INVALID_HANDLE_VALUE;
    }
    // Registration comes last, so no failure above can leave a handle behind. The handle table
    // takes over the reference.
    HANDLE handle = win32::RegisterHandle(std::move(file));
    // A successful open sets the error too: callers of CREATE_ALWAYS and OPEN_ALWAYS read
    // ERROR_ALREADY_EXISTS to learn that the file was there before.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

struct timespec FromFileTime(const FILETIME* time) {
    struct timespec result;
    // A null pointer or a value of all one bits means "leave this time alone", which futimens
    // understands as UTIME_OMIT. It ignores tv_sec in that case.
    if (time == nullptr || (time->dwLowDateTime == 0xFFFFFFFF && time->dwHighDateTime == 0xFFFFFFFF)) {
        result.tv_sec = 0;
        result.tv_nsec = UTIME_OMIT;
        return result;
    }
    const int64_t units =
        static_cast<int64_t>((static_cast<uint64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime) -
        kFileTimeOfUnixEpoch;
    int64_t seconds = units / kFileTimeUnitsPerSecond;
    int64_t rest = units % kFileTimeUnitsPerSecond;
    // C++ division rounds toward zero, but tv_nsec may not be negative. One unit before 1970 gives
    // units = -1, so seconds = 0 and rest = -1. This turns them into seconds = -1 and rest =
    // 9999999, that is 999999900 ns.
    if (rest < 0) {
        rest += kFileTimeUnitsPerSecond;
        --seconds;
    }
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>(rest * 100);
    return result;
}

// The new position for a move, or -1 with the error set.
int64_t TargetPosition(int fd, int64_t distance, DWORD method) {
    int64_t base = 0;
    if (method == FILE_CURRENT) {
        // A move of 0 from the current position only reports it, so nothing has moved if a later
        // check fails.
        base = lseek(fd, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat info;
        base = fstat(fd, &info) == 0 ? info.st_size : -1;
    } else if (method != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // Both ways of finding the base leave errno set when they give -1. FILE_BEGIN keeps 0 and
    // never gets here.
    if (base < 0) {
        SetErrnoError(errno);
        return -1;
    }
    // The overflow test comes first because signed overflow is undefined. A negative distance
    // cannot overflow, as base is at least 0. From base 100, a distance of -101 gives -1 and is
    // refused, while -100 lands on 0.
    if ((distance > 0 && base > INT64_MAX - distance) || base + distance < 0) {
        SetLastError(kErrorNegativeSeek);
        return -1;
    }
    return base + distance;
}

// Reads or writes all of count bytes unless the end of the file (or an error) comes first.
template <class Transfer>
bool TransferAll(Transfer transfer, DWORD count, DWORD* done) {
    *done = 0;
    // One system call may move less than asked. For 10 bytes, a first transfer of 4 leads to a
    // second call with offset 4 and length 6.
    while (*done < count) {
        ssize_t n = transfer(*done, count - *done);
        // A signal arrived before any byte moved, so the same piece is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Bytes moved by earlier rounds stay counted in *done, so callers can report a partial
        // transfer along with the error.
        if (n < 0) {
            SetErrnoError(errno);
            return false;
        }
        // Not an error here: ReadFile and WriteFile decide for themselves what a short count
        // means.
        if (n == 0) {
            break;
        }
        *done += static_cast<DWORD>(n);
    }
    return true;
}

}  // namespace

namespace win32 {
namespace file {

// The reverse of FromFileTime, cutting off anything finer than 100 ns. For example, 1 s and 250 ns
// after the epoch becomes the epoch constant plus 10000002. The sum is then split into two 32-bit
// halves.
FILETIME FileTimeOf(const struct timespec& time) {
    const int64_t units = kFileTimeOfUnixEpoch + static_cast<int64_t>(time.tv_sec) * kFileTimeUnitsPerSecond +
                          time.tv_nsec / 100;
    return FILETIME{static_cast<DWORD>(units & 0xFFFFFFFF),
                    static_cast<DWORD>(static_cast<uint64_t>(units) >> 32)};
}

static DWORD AttributesOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    // A FIFO, socket or device: opening one to read may block or never end, so callers can tell.
    if (!S_ISREG(info.st_mode)) {
        return FILE_ATTRIBUTE_DEVICE;
    }
    // Goes by the owner's write bit alone, so it describes the file's mode and not whether this
    // process may write to it.
    return (info.st_mode & S_IWUSR) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// On success info describes the target of a link, so size and times are those of the real file,
// while the reparse flag still tells that the name is a link. A link to nothing succeeds with the
// link's own data. On false, errno is left for the caller.
bool StatPath(const std::string& path, struct stat& info, DWORD& attributes) {
    if (lstat(path.c_str(), &info) != 0) {
        return false;
    }
    if (!S_ISLNK(info.st_mode)) {
        attributes = AttributesOf(info);
        return true;
    }
    struct stat target;
    if (stat(path.c_str(), &target) == 0) {
        info = target;
        attributes = AttributesOf(target) | FILE_ATTRIBUTE_REPARSE_POINT;
    } else {
        attributes = FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_REPARSE_POINT;  // a link to nothing
    }
    return true;
}

HANDLE StandardHandle(int fd) {
    static std::once_flag once;
    static HANDLE handles[3];
    // The three objects are made once, so repeated calls give the same handle and concurrent first
    // calls wait for the one that builds them. They claim no share mode.
    std::call_once(once, [] {
        handles[0] = RegisterHandle(std::make_shared<File>(0, GENERIC_READ, true));
        handles[1] = RegisterHandle(std::make_shared<File>(1, GENERIC_WRITE, true));
        handles[2] = RegisterHandle(std::make_shared<File>(2, GENERIC_WRITE, true));
    });
    return fd >= 0 && fd <= 2 ? handles[fd] : INVALID_HANDLE_VALUE;
}

// Gives -1 for a handle that is not a File and, unlike FindFile, sets no error itself.
int DescriptorOf(HANDLE handle) {
    auto file = LookupHandleAs<File>(handle);
    return file ? file->Fd() : -1;
}

}  // namespace file
}  // namespace win32

// The security attributes and the template handle are accepted but ignored.
WIN32_API HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                             LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                             HANDLE) {
    std::string path;
    if (!win32::file::NativePath(lpFileName, path)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return OpenFile(path, dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
}

WIN32_API HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                             LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                             HANDLE) {
    std::string path;
    if (!win32::file::NativePathA(lpFileName, path)) {
        // Tells a null name from one that could not be converted, which the wide version does not
        // do.
        SetLastError(lpFileName == nullptr ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return OpenFile(path, dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
}

// The checks every read and write makes first; the file, or null with the error set.
std::shared_ptr<File> FileForTransfer(HANDLE handle, const void* buffer, DWORD count, LPDWORD done,
                                      bool write) {
    if (done != nullptr) {
        *done = 0;
    }
    auto file = FindFile(handle);
    if (!file) {
        return nullptr;
    }
    // A null buffer is accepted when no bytes are asked for, as nothing will be touched.
    if (buffer == nullptr && count > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!(write ? file->CanWrite() : file->CanRead())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
}

// OffsetHigh is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// OffsetHigh = 1 and Offset = 16 give 4294967312.
off_t OffsetOf(const OVERLAPPED* overlapped) {
    return static_cast<off_t>((static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset);
}

WIN32_API BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                        LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
    auto file = FileForTransfer(hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, false);
    if (!file) {
        return FALSE;
    }
    char* buffer = static_cast<char*>(lpBuffer);
    const int fd = file->Fd();
    DWORD done = 0;
    bool ok;
    // The transfer is finished before the call returns. pread takes its offset from the structure
    // and leaves the descriptor's own position unmoved, so the bytes already read must be added to
    // the offset each round.
    if (lpOverlapped != nullptr) {
        const off_t offset = OffsetOf(lpOverlapped);
        ok = TransferAll([&](DWORD at, DWORD n) { return pread(fd, buffer + at, n, offset + at); },
                         nNumberOfBytesToRead, &done);
        lpOverlapped->InternalHigh = done;
        // At the end of the file a read with an offset fails with ERROR_HANDLE_EOF, while a plain
        // read succeeds with a count of 0. Callers that loop must expect both.
        if (ok && done == 0 && nNumberOfBytesToRead > 0) {
            SetLastError(ERROR_HANDLE_EOF);
            ok = false;
        }
    } else if (fd <= 2) {
        // A terminal or pipe delivers what it has; one read, as Windows does for a console.
        ssize_t n;
        do {
            n = read(fd, buffer, nNumberOfBytesToRead);
        } while (n < 0 && errno == EINTR);
        ok = n >= 0;
        if (ok) {
            done = static_cast<DWORD>(n);
        } else {
            SetErrnoError(errno);
        }
    } else {
        // Here read advances the descriptor's position itself, so only the buffer needs the
        // running offset.
        ok = TransferAll([&](DWORD at, DWORD n) { return read(fd, buffer + at, n); }, nNumberOfBytesToRead,
                         &done);
    }
    if (lpNumberOfBytesRead != nullptr) {
        *lpNumberOfBytesRead = done;
    }
    return ok ? TRUE : FALSE;
}

WIN32_API BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                         LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
    auto file = FileForTransfer(hFile, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten, true);
    if (!file) {
        return FALSE;
    }
    const char* buffer = static_cast<const char*>(lpBuffer);
    const int fd = file->Fd();
    DWORD done = 0;
    bool ok;
    if (lpOverlapped != nullptr) {
        const off_t offset = OffsetOf(lpOverlapped);
        ok = TransferAll([&](DWORD at, DWORD n) { return pwrite(fd, buffer + at, n, offset + at); },
                         nNumberOfBytesToWrite, &done);
        lpOverlapped->InternalHigh = done;
    } else {
        ok = TransferAll([&](DWORD at, DWORD n) { return write(fd, buffer + at, n); }, nNumberOfBytesToWrite,
                         &done);
    }
    // TransferAll stops without an error when a write moves 0 bytes. A short write must not look
    // like success, so it is reported as a full disk, with the partial count still stored below.
    if (ok && done < nNumberOfBytesToWrite) {
        SetLastError(ERROR_DISK_FULL);
        ok = false;
    }
    if (lpNumberOfBytesWritten != nullptr) {
        *lpNumberOfBytesWritten = done;
    }
    return ok ? TRUE : FALSE;
}

WIN32_API DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                               DWORD dwMoveMethod) {
    auto file = FindFile(hFile);
    if (!file) {
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part, the two halves form one 64-bit number and the low half must not be
    // sign-extended: high -1 and low -10 join to 0xFFFFFFFFFFFFFFF6, which is -10. Without it, the
    // low part is a signed distance of its own.
    const int64_t distance =
        lpDistanceToMoveHigh != nullptr
            ? static_cast<int64_t>(
                  (static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                  static_cast<uint32_t>(lDistanceToMove))
            : static_cast<int64_t>(lDistanceToMove);
    const int64_t target = TargetPosition(file->Fd(), distance, dwMoveMethod);
    if (target < 0) {
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the caller cannot take a position past 4 GiB, so Windows refuses to move there.
    if (lpDistanceToMoveHigh == nullptr && target > static_cast<int64_t>(UINT32_MAX) - 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(file->Fd(), static_cast<off_t>(target), SEEK_SET) < 0) {
        SetErrnoError(errno);
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh != nullptr) {
        *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    }
    // With a high part, a valid position can have 0xFFFFFFFF as its low half. The cleared error is
    // what tells it from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(target & 0xFFFFFFFF);
}

WIN32_API BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                                DWORD dwMoveMethod) {
    auto file = FindFile(hFile);
    if (!file) {
        return FALSE;
    }
    // The distance is already 64 bits wide and success has its own return value, so neither the
    // joining of halves nor the 4 GiB limit of SetFilePointer is needed.
    const int64_t target = TargetPosition(file->Fd(), liDistanceToMove.QuadPart, dwMoveMethod);
    if (target < 0) {
        return FALSE;
    }
    if (lseek(file->Fd(), static_cast<off_t>(target), SEEK_SET) < 0) {
        SetErrnoError(errno);
        return FALSE;
    }
    if (lpNewFilePointer != nullptr) {
        lpNewFilePointer->QuadPart = target;
    }
    return TRUE;
}

WIN32_API BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
    auto file = FindFile(hFile);
    if (!file) {
        return FALSE;
    }
    if (lpFileSize == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat info;
    if (fstat(file->Fd(), &info) != 0) {
        SetErrnoError(errno);
        return FALSE;
    }
    lpFileSize->QuadPart = info.st_size;
    return TRUE;
}

WIN32_API DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    LARGE_INTEGER size;
    // Relies on GetFileSizeEx to set the error for a bad handle or a failed fstat.
    if (!GetFileSizeEx(hFile, &size)) {
        return INVALID_FILE_SIZE;
    }
    if (lpFileSizeHigh != nullptr) {
        *lpFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(size.QuadPart) >> 32);
    }
    // A size whose low part is 0xFFFFFFFF is told from a failure by the cleared error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
}

WIN32_API BOOL SetEndOfFile(HANDLE hFile) {
    auto file = FindFile(hFile);
    if (!file) {
        return FALSE;
    }
    if (!file->CanWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The current position becomes the new size: a position before the end cuts the file, and one
    // past it extends the file with zero bytes. The position itself does not move.
    const off_t position = lseek(file->Fd(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->Fd(), position) != 0) {
        SetErrnoError(errno);
        return FALSE;
    }
    return TRUE;
}

WIN32_API BOOL FlushFileBuffers(HANDLE hFile) {
    auto file = FindFile(hFile);
    if (!file) {
        return FALSE;
    }
    // Terminals and pipes cannot be synced and have nothing to flush.
    if (fsync(file->Fd()) != 0 && errno != EINVAL && errno != EROFS) {
        SetErrnoError(errno);
        return FALSE;
    }
    return TRUE;
}

WIN32_API BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                           LPFILETIME lpLastWriteTime) {
    auto file = FindFile(hFile);
    if (!file) {
        return FALSE;
    }
    // One fstat serves all three times, so they belong to the same moment. Each output pointer may
    // be null.
    struct stat info;
    if (fstat(file->Fd(), &info) != 0) {
        SetErrnoError(errno);
        return FALSE;
    }
    // Linux keeps no creation time for every file system; the last change is the closest.
    if (lpCreationTime != nullptr) {
        *lpCreationTime = win32::file::FileTimeOf(info.st_ctim);
    }
    if (lpLastAccessTime != nullptr) {
        *lpLastAccessTime = win32::file::FileTimeOf(info.st_atim);
    }
    if (lpLastWriteTime != nullptr) {
        *lpLastWriteTime = win32::file::FileTimeOf(info.st_mtim);
    }
    return TRUE;
}

// The creation time is accepted but ignored, since futimens can set only the access and write
// times.
WIN32_API BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime,
                           const FILETIME* lpLastWriteTime) {
    auto file = FindFile(hFile);
    if (!file) {
        return FALSE;
    }
    // futimens expects the access time first and the modification time second.
    const struct timespec times[2] = {FromFileTime(lpLastAccessTime), FromFileTime(lpLastWriteTime)};
    if (futimens(file->Fd(), times) != 0) {
        SetErrnoError(errno);
        return FALSE;
    }
    return TRUE;
}

// The module-name rule: a path that does not fit is cut, terminated, and reported as nSize.
template <class Char>
DWORD CopyTruncated(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
    // Strictly less, to leave room for the terminator. Ten characters with size 10 take the path
    // below: nine are copied, the last slot gets the terminator and 10 is returned.
    if (text.size() < size) {
        std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(Char));
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(text.size());
    }
    // With size 0 nothing is written, so the buffer may be null, and the result is 0 with
    // ERROR_INSUFFICIENT_BUFFER.
    if (size > 0) {
        std::memcpy(buffer, text.data(), (size - 1) * sizeof(Char));
        buffer[size - 1] = Char();
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

// Checks shared by both versions of GetModuleFileName. A null buffer is refused only when size
// claims there is room in it.
static bool ModulePath(HMODULE module, void* buffer, DWORD size, std::string& path) {
    if (buffer == nullptr && size > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!win32::ModuleFilePath(module, path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return false;
    }
    return true;
}

WIN32_API DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::string path;
    if (!ModulePath(hModule, lpFilename, nSize, path)) {
        return 0;
    }
    return CopyTruncated(win32::text::Utf8ToWide(path), lpFilename, nSize);
}

WIN32_API DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    std::string path;
    std::string ansi;
    if (!ModulePath(hModule, lpFilename, nSize, path)) {
        return 0;
    }
    // Converted in full before any copying, so a path the code page cannot hold fails with the
    // caller's buffer untouched.
    if (!win32::text::Utf8ToAnsi(path, ansi)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return CopyTruncated(ansi, lpFilename, nSize);
}
