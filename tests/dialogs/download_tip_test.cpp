// The download-and-print window against a local web server: the document lands in the user's file
// folder under its path's last part made safe, the bar shows what has arrived (not the time passed),
// the file buttons come only with a complete file, and they open, show or print it through the shell.
#include <win32/clock.h>
#include <win32/shell.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <string>

#include "core/config/CClientConfig.h"
#include "core/dialogs/CDownloadTipDialog.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/http/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;

// Runs the download window against a loopback server and a temporary folder. SetUp points the
// process-wide configuration at both, a test registers a route and calls Start, and PumpUntil then
// handles messages until MsgTip appears, which marks the end of a download whether it succeeded or
// failed. After that the tests read the controls, the saved file and the recorded shell calls.
// TearDown removes the window first, then releases held answers and restores the configuration.
// dialog_ is a plain pointer that a test clears when TearDown must no longer touch the window.
class DownloadTipTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder; the
        // removal below clears what an earlier process with the same id left behind.
        folder_ = fs::temp_directory_path() / ("korvane_download_tip_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        CClientConfig& config = CClientConfig::Instance();
        // The configuration is one shared instance, so its values are saved here and put back in
        // TearDown for the tests that follow.
        savedFolder_ = config.receivedFilesFolder;
        savedBase_ = config.webErpBase;
        config.receivedFilesFolder = folder_.wstring() + L"/";
        config.webErpBase = server_.WideUrl("/erp/");
        win32::testing::ClearShellCalls();
    }
    void TearDown() override {
        // A test that ends with its window open, by design or through a failed ASSERT, is cleaned
        // up here.
        if (dialog_ != nullptr && IsWindow(dialog_->GetHWND()))
            DestroyWindow(dialog_->GetHWND());
        // A failed ASSERT can end a test before its own release, leaving a request waiting at the
        // server.
        server_.ReleaseHeld();
        CClientConfig::Instance().receivedFilesFolder = savedFolder_;
        CClientConfig::Instance().webErpBase = savedBase_;
        // The base pumps the remaining messages before it resets the window model, so the folder
        // is deleted only after they have run.
        DialogTest::TearDown();
        fs::remove_all(folder_);
    }
    // The window as the stock window makes it, its download started.
    HWND Start(const std::wstring& documentPath) {
        dialog_ = new CDownloadTipDialog();
        const HWND hwnd = dialog_->Create(nullptr, L"下载文件", CSkinnedDialog::kDialogStyle, 0, 0, 0, 0, 0);
        dialog_->StartDownload(documentPath);
        return hwnd;
    }
    bool Visible(HWND hwnd, const wchar_t* name) {
        return DuiLib::testing::FindControl(hwnd, name)->IsVisible();
    }
    std::wstring Text(HWND hwnd, const wchar_t* name) {
        return DuiLib::testing::FindControl(hwnd, name)->GetText().GetData();
    }
    int Bar(HWND hwnd) {
        return static_cast<DuiLib::CProgressUI*>(DuiLib::testing::FindControl(hwnd, L"FileProgress"))
            ->GetValue();
    }
    // Messages are handled on the calling thread, so waiting without Pump would never see the
    // window change. The yield gives other threads a turn. After ten seconds of real time the
    // result is false, so a stuck download fails the test instead of hanging it.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            DuiLib::testing::Pump();
            std::this_thread::yield();
        }
        return true;
    }

    LoopbackHttpServer server_;
    fs::path folder_;
    std::wstring savedFolder_;
    std::wstring savedBase_;
    CDownloadTipDialog* dialog_ = nullptr;
};

TEST_F(DownloadTipTest, ADocumentLandsInTheFileFolderUnderItsSafeLastPartAndOpensOnlyOnAClick) {
    // The route is the configured base "/erp/" plus the document path given to Start.
    server_.Route("/erp/orders/2024/report.pdf",
                  LoopbackHttpServer::Answer::Page("%PDF-1.4", "application/pdf"));
    const HWND hwnd = Start(L"orders/2024/report.pdf");
    // Nothing has been pumped by the test since the start, so the window still shows its initial
    // state.
    EXPECT_FALSE(Visible(hwnd, L"ButtonOpen"));
    EXPECT_EQ(Text(hwnd, L"lbHeading"), L"正在下载要打印的文件…");
    ASSERT_TRUE(PumpUntil([&] { return Visible(hwnd, L"MsgTip"); }));
    EXPECT_EQ(Text(hwnd, L"MsgTip"), CDownloadTipDialog::kDone);
    EXPECT_EQ(Text(hwnd, L"lbHeading"), CDownloadTipDialog::kHeadingDone);
    EXPECT_EQ(Bar(hwnd), 100);
    for (const wchar_t* button : {L"ButtonOpen", L"ButtonDir", L"ButtonPrintf"})
        EXPECT_TRUE(Visible(hwnd, button)) << button;
    EXPECT_EQ(dialog_->LocalPath(), folder_.wstring() + L"/report.pdf");
    std::ifstream saved(folder_ / "report.pdf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "%PDF-1.4");
    EXPECT_TRUE(win32::testing::ShellCalls().empty()) << "nothing is opened before the user asks";

    // Copied before the click, because the click closes the window and dialog_ is not used after
    // that.
    const std::wstring local = dialog_->LocalPath();
    DuiLib::testing::Click(hwnd, L"ButtonOpen");
    const auto calls = win32::testing::ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_EQ(calls[0].file, local);
    EXPECT_FALSE(IsWindow(hwnd)) << "the window closes once the file is opened";
    dialog_ = nullptr;
}

TEST_F(DownloadTipTest, AProgramFromThePageIsNeitherPrintedNorOpenedWithoutAsking) {
    server_.Route("/erp/tools/setup.sh", LoopbackHttpServer::Answer::Page("#!/bin/sh\n", "text/plain"));
    const HWND hwnd = Start(L"tools/setup.sh");
    ASSERT_TRUE(PumpUntil([&] { return Visible(hwnd, L"MsgTip"); }));
    ASSERT_EQ(Text(hwnd, L"MsgTip"), CDownloadTipDialog::kDone);
    // The shell prints no program: the window says so and stays for the other buttons.
    std::wstring said;
    // The handler has to be registered before the click, since the message box is answered while
    // Click is still running.
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
        said = DuiLib::testing::FindControl(box->GetHWND(), L"TipMsg")->GetText().GetData();
        DuiLib::testing::EndModal(box, IDOK);
    });
    DuiLib::testing::Click(hwnd, L"ButtonPrintf");
    EXPECT_EQ(said, CDownloadTipDialog::kPrintFailed);
    EXPECT_TRUE(IsWindow(hwnd));
    // Opening it asks first; declined, nothing is started.
    said.clear();
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
        said = DuiLib::testing::FindControl(box->GetHWND(), L"TipMsg")->GetText().GetData();
        DuiLib::testing::EndModal(box, IDCANCEL);
    });
    // Drops whatever the print attempt recorded, so that the loop below sees only calls made by
    // the open button.
    win32::testing::ClearShellCalls();
    DuiLib::testing::Click(hwnd, L"ButtonOpen");
    EXPECT_NE(said.find(L"是程序或脚本"), std::wstring::npos) << "no question before a program is opened";
    // Calls with other verbs are tolerated; only "open" would mean that the program was started.
    for (const auto& call : win32::testing::ShellCalls())
        EXPECT_NE(call.verb, L"open") << "a declined program was opened";
    dialog_ = nullptr;
}

TEST_F(DownloadTipTest, NamesFromThePageStayInsideTheFileFolder) {
    const std::wstring folder = L"/home/u/UserData/7/file/";
    const struct {
        const wchar_t* path;
        const wchar_t* local;
    } cases[] = {
        {L"a/b/c/order.pdf", L"order.pdf"},
        {L"order.pdf", L"order.pdf"},  // no "/" at all
        {L"a/..", L""},                // names no file
        {L"a/", L""},
        {L"a/\u202Efdp.exe", L"fdp.exe"},  // the bidi override is dropped
    };
    for (const auto& c : cases) {
        // A path without a usable last part must give an empty string, not the bare folder: "a/.."
        // and "a/" both end that way, while "a/b/c/order.pdf" gives the folder plus "order.pdf".
        const std::wstring local = CDownloadTipDialog::LocalFileFor(folder, c.path);
        EXPECT_EQ(local, *c.local ? folder + c.local : std::wstring()) << c.path;
    }
    // The address keeps the directories that the local name drops.
    EXPECT_EQ(CDownloadTipDialog::AddressFor(L"https://erp.example/", L"a/b/order.pdf"),
              L"https://erp.example/a/b/order.pdf");
}

TEST_F(DownloadTipTest, TheBarWaitsForTheDownloadAndAFailureKeepsTheFileButtonsHidden) {
    LoopbackHttpServer::Answer held = LoopbackHttpServer::Answer::Page("%PDF-1.4", "application/pdf");
    held.holdBeforeAnswer = true;
    server_.Route("/erp/slow.pdf", held);
    const HWND slow = Start(L"slow.pdf");
    // Without this wait, a bar at 0 could simply mean that the request had not been sent yet.
    server_.WaitForRequests("/erp/slow.pdf");
    // However long the server takes, the bar does not fill by itself.
    win32::clock::Advance(5000);
    DuiLib::testing::Pump();
    EXPECT_EQ(Bar(slow), 0);
    EXPECT_FALSE(Visible(slow, L"MsgTip"));
    // The window may go before the download ends; its answer is then dropped.
    DuiLib::testing::Click(slow, L"closebtn");
    EXPECT_FALSE(IsWindow(slow));
    dialog_ = nullptr;
    // Released only after the window has closed, so the answer arrives with no window to show it.
    server_.ReleaseHeld();

    server_.Route("/erp/missing.pdf", LoopbackHttpServer::Answer::Error(404));
    const HWND hwnd = Start(L"missing.pdf");
    // MsgTip appears for a failure too, so the same wait serves here and the text tells the
    // outcomes apart.
    ASSERT_TRUE(PumpUntil([&] { return Visible(hwnd, L"MsgTip"); }));
    EXPECT_EQ(Text(hwnd, L"MsgTip"), CDownloadTipDialog::kFailed);
    EXPECT_EQ(Text(hwnd, L"lbHeading"), CDownloadTipDialog::kHeadingFailed);
    for (const wchar_t* button : {L"ButtonOpen", L"ButtonDir", L"ButtonPrintf"})
        EXPECT_FALSE(Visible(hwnd, button)) << button;
    // The body of the 404 answer must not be left in the folder under the document's name.
    EXPECT_FALSE(fs::exists(folder_ / "missing.pdf"));
}

}  // namespace
