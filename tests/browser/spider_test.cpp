// The model page fetch against the test server's pages: the text and its kind come back to the main
// window in 1266, decoded by the kind's code page; a service that is down gives an empty failure, and
// so does an address of this machine that is not the web service's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/workers/CSpiderModelFromWeb.h"
#include "foundation/CPageOrigin.h"
#include "foundation/ProgramMessages.h"
#include "tools/testserver/WebPageServer.h"

namespace {

HWND MakeResultWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"SpiderResultTest";
        RegisterClassW(&wc);
        registered = true;
    }
    return CreateWindowExW(0, L"SpiderResultTest", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

MSG Fetch(HWND window, const std::wstring& url, int kind) {
    auto* spider = new CSpiderModelFromWeb;
    spider->SetRequest(url, kind);
    spider->SetResultWindow(window);
    EXPECT_EQ(spider->Start(), 1);
    MSG msg{};
    while (GetMessageW(&msg, window, ProgramMessage::kSpiderResult, ProgramMessage::kSpiderResult) > 0 &&
           msg.message != ProgramMessage::kSpiderResult) {
    }
    EXPECT_EQ(reinterpret_cast<CSpiderModelFromWeb*>(msg.lParam), spider);
    return msg;
}

TEST(Spider, PagesComeBackDecodedByTheirKind) {
    testserver::WebPageServer web({});
    std::string error;
    ASSERT_TRUE(web.Start(&error)) << error;
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(web.Port());
    CPageOrigin::SetTrusted({base}, L"");
    HWND window = MakeResultWindow();
    struct Case {
        const wchar_t* path;
        int kind;
        const wchar_t* holds;
    } cases[] = {
        {L"/spider/model.html", 1, L"BAV99 NXP SOT-23"},
        {L"/spider/model-gbk.html", 4, L"型号 BAV99"},
        {L"/spider/model-gbk.html", 6, L"型号 BAV99"},
    };
    for (const Case& c : cases) {
        MSG msg = Fetch(window, base + c.path, c.kind);
        auto* spider = reinterpret_cast<CSpiderModelFromWeb*>(msg.lParam);
        EXPECT_EQ(msg.wParam, 1u) << c.path;
        EXPECT_NE(spider->GetResult().find(c.holds), std::wstring::npos) << c.path << " " << c.kind;
        EXPECT_EQ(spider->GetKind(), c.kind);
        spider->Join();
        delete spider;
    }
    // Other kinds read the page as UTF-8: the GBK name does not come through.
    MSG msg = Fetch(window, base + L"/spider/model-gbk.html", 1);
    auto* spider = reinterpret_cast<CSpiderModelFromWeb*>(msg.lParam);
    EXPECT_EQ(spider->GetResult().find(L"型号"), std::wstring::npos);
    spider->Join();
    delete spider;
    DestroyWindow(window);
    CPageOrigin::SetTrusted({}, L"");
}

// The page may ask for any address, but this machine and its network only on the service's own hosts:
// the same server under another name, or on another port, is not fetched.
TEST(Spider, AddressesOfThisMachineOutsideTheServiceGiveAnEmptyFailure) {
    testserver::WebPageServer web({});
    std::string error;
    ASSERT_TRUE(web.Start(&error)) << error;
    const std::wstring port = std::to_wstring(web.Port());
    CPageOrigin::SetTrusted({L"http://127.0.0.1:" + port}, L"");
    HWND window = MakeResultWindow();
    for (const std::wstring& url : {L"http://localhost:" + port + L"/spider/model.html",
                                    L"http://[::ffff:127.0.0.1]:" + port + L"/spider/model.html",
                                    std::wstring(L"http://169.254.169.254/latest/meta-data/")}) {
        MSG msg = Fetch(window, url, 3);
        auto* spider = reinterpret_cast<CSpiderModelFromWeb*>(msg.lParam);
        EXPECT_EQ(msg.wParam, 0u) << std::string(url.begin(), url.end());
        EXPECT_TRUE(spider->GetResult().empty());
        EXPECT_EQ(spider->GetKind(), 3);
        spider->Join();
        delete spider;
    }
    DestroyWindow(window);
    CPageOrigin::SetTrusted({}, L"");
}

TEST(Spider, AServiceThatIsDownGivesAnEmptyFailure) {
    HWND window = MakeResultWindow();
    // A port that was free a moment ago: nobody listens there.
    uint16_t port = 0;
    {
        testserver::WebPageServer web({});
        ASSERT_TRUE(web.Start(nullptr));
        port = web.Port();
    }
    CPageOrigin::SetTrusted({L"http://127.0.0.1:" + std::to_wstring(port), L"http://127.0.0.1:1"}, L"");
    for (const std::wstring& url : {L"http://127.0.0.1:" + std::to_wstring(port) + L"/spider/model.html",
                                    std::wstring(L"http://127.0.0.1:1/x"), std::wstring()}) {
        MSG msg = Fetch(window, url, 2);
        auto* spider = reinterpret_cast<CSpiderModelFromWeb*>(msg.lParam);
        EXPECT_EQ(msg.wParam, 0u) << std::string(url.begin(), url.end());
        EXPECT_TRUE(spider->GetResult().empty());
        spider->Join();
        delete spider;
    }
    EXPECT_EQ(CSpiderModelFromWeb::Running(), 0);
    DestroyWindow(window);
    CPageOrigin::SetTrusted({}, L"");
}

}  // namespace

namespace {

// While the most fetches run, a further request still hears back, as a failure with its kind; a page
// that asks far faster than the loop answers has the excess dropped instead of queued without end.
TEST(Spider, ARequestBeyondTheRunningFetchesIsAnsweredWithAFailure) {
    HWND window = MakeResultWindow();
    std::vector<CSpiderModelFromWeb*> busy;
    for (int i = 0; i < CSpiderModelFromWeb::kMaxRunning; ++i)
        busy.push_back(new CSpiderModelFromWeb);  // made, not started: they count as running
    CSpiderModelFromWeb::Request(L"http://127.0.0.1:1/model.html", 5, window);
    MSG msg{};
    ASSERT_TRUE(
        PeekMessageW(&msg, window, ProgramMessage::kSpiderResult, ProgramMessage::kSpiderResult, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    auto* refused = reinterpret_cast<CSpiderModelFromWeb*>(msg.lParam);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->GetKind(), 5);
    EXPECT_TRUE(refused->GetResult().empty());
    refused->Join();
    delete refused;

    for (int i = 0; i < CSpiderModelFromWeb::kMaxRefusalsWaiting + 3; ++i)
        CSpiderModelFromWeb::Request(L"http://127.0.0.1:1/model.html", 1, window);
    int answered = 0;
    while (
        PeekMessageW(&msg, window, ProgramMessage::kSpiderResult, ProgramMessage::kSpiderResult, PM_REMOVE)) {
        EXPECT_EQ(msg.wParam, 0u);
        delete reinterpret_cast<CSpiderModelFromWeb*>(msg.lParam);
        ++answered;
    }
    EXPECT_EQ(answered, CSpiderModelFromWeb::kMaxRefusalsWaiting);
    for (CSpiderModelFromWeb* spider : busy)
        delete spider;
    EXPECT_EQ(CSpiderModelFromWeb::Running(), 0);
    DestroyWindow(window);
}

}  // namespace
