// Whole-file and folder operations: delete, move, copy, create and remove folders, attributes.
#include "file_internal.h"
#include "win32/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr DWORD kErrorNotSameDevice = 17;
constexpr DWORD kErrorDirectory = 267;
// The buffer of this size lives on the stack of Copy, so raising it costs stack in whatever thread
// copies a file.
constexpr size_t kCopyChunkBytes = 64 * 1024;

// The two overloads let the templates below serve the W and A entry points with one body: the
// character type of the name picks the conversion.
bool ToPath(LPCWSTR path, std::string& out) {
    return win32::file::NativePath(path, out);
}
bool ToPath(LPCSTR path, std::string& out) {
    return win32::file::NativePathA(path, out);
}

template <class Char>
bool Resolve(const Char* name, std::string& path) {
    // Callers hand in an empty string, so after success path holds a non-empty native path. A NULL
    // or empty name ends as ERROR_PATH_NOT_FOUND.
    if (!ToPath(name, path) || path.empty()) {
        SetLastError(name == nullptr || path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME);
        return false;
    }
    return true;
}

// The errno comes in as an argument because ErrorFromErrno may call stat for ENOENT, which can
// change errno itself. Returning FALSE lets callers report and leave in one statement.
BOOL Fail(int error, const std::string& path) {
    SetLastError(win32::file::ErrorFromErrno(error, path));
    return FALSE;
}

BOOL Delete(const std::string& path) {
    struct stat info;
    // lstat looks at the name itself, so a link to a folder passes this test and unlink removes
    // just the link. A path that can't be examined falls through, and unlink supplies the error.
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return unlink(path.c_str()) == 0 ? TRUE : Fail(errno, path);
}

BOOL Copy(const std::string& from, const std::string& to, bool failIfExists) {
    // Not blocking in the open: a FIFO there would wait for a writer forever, and only files are copied.
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        return Fail(errno, from);
    }
    struct stat source;
    // The check runs on the open descriptor, so it judges the very file that will be read, even if
    // the name is replaced meanwhile. Folders, devices and FIFOs end here.
    if (fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        close(in);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Copying a file onto itself would truncate the source before reading it.
    struct stat target;
    if (stat(to.c_str(), &target) == 0 && target.st_dev == source.st_dev && target.st_ino == source.st_ino) {
        close(in);
        SetLastError(failIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    // With failIfExists, O_EXCL makes the existence test and the creation one step; otherwise
    // O_TRUNC empties an old target. The mode applies only when the file is created, so an
    // overwritten target keeps its own.
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC),
                         win32::file::kNewFileMode);
    if (out < 0) {
        // close may overwrite errno, so the cause is saved before the source is closed.
        const int error = errno;
        close(in);
        // The general mapping gives ERROR_ALREADY_EXISTS for EEXIST; a copy reports
        // ERROR_FILE_EXISTS instead, so the case is handled before Fail.
        if (error == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        return Fail(error, to);
    }
    char buffer[kCopyChunkBytes];
    int error = 0;
    for (;;) {
        // A read of 0 is the end of the file and leaves error at 0; a signal that interrupts the
        // read just repeats it.
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        // write may take less than it was given. If 65536 bytes were read and the first write
        // takes 40000, the next round offers the remaining 25536. An interrupted write returns -1
        // with EINTR, changes nothing here and is tried again.
        for (ssize_t written = 0; written < n && error == 0;) {
            ssize_t m = write(out, buffer + written, static_cast<size_t>(n - written));
            if (m < 0 && errno != EINTR) {
                error = errno;
            } else if (m > 0) {
                written += m;
            }
        }
        if (error != 0) {
            break;
        }
    }
    // Windows keeps the last-write time of the source.
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    // This has to follow the last write, which would set the modification time to now, and precede
    // the close, since it works on the descriptor.
    futimens(out, times);
    close(in);
    // Some file systems report a failed write only at close, so its result counts, unless an
    // earlier error is already being kept.
    if (close(out) != 0 && error == 0) {
        error = errno;
    }
    // A target that could not be completed is removed, so that a failed copy leaves no partial
    // file behind.
    if (error != 0) {
        unlink(to.c_str());
        return Fail(error, to);
    }
    return TRUE;
}

BOOL Move(const std::string& from, const std::string& to, DWORD flags) {
    struct stat source;
    // Checking the source first settles what a later ENOENT means: the source was there, so the
    // folder of the new name is missing. lstat keeps a dangling link movable.
    if (lstat(from.c_str(), &source) != 0) {
        return Fail(errno, from);
    }
    // Without the replace flag, RENAME_NOREPLACE lets the kernel refuse an existing target within
    // the rename itself. A separate test beforehand would leave a gap in which another process
    // could create the target and lose it.
    const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    int result = replace ? rename(from.c_str(), to.c_str())
                         : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result == 0) {
        return TRUE;
    }
    int error = errno;
    // When replacing, these errors mean that a folder stands in the way, which Windows reports as
    // access denied. Without the flag, only EEXIST comes here and means the name is taken.
    if (error == EEXIST || (replace && (error == EISDIR || error == ENOTEMPTY))) {
        SetLastError(replace ? ERROR_ACCESS_DENIED : ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // Across file systems a file is copied and the original deleted, as Windows does.
    if (error == EXDEV) {
        // Folders are not copied across file systems, whatever the flags say, and files only when
        // the caller allowed it.
        if (S_ISDIR(source.st_mode) || (flags & MOVEFILE_COPY_ALLOWED) == 0) {
            SetLastError(kErrorNotSameDevice);
            return FALSE;
        }
        // Copy has already set the last error, so a failure is passed on without touching it. The
        // original is deleted only after the copy is complete.
        if (!Copy(from, to, !replace)) {
            return FALSE;
        }
        unlink(from.c_str());
        return TRUE;
    }
    // ErrorFromErrno checks the parent folder of the path it gets, so ENOENT is reported against
    // the new name, whose folder is the likely gap.
    return Fail(error, error == ENOENT ? to : from);
}

BOOL MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), win32::file::kNewFolderMode) == 0) {
        return TRUE;
    }
    return Fail(errno, path);
}

BOOL RemoveFolder(const std::string& path) {
    // A link to a folder is removed itself, never what it points to, as Windows removes a folder link.
    struct stat link;
    struct stat target;
    // unlink is needed here because rmdir refuses a symbolic link. A link to a file, or a dangling
    // one, fails this test and goes on to rmdir, which answers ENOTDIR.
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && stat(path.c_str(), &target) == 0 &&
        S_ISDIR(target.st_mode)) {
        return unlink(path.c_str()) == 0 ? TRUE : Fail(errno, path);
    }
    if (rmdir(path.c_str()) == 0) {
        return TRUE;
    }
    if (errno == ENOTDIR) {
        SetLastError(kErrorDirectory);
        return FALSE;
    }
    return Fail(errno, path);
}

DWORD Attributes(const std::string& path) {
    struct stat info;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    // The failure value is INVALID_FILE_ATTRIBUTES, not 0, so callers can tell an error from an
    // attribute set.
    if (!win32::file::StatPath(path, info, attributes)) {
        SetLastError(win32::file::ErrorFromErrno(errno, path));
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributes;
}

// Runs the action only on a name that resolved; otherwise Resolve has set the last error. The
// action sets its own error when it fails.
template <class Char, class Action>
BOOL OnPath(const Char* name, Action action) {
    std::string path;
    return Resolve(name, path) ? action(path) : FALSE;
}

template <class Char, class Action>
BOOL OnTwoPaths(const Char* first, const Char* second, Action action) {
    std::string from;
    std::string to;
    // The first name is resolved before the second, and the first failure stops the evaluation, so
    // the last error belongs to the leftmost bad name.
    return Resolve(first, from) && Resolve(second, to) ? action(from, to) : FALSE;
}

}  // namespace

WIN32_API BOOL DeleteFileW(LPCWSTR lpFileName) {
    return OnPath(lpFileName, Delete);
}

WIN32_API BOOL DeleteFileA(LPCSTR lpFileName) {
    return OnPath(lpFileName, Delete);
}

// MoveFile moves files between file systems too; only MoveFileEx needs MOVEFILE_COPY_ALLOWED for that.
WIN32_API BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
    return OnTwoPaths(lpExistingFileName, lpNewFileName, [](const std::string& from, const std::string& to) {
        return Move(from, to, MOVEFILE_COPY_ALLOWED);
    });
}

WIN32_API BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
    return OnTwoPaths(lpExistingFileName, lpNewFileName, [](const std::string& from, const std::string& to) {
        return Move(from, to, MOVEFILE_COPY_ALLOWED);
    });
}

WIN32_API BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
    // A missing new name asks for deletion at the next boot, which has no meaning here.
    if (lpNewFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return OnTwoPaths(
        lpExistingFileName, lpNewFileName,
        [dwFlags](const std::string& from, const std::string& to) { return Move(from, to, dwFlags); });
}

WIN32_API BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
    return OnTwoPaths(lpExistingFileName, lpNewFileName,
                      [bFailIfExists](const std::string& from, const std::string& to) {
                          return Copy(from, to, bFailIfExists != FALSE);
                      });
}

WIN32_API BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
    return OnTwoPaths(lpExistingFileName, lpNewFileName,
                      [bFailIfExists](const std::string& from, const std::string& to) {
                          return Copy(from, to, bFailIfExists != FALSE);
                      });
}

// The security attributes are ignored; MakeFolder creates the folder with kNewFolderMode.
WIN32_API BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    return OnPath(lpPathName, MakeFolder);
}

WIN32_API BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    return OnPath(lpPathName, MakeFolder);
}

WIN32_API BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
    return OnPath(lpPathName, RemoveFolder);
}

WIN32_API BOOL RemoveDirectoryA(LPCSTR lpPathName) {
    return OnPath(lpPathName, RemoveFolder);
}

WIN32_API DWORD GetFileAttributesW(LPCWSTR lpFileName) {
    std::string path;
    // OnPath would return FALSE, which is 0, for a bad name; this function has to signal failure
    // with INVALID_FILE_ATTRIBUTES, so it resolves the name itself.
    return Resolve(lpFileName, path) ? Attributes(path) : INVALID_FILE_ATTRIBUTES;
}

WIN32_API DWORD GetFileAttributesA(LPCSTR lpFileName) {
    std::string path;
    return Resolve(lpFileName, path) ? Attributes(path) : INVALID_FILE_ATTRIBUTES;
}

WIN32_API BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
    // Only the read-only bit has an effect; other attributes are accepted and dropped. Both stat
    // and chmod follow links, so the file behind a link is changed.
    return OnPath(lpFileName, [dwFileAttributes](const std::string& path) {
        struct stat info;
        if (stat(path.c_str(), &info) != 0) {
            return Fail(errno, path);
        }
        // Windows ignores the read-only attribute of a folder.
        if (S_ISDIR(info.st_mode)) {
            return TRUE;
        }
        // Read-only takes write permission from everyone, while clearing it gives it back to the
        // owner alone: 0664 becomes 0444 and then 0644. The mask keeps the permission and set-id
        // bits and drops the file type.
        mode_t mode = info.st_mode & 07777;
        mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                                                                 : (mode | S_IWUSR);
        return chmod(path.c_str(), mode) == 0 ? TRUE : Fail(errno, path);
    });
}
