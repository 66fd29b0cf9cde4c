/*
 * Sends requests through the shell calls and PlaySoundW, then checks two results of each kind: the
 * code handed back to the caller and the entry in the request log. The shell tests share a fixture
 * that makes a temporary folder with one document, so real files inside and outside the user's
 * folders can be judged. Real mode is off except in the last test. The log is kept outside the
 * test objects and grows with each call, so a test must clear it before it counts entries.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "foundation/TextConvert.h"

namespace {

// ShellExecuteW returns a plain number dressed as a handle: above 32 is success, and smaller
// values are error codes such as SE_ERR_FNF (2) or SE_ERR_ACCESSDENIED (5). That is why the result
// is cast and compared and never used as a handle.
bool Succeeded(HINSTANCE result) {
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// Copies each byte to one wide character without decoding, which is right for ASCII text only.
// Names with other characters must go through Utf8ToWide.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Gives each test an empty log, a new folder and an empty report.txt in it. A test that adds files
// must delete them itself, because TearDown removes only the document and then the folder.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting belongs to the process and not to the fixture, so each test states it anew.
        ShellSetRealMode(FALSE);
        win32::testing::ClearShellCalls();
        // In the temporary folder the shell takes as the user's own.
        const char* temp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset, otherwise the folder would land directly under the
        // root.
        std::string pattern =
            std::string(temp != nullptr && temp[0] != '\0' ? temp : "/tmp") + "/korvane-shell-XXXXXX";
        // mkdtemp writes the final name over the six X characters, so it needs the string's own
        // writable memory, and folder_ may be copied only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        document_ = folder_ + "/report.txt";
        // Opening for writing creates the file without an execute bit, so the document is an
        // ordinary file that may be opened.
        std::FILE* file = std::fopen(document_.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    void TearDown() override {
        // The document goes first, since rmdir only removes an empty folder.
        std::remove(document_.c_str());
        rmdir(folder_.c_str());
        win32::testing::ClearShellCalls();
    }

    std::string folder_;
    std::string document_;
};

}  // namespace

TEST_F(Shell, HandsOnWebAndMailAddressesAndOwnFiles) {
    // Covers a scheme in capitals, an address with no scheme at all, a file and a folder. The
    // scheme must therefore be compared without regard to case.
    const std::wstring allowed[] = {L"http://a.example/x", L"HTTPS://a.example", L"mailto:a@b.cn",
                                    L"www.example.com",    Wide(document_),      Wide(folder_)};
    for (const std::wstring& target : allowed) {
        EXPECT_TRUE(Succeeded(ShellExecuteW(NULL, L"open", target.c_str(), NULL, NULL, SW_SHOWNORMAL)))
            << std::string(target.begin(), target.end());
    }
    // One entry per request, so six targets must give six entries.
    auto calls = win32::testing::ShellCalls();
    ASSERT_EQ(calls.size(), 6u);
    for (const auto& call : calls) {
        EXPECT_TRUE(call.allowed);
        EXPECT_EQ(call.verb, L"open");
        EXPECT_EQ(call.show, SW_SHOWNORMAL);
    }
}

TEST_F(Shell, RefusesOtherSchemesAndFilesOutsideTheUsersFolders) {
    // Two reasons for refusal are mixed here: a scheme that is not permitted, and an existing
    // system file that lies outside the user's folders. A file: address is refused as a scheme
    // even though it names a path.
    const wchar_t* refused[] = {
        L"file:///etc/passwd", L"javascript:alert(1)", L"ftp://a.example/x", L"/etc/passwd", L"/bin/sh",
        L"chatclient://x"};
    for (const wchar_t* target : refused) {
        HINSTANCE result = ShellExecuteW(NULL, L"open", target, NULL, NULL, SW_SHOWNORMAL);
        EXPECT_EQ(reinterpret_cast<INT_PTR>(result), SE_ERR_ACCESSDENIED) << target;
    }
    // The same document opens with the verb "open" in the test above, so here it is the verb alone
    // that causes the refusal.
    EXPECT_FALSE(
        Succeeded(ShellExecuteW(NULL, L"runas", Wide(document_).c_str(), NULL, NULL, SW_SHOWNORMAL)));
    // Refused requests are logged too, marked as not allowed. The loop stands before the request
    // for a missing file, so it covers only the refusals above.
    for (const auto& call : win32::testing::ShellCalls()) {
        EXPECT_FALSE(call.allowed);
    }
    // A missing file in a permitted place must be told apart from a forbidden one: the answer is
    // "not found" and not "access denied".
    EXPECT_EQ(
        reinterpret_cast<INT_PTR>(ShellExecuteW(NULL, L"open", L"/tmp/no-such-file-korvane", NULL, NULL, 1)),
        SE_ERR_FNF);
}

// Lying in the user's own folder is not enough. The desktop entry is refused for its name although
// it has no execute bit, and photo.jpg is refused for its execute bit although its name is that of
// a picture.
TEST_F(Shell, NeverStartsProgramsOrDesktopEntriesFromTheUsersFolders) {
    std::string entry = folder_ + "/photo.desktop";
    std::string script = folder_ + "/photo.jpg";
    for (const std::string& path : {entry, script}) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    chmod(script.c_str(), 0700);
    for (const std::string& path : {entry, script}) {
        EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(NULL, L"open", Wide(path).c_str(), NULL, NULL, 1)),
                  SE_ERR_ACCESSDENIED)
            << path;
        std::remove(path.c_str());
    }
}

// All files here are empty and not executable, so the name is the only thing left to judge by.
TEST_F(Shell, NeverOpensProgramsByTheirKindWithoutAnExecuteBit) {
    struct Case {
        const char* name;
        bool opened;
    };
    // Case is ignored, and dots, spaces and tabs at the end are dropped before the extension is
    // read: "x.Exe. ." is judged as "x.Exe" and refused. Only the last extension counts, so
    // "a.b.Jar" is refused while "exe.txt" opens. A bare "sh" has no extension and opens too, as
    // does "notes.", which has none left once its dot is dropped.
    const Case cases[] = {
        {"setup.exe", false},  {"tool.jar", false},    {"start.bat", false}, {"run.sh", false},
        {"x.AppImage", false}, {"SETUP.EXE", false},   {"a.Desktop", false}, {"x.cmd", false},
        {"x.com", false},      {"x.msi", false},       {"x.scr", false},     {"x.bash", false},
        {"x.py", false},       {"x.pl", false},        {"x.rb", false},      {"x.deb", false},
        {"x.rpm", false},      {"x.run", false},       {"x.bin", false},     {"a.b.Jar", false},
        {"x.jnlp", false},     {"x.pyw", false},       {"x.sh.", false},     {"x.exe ", false},
        {"x.Exe. .", false},   {"x.desktop\t", false}, {"notes.", true},     {"a. b", true},
        {"notes.txt", true},   {"photo.jpg", true},    {"a.tar.gz", true},   {"sh", true},
        {"exe.txt", true},     {"报告.xlsx", true},
    };
    for (const Case& c : cases) {
        std::string path = folder_ + "/" + c.name;
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        std::wstring wide;
        // Wide would turn each byte of the Chinese name into a character of its own, and the path
        // would no longer match the file.
        Utf8ToWide(path.c_str(), wide);
        INT_PTR result = reinterpret_cast<INT_PTR>(ShellExecuteW(NULL, L"open", wide.c_str(), NULL, NULL, 1));
        EXPECT_EQ(result > 32, c.opened) << c.name;
        // The exact code matters: a "not found" answer would also be 32 or less and could pass for
        // a refusal.
        if (!c.opened) {
            EXPECT_EQ(result, SE_ERR_ACCESSDENIED) << c.name;
        }
        std::remove(path.c_str());
    }
}

// A link is judged twice, by its own name and by what it leads to. readme.txt is refused because
// it leads to install.sh, and open-me.exe is refused for its own name although it leads to the
// plain document.
TEST_F(Shell, NeverOpensACompiledProgramOrAProgramBehindALink) {
    std::string program = folder_ + "/holiday";
    std::string script = folder_ + "/install.sh";
    for (const std::string& path : {program, script}) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // The first four bytes are the mark that begins every ELF program. The file "holiday" has
        // no extension and no execute bit, so only this content gives it away.
        const char header[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
        std::fwrite(header, 1, sizeof header, file);
        std::fclose(file);
    }
    std::string linkToScript = folder_ + "/readme.txt";
    std::string linkToDocument = folder_ + "/open-me.exe";
    ASSERT_EQ(symlink(script.c_str(), linkToScript.c_str()), 0);
    ASSERT_EQ(symlink(document_.c_str(), linkToDocument.c_str()), 0);
    for (const std::string& path : {program, linkToScript, linkToDocument}) {
        EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(NULL, L"open", Wide(path).c_str(), NULL, NULL, 1)),
                  SE_ERR_ACCESSDENIED)
            << path;
    }
    // Removing a link deletes the link and not its target, so the script is listed as well. The
    // document behind the other link is left for TearDown.
    for (const std::string& path : {program, script, linkToScript, linkToDocument}) {
        std::remove(path.c_str());
    }
}

// Asks ShellIsProgramFile directly, with one file for each sign it goes by: "holiday" for the
// header, "notes" for the execute bit and install.sh for the name.
TEST_F(Shell, TellsProgramsByNameExecuteBitOrHeaderAndNeverOpensAPipeToLook) {
    const std::string compiled = folder_ + "/holiday";
    const std::string marked = folder_ + "/notes";
    const std::string pipe = folder_ + "/stream.txt";
    std::FILE* file = std::fopen(compiled.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const char header[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
    std::fwrite(header, 1, sizeof header, file);
    std::fclose(file);
    file = std::fopen(marked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ASSERT_EQ(chmod(marked.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);  // reading it would wait for a writer forever
    // A script with an interpreter line and no name to tell, and a harmless name on a link to a script.
    const std::string interpreted = folder_ + "/tidy";
    const std::string script = folder_ + "/install.sh";
    const std::string link = folder_ + "/readme.txt";
    file = std::fopen(interpreted.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The file has neither a telling name nor an execute bit, so the two characters "#!" at its
    // start are the only sign.
    std::fputs("#!/usr/bin/python3\n", file);
    std::fclose(file);
    file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ASSERT_EQ(symlink(script.c_str(), link.c_str()), 0);
    // The paths under /r are never created, so their names alone must decide. In "/r.sh/readme"
    // the dot belongs to the folder, and the answer is FALSE because only the last part of the
    // path is looked at. The pipe must give FALSE without being read.
    const struct {
        std::string path;
        BOOL program;
    } cases[] = {
        {"/r/setup.EXE", TRUE},  {"/r/run.sh", TRUE}, {"/r/app.desktop", TRUE}, {"/r/report.pdf", FALSE},
        {"/r.sh/readme", FALSE}, {compiled, TRUE},    {marked, TRUE},           {document_, FALSE},
        {pipe, FALSE},           {"/r/x.sh.", TRUE},  {"/r/x.exe ", TRUE},      {"/r/x.jnlp", TRUE},
        {interpreted, TRUE},     {link, TRUE}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShellIsProgramFile(Wide(c.path).c_str()), c.program) << c.path;
    }
    // A null path is answered with FALSE and is no error.
    EXPECT_EQ(ShellIsProgramFile(nullptr), FALSE);
    // Opening judges the same way.
    for (const std::string& path : {interpreted, link}) {
        EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(NULL, L"open", Wide(path).c_str(), NULL, NULL, 1)),
                  SE_ERR_ACCESSDENIED)
            << path;
    }
    for (const std::string& path : {compiled, marked, pipe, interpreted, link, script}) {
        std::remove(path.c_str());
    }
}

// ShellStartProgram is the counterpart to opening: here a program is wanted. It starts when the
// path is whole, the file exists, and it has either an execute bit or an interpreter line.
TEST_F(Shell, StartsTheUsersChosenProgramOnlyWhenItIsOneThatCanRun) {
    const std::string runnable = folder_ + "/run.sh", plain = folder_ + "/plain.bin", script = folder_ + "/s.sh";
    // The mode is set by chmod after the file exists, because the mode of a newly created file is
    // narrowed by the process's umask.
    auto write = [](const std::string& path, const char* text, mode_t mode) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text, file);
        std::fclose(file);
        chmod(path.c_str(), mode);
    };
    write(runnable, "#!/bin/sh\n", 0755);
    write(plain, "data", 0644);
    write(script, "#!/bin/sh -e\n", 0644);
    // Quotes around a path are accepted. A plain data file has nothing to run it, so the error is
    // "no association", while a folder gives "access denied". "run.sh" is not found although
    // folder_ holds a file of that name, since no folder is searched. The error column is read
    // only where the start fails.
    const struct {
        std::string path;
        BOOL started;
        DWORD error;
    } cases[] = {
        {runnable, TRUE, 0},
        {script, TRUE, 0},  // through its interpreter
        {"\"" + runnable + "\"", TRUE, 0},
        {plain, FALSE, ERROR_NO_ASSOCIATION},
        {folder_, FALSE, ERROR_ACCESS_DENIED},
        {folder_ + "/gone.sh", FALSE, ERROR_FILE_NOT_FOUND},
        {"run.sh", FALSE, ERROR_FILE_NOT_FOUND},  // only a whole path
    };
    for (const auto& c : cases) {
        // Clearing for every case makes calls[0] the entry of this case and not of an earlier one.
        win32::testing::ClearShellCalls();
        // Wipes the last error, so that a value left by the previous case cannot match by chance.
        SetLastError(0);
        EXPECT_EQ(ShellStartProgram(Wide(c.path).c_str()), c.started) << c.path;
        if (!c.started) {
            EXPECT_EQ(GetLastError(), c.error) << c.path;
        }
        const auto calls = win32::testing::ShellCalls();
        // A failed start is logged as well, under the verb "run", with the outcome in its allowed
        // field.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].verb, L"run");
        EXPECT_EQ(calls[0].allowed, c.started == TRUE);
    }
    for (const std::string& path : {runnable, plain, script})
        std::remove(path.c_str());
}

TEST_F(Shell, MailAddressesLoseTheirHeaderFields) {
    struct Case {
        const wchar_t* address;
        const char* handedOn;
    };
    const Case cases[] = {
        {L"mailto:a@b.cn", "mailto:a@b.cn"},
        {L"mailto:a@b.cn?attach=/home/u/.ssh/id_rsa", "mailto:a@b.cn"},
        {L"MAILTO:a@b.cn?subject=x&body=y", "MAILTO:a@b.cn"},
        {L"mailto:a@b.cn&attach=/etc/passwd", "mailto:a@b.cn"},
        {L"mailto:?to=a@b.cn&attach=x", "mailto:"},
        {L"https://a.example/?q=1&r=2", "https://a.example/?q=1&r=2"},
    };
    for (const Case& c : cases) {
        win32::testing::ClearShellCalls();
        EXPECT_TRUE(Succeeded(ShellExecuteW(NULL, L"open", c.address, NULL, NULL, SW_SHOWNORMAL)));
        auto calls = win32::testing::ShellCalls();
        ASSERT_EQ(calls.size(), 1u);
        // The log holds both forms: file is the address as requested, handedOn is what remains
        // after the cut.
        EXPECT_EQ(calls[0].file, c.address);
        EXPECT_EQ(calls[0].handedOn, c.handedOn);
    }
}

// The path after "/select," is held to the same rule as a path opened directly: the user's
// document passes and a system file is refused.
TEST_F(Shell, ExplorerSelectOpensTheFileFolder) {
    std::wstring parameters = L"/select," + Wide(document_);
    EXPECT_TRUE(
        Succeeded(ShellExecuteW(NULL, L"open", L"Explorer.exe", parameters.c_str(), NULL, SW_SHOWNORMAL)));
    EXPECT_EQ(reinterpret_cast<INT_PTR>(
                  ShellExecuteW(NULL, L"open", L"Explorer.exe", L"/select,/etc/passwd", NULL, SW_SHOWNORMAL)),
              SE_ERR_ACCESSDENIED);
}

TEST_F(Shell, AllowedPrefixesMustBeSchemes) {
    EXPECT_FALSE(ShellAllowUrlPrefix(L"file:"));
    EXPECT_FALSE(ShellAllowUrlPrefix(L"c:\\"));
    EXPECT_FALSE(ShellAllowUrlPrefix(L"no scheme"));
    EXPECT_TRUE(ShellAllowUrlPrefix(L"chatclient2://message/?uin="));
    EXPECT_TRUE(
        Succeeded(ShellExecuteW(NULL, L"open", L"chatclient2://message/?uin=1", NULL, NULL, SW_SHOWNORMAL)));
    EXPECT_FALSE(Succeeded(ShellExecuteW(NULL, L"open", L"chatclient2://other", NULL, NULL, SW_SHOWNORMAL)));
}

// Uses no fixture, so it clears the log of sounds itself at both ends.
TEST(Sound, RecordsRequestsAndFailsForMissingFiles) {
    win32::testing::ClearPlayedSounds();
    char path[] = "/tmp/korvane-sound-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the file's existence is needed, so the descriptor is closed at once.
    close(fd);
    std::wstring existing = Wide(path);
    EXPECT_TRUE(PlaySoundW(existing.c_str(), NULL, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    EXPECT_FALSE(PlaySoundW(L"/tmp/korvane-no-sound.wav", NULL, SND_FILENAME | SND_ASYNC));
    EXPECT_FALSE(PlaySoundW(L"SystemAsterisk", NULL, SND_ALIAS));
    // A null sound name is the Win32 request to stop playing. It succeeds and is logged like the
    // rest.
    EXPECT_TRUE(PlaySoundW(NULL, NULL, 0));
    auto played = win32::testing::PlayedSounds();
    // Four requests give four entries, as failed ones are recorded too.
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].sound, existing);
    EXPECT_EQ(played[0].flags, static_cast<DWORD>(SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    EXPECT_TRUE(played[0].played);
    EXPECT_FALSE(played[1].played);
    EXPECT_FALSE(played[2].played);
    std::remove(path);
    win32::testing::ClearPlayedSounds();
}

TEST_F(Shell, RealModeReportsAHandlerThatCannotStart) {
    const char* oldPath = std::getenv("PATH");
    // A copy is needed, because setenv may invalidate the pointer that getenv returned.
    std::string saved = oldPath ? oldPath : "";
    // With a search path that leads nowhere, no handler program can be found, so the attempt must
    // end in SE_ERR_NOASSOC.
    setenv("PATH", "/nonexistent-korvane", 1);
    ShellSetRealMode(TRUE);
    HINSTANCE result = ShellExecuteW(NULL, L"open", L"https://a.example/", NULL, NULL, SW_SHOWNORMAL);
    // Real mode and PATH are put back before the result is checked, so a failed check leaves
    // nothing behind for later tests.
    ShellSetRealMode(FALSE);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(result), SE_ERR_NOASSOC);
}
