// The chat window against the demo company's test server: the main window signed in as the salesman
// 张三 (1001), the chat windows installed as the program's entry installs them, the image-object server
// registered so pictures and faces go into the boxes, and a framed protocol client that signs in as
// another member to be the other end of a conversation.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <com.h>
#include <duilib/UISnapshot.h>
#include <gdiplus.h>

#include "LoginMsg.pb.h"
#include "chat/CChatMarkup.h"
#include "chat/CChatWindows.h"
#include "chat/ChatDialog.h"
#include "chat/CTwinklingMsgList.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/FileSystemHelper.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"
#include "tests/panel/SignedInPanelTest.h"

namespace chatdialogtest {

using namespace std::chrono_literals;

constexpr int kSelf = 1001;     // 张三, 销售部
constexpr int kLisi = 1002;     // 李四, 销售部, a woman
constexpr int kWangwu = 1003;   // 王五, 采购部
constexpr int kVisitor = 9001;  // a web visitor the tests add

// Signs in on the test server's login port as a member and reads what the server sends it.
class PeerClient {
public:
    PeerClient(uint16_t port, const std::string& account, const std::string& password) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            return;
        }
        LoginMsgPack::LoginReq request;
        request.set_username(account);
        request.set_password(testserver::PasswordDigest(password));
        request.set_loginstate(Msg::state_online);
        request.set_mode(Msg::login_pc);
        Send(Msg::Login_Request_v2, request);
        signedIn_ = Next(Msg::Login_Response_v2).has_value();
    }
    ~PeerClient() { close(fd_); }
    bool SignedIn() const { return signedIn_; }

    void Send(uint32_t type, const google::protobuf::MessageLite& message) {
        std::string body;
        message.SerializePartialToString(&body);
        const std::string frame = testserver::MakeFrame(testserver::MakePacket(type, body));
        ASSERT_EQ(send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    }

    // The body of the next packet of that type, skipping others; nothing after five seconds.
    std::optional<std::string> Next(uint32_t type) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            while (buffer_.size() >= 8) {
                const uint32_t length = Word(4);
                if (buffer_.size() < 8 + length) {
                    break;
                }
                const uint32_t packetType = Word(8);
                std::string body =
                    buffer_.substr(8 + testserver::kPacketHeaderSize, length - testserver::kPacketHeaderSize);
                buffer_.erase(0, 8 + length);
                if (packetType == type) {
                    return body;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd pfd{fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char chunk[65536];
            const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) {
                return std::nullopt;
            }
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

private:
    uint32_t Word(size_t at) const {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(static_cast<unsigned char>(buffer_[at + i])) << (8 * i);
        }
        return v;
    }

    int fd_ = -1;
    bool signedIn_ = false;
    std::string buffer_;
};

class ChatDialogTest : public SignedInPanelTest {
protected:
    void SetUp() override {
        SignedInPanelTest::SetUp();
        win32::testing::RegistryReload();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr), Gdiplus::Ok);
        ASSERT_TRUE(RegisterComServer(L"Vendrel.dll"));
        IChatWindows::Install(&CChatWindows::Instance());
        ForgetPositions();
        // The store's writer, as the program's entry starts it; sign-in opens the user's tables.
        ASSERT_TRUE(InitRecordDb());
        SignInAsZhangsan();
        ASSERT_TRUE(PumpUntil([] { return CSessionData::Instance().FindMember(kWangwu) != nullptr; }));
        // The loading chain's presence answer lists the user too: once the own row is on line, later
        // answers cannot overwrite the states a test sets.
        ASSERT_TRUE(PumpUntil([] {
            const COrgMemData* self = CSessionData::Instance().FindMember(kSelf);
            return self != nullptr && self->DeskState != kStateOffline;
        }));
    }
    void TearDown() override {
        CWindowRegistry::Instance().CloseAllChatDialogs();
        CWindowRegistry::Instance().CloseAllTempChatDialogs();
        DuiLib::testing::Pump();
        ForgetPositions();
        IChatWindows::Install(nullptr);
        SignedInPanelTest::TearDown();
        CloseRecordTabel();
        CoUninitialize();
        Gdiplus::GdiplusShutdown(gdiplusToken_);
    }
    // The registry keeps chat-window positions for the whole process; each test cascades afresh.
    static void ForgetPositions() {
        CWindowRegistry& registry = CWindowRegistry::Instance();
        while (!registry.Positions().empty()) {
            const CWindowRegistry::Position p = registry.Positions().back();
            registry.ForgetPosition(p.id, p.kind);
        }
    }
    ChatDialog* Open(int peer, int kind) {
        const HWND hwnd = CChatWindows::Instance().OpenChatWindow(peer, kind);
        EXPECT_NE(hwnd, nullptr);
        DuiLib::testing::Pump();
        return CChatWindows::Find(peer, kind);
    }
    static DuiLib::CControlUI* Control(ChatDialog* dialog, const wchar_t* name) {
        return DuiLib::testing::FindControl(dialog->GetHWND(), name);
    }
    static std::wstring ViewText(ChatDialog* dialog) { return dialog->GetViewBox()->GetText().str(); }
    static std::wstring InputText(ChatDialog* dialog) { return dialog->GetInputBox()->GetText().str(); }
    // Puts mark-up into the input box the way a paste does and clicks send.
    void Send(ChatDialog* dialog, const std::wstring& markup) {
        dialog->GetInputBox()->SetText(L"");
        dialog->PasteMarkup(markup);
        ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"sendbtn"));
    }
    // The content of the next chat message the signed-in user sends.
    std::string NextChatContent(int recvId) {
        auto packet = server->WaitForPacket(Msg::Chat_Message_c2s, kSelf, 5s);
        if (!packet) {
            return "<none>";
        }
        ChatMsgPack::ChatMessageInfo msg;
        EXPECT_TRUE(msg.ParseFromString(packet->body));
        EXPECT_EQ(msg.recvid(), recvId);
        EXPECT_EQ(msg.msgtype(), Msg::Chat_Personal);
        server->ClearReceived();
        std::wstring markup;
        EXPECT_TRUE(CChatMarkup::FromBody(msg.msgctn(), msg.msgiscomp() == 1, markup));
        std::string utf8;
        WideToUtf8(markup.c_str(), utf8);
        return utf8;
    }
    std::string PicturePath(const std::string& name) {
        const std::string path = dir.File(name);
        std::vector<uint32_t> pixels(24 * 16, 0xFF3366CCu);
        EXPECT_TRUE(DuiLib::testing::WritePng(pixels, 24, 16, std::wstring(path.begin(), path.end())));
        return path;
    }
    static std::wstring FacePath(int number) {
        return DuiLib::CPaintManagerUI::GetInstancePath().str() + L"face/" + std::to_wstring(number) +
               L".png";
    }
    static std::wstring Wide(const std::string& text) {
        std::wstring wide;
        Utf8ToWide(text.c_str(), wide);
        return wide;
    }

    ULONG_PTR gdiplusToken_ = 0;
};

}  // namespace chatdialogtest
