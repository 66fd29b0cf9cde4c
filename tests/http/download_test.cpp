// URL download to a file, and the two download workers, against the loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <windows.h>
#include "LoopbackHttpServer.h"
#include "core/workers/CDownloadHttpFile.h"
#include "core/workers/CHttpDownload.h"
#include "win32/urlmon.h"
#include "foundation/ProgramMessages.h"

namespace {

namespace fs = std::filesystem;

// Checks URLDownloadToFileW and the two download workers against loopback routes that give a good
// picture, a redirect, an error, a truncated body and an oversized one. The fixture gives each
// test a new temporary folder, and tests list that folder to see that nothing but the expected
// files remains. The worker test adds a window owned by the test thread: a worker posts its result
// there, and the test takes it off the queue before starting the next one. File contents are
// compared through a helper that returns an empty string for a file it cannot open.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Download : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name into its argument, so the pattern must be a writable
        // array.
        char pattern[] = "/tmp/korvane-download-XXXXXX";
        folder_ = mkdtemp(pattern);
        server_.Route("/logo.png",
                      LoopbackHttpServer::Answer::Page(
                          std::string("\x89PNG\r\n\x1a\n", 8) + std::string(70000, 'p'), "image/png"));
        server_.Route("/old-logo", LoopbackHttpServer::Answer::Redirect(302, "/logo.png"));
        server_.Route("/broken", LoopbackHttpServer::Answer::Error(500));
        server_.Route("/cut", LoopbackHttpServer::Answer::CutShort("only part", 5000));
        // One byte past the 16 MiB a single download may hold.
        server_.Route("/huge",
                      LoopbackHttpServer::Answer::Page(std::string(16 * 1024 * 1024 + 1, 'h'), "image/png"));
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Files in the folder other than the ones named: no temporary file may be left behind.
    std::vector<std::string> Leftovers() const {
        // Each entry is listed, expected files included, so callers compare with the full set they
        // expect.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    HRESULT Fetch(const std::string& path, const fs::path& target) {
        std::wstring url = server_.WideUrl(path);
        return URLDownloadToFileW(nullptr, url.c_str(), target.wstring().c_str(), 0, nullptr);
    }

    LoopbackHttpServer server_;
    fs::path folder_;
};

TEST_F(Download, WritesTheWholeBodyAndFollowsRedirects) {
    fs::path target = folder_ / "logo.png";
    // Under 022 a file created with the usual 0666 ends as 0644, readable by others. The check for
    // 0600 below therefore passes only if the download narrows the mode itself.
    const mode_t saved = umask(022);
    ASSERT_EQ(Fetch("/logo.png", target), S_OK);
    umask(saved);
    // 8 signature bytes and 70000 letters.
    EXPECT_EQ(ReadFile(target).size(), 70008u);
    // The user's alone, whatever the umask.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    fs::path moved = folder_ / "moved.png";
    ASSERT_EQ(Fetch("/old-logo", moved), S_OK);
    EXPECT_EQ(ReadFile(moved), ReadFile(target));
    EXPECT_EQ(Leftovers().size(), 2u);
}

TEST_F(Download, FailuresLeaveNoFileAndKeepAnOldOne) {
    // /missing has no route and gets a 404, and /cut delivers 9 of 5000 promised bytes. A
    // truncated or oversized body must count as a failure, not as a shorter file.
    struct Case {
        const char* path;
        HRESULT expected;
    } cases[] = {
        {"/missing", INET_E_RESOURCE_NOT_FOUND},
        {"/broken", INET_E_DOWNLOAD_FAILURE},
        {"/cut", INET_E_DOWNLOAD_FAILURE},
        {"/huge", INET_E_DOWNLOAD_FAILURE},
    };
    for (const Case& c : cases) {
        fs::path fresh = folder_ / "fresh.png";
        EXPECT_EQ(Fetch(c.path, fresh), c.expected) << c.path;
        EXPECT_FALSE(fs::exists(fresh)) << c.path;

        // The inner braces close the stream, so the old content is written out before the download
        // runs.
        fs::path kept = folder_ / "kept.png";
        { std::ofstream(kept) << "the old picture"; }
        EXPECT_EQ(Fetch(c.path, kept), c.expected) << c.path;
        EXPECT_EQ(ReadFile(kept), "the old picture") << c.path;
        EXPECT_EQ(Leftovers(), std::vector<std::string>{"kept.png"}) << c.path;
        fs::remove(kept);
    }
}

TEST_F(Download, RefusesOtherSchemesMissingFoldersAndClosedPorts) {
    fs::path target = folder_ / "x";
    EXPECT_EQ(URLDownloadToFileW(nullptr, L"file:///etc/passwd", target.wstring().c_str(), 0, nullptr),
              INET_E_UNKNOWN_PROTOCOL);
    EXPECT_EQ(URLDownloadToFileW(nullptr, L"ftp://127.0.0.1/x", target.wstring().c_str(), 0, nullptr),
              INET_E_UNKNOWN_PROTOCOL);
    // Text without a scheme is an invalid address, told apart from a well-formed address with a
    // scheme that is not supported.
    EXPECT_EQ(URLDownloadToFileW(nullptr, L"no address", target.wstring().c_str(), 0, nullptr),
              INET_E_INVALID_URL);
    EXPECT_EQ(URLDownloadToFileW(nullptr, nullptr, target.wstring().c_str(), 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(URLDownloadToFileW(nullptr, L"http://127.0.0.1/", nullptr, 0, nullptr), E_INVALIDARG);
    // Only some failure is required here, not a particular code.
    EXPECT_TRUE(FAILED(Fetch("/logo.png", folder_ / "no-such-folder" / "logo.png")));

    int closedPort = 0;
    {
        // The destructor closes the listening socket at the end of this block, which leaves a port
        // number that nothing listens on.
        LoopbackHttpServer gone;
        closedPort = gone.Port();
    }
    std::wstring url = L"http://127.0.0.1:" + std::to_wstring(closedPort) + L"/logo.png";
    EXPECT_EQ(URLDownloadToFileW(nullptr, url.c_str(), target.wstring().c_str(), 0, nullptr),
              INET_E_CANNOT_CONNECT);
    EXPECT_TRUE(Leftovers().empty());
}

// A window whose thread receives the workers' messages.
HWND MakeNotifyWindow() {
    // A window class name can be registered only once per process, so later calls reuse it. The
    // default procedure is enough because WaitFor takes messages off the queue without dispatching
    // them.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"DownloadNotifyTest";
        RegisterClassW(&wc);
        registered = true;
    }
    return CreateWindowExW(0, L"DownloadNotifyTest", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

MSG WaitFor(HWND window, UINT message) {
    MSG msg{};
    // With equal lower and upper bounds, other messages stay queued. WM_QUIT still comes through
    // and ends the loop with 0, and the caller's check of the message number then fails. This
    // waits without a time limit and must run on the thread that made the window.
    while (GetMessageW(&msg, window, message, message) > 0) {
        if (msg.message == message) {
            break;
        }
    }
    return msg;
}

TEST_F(Download, WorkersPostTheirResultToTheWindow) {
    HWND window = MakeNotifyWindow();
    ASSERT_NE(window, nullptr);
    // The third case has a good URL but a folder that does not exist, so its failure comes from
    // writing the file.
    struct Case {
        const char* path;
        const char* file;
        LPARAM success;
    } cases[] = {
        {"/logo.png", "logo.png", 1}, {"/missing", "missing.png", 0}, {"/logo.png", "none/logo.png", 0}};
    int cookie = 7;
    for (const Case& c : cases) {
        auto* worker =
            new CHttpDownload(server_.WideUrl(c.path), (folder_ / c.file).wstring(), cookie, window);
        // Must precede Start: a worker that deletes itself may be gone as soon as it has run, so
        // the pointer is not used after Start.
        worker->SetAutoDelete(1);
        ASSERT_EQ(worker->Start(), 1);
        MSG msg = WaitFor(window, ProgramMessage::kHttpDownloadDone);
        // The literal pins the value behind the constant, so renumbering the message fails here.
        EXPECT_EQ(msg.message, 1230u);
        // The cookie comes back unchanged: 7, 8 and 9 for the three cases, which ties each message
        // to its own worker.
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(cookie));
        EXPECT_EQ(msg.lParam, c.success) << c.path << " " << c.file;
        ++cookie;
    }
    for (const Case& c : cases) {
        auto* worker = new CDownloadHttpFile(server_.WideUrl(c.path), (folder_ / c.file).wstring(), window);
        worker->SetAutoDelete(1);
        ASSERT_EQ(worker->Start(), 1);
        MSG msg = WaitFor(window, ProgramMessage::kFileDownloadDone);
        EXPECT_EQ(msg.message, 1268u);
        // This worker is given no cookie, so wParam is 0.
        EXPECT_EQ(msg.wParam, 0u);
        EXPECT_EQ(msg.lParam, c.success) << c.path << " " << c.file;
    }
    DestroyWindow(window);
}

}  // namespace
