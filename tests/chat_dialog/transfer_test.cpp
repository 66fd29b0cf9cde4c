// The chat window's transfer state machine, driven through the real window and the test server with a
// recording stand-in of the file-transfer library: what each peer signal, report and button does, as
// the transition table says, and the faults a peer's offer can carry.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ChatMsg.pb.h"
#include "DuplexMsg.pb.h"
#include "Msg.pb.h"
#include "chat/CFileBoxList.h"
#include "chat/ChatDialogRules.h"
#include "chat/ITransferLibrary.h"
#include "chat/TransferRules.h"
#include "core/config/CClientConfig.h"
#include "foundation/ProgramMessages.h"
#include "duilib/UICommon.h"
#include "duilib/UIContainer.h"
#include "proto/PeerSignal.h"
#include "tests/chat_dialog/ChatDialogFixture.h"
#include "win32/presenter.h"

namespace chatdialogtest {
namespace {

using R = ChatDialogRules;

// Records every library call by name; starts succeed with fresh handles unless told otherwise.
class RecordingLibrary : public ITransferLibrary {
public:
    std::vector<std::string> calls;
    int tcpPort = 40000;
    std::wstring lastSavePath;
    std::wstring lastAddress;
    std::string uploadUrl = "files/abc.xls";
    std::string lastKey;
    // What the receive sessions say when they end.
    std::wstring receivedPath;
    int receiveError = 0;

    Handle Next(const std::string& call) {
        calls.push_back(call);
        return reinterpret_cast<Handle>(++m_handles);
    }
    Handle InitTcpSendTrans(const std::wstring&, int, HWND, const std::wstring&, int& port,
                            const std::string& key) override {
        lastKey = key;
        port = tcpPort;
        if (tcpPort < 1) {
            calls.push_back("TcpSend refused");
            return nullptr;
        }
        return Next("TcpSend");
    }
    Handle StartTcpRecvTrans(const std::wstring& savePath, const std::wstring& address, int, uint64_t, int,
                             HWND, const std::string& key) override {
        lastKey = key;
        lastSavePath = savePath;
        lastAddress = address;
        return Next("TcpRecv");
    }
    Handle StartP2PSendTrans(const std::string&, const std::string&, int, const std::string&,
                             const std::wstring&, int, HWND) override {
        return Next("P2pSend");
    }
    Handle StartP2PRecvTrans(const std::string&, const std::string&, int, const std::string&,
                             const std::wstring& savePath, uint64_t, int, HWND) override {
        lastSavePath = savePath;
        return Next("P2pRecv");
    }
    Handle StartFawardSendTrans(const std::wstring&, int, const std::string&, const std::wstring&, int,
                                HWND) override {
        return Next("RelaySend");
    }
    Handle StartFawardRecvTrans(const std::wstring&, int, const std::string&, const std::wstring&, int, HWND,
                                uint64_t) override {
        return Next("RelayRecv");
    }
    Handle CreateOfflineFileUpSession() override { return Next("OfflineUp"); }
    int InitOfflineFileUpSession(Handle, const std::wstring&, const std::wstring&, int, const std::wstring&,
                                 int, HWND) override {
        return 1;
    }
    bool StartOfflineFileUp(Handle) override { return true; }
    Handle CreateOfflineFileDownSession() override { return Next("OfflineDown"); }
    int InitOfflineFileDownSession(Handle, const std::wstring&, const std::wstring&, int, const std::wstring&,
                                   uint64_t, int, HWND) override {
        return 1;
    }
    bool StartOfflineFileDown(Handle) override { return true; }
    int GetUploadUrl(Handle, char* buffer, int size) override {
        return static_cast<int>(uploadUrl.copy(buffer, static_cast<size_t>(size - 1)));
    }
    void StopOfflineFileUp(Handle) override {}
    void StopOfflineFileDown(Handle) override {}
    std::wstring ReceivedPath(Handle) override { return receivedPath; }
    int ReceiveError(Handle) override { return receiveError; }
    void Destroy(Kind kind, Handle& handle) override {
        static const char* const kNames[] = {"TcpSend",   "TcpRecv",   "P2pSend",   "P2pRecv",
                                             "RelaySend", "RelayRecv", "OfflineUp", "OfflineDown"};
        calls.push_back(std::string("end ") + kNames[kind]);
        handle = nullptr;
    }
    // The calls since the last look.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

private:
    uintptr_t m_handles = 0;
};

using Calls = std::vector<std::string>;

class TransferTest : public ChatDialogTest {
protected:
    void SetUp() override {
        ChatDialogTest::SetUp();
        ITransferLibrary::Install(&library);
        CClientConfig::Instance().SetP2pServer(L"127.0.0.1", 7658, 7659);
        dialog = Open(kLisi, R::kMemberKind);
        ASSERT_NE(dialog, nullptr);
        server->ClearReceived();
    }
    void TearDown() override {
        // The windows' rows end their sessions in this library, so it stays until they are gone.
        CWindowRegistry::Instance().CloseAllChatDialogs();
        DuiLib::testing::Pump();
        ITransferLibrary::Install(nullptr);
        ChatDialogTest::TearDown();
    }
    CFileBoxList* List() { return dialog->Transfers(); }

    // A signal from 李四 as the receive dispatcher hands it to the window.
    void Signal(DuplexMsg::DuplexType type, const google::protobuf::MessageLite& body) {
        ChatMsgPack::FullDuplex_s2c msg;
        msg.set_sendid(kLisi);
        msg.set_recvid(kSelf);
        msg.set_msgctn(BuildPeerSignal(type, body));
        dialog->OnDuplexMessage(msg);
        DuiLib::testing::Pump();
    }
    // Whether this window sent 李四 a signal of that type after the last one looked for (its body then):
    // signals of other types in between are passed over, so a signal of an earlier step that arrives
    // late is never read as this step's answer.
    bool SentSignal(uint32_t expected, std::string* body = nullptr, std::chrono::milliseconds limit = 2s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        do {
            const std::vector<testserver::RecordedPacket> packets = server->Received();
            for (; m_seenPackets < packets.size(); ++m_seenPackets) {
                const testserver::RecordedPacket& packet = packets[m_seenPackets];
                if (packet.type != Msg::Full_Duplex_c2s || packet.memberId != kSelf) {
                    continue;
                }
                ChatMsgPack::FullDuplex_c2s msg;
                uint32_t type = 0;
                std::string inner;
                EXPECT_TRUE(msg.ParseFromString(packet.body));
                EXPECT_EQ(msg.recvid(), kLisi);
                EXPECT_TRUE(SplitPeerSignal(msg.msgctn(), &type, &inner));
                if (type == expected) {
                    ++m_seenPackets;
                    if (body != nullptr) {
                        *body = inner;
                    }
                    return true;
                }
            }
            std::this_thread::sleep_for(5ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    // No signal of that type within a short while.
    bool SentNo(uint32_t type) { return !SentSignal(type, nullptr, 300ms); }
    void Report(UINT message, WPARAM result, int taskId) {
        SendMessageW(dialog->GetHWND(), message, result, taskId);
        DuiLib::testing::Pump();
    }
    bool ClickInRow(const wchar_t* name) { return DuiLib::testing::Click(dialog->GetHWND(), name); }
    std::string File(const std::string& name, size_t size) {
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        return path;
    }
    static DuplexMsg::DuplexSendFileByTCP TcpOffer(const std::string& key, const std::string& name,
                                                   const std::string& address = "127.0.0.1",
                                                   uint32_t port = 40001) {
        DuplexMsg::DuplexSendFileByTCP offer;
        offer.set_strip(address);
        offer.set_port(port);
        offer.set_guid(key);
        offer.set_filename(name);
        offer.set_filesize(1000);
        return offer;
    }
    template <class M>
    static M Keyed(const std::string& key) {
        M message;
        message.set_guid(key);
        return message;
    }

    RecordingLibrary library;
    ChatDialog* dialog = nullptr;
    size_t m_seenPackets = 0;
};

}  // namespace

// Sender, a colleague: 101 with a listener; 102 falls back to 103; 104 starts peer to peer; its failure
// goes to the relay with 106; the relay's success ends the item with the notice.
TEST_F(TransferTest, SenderWalksFromDirectToPeerToPeerToRelay) {
    dialog->SendFiles({Wide(File("bom.csv", 5000))});
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_EQ(library.Take(), (Calls{"TcpSend"}));
    std::string body;
    ASSERT_TRUE(SentSignal(101, &body));
    DuplexMsg::DuplexSendFileByTCP offer;
    ASSERT_TRUE(offer.ParseFromString(body));
    EXPECT_EQ(offer.port(), 40000u);
    EXPECT_EQ(offer.filename(), "bom.csv");
    EXPECT_EQ(offer.filesize(), 5000u);
    const std::string key = offer.guid();
    EXPECT_EQ(library.lastKey, key) << "the listener serves only the side that proves the offer's key";
    const int task = List()->GetNodeAt(0)->taskId;

    Signal(DuplexMsg::Duplex_Send_File_By_TCP_Failed, Keyed<DuplexMsg::DuplexSendFileByTCPFailed>(key));
    EXPECT_EQ(library.Take(), (Calls{"end TcpSend"}));
    EXPECT_TRUE(SentSignal(103));
    Signal(DuplexMsg::Duplex_Send_File_By_P2p_Start, Keyed<DuplexMsg::DuplexSendFileByP2pStart>(key));
    EXPECT_EQ(library.Take(), (Calls{"P2pSend"}));
    Report(ProgramMessage::kP2pSendDone, 0, task);
    EXPECT_EQ(library.Take(), (Calls{"end P2pSend", "RelaySend"}));
    EXPECT_TRUE(SentSignal(106));
    Report(ProgramMessage::kTransferProgress, 42, task);
    EXPECT_EQ(DuiLib::testing::FindControl(dialog->GetHWND(), L"FileProgress")->GetText().str(), L"%42");
    Report(ProgramMessage::kRelaySendDone, 1, task);
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_EQ(library.Take(), (Calls{"end RelaySend"}));
    EXPECT_NE(ViewText(dialog).find(L"成功发送文件“bom.csv”"), std::wstring::npos);
}

// Receiver: a direct offer is connected to only after "接收"; its failure sends 102; 103 for the accepted
// key goes peer to peer without asking again; 106 takes the relay; success shows the saved file.
TEST_F(TransferTest, ReceiverFollowsTheSenderDownToTheRelay) {
    Signal(DuplexMsg::Duplex_Send_File_By_TCP, TcpOffer("K1", "报价.xlsx"));
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_TRUE(library.Take().empty());
    const int task = List()->GetNodeAt(0)->taskId;
    ASSERT_TRUE(ClickInRow(L"BtnStartRecv"));
    EXPECT_EQ(library.Take(), (Calls{"TcpRecv"}));
    EXPECT_EQ(library.lastAddress, L"127.0.0.1");
    EXPECT_EQ(library.lastKey, "K1");
    Report(ProgramMessage::kTcpReceiveDone, 0, task);
    EXPECT_EQ(library.Take(), (Calls{"end TcpRecv"}));
    EXPECT_TRUE(SentSignal(102));
    ASSERT_EQ(List()->GetCount(), 1);

    DuplexMsg::DuplexSendFileByP2p p2p;
    p2p.set_guid("K1");
    p2p.set_filename("报价.xlsx");
    p2p.set_filesize(1000);
    Signal(DuplexMsg::Duplex_Send_File_By_P2p, p2p);
    EXPECT_EQ(library.Take(), (Calls{"P2pRecv"}));
    EXPECT_TRUE(SentSignal(104));
    Report(ProgramMessage::kP2pReceiveDone, 0, task);
    EXPECT_TRUE(library.Take().empty());
    EXPECT_EQ(ViewText(dialog).find(L"失败"), std::wstring::npos);

    DuplexMsg::DuplexSendFileByFaw relay;
    relay.set_guid("K1");
    relay.set_filename("报价.xlsx");
    Signal(DuplexMsg::Duplex_Send_File_By_Faw, relay);
    EXPECT_EQ(library.Take(), (Calls{"end P2pRecv", "RelayRecv"}));
    const std::wstring saved = library.lastSavePath;
    Report(ProgramMessage::kRelayReceiveDone, 1, task);
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_NE(ViewText(dialog).find(L"成功接收文件“报价.xlsx”"), std::wstring::npos);
    EXPECT_NE(ViewText(dialog).find(saved), std::wstring::npos);
}

// What a peer's offer cannot make this client do: connect to an address outside the local networks or
// to a low port, receive before the user accepted, write outside the received-files folder, or put
// mark-up into the row.
TEST_F(TransferTest, APeersOfferIsBoundedByTheRules) {
    struct Case {
        const char* name;
        const char* address;
        uint32_t port;
        bool connects;
    } cases[] = {
        {"loopback", "127.0.0.1", 40001, true},
        {"private", "192.168.3.9", 40001, true},
        {"link-local", "169.254.1.2", 40001, false},
        {"cloud metadata", "169.254.169.254", 80, false},
        {"cloud metadata, high port", "169.254.169.254", 40001, false},
        {"public", "8.8.8.8", 40001, false},
        {"low port", "10.0.0.5", 445, false},
        {"not an address", "example.org", 40001, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = "R" + std::to_string(n++);
        Signal(DuplexMsg::Duplex_Send_File_By_TCP, TcpOffer(key, "x.txt", c.address, c.port));
        ASSERT_TRUE(ClickInRow(L"BtnStartRecv"));
        EXPECT_EQ(library.Take(), c.connects ? Calls{"TcpRecv"} : Calls{});
        if (!c.connects) {
            EXPECT_TRUE(SentSignal(102));
        }
        dialog->OnCancelItem(List()->GetNodeAt(0)->taskId);
        EXPECT_TRUE(SentSignal(109));
        library.Take();
    }

    // 103 and 106 for an offer the user has not accepted start nothing.
    Signal(DuplexMsg::Duplex_Send_File_By_TCP, TcpOffer("U", "../../<b>evil</b>.sh"));
    DuplexMsg::DuplexSendFileByP2p p2p;
    p2p.set_guid("U");
    p2p.set_filename("x");
    p2p.set_filesize(1000);
    Signal(DuplexMsg::Duplex_Send_File_By_P2p, p2p);
    DuplexMsg::DuplexSendFileByFaw relay;
    relay.set_guid("U");
    relay.set_filename("x");
    Signal(DuplexMsg::Duplex_Send_File_By_Faw, relay);
    EXPECT_EQ(library.Take(), (Calls{}));
    EXPECT_TRUE(SentNo(104));
    // The name shows as text, and the save path stays in the received-files folder.
    EXPECT_EQ(DuiLib::testing::FindControl(dialog->GetHWND(), L"lbFileName")->GetText().str(),
              L"../../<b>evil</b>.sh(1000B)");
    ASSERT_TRUE(ClickInRow(L"BtnStartRecv"));
    EXPECT_EQ(library.Take(), (Calls{"P2pRecv"}));
    const std::wstring folder = UniqueReceiveFilePath(L"probe");
    EXPECT_EQ(library.lastSavePath.substr(0, folder.rfind(L'/') + 1),
              folder.substr(0, folder.rfind(L'/') + 1));
    EXPECT_EQ(library.lastSavePath.find(L".."), std::wstring::npos);
}

// A file this side cannot write (a full disk, a folder it may not write to) fails on every path alike:
// the row ends at once with the cause, and a sender still online is told rather than trying the next path.
TEST_F(TransferTest, AFileThatCannotBeWrittenEndsItsRowWithTheCause) {
    struct Case {
        const char* name;
        UINT report;
        int error;
        const wchar_t* notice;
        bool tellsSender;
    } cases[] = {
        {"direct, disk full", ProgramMessage::kTcpReceiveDone, ENOSPC, L"接收文件“w0.txt”失败：磁盘空间不足",
         true},
        {"peer to peer, read-only", ProgramMessage::kP2pReceiveDone, EROFS,
         L"接收文件“w1.txt”失败：接收文件夹只读", true},
        {"relay, other", ProgramMessage::kRelayReceiveDone, EIO, L"接收文件“w2.txt”失败：磁盘读写出错", true},
        {"offline, no right", ProgramMessage::kOfflineDownloadDone, EACCES,
         L"离线文件“w3.txt”接收失败：没有写入接收文件夹的权限", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "w" + std::to_string(n++) + ".txt";
        Signal(DuplexMsg::Duplex_Send_File_By_TCP, TcpOffer("W" + name, name));
        ASSERT_TRUE(ClickInRow(L"BtnStartRecv"));
        library.receiveError = c.error;
        Report(c.report, 0, List()->GetNodeAt(0)->taskId);
        library.receiveError = 0;
        EXPECT_EQ(List()->GetCount(), 0);
        EXPECT_NE(ViewText(dialog).find(c.notice), std::wstring::npos);
        EXPECT_EQ(SentSignal(109), c.tellsSender);
        EXPECT_TRUE(SentNo(102)) << "the next path would fail the same";
        library.Take();
    }
}

// Offering: empty and 4 GiB files are refused with one box per batch, a file of 4294967295 bytes is
// offered, more than ten items are dropped silently, and a dropped directory ends the collection.
TEST_F(TransferTest, WhatCanBeOffered) {
    const std::string empty = File("empty.txt", 0);
    const std::string big = File("big.bin", 0);
    const std::string largest = File("largest.bin", 0);
    ASSERT_EQ(truncate(big.c_str(), 4294967296LL), 0);
    ASSERT_EQ(truncate(largest.c_str(), 4294967295LL), 0);
    std::wstring box;
    int boxes = 0;
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* b) {
        ++boxes;
        box = DuiLib::testing::FindControl(b->GetHWND(), L"TipMsg")->GetText().str();
        DuiLib::testing::EndModal(b, CMessageBoxEx::kResultOk);
    });
    dialog->SendFiles({Wide(empty), Wide(big), Wide(largest)});
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(box, L"文件不能为空且文件大小要小于4GB");
    EXPECT_EQ(List()->GetCount(), 1);
    dialog->OnCancelItem(List()->GetNodeAt(0)->taskId);

    std::list<std::wstring> twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back(Wide(File("f" + std::to_string(i) + ".txt", 10)));
    }
    dialog->SendFiles(twelve);
    EXPECT_EQ(List()->GetCount(), TransferRules::kMaxListItems);

    std::filesystem::create_directories(dir.File("folder"));
    const std::list<std::wstring> dropped = {Wide(dir.File("f0.txt")), Wide(dir.File("f1.txt")),
                                             Wide(dir.File("folder")), Wide(dir.File("f2.txt"))};
    EXPECT_EQ(ChatDialog::DroppedPaths(dropped),
              (std::list<std::wstring>{Wide(dir.File("f0.txt")), Wide(dir.File("f1.txt"))}));
}

// Offline: the 20 MiB limit, the switch sends 112 and uploads, the upload's end offers 110 with the
// address; back online needs a listener, and a refused listener keeps the file offline and says so.
TEST_F(TransferTest, SwitchingToOfflineAndBack) {
    const std::string limit = File("limit.bin", 0);
    ASSERT_EQ(truncate(limit.c_str(), 20971521LL), 0);
    dialog->SendFiles({Wide(limit)});
    SentSignal(101);
    library.Take();
    std::wstring box;
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* b) {
        box = DuiLib::testing::FindControl(b->GetHWND(), L"TipMsg")->GetText().str();
        DuiLib::testing::EndModal(b, CMessageBoxEx::kResultOk);
    });
    ASSERT_TRUE(ClickInRow(L"BtnToOffline"));
    EXPECT_EQ(box, L"离线文件不能大于20M");
    EXPECT_TRUE(library.Take().empty());
    ASSERT_EQ(truncate(limit.c_str(), 20971520LL), 0);
    List()->GetNodeAt(0)->size = 20971520;

    ASSERT_TRUE(ClickInRow(L"BtnToOffline"));
    EXPECT_EQ(library.Take(), (Calls{"end TcpSend", "OfflineUp"}));
    EXPECT_TRUE(SentSignal(112));
    EXPECT_TRUE(DuiLib::testing::FindControl(dialog->GetHWND(), L"BtnToOnline")->IsVisible());

    library.tcpPort = 0;
    ASSERT_TRUE(ClickInRow(L"BtnToOnline"));
    EXPECT_EQ(library.Take(), (Calls{"TcpSend refused"}));
    EXPECT_TRUE(DuiLib::testing::FindControl(dialog->GetHWND(), L"BtnToOnline")->IsVisible());
    EXPECT_NE(ViewText(dialog).find(L"无法建立在线传输"), std::wstring::npos);
    library.tcpPort = 40000;
    ASSERT_TRUE(ClickInRow(L"BtnToOnline"));
    EXPECT_EQ(library.Take(), (Calls{"TcpSend", "end OfflineUp"}));
    EXPECT_TRUE(SentSignal(101));
    EXPECT_FALSE(DuiLib::testing::FindControl(dialog->GetHWND(), L"BtnToOnline")->IsVisible());

    ASSERT_TRUE(ClickInRow(L"BtnToOffline"));
    SentSignal(112);
    library.Take();
    std::string body;
    Report(ProgramMessage::kOfflineUploadDone, 1, List()->GetNodeAt(0)->taskId);
    ASSERT_TRUE(SentSignal(110, &body));
    DuplexMsg::DuplexSendFileByOffline offer;
    ASSERT_TRUE(offer.ParseFromString(body));
    EXPECT_EQ(offer.fileurl(), "files/abc.xls");
    EXPECT_EQ(offer.filename(), "limit.bin");
    EXPECT_EQ(List()->GetCount(), 0);
}

// Cancelling and the peer's cancels, and the list's texts.
TEST_F(TransferTest, CancelsAndRowTexts) {
    Signal(DuplexMsg::Duplex_Send_File_By_TCP, TcpOffer("C1", "a.txt"));
    ASSERT_TRUE(ClickInRow(L"BtnToCancel"));
    DuiLib::testing::Pump();
    EXPECT_TRUE(SentSignal(109));
    EXPECT_EQ(List()->GetCount(), 0);

    Signal(DuplexMsg::Duplex_Send_File_By_TCP, TcpOffer("C2", "b.txt"));
    Signal(DuplexMsg::Duplex_Send_File_Cancel, Keyed<DuplexMsg::DuplexSendFileCancel>("C2"));
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_NE(ViewText(dialog).find(L"对方已取消发送“b.txt”"), std::wstring::npos);

    dialog->SendFiles({Wide(File("c.txt", 10))});
    std::string body;
    ASSERT_TRUE(SentSignal(101, &body));
    DuplexMsg::DuplexSendFileByTCP sent;
    ASSERT_TRUE(sent.ParseFromString(body));
    const int task = List()->GetNodeAt(0)->taskId;
    struct Speed {
        uint64_t bytes;
        const wchar_t* text;
    } speeds[] = {{1023, L"1023 B/S"}, {1024, L"1.00 KB/S"}, {1048576, L"1.00 MB/S"}};
    for (const Speed& s : speeds) {
        Report(ProgramMessage::kTransferSpeed, s.bytes, task);
        EXPECT_EQ(DuiLib::testing::FindControl(dialog->GetHWND(), L"connecttip")->GetText().str(), s.text);
    }
    Signal(DuplexMsg::Duplex_Recv_File_Cancel, Keyed<DuplexMsg::DuplexRecvFileCancel>(sent.guid()));
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_NE(ViewText(dialog).find(L"对方已取消接收“c.txt”"), std::wstring::npos);
    // A report for a task that is gone does nothing; an unknown task id counts as sending.
    Report(ProgramMessage::kTcpSendDone, 1, task);
    EXPECT_FALSE(List()->RemoveById(task));
    EXPECT_EQ(List()->GetDirectionById(task), 1);
}

// A desktop whose icon theme knows PDF files only; it counts what it is asked.
class PdfOnlyDesktop : public win32::Presenter {
public:
    bool FileTypeIcon(const std::wstring& name, int sizePx, std::vector<uint32_t>* pixels) override {
        ++asked;
        if (name != L".pdf")
            return false;
        pixels->assign(size_t(sizePx) * size_t(sizePx), 0xFFCC0000u);
        return true;
    }
    int asked = 0;
};

// The desktop's icon of the kind where it has one, asked once per kind, and the kind's mark elsewhere.
TEST_F(TransferTest, ARowShowsTheDesktopsIconOfTheFileKindOrElseItsMark) {
    PdfOnlyDesktop desktop;
    win32::InstallPresenter(&desktop);
    Signal(DuplexMsg::Duplex_Send_File_By_TCP, TcpOffer("I1", "报价单.PDF"));
    Signal(DuplexMsg::Duplex_Send_File_By_TCP, TcpOffer("I2", "合同.pdf"));
    Signal(DuplexMsg::Duplex_Send_File_By_TCP, TcpOffer("I3", "清单.xyz"));
    win32::InstallPresenter(nullptr);
    ASSERT_EQ(List()->GetCount(), 3);
    auto icon = [&](int index) {
        auto* row = static_cast<DuiLib::CContainerUI*>(List()->GetNodeAt(index)->row);
        DuiLib::CControlUI* control = row->FindSubControl(L"recvFileIcon");
        return control != nullptr ? static_cast<DuiLib::CIconUI*>(control->GetInterface(L"Icon")) : nullptr;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(icon(i), nullptr) << i;
    EXPECT_NE(icon(0)->GetIcon(), nullptr);
    EXPECT_EQ(icon(0)->GetText().str(), L"");
    EXPECT_EQ(icon(1)->GetIcon(), icon(0)->GetIcon());
    EXPECT_EQ(icon(2)->GetIcon(), nullptr);
    EXPECT_EQ(icon(2)->GetText().str(), L"XYZ");
    EXPECT_EQ(desktop.asked, 2);
}

}  // namespace chatdialogtest
