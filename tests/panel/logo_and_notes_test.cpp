// The company logo downloaded through HTTP into the data folder, and the test server's answer to a
// contact note, seen by a second parser on the signed-in engine.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ContactMsg.pb.h"
#include "Msg.pb.h"
#include "core/wire/COperatorApp.h"
#include "core/mainwindow/MainFrame.h"
#include "netengine/INetSocket.h"
#include "proto/PacketHeader.h"
#include "tests/http/LoopbackHttpServer.h"
#include "tests/panel/SignedInPanelTest.h"

namespace {

namespace ui = DuiLib::testing;
namespace fs = std::filesystem;

constexpr UINT kLogoDownloaded = 1230;

std::string Narrow(const std::wstring& wide) {
    return std::string(wide.begin(), wide.end());
}

class CompanyLogoTest : public SignedInPanelTest {
protected:
    std::wstring ShownLogo() {
        DuiLib::CControlUI* logo = ui::FindControl(frame->GetHWND(), L"complogo");
        return logo != nullptr && logo->GetBkImage() != nullptr ? logo->GetBkImage() : L"";
    }
    // Waits, without running the queue, until the download's answer is queued; then handles it.
    void WaitForDownload() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        MSG msg;
        while (PeekMessageW(&msg, frame->GetHWND(), kLogoDownloaded, kLogoDownloaded, PM_NOREMOVE) == 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            std::this_thread::yield();
        }
        ui::Pump();
    }
    // Every file under the test's folder, so nothing lands outside the logo folder unnoticed.
    std::vector<std::string> Files() {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
            if (entry.is_regular_file())
                files.push_back(fs::relative(entry.path(), dir.Path()).string());
        return files;
    }
    LoopbackHttpServer http;
};

TEST_F(CompanyLogoTest, ALogoIsDownloadedOnceIntoTheLogoFolderUnderItsSafeName) {
    http.Route("/logos/acme.png?v=2", LoopbackHttpServer::Answer::Page("picture bytes", "image/png"));
    frame->ShowCompanyLogo(http.WideUrl("/logos/acme.png?v=2"));
    EXPECT_EQ(ShownLogo(), L"ze.png") << "the default shows while the logo is on its way";
    const std::wstring path = frame->LogoFolder() + L"acme.png";
    EXPECT_EQ(frame->CompanyLogoPath(), path);
    WaitForDownload();
    EXPECT_EQ(ShownLogo(), path);
    EXPECT_TRUE(fs::exists(Narrow(path)));

    // Already on disk: shown at once, not asked for again.
    frame->ShowCompanyLogo(L"http://127.0.0.1:1/logos/acme.png");
    EXPECT_EQ(ShownLogo(), path);
    EXPECT_EQ(http.RequestCount("/logos/acme.png?v=2"), 1);
}

TEST_F(CompanyLogoTest, AFailedOrHostileAddressLeavesTheDefaultAndWritesNothingElsewhere) {
    http.Route("/logos/missing.png", LoopbackHttpServer::Answer::Error(404));
    frame->ShowCompanyLogo(http.WideUrl("/logos/missing.png"));
    WaitForDownload();
    EXPECT_EQ(ShownLogo(), L"ze.png");

    // A path climbing out of the folder is cut to its last component; it is no web address, so the
    // download fails and nothing is written.
    frame->ShowCompanyLogo(L"../../x");
    EXPECT_EQ(frame->CompanyLogoPath(), frame->LogoFolder() + L"x.png");
    WaitForDownload();
    EXPECT_EQ(ShownLogo(), L"ze.png");

    // Without a name there is nothing to fetch.
    const std::wstring before = frame->CompanyLogoPath();
    frame->ShowCompanyLogo(L"");
    frame->ShowCompanyLogo(L"http://img.example/");
    EXPECT_EQ(ShownLogo(), L"ze.png");
    EXPECT_EQ(frame->CompanyLogoPath(), before);
    // A success reported for another company's picture does not replace this one.
    frame->OnLogoDownloaded(424242, 1);
    EXPECT_EQ(ShownLogo(), L"ze.png");

    for (const std::string& file : Files())
        EXPECT_EQ(file.find("logo"), std::string::npos) << file;
}

// The answers to contact notes, as the second parser on the signed-in engine reads them.
struct NoteAnswers {
    std::mutex lock;
    std::vector<ContactPack::AddContactNoteRest> got;
};
NoteAnswers& Answers() {
    static NoteAnswers answers;
    return answers;
}

class NoteRecorder : public INetParser {
public:
    int OnRecv(const char* data, int len) override {
        PacketHeader header;
        if (len < static_cast<int>(kPacketHeaderBytes) ||
            !ReadPacketHeader(data, static_cast<size_t>(len), &header) ||
            header.msgType != Msg::Add_Contact_Note_Resp)
            return 0;
        ContactPack::AddContactNoteRest answer;
        if (answer.ParseFromArray(data + kPacketHeaderBytes, len - static_cast<int>(kPacketHeaderBytes))) {
            std::lock_guard<std::mutex> guard(Answers().lock);
            Answers().got.push_back(answer);
        }
        return 0;
    }
    int OnError(int, int) override { return 0; }
    int OnClose() override { return 0; }
};

INetSocket* EngineWithNoteRecorder() {
    INetSocket* engine = CreateNetSocket();
    if (engine != nullptr) {
        auto* recorder = new NoteRecorder();
        recorder->AddRef();
        engine->AddParser(recorder);
    }
    return engine;
}

class ContactNoteTest : public SignedInPanelTest {
protected:
    size_t Count() {
        std::lock_guard<std::mutex> guard(Answers().lock);
        return Answers().got.size();
    }
    ContactPack::AddContactNoteRest Answer(size_t index) {
        std::lock_guard<std::mutex> guard(Answers().lock);
        return Answers().got.at(index);
    }
};

TEST_F(ContactNoteTest, TheServerTakesNotesOnlyForTheAskersOwnContacts) {
    {
        std::lock_guard<std::mutex> guard(Answers().lock);
        Answers().got.clear();
    }
    frame->SetEngineFactory(&EngineWithNoteRecorder);
    SignInAsZhangsan();
    ContactPack::AddContactNote note;
    note.set_memid(1001);
    note.set_contactid(2001);  // in the user's suppliers' group
    note.set_note("<b>老客户</b>\x01");
    ASSERT_TRUE(COperatorApp::Instance().Send(Msg::Add_Contact_Note, note));
    note.set_contactid(1004);  // a colleague in none of the user's groups
    note.clear_note();
    ASSERT_TRUE(COperatorApp::Instance().Send(Msg::Add_Contact_Note, note));
    ASSERT_TRUE(PumpUntil([&] { return Count() == 2; }));
    EXPECT_TRUE(Answer(0).result());
    EXPECT_EQ(Answer(0).memid(), 1001);
    EXPECT_EQ(Answer(0).contactid(), 2001);
    EXPECT_EQ(Answer(0).note(), "<b>老客户</b>\x01");
    EXPECT_FALSE(Answer(1).result());
    EXPECT_EQ(Answer(1).errcode(), -1);
    EXPECT_FALSE(Answer(1).has_note());
    // The client has no use for the answer and stays signed in.
    EXPECT_EQ(frame->LifeState(), SignInStates::kSignedIn);
    frame->SetEngineFactory(nullptr);
}

}  // namespace
