/*
 * Checks path splitting, file sizes, unique names, reading and writing, folder creation and
 * deletion, and image encoder lookup, mostly against real files. A fixture makes a temporary
 * folder for each test; names are built in UTF-8, converted to wide text for the helpers, and the
 * outcome is then looked up directly on disk. A derived fixture adds three user folders and a
 * fixed clock, so that time-stamped names can be predicted. The working directory, the umask, the
 * user folders and the clock belong to the whole process, so the code that changes them also puts
 * them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "foundation/CFileHandle.h"
#include "foundation/CWriteFile.h"
#include "foundation/FileHelper.h"
#include "foundation/FileSystemHelper.h"
#include "foundation/TextConvert.h"
#include "foundation/TimeText.h"

namespace {

// Brings the wide text of the helpers into the UTF-8 that the POSIX calls here take.
std::string Narrow(const std::wstring& wide) {
    std::string utf8;
    WideToUtf8(wide.c_str(), utf8);
    return utf8;
}

// lstat looks at the entry itself, so a symbolic link counts as present even when its target is
// missing. The deletion tests rely on this to tell a link from what it points at.
bool OnDisk(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A fresh folder per test, removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array,
        // and it is copied only after the call succeeds.
        char pattern[] = "/tmp/korvane-fh-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        // rm removes symbolic links without following them, so links made by a test do not lead
        // the clean-up elsewhere.
        std::string command = "rm -rf '" + m_root + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string Path(const std::string& name) const { return m_root + "/" + name; }
    std::wstring WPath(const std::string& name) const { return Utf8ToWideString(Path(name)); }
    void Touch(const std::string& name, const std::string& content = "x") const {
        // The temporary stream closes at the end of the statement, so the content is on disk when
        // the call returns. An existing file is replaced.
        std::ofstream(Path(name)) << content;
    }

    std::string m_root;
};

TEST(FormatFileSize, UnitsAtEveryBoundary) {
    struct Case {
        uint64_t size;
        const wchar_t* text;
    };
    // The unit is chosen from the byte count before rounding: 1048575 is one byte short of a
    // megabyte, so it stays in KB and prints as 1024.00. The 4294967296 row does not fit in 32
    // bits and would show as 0 if the size were narrowed.
    const Case cases[] = {
        {0, L"(0B)"},
        {1023, L"(1023B)"},
        {1024, L"(1.00KB)"},
        {1536, L"(1.50KB)"},
        {1048575, L"(1024.00KB)"},
        {1048576, L"(1.00MB)"},
        {5ull * 1024 * 1024, L"(5.00MB)"},
        {1073741823ull, L"(1024.00MB)"},
        {1073741824ull, L"(1.00GB)"},
        {4294967296ull, L"(4.00GB)"},
        {1152, L"(1.12KB)"},  // 1.125 exactly: printf's rounding, half to even
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFileSize(c.size), c.text) << c.size;
    }
}

TEST(PathParts, TitlesExtensionsFoldersAndSplits) {
    // Both kinds of slash separate folders, and only the last dot starts the extension, so "a.b"
    // survives.
    EXPECT_EQ(GetFileTitle(L"C:\\docs/sub\\a.b.txt"), L"a.b");
    EXPECT_EQ(GetFileTitle(L"/home/u/archive"), L"archive");
    EXPECT_EQ(GetFileTitle(nullptr), L"");
    EXPECT_EQ(GetFileTitle(L""), L"");

    EXPECT_EQ(GetFileExtension(L"a.b.txt"), L"txt");
    // A name without a dot comes back whole, so the result is not proof that the file has an
    // extension.
    EXPECT_EQ(GetFileExtension(L"archive"), L"archive");
    EXPECT_EQ(GetFileExtension(nullptr), L"");

    EXPECT_EQ(GetFileFolder(L"C:\\prog\\bin\\Korvane.exe"), L"C:/prog/bin/");
    // Without a separator the input is returned as it is, not as an empty folder.
    EXPECT_EQ(GetFileFolder(L"Korvane"), L"Korvane");
    EXPECT_EQ(GetFileFolder(L""), L"");
    EXPECT_EQ(GetFileFolder(nullptr), L"");

    std::wstring out = L"old";
    SplitFileName(L"C:\\in\\box/report.final.xls", out);
    EXPECT_EQ(out, L"report.final.xls");
    // A name that is too long clears the output, so the earlier result cannot be mistaken for this
    // one.
    SplitFileName(L"/x/" + std::wstring(256, L'n') + L".txt", out);
    EXPECT_EQ(out, L"") << "a name part over 255 characters";

    std::wstring base, extension;
    // This split is at the first dot, unlike GetFileExtension, which uses the last: the same name
    // would give "final.xls" here and "xls" there.
    SplitBaseAndExtension(L"report.final.xls", base, extension);
    EXPECT_EQ(base, L"report");
    EXPECT_EQ(extension, L"final.xls");
    SplitBaseAndExtension(L"README", base, extension);
    EXPECT_EQ(base, L"README");
    EXPECT_EQ(extension, L"");
}

TEST(ProgramFolders, ModuleDirUsesForwardSlashesAndCurrentDirEndsInASeparator) {
    std::wstring module = GetModuleDir();
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(module.back(), L'/');
    EXPECT_EQ(module.find(L'\\'), std::wstring::npos);
    // Ties the folder to a known file in it, so the test program must keep the name
    // foundation_tests.
    EXPECT_TRUE(OnDisk(Narrow(module) + "foundation_tests"));
    EXPECT_EQ(GetModuleDir(), module);

    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(GetCurrentDir(), L"/") << "the root already ends in a separator";
    ASSERT_EQ(chdir("/tmp"), 0);
    // The separator added here is a backslash even behind a path with forward slashes, so code
    // that joins or compares these paths must accept both.
    EXPECT_EQ(GetCurrentDir(), L"/tmp\\");
    ASSERT_EQ(chdir(saved), 0);
}

TEST_F(TempFolder, FileExistsAndSize) {
    Touch("data.bin", std::string(3000, 'z'));
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    EXPECT_TRUE(FileExists(WPath("data.bin")));
    EXPECT_FALSE(FileExists(WPath("missing")));
    EXPECT_FALSE(FileExists(WPath("folder"))) << "a folder counts as absent";
    EXPECT_EQ(FileSize(WPath("data.bin").c_str()), 3000u);
    // A missing file and a null path both give 0, the same as an empty file; FileExists is needed
    // to tell them apart.
    EXPECT_EQ(FileSize(WPath("missing").c_str()), 0u);
    EXPECT_EQ(FileSize(nullptr), 0u);
}

TEST_F(TempFolder, MakeUniqueFileNameNumbersFromTwo) {
    std::wstring folder = Utf8ToWideString(m_root + "/");
    EXPECT_EQ(MakeUniqueFileName(folder.c_str(), L"store.cvs"), folder + L"store2.cvs")
        << "the name itself is never returned";
    Touch("store2.cvs");
    Touch("store3.cvs");
    EXPECT_EQ(MakeUniqueFileName(folder.c_str(), L"store.cvs"), folder + L"store4.cvs");
    EXPECT_EQ(MakeUniqueFileName(folder.c_str(), L"archive"), folder + L"archive2");
    // Ninety of these characters take 270 bytes in UTF-8, over the 255 bytes a file name may have.
    // The lookup then fails for a reason other than absence, which must not be read as a free
    // name.
    EXPECT_EQ(MakeUniqueFileName(folder.c_str(), (std::wstring(90, L'报') + L".txt").c_str()), L"")
        << "a name too long to look up is no free name";

    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
    // The fallback folder must be one with known contents; here store2 and store3 already exist,
    // so the answer is store4.
    ASSERT_EQ(chdir(m_root.c_str()), 0);
    std::wstring inCurrent = MakeUniqueFileName(WPath("no-such-folder/").c_str(), L"store.cvs");
    ASSERT_EQ(chdir(saved), 0);
    EXPECT_EQ(inCurrent, Utf8ToWideString(m_root) + L"\\store4.cvs")
        << "a missing folder falls back to the current one";
}

TEST_F(TempFolder, FileHandleWritesAndReadsWholeFiles) {
    std::wstring path = WPath("out.txt");
    CFileHandle file;
    EXPECT_FALSE(file.Write("x", 1)) << "closed";
    ASSERT_TRUE(file.OpenWrite(path.c_str()));
    std::string content(100000, 'q');
    EXPECT_TRUE(file.Write(content.data(), static_cast<int>(content.size())));
    // Writing nothing succeeds on an open file, and closing twice is allowed, so callers need no
    // special case for either.
    EXPECT_TRUE(file.Write("", 0));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close());

    ASSERT_TRUE(file.OpenRead(path.c_str()));
    // The buffer is ten bytes larger than the file, so the count has to come from the end of the
    // file and not from a full buffer.
    std::string back(content.size() + 10, '\0');
    DWORD read = 0;
    ASSERT_TRUE(file.Read(&back[0], static_cast<DWORD>(back.size()), &read));
    EXPECT_EQ(read, content.size());
    file.Close();
    EXPECT_FALSE(file.Read(&back[0], 1, &read));
    EXPECT_FALSE(file.OpenRead(WPath("missing").c_str()));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(TempFolder, WriteFileReplacesAndClosesItself) {
    Touch("export.txt", "an older, longer content");
    {
        // The file is never closed by hand: leaving this block destroys the writer, and the
        // content is read back only after that.
        CWriteFile file;
        EXPECT_FALSE(file.Write("x", 1));
        ASSERT_TRUE(file.Open(WPath("export.txt").c_str()));
        EXPECT_TRUE(file.Write("new", 3));
    }
    std::ifstream in(Path("export.txt"));
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The old content was longer, so anything but these three characters would mean that the file
    // was overwritten without being emptied first.
    EXPECT_EQ(back, "new");
    CWriteFile nowhere;
    EXPECT_FALSE(nowhere.Open(WPath("missing-folder/x.txt").c_str()));
}

class UniquePaths : public TempFolder {
protected:
    void SetUp() override {
        // The base part comes first because the subfolders are made below m_root.
        TempFolder::SetUp();
        for (const char* sub : {"file", "img", "audio"}) {
            ASSERT_EQ(mkdir(Path(sub).c_str(), 0755), 0);
        }
        // The folders as the application core stores them: with '/' at the end, with '\', or without.
        SetUserFileFolders(Utf8ToWideString(m_root + "/file/"), Utf8ToWideString(m_root + "/img\\"),
                           Utf8ToWideString(m_root + "/audio"));
        SetSyncedClockSource(nullptr);
        // The stamp is written in local time, so the zone is fixed to make it the same on every
        // machine; tzset makes the C library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        // With this instant every stamped name below reads 20150307080509.
        win32::clock::SetManual(1425715509);  // 2015-03-07 08:05:09
    }
    void TearDown() override {
        // The clock and the folder settings outlive the test, so they are put back before the tree
        // they point into is removed.
        win32::clock::ResetToReal();
        SetUserFileFolders(L"", L"", L"");
        TempFolder::TearDown();
    }
    // Every path comes in one form: '/' only, one before the name.
    std::wstring Folder(const char* sub) const { return Utf8ToWideString(m_root + "/" + sub + "/"); }
};

TEST_F(UniquePaths, ReceivedFileNamesAreNumberedThenStamped) {
    EXPECT_EQ(UniqueReceiveFilePath(L"report.xls"), Folder("file") + L"report.xls")
        << "a free name is used unchanged, and the folder gets its separator";
    Touch("file/report.xls");
    Touch("file/report(1).xls");
    EXPECT_EQ(UniqueReceiveFilePath(L"report.xls"), Folder("file") + L"report(2).xls");
    // Together with the two files above this takes the plain name and every number from 1 to 99,
    // after which the time stamp replaces the base name and the extension stays.
    for (int n = 2; n <= 99; ++n) {
        Touch("file/report(" + std::to_string(n) + ").xls");
    }
    EXPECT_EQ(UniqueReceiveFilePath(L"report.xls"), Folder("file") + L"20150307080509.xls");
    Touch("file/20150307080509.xls");
    EXPECT_EQ(UniqueReceiveFilePath(L"report.xls"), Folder("file") + L"20150307080509(1).xls")
        << "two files of one second must not meet";
    EXPECT_EQ(UniqueReceiveFilePath(L"notes"), Folder("file") + L"notes");
    Touch("file/notes");
    // Without an extension the number simply goes at the end.
    EXPECT_EQ(UniqueReceiveFilePath(L"notes"), Folder("file") + L"notes(1)");
}

TEST_F(UniquePaths, PictureAndVoiceNamesComeFromTheSourcesLastComponent) {
    EXPECT_EQ(UniqueImagePath(L"path/abc"), Folder("img") + L"abc.png");
    Touch("img/abc.png");
    EXPECT_EQ(UniqueImagePath(L"http://host/pic/abc"), Folder("img") + L"abc(1).png");
    // The fixed extension is added even when the source already has one, so the name shows both.
    EXPECT_EQ(UniqueImagePath(L"http://host/p/photo.jpg"), Folder("img") + L"photo.jpg.png");
    EXPECT_EQ(UniqueImagePath(L"abc"), Folder("img") + L"20150307080509.png") << "no '/' at all";
    EXPECT_EQ(UniqueImagePath(L"/abc"), Folder("img") + L"20150307080509.png") << "'/' only in front";
    EXPECT_EQ(UniqueVoicePath(L"srv/voice/v1"), Folder("audio") + L"v1.spx");
    Touch("audio/v1.spx");
    EXPECT_EQ(UniqueVoicePath(L"srv/voice/v1"), Folder("audio") + L"v1(1).spx");
}

TEST_F(UniquePaths, NamesFromPeersNeverLeaveTheFolder) {
    struct Case {
        const wchar_t* offered;
        const wchar_t* kept;
    };
    // Only the part behind the last slash of either kind is used; leading dots, control characters
    // and direction marks are then taken out of it. A null marks rows where nothing is left, and
    // those get the time stamp without an extension. U+00A0 lies directly behind the C1 range and
    // is kept, so the filter must stop at U+009F.
    const Case cases[] = {
        {L"../x", L"x"},
        {L"..\\..\\x.dll", L"x.dll"},
        {L"a/b", L"b"},
        {L"/etc/passwd", L"passwd"},
        {L"C:\\Windows\\evil.exe", L"evil.exe"},
        {L"..", nullptr},
        {L".bashrc", L"bashrc"},
        {L"...hidden", L"hidden"},
        {L"bad\x01\x1f\x7fname.txt", L"badname.txt"},
        {L"new\nline.txt", L"newline.txt"},
        {L"a..b.txt", L"a..b.txt"},  // dots inside a name are the name's own
        {L"ok..name.txt", L"ok..name.txt"},
        {L"x/../..", nullptr},
        {L"bad\x80\x85\x9Fname.txt", L"badname.txt"},  // C1 controls
        {L"photo\x202Egpj.exe", L"photogpj.exe"},      // a direction override hides the kind
        {L"\x00A0\x00E9t\x00E9.txt", L"\x00A0\x00E9t\x00E9.txt"},
    };
    for (const Case& c : cases) {
        std::wstring path = UniqueReceiveFilePath(c.offered);
        std::wstring expected =
            c.kept != nullptr ? Folder("file") + c.kept : Folder("file") + L"20150307080509";
        EXPECT_EQ(path, expected) << Narrow(c.offered);
    }
    // The backslashes sit behind the last forward slash, so cutting at forward slashes alone would
    // leave the climbing parts in the name.
    EXPECT_EQ(UniqueImagePath(L"http://h/x/..\\..\\..\\lib"), Folder("img") + L"lib.png");
    EXPECT_EQ(UniqueImagePath(L"http://h/x/.."), Folder("img") + L"20150307080509.png");
}

// A name can be written when the file system takes it: the form of the program's paths turned native.
bool Creatable(const std::wstring& path) {
    std::string native = Narrow(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    // The x mode fails on an existing file, so success shows that the name was free as well as
    // valid. The file stays behind, which makes the next request for the same name a numbered one.
    std::FILE* file = std::fopen(native.c_str(), "wx");
    if (!file) {
        return false;
    }
    std::fclose(file);
    return true;
}

size_t LastComponentBytes(const std::wstring& path) {
    std::string native = Narrow(path);
    // Counts bytes, because the file system's limit is in bytes. With no separator the search
    // gives npos, and the unsigned arithmetic wraps round to the full length.
    return native.size() - native.find_last_of("\\/") - 1;
}

TEST_F(UniquePaths, LongNamesAreCutToWhatTheFileSystemTakes) {
    const std::wstring longName(100, L'报');  // 300 bytes of UTF-8
    struct Case {
        std::wstring path;
        std::wstring expected;
    };
    // The extension is set aside first, then whole characters fill the rest: 255 - 4 = 251 bytes
    // hold 83 characters of three bytes, 255 bytes hold 85, and with ".amr.spx" 247 bytes hold 82.
    // In the third row 254 + 2 bytes is one too many, so the last letter goes entirely instead of
    // being split. All paths are computed before the loop creates any file.
    const Case first[] = {
        {UniqueReceiveFilePath(longName + L".txt"), Folder("file") + std::wstring(83, L'报') + L".txt"},
        {UniqueReceiveFilePath(longName), Folder("file") + std::wstring(85, L'报')},
        {UniqueReceiveFilePath(std::wstring(254, L'a') + L"\x00E9"),
         Folder("file") + std::wstring(254, L'a')},
        {UniqueImagePath(L"http://h/p/" + longName), Folder("img") + std::wstring(83, L'报') + L".png"},
        {UniqueVoicePath(L"srv/v/" + longName + L".amr"),
         Folder("audio") + std::wstring(82, L'报') + L".amr.spx"},
    };
    for (const Case& c : first) {
        EXPECT_EQ(c.path, c.expected);
        EXPECT_LE(LastComponentBytes(c.path), 255u);
        EXPECT_TRUE(Creatable(c.path)) << Narrow(c.path);
    }
    // Numbered copies are shortened to make room for the number, keeping the extension.
    std::wstring second = UniqueReceiveFilePath(longName + L".txt");
    // "(1).txt" needs 7 bytes, which leaves 248 and so 82 characters. Adding the number to the
    // already shortened name would go over the limit.
    EXPECT_EQ(second, Folder("file") + std::wstring(82, L'报') + L"(1).txt");
    EXPECT_TRUE(Creatable(second));
    std::wstring picture = UniqueImagePath(L"http://h/p/" + longName);
    EXPECT_EQ(picture, Folder("img") + std::wstring(82, L'报') + L"(1).png");
    EXPECT_TRUE(Creatable(picture));
    // An "extension" as long as a name is part of the name.
    std::wstring dotted = UniqueReceiveFilePath(L"a." + longName);
    EXPECT_LE(LastComponentBytes(dotted), 255u);
    EXPECT_TRUE(Creatable(dotted));
}

TEST_F(UniquePaths, ANameThatCannotBeCheckedIsTaken) {
    // A dangling link exists as an entry: writing there would create its target elsewhere.
    ASSERT_EQ(symlink(Path("elsewhere/report.xls").c_str(), Path("file/report.xls").c_str()), 0);
    // A lookup that followed the link would report the name as absent, so the entry itself has to
    // be checked.
    EXPECT_EQ(UniqueReceiveFilePath(L"report.xls"), Folder("file") + L"report(1).xls");
    ASSERT_EQ(symlink(Path("elsewhere/abc").c_str(), Path("img/abc.png").c_str()), 0);
    EXPECT_EQ(UniqueImagePath(L"path/abc"), Folder("img") + L"abc(1).png");
    // Under a "folder" that is a file no name can be told free, so the stamp is given at once.
    Touch("plain");
    SetUserFileFolders(Utf8ToWideString(m_root + "/file"), Utf8ToWideString(m_root + "/img"),
                       Utf8ToWideString(m_root + "/plain"));
    // Here a lookup fails with "not a directory", not "not found". Treating only the latter as
    // free keeps the search from accepting such a name, and trying numbers would not help.
    EXPECT_EQ(UniqueVoicePath(L"srv/voice/v1"), Utf8ToWideString(m_root + "/plain/") + L"20150307080509.spx");
}

TEST_F(TempFolder, CreateDirAndDeleteDirectoryTree) {
    EXPECT_TRUE(CreateDir(WPath("user")));
    EXPECT_FALSE(CreateDir(WPath("user"))) << "exists already";
    // Only the last level is created, so parents have to be made first.
    EXPECT_FALSE(CreateDir(WPath("missing/child"))) << "no parent";
    ASSERT_TRUE(CreateDir(WPath("user/img")));
    ASSERT_TRUE(CreateDir(WPath("user/img/deep")));
    Touch("user/plugs.dll");
    Touch("user/.hidden");
    Touch("user/img/deep/a.png");
    // The read-only file, the hidden one and the nested folder are each something that a simple
    // deletion loop could leave behind, which would keep the parent from being removed.
    ASSERT_EQ(chmod(Path("user/plugs.dll").c_str(), 0444), 0);

    // A link inside the tree to a folder outside it: the link goes, the outside stays whole.
    ASSERT_TRUE(CreateDir(WPath("outside")));
    Touch("outside/keep.txt");
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("user/img/link").c_str()), 0);

    std::string ansi = WideToAnsiString(WPath("user").c_str());
    DeleteDirectoryTree(ansi.c_str());
    EXPECT_FALSE(OnDisk(Path("user")));
    EXPECT_TRUE(OnDisk(Path("outside/keep.txt")));

    // The cast selects the narrow overload. A null path and a folder that does not exist are both
    // accepted without effect.
    DeleteDirectoryTree(static_cast<const char*>(nullptr));
    DeleteDirectoryTree(WPath("never-there"));
}

TEST_F(TempFolder, DeleteDirectoryTreeOnALinkRemovesTheLinkOnly) {
    ASSERT_TRUE(CreateDir(WPath("target")));
    ASSERT_TRUE(CreateDir(WPath("target/sub")));
    Touch("target/keep.txt");
    Touch("target/sub/keep.txt");
    ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);
    // A trailing separator normally makes the system follow a link to its target, so both
    // spellings are tried. The link is made again at the end of each round, for the next spelling
    // and for the narrow overload after the loop.
    for (const std::wstring& given : {WPath("link"), WPath("link") + L"\\"}) {
        DeleteDirectoryTree(given);
        EXPECT_FALSE(OnDisk(Path("link")));
        EXPECT_TRUE(OnDisk(Path("target/keep.txt")));
        EXPECT_TRUE(OnDisk(Path("target/sub/keep.txt")));
        ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);
    }
    std::string ansi = WideToAnsiString(WPath("link").c_str());
    DeleteDirectoryTree(ansi.c_str());
    EXPECT_FALSE(OnDisk(Path("link")));
    EXPECT_TRUE(OnDisk(Path("target/sub/keep.txt")));
}

TEST_F(TempFolder, UserOnlyFoldersAreMadeOrTightenedButNeverThroughALink) {
    // A fixed umask makes an ordinary new folder 0755, so the 0700 found below must come from the
    // function itself and not from the user's settings.
    const mode_t saved = umask(022);
    auto modeOf = [this](const std::string& name) {
        struct stat info {};
        lstat(Path(name).c_str(), &info);
        // Keeps the permission bits alone, without the file type. The structure starts at zero, so
        // a missing entry reads as mode 0.
        return info.st_mode & 0777;
    };
    EXPECT_TRUE(MakeUserOnlyFolder(WPath("fresh")));
    ASSERT_EQ(mkdir(Path("old").c_str(), 0755), 0);
    EXPECT_TRUE(MakeUserOnlyFolder(WPath("old") + L"/"));
    ASSERT_EQ(mkdir(Path("elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("link").c_str()), 0);
    // Changing the mode through a link would alter a folder somewhere else; "elsewhere" must still
    // be 0755 at the end.
    EXPECT_FALSE(MakeUserOnlyFolder(WPath("link")));
    EXPECT_FALSE(MakeUserOnlyFolder(WPath("missing/child")));
    umask(saved);
    EXPECT_EQ(modeOf("fresh"), 0700u);
    EXPECT_EQ(modeOf("old"), 0700u);
    EXPECT_EQ(modeOf("elsewhere"), 0755u);
}

TEST_F(TempFolder, DeleteDirectoryTreeNeverEmptiesALinksTargetWhateverThePathSpelling) {
    ASSERT_TRUE(CreateDir(WPath("target")));
    ASSERT_TRUE(CreateDir(WPath("target/sub")));
    Touch("target/keep.txt");
    Touch("target/sub/keep.txt");
    // Each spelling passes through the link in a different way: a dot or a double slash behind it,
    // a step down and up again, or a folder inside the target. Looking only at the last component
    // would miss the link in most of these.
    for (const wchar_t* spelling : {L"link/.", L"link/./", L"link\\.", L"link/sub/..", L"link//.//",
                                    L"link/sub", L"link/sub/../sub", L"other/../link/."}) {
        ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);
        // The spelling that starts with "other" needs this folder, since a path cannot step
        // through a missing one.
        ASSERT_TRUE(CreateDir(WPath("other")));
        DeleteDirectoryTree(WPath("") + spelling);
        EXPECT_TRUE(OnDisk(Path("target/keep.txt"))) << spelling;
        EXPECT_TRUE(OnDisk(Path("target/sub/keep.txt"))) << spelling;
        // The result is ignored because the link may or may not be gone by now; the test demands
        // only that the target stays whole.
        unlink(Path("link").c_str());
        rmdir(Path("other").c_str());
    }
    // A real folder spelled the same ways still goes.
    for (const wchar_t* spelling : {L"real/.", L"real\\sub\\..", L"real/"}) {
        ASSERT_TRUE(CreateDir(WPath("real")));
        ASSERT_TRUE(CreateDir(WPath("real/sub")));
        Touch("real/sub/a.txt");
        DeleteDirectoryTree(WPath("") + spelling);
        EXPECT_FALSE(OnDisk(Path("real"))) << spelling;
    }
}

TEST_F(TempFolder, DeleteDirectoryTreeTakesChineseNamesInTheAnsiCodePage) {
    ASSERT_TRUE(CreateDir(WPath("用户")));
    Touch("用户/记录.txt");
    // The narrow overload takes ANSI text, not UTF-8, so the path has to convert to that code page
    // and back to the same name on disk.
    std::string ansi = WideToAnsiString(WPath("用户").c_str());
    ASSERT_FALSE(ansi.empty());
    DeleteDirectoryTree(ansi.c_str());
    EXPECT_FALSE(OnDisk(Path("用户")));
}

// A null name, a library that cannot be loaded and a missing export all end in the same false.
TEST(RegisterComServer, FailsWithoutALibraryOrItsExport) {
    EXPECT_FALSE(RegisterComServer(nullptr));
    EXPECT_FALSE(RegisterComServer(L"NoSuchLibrary.dll"));
    // Loads, but registers nothing: no "DllRegisterServer" export.
    EXPECT_FALSE(RegisterComServer(L"gdiplus.dll"));
}

TEST(EncoderFormat, ExtensionsInAnyCaseFindTheFormatNotTheClass) {
    const GUID png = GetEncoderFormatByExt(L".png");
    EXPECT_TRUE(png == Gdiplus::ImageFormatPNG);
    EXPECT_TRUE(GetEncoderFormatByExt(L".PNG") == png);
    EXPECT_TRUE(GetEncoderFormatByExt(L".jpeg") == Gdiplus::ImageFormatJPEG);
    EXPECT_TRUE(GetEncoderFormatByExt(L".Jpg") == Gdiplus::ImageFormatJPEG);
    EXPECT_TRUE(GetEncoderFormatByExt(L".gif") == Gdiplus::ImageFormatGIF);
    EXPECT_TRUE(GetEncoderFormatByExt(L".tiff") == Gdiplus::ImageFormatTIFF);
    EXPECT_TRUE(GetEncoderFormatByExt(L".bmp") == Gdiplus::ImageFormatBMP);
    // This gives the format's GUID too, so the value cannot be used where GDI+ asks for the CLSID
    // of an encoder.
    EXPECT_TRUE(GetEncoderClsidByExt(L".bmp") == Gdiplus::ImageFormatBMP);
    // An unknown extension gives GUID_NULL, as null does, so callers have to test for it before
    // saving.
    EXPECT_TRUE(GetEncoderFormatByExt(L".webp") == GUID_NULL);
    EXPECT_TRUE(GetEncoderFormatByExt(L"png") == GUID_NULL) << "the dot belongs to the extension";
    EXPECT_TRUE(GetEncoderFormatByExt(nullptr) == GUID_NULL);
}

}  // namespace

namespace {

TEST(ShowInExplorer, AsksTheShellForTheFileManagerOnTheFile) {
    win32test::ClearShellCalls();
    ShowInExplorer(nullptr, L"/tmp/my files/", L"report.xls");
    auto calls = win32test::ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_EQ(calls[0].file, L"Explorer.exe");
    // The quotes keep a path with a space together as one argument. The folder already ends in a
    // slash, so the file name follows directly.
    EXPECT_EQ(calls[0].parameters, L"/select,\"/tmp/my files/report.xls\"");
    EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
    win32test::ClearShellCalls();
}

}  // namespace

namespace {

// The encoder list is one block: the records, then the texts they point at, so a caller frees it at once.
TEST(EncoderFormat, EncoderListIsOneSelfContainedBlock) {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    // GDI+ has to be started before its other functions are called, and the token is needed again
    // for the shutdown.
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    UINT count = 0, bytes = 0;
    // The byte count covers the records and their texts, so it is larger than count times the
    // record size and must be passed on unchanged.
    ASSERT_EQ(Gdiplus::GetImageEncodersSize(&count, &bytes), Gdiplus::Ok);
    ASSERT_EQ(count, 5u);
    // The vector has room for one record more than asked for, but the range checks below use the
    // reported size, so a text pointing into the spare part would still fail.
    std::vector<unsigned char> block(bytes + sizeof(Gdiplus::ImageCodecInfo));
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    EXPECT_NE(Gdiplus::GetImageEncoders(count, bytes - 1, codecs), Gdiplus::Ok) << "a wrong size is refused";
    ASSERT_EQ(Gdiplus::GetImageEncoders(count, bytes, codecs), Gdiplus::Ok);
    const char* const mimes[] = {"image/bmp", "image/jpeg", "image/gif", "image/tiff", "image/png"};
    // Listed in the same order as the MIME types above, since one index reads both arrays.
    const DWORD clsidFirstWords[] = {0x557cf400, 0x557cf401, 0x557cf402, 0x557cf405, 0x557cf406};
    for (UINT i = 0; i < count; ++i) {
        const auto* text = reinterpret_cast<const unsigned char*>(codecs[i].FilenameExtension);
        EXPECT_GE(text, block.data());
        EXPECT_LT(text, block.data() + bytes);
        EXPECT_EQ(Narrow(codecs[i].MimeType), mimes[i]);
        EXPECT_EQ(codecs[i].Clsid.Data1, clsidFirstWords[i]);
        // The encoder's own identifier and that of its format are different values, so one cannot
        // stand in for the other.
        EXPECT_FALSE(codecs[i].Clsid == codecs[i].FormatID);
    }
    EXPECT_EQ(Narrow(codecs[1].FilenameExtension), "*.JPG;*.JPEG;*.JPE;*.JFIF");
    Gdiplus::GdiplusShutdown(token);
}

}  // namespace
