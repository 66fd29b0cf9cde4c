/*
 * Checks the Win32 file calls against real files on a POSIX system. Each case works in its own
 * temporary folder, which the fixture makes and removes. Files are prepared and inspected with
 * standard or POSIX calls, so a fault in the layer cannot hide itself by being wrong in both
 * directions. Alongside each result the cases check the last error, since callers tell outcomes
 * apart by it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Widens byte by byte, which is right for ASCII only. Names with other characters must be written
// out in the encoding they need.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

class Win32File : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/korvane-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failed removal cannot break the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::wstring WPath(const std::string& name) const { return Wide(Path(name)); }
    void Write(const std::string& name, const std::string& content) const {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the next call looks at it.
        std::ofstream(Path(name), std::ios::binary) << content;
    }
    // A missing file reads as an empty string, so a case that must tell the two apart also asks
    // Exists.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) const {
        struct stat info;
        // stat follows links, so a link whose target is gone counts as not existing.
        return stat(Path(name).c_str(), &info) == 0;
    }

    std::string dir_;
};

TEST_F(Win32File, CreateDispositionsAndTheirErrors) {
    struct Case {
        DWORD disposition;
        bool present;
        bool opens;
        DWORD error;
        const char* contentAfter;  // nullptr: no file
    };
    // The last error matters on success too: OPEN_ALWAYS and CREATE_ALWAYS open an existing file
    // and still report ERROR_ALREADY_EXISTS, which is how a caller learns that it was there.
    // CREATE_NEW fails with the different code ERROR_FILE_EXISTS.
    const Case cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each row gets a file name of its own, so nothing left by an earlier row changes its
        // starting state.
        const std::string name = "f" + std::to_string(n++);
        if (c.present) {
            Write(name, "old");
        }
        // A value none of the rows expects, so a successful open must itself set the error to
        // ERROR_SUCCESS.
        SetLastError(12345);
        HANDLE h = CreateFileW(WPath(name).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << name;
        EXPECT_EQ(GetLastError(), c.error) << name;
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
        EXPECT_EQ(Exists(name), c.contentAfter != nullptr) << name;
        if (c.contentAfter != nullptr) {
            EXPECT_EQ(Read(name), c.contentAfter) << name;
        }
    }
    SetLastError(0);
    // A missing folder on the way is reported differently from a missing file in an existing
    // folder.
    EXPECT_EQ(CreateFileW(WPath("missing/x").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    // A folder cannot be opened as a file, even for reading, where a POSIX open would succeed.
    EXPECT_EQ(CreateFileW(Wide(dir_).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
}

TEST_F(Win32File, ShareModesOfOpenHandlesDecideLaterOpens) {
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool opens;
    };
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    // The test runs both ways: the first handle must share what the second wants, and the second
    // must share what the first already has. For W, SR against R, SR the first allows the read,
    // but the second does not allow the write access already held, so the open fails.
    const Case cases[] = {
        {R, 0, R, SR, false},        // read without sharing holds off every reader
        {W, 0, R, SR | SW, false},   // a writer without sharing: the reader fails
        {R, SR, R, SR, true},        // readers that share reading
        {R, SR, R, 0, false},        // the newcomer will not share what the first does
        {W, SR, R, SR | SW, true},   // a writer that shares reading lets a sharing reader in
        {W, SR, R, SR, false},       // ... but the reader must share writing too
        {W, SR, W, SR | SW, false},  // a second writer is not shared
        {R | W, SR | SW, W, SR | SW, true},
        {0, 0, R, SR, true},  // an open without access conflicts with nothing
    };
    Write("shared", "old");
    int n = 0;
    for (const Case& c : cases) {
        HANDLE first = CreateFileW(WPath("shared").c_str(), c.firstAccess, c.firstShare, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE) << n;
        SetLastError(0);
        HANDLE second = CreateFileW(WPath("shared").c_str(), c.secondAccess, c.secondShare, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens) << n;
        if (second != INVALID_HANDLE_VALUE) {
            CloseHandle(second);
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << n;
        }
        // All rows use one file, so a handle left open here would decide the next row.
        CloseHandle(first);
        ++n;
    }

    // A refused replace leaves the content, and a refused delete-on-close open keeps the file.
    HANDLE reader = CreateFileW(WPath("shared").c_str(), R, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS would empty the file, so the sharing check has to come before the truncation.
    // The content read below shows that it does.
    EXPECT_EQ(CreateFileW(WPath("shared").c_str(), W, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // Sharing is refused here as well, and the delete flag of an open that failed must have no
    // effect.
    EXPECT_EQ(CreateFileW(WPath("shared").c_str(), R, SR, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE,
                          nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(Read("shared"), "old");
    // Closing the holder frees the file.
    CloseHandle(reader);
    HANDLE writer = CreateFileW(WPath("shared").c_str(), W, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
    EXPECT_EQ(Read("shared"), "");
    // Replacing through a read-only handle empties the file as well.
    Write("shared", "old");
    // POSIX leaves truncation through a read-only open undefined, so the layer cannot simply hand
    // both flags to open and rely on the result.
    HANDLE replacing = CreateFileW(WPath("shared").c_str(), R, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(replacing, INVALID_HANDLE_VALUE);
    CloseHandle(replacing);
    EXPECT_EQ(Read("shared"), "");
}

TEST_F(Win32File, ReadWriteSeekSizeAndTruncate) {
    HANDLE h = CreateFileW(WPath("data").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(h, "hello world", 11, &done, nullptr));
    EXPECT_EQ(done, 11u);
    // Reading and writing share one position, which stands at 11 after the write, so it must go
    // back before the read.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), 0u);
    char buffer[32] = {};
    ASSERT_TRUE(ReadFile(h, buffer, 5, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "hello");
    // The read ended at 5, and one step on skips the space. The next read asks for 32 bytes and
    // gets the 5 that remain.
    EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_CURRENT), 6u);
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "world");
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));  // end of file: success, no bytes
    EXPECT_EQ(done, 0u);

    // 11 - 5 = 6. SetEndOfFile cuts at the current position, so "hello " is what stays.
    EXPECT_EQ(SetFilePointer(h, -5, nullptr, FILE_END), 6u);
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 6u);
    LARGE_INTEGER size;
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 6);
    LARGE_INTEGER move;
    move.QuadPart = 2;
    LARGE_INTEGER at;
    ASSERT_TRUE(SetFilePointerEx(h, move, &at, FILE_BEGIN));
    EXPECT_EQ(at.QuadPart, 2);
    // From position 2 this would land at -98, before the start of the file.
    EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), 131u);  // negative seek
    LONG high = 1;                    // 4 GiB: fine with a high part
    // The high part goes in and comes out: 1 above a low part of 0 is 4 GiB. Moving past the end
    // does not lengthen the file, as the final content of six bytes shows.
    EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_BEGIN), 0u);
    EXPECT_EQ(high, 1);
    ASSERT_TRUE(FlushFileBuffers(h));
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_EQ(Read("data"), "hello ");

    HANDLE readOnly =
        CreateFileW(WPath("data").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(WriteFile(readOnly, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    OVERLAPPED at4 = {};
    // The offset in the structure sets where the read begins. From 4 in a file of 6 bytes only two
    // are left, so 10 requested bytes give "o ".
    at4.Offset = 4;
    ASSERT_TRUE(ReadFile(readOnly, buffer, 10, &done, &at4));
    EXPECT_EQ(std::string(buffer, done), "o ");
    CloseHandle(readOnly);

    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // An invalid value, a null and a handle of the wrong kind must all give the same error and
    // none may crash.
    for (HANDLE bad : {INVALID_HANDLE_VALUE, (HANDLE)NULL, event}) {
        EXPECT_FALSE(ReadFile(bad, buffer, 1, &done, nullptr));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    }
    CloseHandle(event);
}

TEST_F(Win32File, FileTimesRoundTrip) {
    HANDLE h = CreateFileW(WPath("t").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // 2020-01-01 00:00:00 UTC in 100 ns units since 1601.
    const ULONGLONG stamp = 132223104000000000ULL;
    // A FILETIME is two 32-bit halves with the low one first.
    FILETIME written = {static_cast<DWORD>(stamp & 0xFFFFFFFF), static_cast<DWORD>(stamp >> 32)};
    // The null arguments leave the creation and access times alone, so only the last write time is
    // set.
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &written));
    FILETIME read = {};
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &read));
    EXPECT_EQ(read.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(read.dwHighDateTime, written.dwHighDateTime);
    CloseHandle(h);
    struct stat info;
    stat(Path("t").c_str(), &info);
    // The same instant in Unix seconds: 13222310400 seconds since 1601 less the 11644473600 up to
    // 1970 gives 1577836800. Reading it with stat shows that the file itself changed and not a
    // value kept with the handle.
    EXPECT_EQ(info.st_mtime, 1577836800);
}

TEST_F(Win32File, BackslashPathsAndNarrowPathsInTheAnsiCodePage) {
    ASSERT_TRUE(CreateDirectoryW((Wide(dir_) + L"\\sub").c_str(), nullptr));
    HANDLE h = CreateFileW((Wide(dir_) + L"\\sub\\a.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // The file was made with backslashes and is found here with forward slashes, so both spellings
    // lead to one file.
    EXPECT_EQ(GetFileAttributesW(WPath("sub/a.txt").c_str()), (DWORD)FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesW((Wide(dir_) + L"\\sub").c_str()), (DWORD)FILE_ATTRIBUTE_DIRECTORY);

    // "中文.txt" in GBK names the file whose UTF-8 name is the same text.
    const std::string gbkName = dir_ + "/\xD6\xD0\xCE\xC4.txt";
    // The narrow call must convert the name from GBK to UTF-8. Passing the bytes through would
    // create a file with another name, and the Exists check would miss it.
    HANDLE narrow = CreateFileA(gbkName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(narrow, INVALID_HANDLE_VALUE);
    CloseHandle(narrow);
    EXPECT_TRUE(Exists("\xE4\xB8\xAD\xE6\x96\x87.txt"));
    EXPECT_TRUE(DeleteFileA(gbkName.c_str()));
    EXPECT_FALSE(Exists("\xE4\xB8\xAD\xE6\x96\x87.txt"));
}

TEST_F(Win32File, FindWithWildcards) {
    Write("a.txt", "1");
    Write("b.txt", "22");
    Write("c.log", "333");
    Write("noext", "");
    ASSERT_EQ(mkdir(Path("d").c_str(), 0755), 0);

    // Returns the names in the order found, with the error that ended the search:
    // ERROR_NO_MORE_FILES after a full walk, or the reason why it never started.
    auto list = [&](const std::wstring& pattern, DWORD* error) {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirstFileW(pattern.c_str(), &data);
        if (h == INVALID_HANDLE_VALUE) {
            *error = GetLastError();
            return names;
        }
        // FindFirstFileW has already filled in the first entry, so it is taken before asking for
        // the next.
        do {
            names.push_back(data.cFileName);
        } while (FindNextFileW(h, &data));
        *error = GetLastError();
        // Closing comes after the error was saved, since a later call may overwrite it.
        EXPECT_TRUE(FindClose(h));
        return names;
    };
    struct Case {
        const char* pattern;
        std::vector<std::wstring> names;
        DWORD error;
    };
    // The names are compared in order, so the search must return them sorted and not in the order
    // of the disk. "*.*" matches names without a dot too, as on Windows, so "noext" and "d" belong
    // to its list.
    const Case cases[] = {
        {"*", {L".", L"..", L"a.txt", L"b.txt", L"c.log", L"d", L"noext"}, ERROR_NO_MORE_FILES},
        {"*.*", {L".", L"..", L"a.txt", L"b.txt", L"c.log", L"d", L"noext"}, ERROR_NO_MORE_FILES},
        {"*.txt", {L"a.txt", L"b.txt"}, ERROR_NO_MORE_FILES},
        {"?.log", {L"c.log"}, ERROR_NO_MORE_FILES},
        {"*.TXT", {}, ERROR_FILE_NOT_FOUND},  // case-sensitive
        {"d", {L"d"}, ERROR_NO_MORE_FILES},
        {"zz*", {}, ERROR_FILE_NOT_FOUND},
        {"missing/*", {}, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        DWORD error = 0;
        EXPECT_EQ(list(Wide(dir_) + L"\\" + Wide(c.pattern), &error), c.names) << c.pattern;
        EXPECT_EQ(error, c.error) << c.pattern;
    }

    WIN32_FIND_DATAW data;
    // A name without wildcards is a search with one result, a common way to get size and
    // attributes without opening the file.
    HANDLE h = FindFirstFileW(WPath("c.log").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 3u);
    EXPECT_EQ(data.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_NORMAL);
    FindClose(h);
    h = FindFirstFileW(WPath("d").c_str(), &data);
    EXPECT_EQ(data.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);
    // The handle was closed just above. A second close and a further search must fail cleanly, so
    // a stale handle has to be recognised before its data is used.
    EXPECT_FALSE(FindClose(h));
    EXPECT_FALSE(FindNextFileW(h, &data));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(Win32File, LinksCarryTheReparsePointAttribute) {
    ASSERT_EQ(mkdir(Path("real").c_str(), 0755), 0);
    Write("file", "x");
    ASSERT_EQ(symlink(Path("real").c_str(), Path("to-folder").c_str()), 0);
    ASSERT_EQ(symlink(Path("file").c_str(), Path("to-file").c_str()), 0);
    ASSERT_EQ(symlink(Path("gone").c_str(), Path("dangling").c_str()), 0);
    // A tree walk that descends only into entries that are exactly FILE_ATTRIBUTE_DIRECTORY stays inside.
    EXPECT_EQ(GetFileAttributesW(WPath("real").c_str()), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    // The extra bit makes the value unequal to FILE_ATTRIBUTE_DIRECTORY alone, which keeps a walk
    // from following the link out of its tree.
    EXPECT_EQ(GetFileAttributesW(WPath("to-folder").c_str()),
              (DWORD)(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    EXPECT_EQ(GetFileAttributesW(WPath("to-file").c_str()),
              (DWORD)(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_REPARSE_POINT));
    WIN32_FIND_DATAW data;
    // The link has no target to describe, yet it must still be listed, with the attributes of a
    // plain file and the link bit.
    HANDLE h = FindFirstFileW(WPath("dangl*").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, (DWORD)(FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_REPARSE_POINT));
    FindClose(h);
    // The pattern fits both links. "to-file" comes first because the results are sorted and "i"
    // precedes "o".
    h = FindFirstFileW(WPath("to-f*").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(data.cFileName), L"to-file");
    EXPECT_EQ(data.nFileSizeLow, 1u);  // the size of what it points to
    FindClose(h);
    EXPECT_TRUE(RemoveDirectoryW(WPath("to-folder").c_str()));  // the link goes, the folder stays
    EXPECT_TRUE(Exists("real"));
    EXPECT_FALSE(Exists("to-folder"));
}

TEST_F(Win32File, MoveCopyDeleteAndFolders) {
    Write("a", "A");
    Write("b", "B");
    // A POSIX rename would silently replace b. MoveFileW must refuse, and only the flag in the
    // next call permits the replacement.
    EXPECT_FALSE(MoveFileW(WPath("a").c_str(), WPath("b").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileExW(WPath("a").c_str(), WPath("b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Read("b"), "A");
    EXPECT_FALSE(Exists("a"));
    EXPECT_TRUE(MoveFileA(Path("b").c_str(), Path("c").c_str()));
    EXPECT_FALSE(MoveFileW(WPath("nothing").c_str(), WPath("x").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    Write("d", "D");
    // The last argument TRUE means that an existing target makes the copy fail. The unchanged
    // content shows that the target was not opened for writing first.
    EXPECT_FALSE(CopyFileW(WPath("c").c_str(), WPath("d").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
    EXPECT_EQ(Read("d"), "D");
    EXPECT_TRUE(CopyFileW(WPath("c").c_str(), WPath("d").c_str(), FALSE));
    EXPECT_EQ(Read("d"), "A");
    // Opening the target would empty the source, as they are one file, so the copy must notice
    // this before truncating. The content has to survive.
    EXPECT_FALSE(CopyFileW(WPath("d").c_str(), WPath("d").c_str(), FALSE));  // onto itself
    EXPECT_EQ(Read("d"), "A");
    EXPECT_FALSE(CopyFileA(Path("none").c_str(), Path("e").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    EXPECT_TRUE(CreateDirectoryW(WPath("sub").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(WPath("sub").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(WPath("no/sub").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    Write("sub/f", "");
    EXPECT_FALSE(RemoveDirectoryW(WPath("sub").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIR_NOT_EMPTY);
    // DeleteFileW takes files only. A folder gives ERROR_ACCESS_DENIED, whether or not it is
    // empty.
    EXPECT_FALSE(DeleteFileW(WPath("sub").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFileW(WPath("sub/f").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(WPath("sub").c_str()));
    // By now the folder is gone too, so the error names the path. A missing name in an existing
    // folder, as below, gives ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(DeleteFileW(WPath("sub/f").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);

    EXPECT_EQ(GetFileAttributesW(WPath("gone").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(SetFileAttributesW(WPath("d").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(WPath("d").c_str()), (DWORD)FILE_ATTRIBUTE_READONLY);
    // Going back to normal must really lift the write protection, as the attributes are read from
    // the file again.
    EXPECT_TRUE(SetFileAttributesW(WPath("d").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(WPath("d").c_str()), (DWORD)FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32File, WhatItCreatesIsTheUsersAloneWhateverTheUmask) {
    // Under this mask the usual creation modes would give 0644 for files and 0755 for folders. The
    // stricter modes expected below must therefore come from the layer itself.
    const mode_t saved = umask(022);
    auto modeOf = [this](const std::string& name) {
        struct stat info {};
        stat(Path(name).c_str(), &info);
        return info.st_mode & 0777;
    };
    HANDLE file = CreateFileW(WPath("made.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    ASSERT_TRUE(CreateDirectoryW(WPath("folder").c_str(), nullptr));
    Write("shared.txt", "a file others may read");
    // chmod is not subject to the umask, so the source is surely readable by others and the copy
    // can be seen not to take over its mode.
    chmod(Path("shared.txt").c_str(), 0644);
    ASSERT_TRUE(CopyFileW(WPath("shared.txt").c_str(), WPath("folder/copy.txt").c_str(), TRUE));
    // The mask belongs to the process and is put back before the checks, which need only the modes
    // already on disk.
    umask(saved);
    EXPECT_EQ(modeOf("made.txt"), 0600u);
    EXPECT_EQ(modeOf("folder"), 0700u);
    EXPECT_EQ(modeOf("folder/copy.txt"), 0600u);
}

TEST_F(Win32File, AFifoOrDeviceIsNeitherOpenedNorCopiedAndNeverBlocks) {
    // Without a writer, a blocking open of the FIFO would wait forever.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    for (const char* name : {"pipe"}) {
        // The FIFO exists, so both dispositions come down to opening it, and both must refuse it.
        for (DWORD disposition : {DWORD(OPEN_EXISTING), DWORD(OPEN_ALWAYS)}) {
            HANDLE handle = CreateFileW(WPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
            EXPECT_EQ(handle, INVALID_HANDLE_VALUE) << name;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << name;
        }
        // FALSE would allow overwriting, so the refusal can only be due to the source.
        EXPECT_FALSE(CopyFileW(WPath(name).c_str(), WPath("copy").c_str(), FALSE)) << name;
        EXPECT_EQ(GetFileAttributesW(WPath(name).c_str()), DWORD(FILE_ATTRIBUTE_DEVICE)) << name;
    }
    // This device never runs out of data, so a program that read it to the end would not finish.
    // It is refused although opening it would not block.
    EXPECT_EQ(CreateFileW(L"/dev/zero", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    // A plain file still reads and writes blocking as before.
    Write("plain.txt", "text");
    HANDLE plain = CreateFileW(WPath("plain.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    char buffer[8] = {};
    DWORD got = 0;
    // Asks for 8 bytes of a file with 4. The short count is a success, as for any file near its
    // end.
    EXPECT_TRUE(ReadFile(plain, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "text");
    CloseHandle(plain);
}

TEST_F(Win32File, ProgramAndFolderPaths) {
    char exe[4096] = {};
    // readlink adds no terminator. The zeroed array and the byte held back keep exe a proper
    // string.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH);
    EXPECT_EQ(std::wstring(path, length), Wide(exe));
    wchar_t tiny[5];
    // When the path does not fit, the result is the buffer size and not the size needed. The
    // buffer then holds the first 4 characters and a NUL.
    EXPECT_EQ(GetModuleFileNameW(NULL, tiny, 5), 5u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(tiny), Wide(std::string(exe, 4)));
    char narrow[MAX_PATH];
    // The call fills the array while the arguments are evaluated, and the string reads it only
    // afterwards, so the order of the two arguments does not matter.
    EXPECT_EQ(std::string(narrow, GetModuleFileNameA(NULL, narrow, MAX_PATH)), exe);

    wchar_t library[MAX_PATH];
    // The system library's name leads to the shared object that implements it, so its path is that
    // of libwin32.so and not of a DLL.
    const DWORD libraryLength = GetModuleFileNameW(LoadLibraryW(L"kernel32.dll"), library, MAX_PATH);
    EXPECT_NE(std::wstring(library, libraryLength).find(L"libwin32.so"), std::wstring::npos);

    const char* oldTmp = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer from getenv. The pointer itself is used
    // later only to tell whether the variable was set.
    const std::string saved = oldTmp ? oldTmp : "";
    setenv("TMPDIR", dir_.c_str(), 1);
    wchar_t temp[MAX_PATH];
    const DWORD tempLength = GetTempPathW(MAX_PATH, temp);
    // The path ends in a separator even though the variable has none, so callers can append a file
    // name directly.
    EXPECT_EQ(std::wstring(temp, tempLength), Wide(dir_ + "/"));
    // The size needed counts the NUL, while the length returned on success does not, hence the
    // difference of one.
    EXPECT_EQ(GetTempPathW(3, temp), tempLength + 1);  // too small: the size needed
    if (oldTmp) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }

    // The working folder belongs to the whole process. It is restored at the end, so later tests
    // do not run in a folder that TearDown has removed.
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW((Wide(dir_) + L"\\").c_str()));
    wchar_t now[MAX_PATH];
    // The trailing backslash given above is gone, so the folder reads back in one form.
    EXPECT_EQ(std::wstring(now, GetCurrentDirectoryW(MAX_PATH, now)), Wide(dir_));
    wchar_t full[MAX_PATH];
    LPWSTR filePart = nullptr;
    // The path is resolved as text: "x\.." cancels out though no x exists, "." is dropped, and the
    // rest is joined to the current folder. filePart then points into full, at the last component.
    const DWORD fullLength = GetFullPathNameW(L"x\\..\\y\\.\\z.txt", MAX_PATH, full, &filePart);
    EXPECT_EQ(std::wstring(full, fullLength), Wide(dir_ + "/y/z.txt"));
    EXPECT_EQ(std::wstring(filePart), L"z.txt");
    EXPECT_FALSE(SetCurrentDirectoryW(WPath("missing").c_str()));
    ASSERT_TRUE(SetCurrentDirectoryW(before));
}

}  // namespace
