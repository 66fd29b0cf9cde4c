// A chat message's pictures: each distinct one uploads once, its tokens become the address or the
// failed-upload face, and the message goes out once, after the last result.
#include <gtest/gtest.h>

#include <win32/testing.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../net/NetTestSupport.h"
#include "ChatMsg.pb.h"
#include "Msg.pb.h"
#include "core/config/CClientConfig.h"
#include "core/wire/CMsgUploadTask.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/TextConvert.h"
#include "proto/PacketHeader.h"
#include "foundation/ProgramMessages.h"

namespace {

// The file-transfer library as a script: which paths may start, what each finished upload names.
class ScriptedUploader : public IMessageFileUploader {
public:
    // Every try is recorded in starts before the refusal check, so a refused path shows up there
    // too. A null return is how the library says that no upload began.
    Handle StartMessageFileUpload(const std::wstring& path, const std::wstring& host, int port,
                                  const std::wstring& page, int index, HWND) override {
        starts.push_back(path);
        // The address parts are joined into one string, so a single comparison checks all three:
        // files.example, 8080 and upload_file.php give files.example:8080/upload_file.php.
        lastHost = host + L":" + std::to_wstring(port) + L"/" + page;
        if (refused.count(path))
            return nullptr;
        // The Upload pointer itself serves as the handle. It stays in live until
        // DestoryMessageFileSession deletes it, so an empty live set means that no session was
        // left open.
        auto* upload = new Upload{path, index};
        live.insert(upload);
        return upload;
    }
    int GetMessageFileUploadUrl(Handle handle, char* buffer, int size) override {
        // Indexing the map gives an empty answer for a path the test did not script, which the
        // task sees as a length of 0.
        const std::string& answer = serverPaths[static_cast<Upload*>(handle)->path];
        // The answer is cut to the caller's buffer and copied without a terminating zero; the
        // returned length alone says where it ends.
        const int n = std::min(static_cast<int>(answer.size()), size);
        std::copy(answer.begin(), answer.begin() + n, buffer);
        return n;
    }
    // Stopping only counts. The session stays in live until it is destroyed as well.
    void StopMessageFileUpload(Handle) override { ++stops; }
    // The handle comes by reference and is nulled, so the caller is not left with a pointer to the
    // deleted Upload.
    void DestoryMessageFileSession(Handle& handle) override {
        live.erase(static_cast<Upload*>(handle));
        delete static_cast<Upload*>(handle);
        handle = nullptr;
    }

    struct Upload {
        std::wstring path;
        int index;
    };
    std::set<std::wstring> refused;
    std::map<std::wstring, std::string> serverPaths;
    std::vector<std::wstring> starts;
    std::set<Upload*> live;
    std::wstring lastHost;
    int stops = 0;
};

// Builds a picture token: /a.png becomes /c["/a.png"]. The same form holds a local path before the
// upload and the full address after it.
std::wstring Pic(const std::wstring& source) {
    return L"/c[\"" + source + L"\"]";
}
// The token expected in place of a picture that did not upload.
const std::wstring kFailed = L"/f[\"1000\"]";

class UploadTest : public ::testing::Test {
protected:
    // The user and the file server live in program-wide objects that outlast a test, so they are
    // set anew each time. SentPackets is built after the engine is set and the app started.
    void SetUp() override {
        win32::testing::Reset();
        log = std::make_shared<nettest::EngineLog>();
        app.SetEngine(new nettest::RecordingEngine(log));
        app.Start();
        sent = std::make_unique<nettest::SentPackets>(app, log);
        Msg::UserInfo me;
        me.set_memid(7);
        me.set_compid(1);
        me.set_username("me");
        CSessionData::Instance().SetMyUserInfo(me);
        CClientConfig::Instance().SetFileServer(L"files.example", 8080, L"upload_file.php");
        IMessageFileUploader::Install(&uploader);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it is taken back before the
        // fixture goes away.
        IMessageFileUploader::Install(nullptr);
        app.Stop();
    }
    // The texts of the chat messages sent since the last call.
    std::vector<std::wstring> SentTexts() { return SentTexts(*sent); }
    // Reads the packets from Next, skips those whose first word is not a chat message, then drops
    // the header and parses the rest. Each call uses up what it returns, so a second call with
    // nothing new sent gives an empty list.
    static std::vector<std::wstring> SentTexts(nettest::SentPackets& packets) {
        std::vector<std::wstring> texts;
        for (const std::string& packet : packets.Next()) {
            if (nettest::Word(packet, 0) != Msg::Chat_Message_c2s)
                continue;
            ChatMsgPack::ChatMessageInfo msg;
            EXPECT_TRUE(msg.ParseFromString(packet.substr(kPacketHeaderBytes)));
            std::wstring text;
            Utf8ToWide(msg.msgctn().c_str(), text);
            texts.push_back(text);
        }
        return texts;
    }

    ScriptedUploader uploader;
    std::shared_ptr<nettest::EngineLog> log;
    COperatorApp app;
    // Members are destroyed in reverse order, so this one goes before the app and the log it was
    // built from.
    std::unique_ptr<nettest::SentPackets> sent;
};

TEST_F(UploadTest, ThePictureTwiceUploadsOnceAndBothTokensFollowTheResult) {
    for (bool success : {true, false}) {
        SCOPED_TRACE(success);
        const std::wstring text = L"a" + Pic(L"/tmp/p.png") + L"b" + Pic(L"/tmp/p.png");
        // The path is listed twice on purpose, yet only one index is taken below (10 to 11) and
        // one start is recorded.
        CMsgUploadTask task(1, 42, text, {L"/tmp/p.png", L"/tmp/p.png"}, &app);
        int counter = 10;
        // The uploader outlives each round of the loop, so the first round's start would otherwise
        // be counted in the second.
        uploader.starts.clear();
        uploader.serverPaths[L"/tmp/p.png"] = "up/p1.png";
        // True means that at least one upload is running and the message has to wait for its
        // result.
        ASSERT_TRUE(task.StartUploads(counter, nullptr));
        EXPECT_EQ(counter, 11);
        EXPECT_EQ(uploader.starts, std::vector<std::wstring>{L"/tmp/p.png"});
        EXPECT_EQ(uploader.lastHost, L"files.example:8080/upload_file.php");
        EXPECT_TRUE(SentTexts().empty());
        EXPECT_FALSE(task.OnUploadResult(11, true));  // another task's upload
        // The return value says that the task is finished, not merely that the index was its own;
        // the next test gets false for its first two results.
        EXPECT_TRUE(task.OnUploadResult(10, success));
        const std::wstring expected = success ? L"a" + Pic(L"http://files.example:8080/up/p1.png") + L"b" +
                                                    Pic(L"http://files.example:8080/up/p1.png")
                                              : L"a" + kFailed + L"b" + kFailed;
        EXPECT_EQ(SentTexts(), std::vector<std::wstring>{expected});
        EXPECT_TRUE(uploader.live.empty());
    }
}

TEST_F(UploadTest, ThreePicturesSendOnceAfterTheLastResultInAnyOrder) {
    // The results come in the order 2, 0, 1, while the sent text keeps the order of the tokens.
    const std::wstring text = Pic(L"/a.png") + Pic(L"/b.png") + Pic(L"/c.png");
    uploader.serverPaths = {{L"/a.png", "A"}, {L"/b.png", ""}, {L"/c.png", "C\"]/c[\"evil"}};
    CMsgUploadTask task(3, 300, text, {L"/a.png", L"/b.png", L"/c.png"}, &app);
    int counter = 0;
    ASSERT_TRUE(task.StartUploads(counter, nullptr));
    EXPECT_FALSE(task.OnUploadResult(2, true));
    EXPECT_FALSE(task.OnUploadResult(0, true));
    EXPECT_TRUE(SentTexts().empty());
    EXPECT_TRUE(task.OnUploadResult(1, true));
    // No server path, and a path that would close the token early, both count as failed uploads.
    EXPECT_EQ(SentTexts(),
              std::vector<std::wstring>{Pic(L"http://files.example:8080/A") + kFailed + kFailed});
    EXPECT_FALSE(task.OnUploadResult(1, true));  // nothing is sent twice
    EXPECT_TRUE(SentTexts().empty());
}

TEST_F(UploadTest, WithNoUploadStartingTheMessageGoesAtOnceWithPlaceholders) {
    // Without the library, and with a library that refuses every file, alike.
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        IMessageFileUploader::Install(installed ? &uploader : nullptr);
        uploader.refused = {L"/a.png", L"/b.png"};
        // The plain // stands right before a token, so the text holds three slashes in a row. The
        // first two must survive and the third must still be read as the token's start.
        CMsgUploadTask task(1, 42, L"x" + Pic(L"/a.png") + L"//" + Pic(L"/b.png"), {L"/a.png", L"/b.png"},
                            &app);
        int counter = 5;
        // False here does not mean that the message was lost: it has already gone out, and there
        // is nothing left to wait for.
        EXPECT_FALSE(task.StartUploads(counter, nullptr));
        EXPECT_EQ(counter, 7);  // every picture takes an index, started or not
        EXPECT_EQ(SentTexts(), std::vector<std::wstring>{L"x" + kFailed + L"//" + kFailed});
    }
}

TEST_F(UploadTest, TasksSharingTheCounterGetTheirOwnResultsAndStoppingSendsNothing) {
    // The tasks are made with new because DeliverResult and StopAndDestroyAll take them out of the
    // list and end them.
    std::list<CMsgUploadTask*> tasks;
    int counter = 0;
    tasks.push_back(new CMsgUploadTask(1, 42, L"one" + Pic(L"/a.png"), {L"/a.png"}, &app));
    tasks.push_back(new CMsgUploadTask(1, 43, L"two" + Pic(L"/a.png"), {L"/a.png"}, &app));
    tasks.push_back(new CMsgUploadTask(1, 44, L"three" + Pic(L"/c.png"), {L"/c.png"}, &app));
    // One counter runs through all three tasks, so they get the indexes 0, 1 and 2.
    for (CMsgUploadTask* task : tasks)
        ASSERT_TRUE(task->StartUploads(counter, nullptr));
    // The server path is set after the uploads have started, which works because the task asks for
    // it only when the result arrives.
    uploader.serverPaths = {{L"/a.png", "A"}};
    // Index 1 belongs to the second task. The first has the same picture path, so matching by path
    // would not tell the two apart.
    CMsgUploadTask::DeliverResult(tasks, 1, true);
    EXPECT_EQ(SentTexts(), std::vector<std::wstring>{L"two" + Pic(L"http://files.example:8080/A")});
    ASSERT_EQ(tasks.size(), 2u);
    CMsgUploadTask::DeliverResult(tasks, 99, true);  // nobody's
    EXPECT_EQ(tasks.size(), 2u);
    CMsgUploadTask::StopAndDestroyAll(tasks);
    EXPECT_TRUE(tasks.empty());
    EXPECT_TRUE(uploader.live.empty());
    // Three uploads were started and three stops are counted: the delivered one is stopped as well
    // as the two still waiting.
    EXPECT_EQ(uploader.stops, 3);
    EXPECT_TRUE(SentTexts().empty());
}

TEST_F(UploadTest, TheMainWindowKeepsATaskUntilItsResultArrivesAsMessage21525) {
    // The main window sends through the program-wide app rather than the fixture's, so that app
    // needs its own engine, log and packet reader.
    COperatorApp& program = COperatorApp::Instance();
    auto programLog = std::make_shared<nettest::EngineLog>();
    program.SetEngine(new nettest::RecordingEngine(programLog));
    program.Start();
    nettest::SentPackets programSent(program, programLog);
    {
        MainFrame frame;
        uploader.serverPaths = {{L"/a.png", "A"}};
        frame.StartMsgUploadTask(1, 42, L"x" + Pic(L"/a.png"), {L"/a.png"});
        ASSERT_EQ(uploader.live.size(), 1u);
        EXPECT_TRUE(SentTexts(programSent).empty());
        // The index is read from the running upload, so the test does not depend on where the
        // window's counter starts.
        const int index = (*uploader.live.begin())->index;
        const MainFrame::MessageRow* row = MainFrame::FindMessageRow(ProgramMessage::kUploadResult);
        ASSERT_NE(row, nullptr);
        // The handler is called directly with the message's two parameters: the first carries
        // success, the second the upload index.
        row->handle(frame, TRUE, index + 1);  // nobody's upload
        EXPECT_TRUE(SentTexts(programSent).empty());
        row->handle(frame, TRUE, index);
        EXPECT_EQ(SentTexts(programSent),
                  std::vector<std::wstring>{L"x" + Pic(L"http://files.example:8080/A")});
        EXPECT_TRUE(uploader.live.empty());

        // With no upload starting, the message goes at once and no task is kept.
        IMessageFileUploader::Install(nullptr);
        frame.StartMsgUploadTask(1, 42, L"y" + Pic(L"/b.png"), {L"/b.png"});
        EXPECT_EQ(SentTexts(programSent), std::vector<std::wstring>{L"y" + kFailed});
    }
    program.Stop();
}

}  // namespace
