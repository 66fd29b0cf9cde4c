// Remote pictures from a loopback server: the placeholder, the downloaded picture, the failure
// picture, names a URL cannot steer, and an object released while its download runs.
#include "../http/LoopbackHttpServer.h"
#include "ImageFixtures.h"
#include "win32/message.h"

namespace {

using fixtures::DllCanUnloadNowOfServer;
using fixtures::FakeTextHost;

class RemoteTest : public fixtures::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        fixtures::WriteSolid(folder_ / "served.png", 21, 13, 0xFF00AA00);
        std::ifstream in(folder_ / "served.png", std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        server_.Route("/pics/photo.png", LoopbackHttpServer::Answer::Page(png, "image/png"));
        server_.Route("/pics/..%2F..%2Fevil.png?x=/../y", LoopbackHttpServer::Answer::Page(png, "image/png"));
        server_.Route("/page.html", LoopbackHttpServer::Answer::Page("<html>not a picture</html>"));
        LoopbackHttpServer::Answer never;
        never.holdBeforeAnswer = true;
        server_.Route("/never.png", never);
    }

    // Runs the thread's messages until the host has been asked to repaint `count` times.
    static void PumpUntilRepainted(const FakeTextHost& host, int count) {
        MSG msg;
        while (host.invalidations < count && GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
        }
    }

    std::wstring Temporary() const { return (folder_ / "tmp").wstring() + L"/"; }

    LoopbackHttpServer server_;
};

TEST_F(RemoteTest, ShowsThePlaceholderThenTheDownloadedPicture) {
    FakeTextHost host;
    IImageOle* image = NewImage();
    image->SetTextHost(&host);
    std::wstring url = server_.WideUrl("/pics/photo.png");
    url.replace(0, 4, L"HTTP");  // the scheme in capitals still counts as remote
    ASSERT_EQ(image->LoadImage(url.c_str()), S_OK);
    EXPECT_EQ(DownloadPath(image), ProgramFolder() + L"skin/recvingimg.gif");
    PumpUntilRepainted(host, 1);
    EXPECT_EQ(fixtures::DrawnPixel(ViewOf(image), 23, 15, 11, 7), RGB(0, 0xAA, 0));
    EXPECT_EQ(DownloadPath(image), Temporary() + L"photo.png");
    image->Release();
}

TEST_F(RemoteTest, FailuresShowTheFailurePicture) {
    for (const char* path : {"/missing.png", "/page.html"}) {
        FakeTextHost host;
        IImageOle* image = NewImage();
        image->SetTextHost(&host);
        ASSERT_EQ(image->LoadImage(server_.WideUrl(path).c_str()), S_OK) << path;
        PumpUntilRepainted(host, 1);
        fixtures::DrawnPixel(ViewOf(image), 10, 10, 5, 5);
        EXPECT_EQ(DownloadPath(image), ProgramFolder() + L"face/1000.png") << path;
        EXPECT_NE(fixtures::DrawnPixel(ViewOf(image), 50, 50, 24, 24), RGB(255, 255, 255)) << path;
        image->Release();
    }
}

TEST_F(RemoteTest, TheAddressCannotChooseAFileOutsideTheTemporaryFolder) {
    FakeTextHost host;
    IImageOle* image = NewImage();
    image->SetTextHost(&host);
    ASSERT_EQ(image->LoadImage(server_.WideUrl("/pics/..%2F..%2Fevil.png?x=/../y").c_str()), S_OK);
    PumpUntilRepainted(host, 1);
    fixtures::DrawnPixel(ViewOf(image), 10, 10, 5, 5);
    std::wstring target = DownloadPath(image);
    EXPECT_EQ(target.substr(0, Temporary().size()), Temporary());
    EXPECT_EQ(target.find(L'/', Temporary().size()), std::wstring::npos) << target;
    // Dots inside the name are the name's own ("%2F..%2Fevil.png" names no folder); a leading one goes.
    ASSERT_GT(target.size(), Temporary().size());
    EXPECT_NE(target[Temporary().size()], L'.') << target;
    image->Release();

    // A target the program chose is used as it is.
    IImageOle* chosen = NewImage();
    chosen->SetTextHost(&host);
    std::wstring mine = (folder_ / "mine.png").wstring();
    chosen->SetDownloadPath(mine.c_str());
    ASSERT_EQ(chosen->LoadImage(server_.WideUrl("/pics/photo.png").c_str()), S_OK);
    PumpUntilRepainted(host, 2);
    fixtures::DrawnPixel(ViewOf(chosen), 10, 10, 5, 5);
    EXPECT_EQ(DownloadPath(chosen), mine);
    chosen->Release();
}

TEST_F(RemoteTest, AVoiceDownloadKeepsTheIcon) {
    FakeTextHost host;
    IImageOle* voice = NewImage();
    voice->SetTextHost(&host);
    voice->SetVoice(1);
    ASSERT_EQ(voice->LoadImage(server_.WideUrl("/pics/photo.png").c_str()), S_OK);
    server_.WaitForRequests("/pics/photo.png");
    voice->Release();
    // The object lives until its download has been handed back, then goes; nothing is repainted.
    MSG msg;
    while (DllCanUnloadNowOfServer() != S_OK && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    EXPECT_TRUE(fixtures::fs::exists(folder_ / "tmp" / "photo.png"));
    EXPECT_EQ(host.invalidations, 0);
}

TEST_F(RemoteTest, ReleasingTheObjectDuringADownloadIsSafe) {
    FakeTextHost host;
    IImageOle* image = NewImage();
    image->SetTextHost(&host);
    ASSERT_EQ(image->LoadImage(server_.WideUrl("/never.png").c_str()), S_OK);
    server_.WaitForRequests("/never.png");
    EXPECT_EQ(image->Release(), 1u);  // the download still holds it
    EXPECT_EQ(DllCanUnloadNowOfServer(), S_FALSE);
    server_.ReleaseHeld();  // the server gives up without an answer
    MSG msg;
    while (DllCanUnloadNowOfServer() != S_OK && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(host.invalidations, 0);  // nobody shows the object any more
}

size_t ThreadsOfProcess() {
    size_t count = 0;
    for (const auto& entry : fixtures::fs::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST_F(RemoteTest, ManyRemotePicturesShareAFewWorkersAndAllEnd) {
    // More pictures than the queue holds, on an address that answers nothing until released.
    constexpr int kPictures = 600;
    FakeTextHost host;
    const size_t threadsBefore = ThreadsOfProcess();
    std::vector<IImageOle*> images;
    for (int i = 0; i < kPictures; ++i) {
        IImageOle* image = NewImage();
        image->SetTextHost(&host);
        const std::wstring target = Temporary() + L"held" + std::to_wstring(i) + L".png";
        image->SetDownloadPath(target.c_str());
        ASSERT_EQ(image->LoadImage(server_.WideUrl("/never.png").c_str()), S_OK);
        images.push_back(image);
    }
    server_.WaitForRequests("/never.png", 2);
    // The pool's few workers and the server's threads for their connections, not one per picture.
    EXPECT_LE(ThreadsOfProcess(), threadsBefore + 12);
    server_.ReleaseHeld();
    // Every one ends, as the failure picture: those the queue had no room for at once, the rest when
    // their download fails.
    const std::wstring failed = ProgramFolder() + L"face/1000.png";
    size_t shown = 0;
    MSG msg;
    for (;;) {
        while (shown < images.size()) {
            fixtures::DrawnPixel(ViewOf(images[shown]), 10, 10, 5, 5);
            if (DownloadPath(images[shown]) != failed) {
                break;
            }
            ++shown;
        }
        if (shown == images.size() || GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            break;
        }
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(shown, images.size());
    for (IImageOle* image : images) {
        image->Release();
    }
    while (DllCanUnloadNowOfServer() != S_OK && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
    }
}

}  // namespace
