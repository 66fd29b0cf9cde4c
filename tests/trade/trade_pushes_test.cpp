// The trade pushes handled over a real record store: what each stores, the notifications the lists
// get, the record button, the reminders and the sound; pushes meant for someone else leave no trace.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <tuple>
#include <vector>

#include "Msg.pb.h"
#include "PushMsg.pb.h"
#include "core/interfaces/ITradeDesk.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/CParserApp.h"
#include "core/wire/ReceiveHandlers.h"
#include "foundation/ProgramMessages.h"
#include "recordstore/RecordStore.h"
#include "tests/trade/TradeStore.h"
#include "win32/sound.h"

namespace {

// Feeds serialised push messages to the receive handlers over a real record store and checks what
// each one leaves behind. A test builds a protobuf message, passes it through Feed to one handler,
// then looks at the stored rows, the messages posted to the main window, the calls noted by the
// two recorders and the sounds played. The tip switches, the installed desk and the played sounds
// are shared by the whole process, so SetUp prepares them before each test and TearDown puts back
// the switches and the desk. Posted() empties the queue, so each check sees just what came since
// the previous one.
constexpr int kMe = 1004;
constexpr int kMyCompany = 1;

// SetXunbaoRecUnread is the one call that leaves a trace. The other overrides do nothing, so a
// test cannot tell whether a handler made those calls.
class RecordingWindow : public MainWindowCalls {
public:
    void EnterMainPanel() override {}
    void RebuildOrganizeList() override {}
    void RebuildContactList() override {}
    void RebuildCommunityList() override {}
    void RebuildDiscGroupList() override {}
    void StartOfflineRequestTimer() override {}
    void ShowWorkSign() override {}
    void ShowTip(const std::wstring&) override {}
    void OnLoadingFailed() override {}
    void OnGetAppInfoResponse(const LoginMsgPack::GetAppInfoResponse&) override {}
    void OnShakeReceived(int) override {}
    void AddRecentConversation(int, int) override {}
    bool ShowRequestAddContactDialog(const PendingContactRequest&) override { return true; }
    void SetXunbaoRecUnread(bool unread) override { marks.push_back(unread); }

    // One entry per call, in order, even when the value stays the same: {true, true} means two
    // calls, not one change.
    std::vector<bool> marks;
};

// The reminders as the handlers ask for them, by kind.
class RecordingDesk : public ITradeDesk {
public:
    // The three dialogs are not recorded, so a handler that opened one would leave tips unchanged.
    void ShowXunjiaDialog(const std::wstring&, const std::wstring&, const std::wstring&,
                          const std::wstring&) override {}
    void ShowBaojiaDialog(const PushPack::XunjiaInfo_s2c&) override {}
    void ShowBuyIcDialog() override {}
    // Returning windowOpen lets a test play both sides: with true the window has taken the answer
    // and the handler stores no row, with false the handler stores it.
    bool OnXunjiaSent(const PushPack::XunjiaInfo_c2s_resp&) override {
        tips.push_back("sent");
        return windowOpen;
    }
    void ShowXunjiaTip(const PushPack::XunjiaInfo_s2c&) override { tips.push_back("inquiry"); }
    void ShowThirdPartXunjiaTip(const PushPack::ThirdPartXunjiaInfo_s2c&) override { tips.push_back("web"); }
    void ShowBomFileTip(const PushPack::ThirdPartBomFile_s2c&) override { tips.push_back("bom"); }
    void ShowBaojiaTip(const PushPack::BaojiaInfo_s2c&) override { tips.push_back("quotation"); }
    void ShowBaojiaReplayTip(const PushPack::BaojiaReplayNet_s2c&) override { tips.push_back("reply"); }
    void ShowQqBuyTip(const PushPack::QqBuyInfoBase&) override { tips.push_back("purchase"); }
    void ShowNewApproveTip(const PushPack::NewApprove_s2c&) override { tips.push_back("approval"); }
    void ShowApproveStateTip(const PushPack::ApproveState_s2c&) override { tips.push_back("state"); }
    void ShowClickQQTip(const PushPack::ClickQQInfo_s2c&) override { tips.push_back("click"); }

    bool windowOpen = false;
    std::vector<std::string> tips;
};

using Post = std::tuple<UINT, WPARAM, LPARAM>;

class TradePushesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sounds are collected outside the fixture, so those of an earlier test would otherwise be
        // counted in this one.
        win32::testing::ClearPlayedSounds();
        // A fatal failure in SetUp makes gtest skip the test body, so no handler is fed without an
        // open store.
        ASSERT_TRUE(store.IsOpen());
        Msg::UserInfo me;
        me.set_memid(kMe);
        me.set_compid(kMyCompany);
        me.set_username("admin");
        session.SetMyUserInfo(me);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"TradePushesMain";
        // The class outlives the test that registered it. Registering the same name again fails,
        // but the result is not needed: the window is then created from the class that already
        // exists.
        RegisterClassW(&wc);
        // The window is never shown. It is there so that posted messages have a target, and they
        // wait in this thread's queue until Posted() takes them.
        main = CreateWindowExW(0, L"TradePushesMain", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
        ITradeDesk::Install(&desk);
        saved = CParserApp::Tips();
        // Starting from default switches keeps a switch set elsewhere in the process from deciding
        // a test; the five named below are then turned on.
        CParserApp::Tips() = TipSwitches();
        CParserApp::Tips().XunjiaTip = CParserApp::Tips().BaojiaTip = CParserApp::Tips().AudioTip = true;
        CParserApp::Tips().RaveltoTip = CParserApp::Tips().ClickTip = true;
    }
    void TearDown() override {
        CParserApp::Tips() = saved;
        // The desk is a member of this fixture and dies with it, so the process-wide pointer to it
        // has to be withdrawn first.
        ITradeDesk::Install(nullptr);
        DestroyWindow(main);
    }
    // Goes through bytes rather than handing over the message, so the handler's own parsing is
    // tested too. Partial serialisation does not insist on required fields, so a message that
    // lacks one still reaches the handler.
    template <typename M>
    void Feed(void (*handler)(ReceiveContext&, const std::string&), const M& message) {
        ReceiveContext context{sender, session, main, &window};
        handler(context, message.SerializePartialAsString());
    }
    // Removes what it returns: a second call straight after gives an empty list. The window filter
    // leaves messages for other windows in the queue, and the two zeros mean that no message
    // number is filtered out.
    std::vector<Post> Posted() {
        std::vector<Post> posts;
        MSG msg;
        while (PeekMessageW(&msg, main, 0, 0, PM_REMOVE))
            posts.emplace_back(msg.message, msg.wParam, msg.lParam);
        return posts;
    }
    int Received() { return GetRecvXunjiaCount(std::string(), 0, -1, 0); }
    size_t Sounds() { return win32::testing::PlayedSounds().size(); }

    // Declared first, so it is opened before the other members exist and closed after they are
    // gone.
    tradetest::TradeStore store{kMe};
    COperatorApp sender;
    CSessionData session;
    RecordingWindow window;
    RecordingDesk desk;
    HWND main = nullptr;
    TipSwitches saved;
};

PushPack::XunjiaInfo_s2c Inquiry(int id, int from) {
    PushPack::XunjiaInfo_s2c p;
    p.mutable_ic()->set_icmodel("LM358");
    p.set_id(id);
    p.set_contact("王");
    p.set_tertype(0);
    p.set_reqtime(1700000000);
    // With 0 the field stays unset, which protobuf keeps apart from a field set to 0.
    if (from != 0)
        p.set_reqmemid(from);
    return p;
}

TEST_F(TradePushesTest, AReceivedInquiryIsStoredAnnouncedMarkedTippedAndSounded) {
    Feed(&OnXunjiaInfoS2c, Inquiry(5001, 1001));
    EXPECT_EQ(Received(), 1);
    // The whole list is compared, so an extra message fails as well as a missing one. Taking the
    // messages here is also what lets the later empty check speak for the ignored pushes alone.
    EXPECT_EQ(Posted(), std::vector<Post>({{ProgramMessage::kInquiryStored, 1, 0}}));
    EXPECT_EQ(window.marks, std::vector<bool>({true}));
    EXPECT_EQ(desk.tips, std::vector<std::string>({"inquiry"}));
    // Asserted rather than expected, because the next line indexes the first sound.
    ASSERT_EQ(Sounds(), 1u);
    EXPECT_EQ(win32::testing::PlayedSounds()[0].sound, L"sound\\call.wav");

    // The user's own inquiry, another company's web inquiry and a click for another company: nothing.
    Feed(&OnXunjiaInfoS2c, Inquiry(5002, kMe));
    PushPack::ThirdPartXunjiaInfo_s2c web;
    web.mutable_ic()->set_icmodel("NE555");
    web.set_contact("c");
    // The web inquiry carries its company as text, the click as a number; both name company 2
    // while the user's is 1.
    web.set_compid("2");
    web.set_reqtime(1);
    Feed(&OnThirdPartXunjiaInfoS2c, web);
    PushPack::ClickQQInfo_s2c click;
    click.set_compid(2);
    Feed(&OnClickQQInfoS2c, click);
    PushPack::BaojiaReplayNet_s2c reply;
    reply.set_replyid(1);
    reply.set_priceid(1);
    // The member is the user, but the companies are 2 and 3. A matching member id alone must not
    // raise a reminder.
    reply.set_pricememid(kMe);
    reply.set_pricecompid(2);
    reply.set_buyid(1);
    reply.set_replycont("ok");
    reply.set_replycompid(3);
    reply.set_replaytime(1);
    reply.set_replaytype(0);
    Feed(&OnBaojiaReplayNetS2c, reply);
    // The totals are still those of the first inquiry, so the four ignored pushes added nothing.
    EXPECT_EQ(Received(), 1);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(desk.tips.size(), 1u);
    EXPECT_EQ(Sounds(), 1u);

    // With the switches off the row is still stored and announced, without tip or sound.
    CParserApp::Tips().XunjiaTip = CParserApp::Tips().AudioTip = false;
    // Just the company changes in a message that was ignored above, so the company is what decides
    // that it is stored now.
    web.set_compid("1");
    Feed(&OnThirdPartXunjiaInfoS2c, web);
    EXPECT_EQ(Received(), 2);
    EXPECT_EQ(Posted().size(), 1u);
    EXPECT_EQ(desk.tips.size(), 1u);
    EXPECT_EQ(Sounds(), 1u);
}

TEST_F(TradePushesTest, ASentInquiryIsStoredWithItsCountOnlyWhileTheWindowIsClosed) {
    PushPack::XunjiaInfo_c2s_resp answer;
    answer.set_result(true);
    answer.mutable_ic()->set_icmodel("LM358");
    answer.mutable_ic()->set_count("2000");
    answer.set_reqtime(1700000000);
    answer.set_id(5001);
    // The same answer is fed twice and only this flag differs, so the window's reply decides
    // whether a row is written.
    desk.windowOpen = true;
    Feed(&OnXunjiaInfoC2sResp, answer);
    EXPECT_EQ(GetSendXunjiaCount(std::string(), 0), 0);
    desk.windowOpen = false;
    Feed(&OnXunjiaInfoC2sResp, answer);
    answer.set_result(false);
    // A new id, so that a refused answer, if it were stored, would show up as a second row.
    answer.set_id(5002);
    Feed(&OnXunjiaInfoC2sResp, answer);
    std::list<st_SendXunjia*> rows;
    ASSERT_TRUE(GetSendXunjiaInfo(0, 10, rows, std::string(), 0));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->IcCount, "2000");
    EXPECT_EQ(rows.front()->XunjiaId, 5001);
    // The list holds plain pointers to rows that now belong to the caller.
    for (st_SendXunjia* row : rows)
        delete row;
}

TEST_F(TradePushesTest, OutsidePurchasesAreCountedAsStoredAndAnEmptyOfflineAnswerOnlyRefreshesTheButton) {
    PushPack::QqBuyInfo_s2c push;
    for (const char* model : {"AD620", "LM317", "NE555"}) {
        PushPack::QqBuyInfoBase* entry = push.add_arrqqbuyinfo();
        entry->set_icmodel(model);
        entry->set_reqtime(1700000000);
        entry->set_contact("买家");
    }
    Feed(&OnQqBuyInfoS2c, push);
    // One message covers the whole push and carries the number of entries, here 3, while the
    // reminders come one per entry.
    EXPECT_EQ(Posted(), std::vector<Post>({{ProgramMessage::kOutsidePurchases, 3, 0}}));
    EXPECT_EQ(GetQqXunjiaInfoCount(std::string(), 0, -1, 0), 3);
    EXPECT_EQ(desk.tips, std::vector<std::string>(3, "purchase"));

    PushPack::GetOfflineQqBuyInfoResp none;
    none.set_result(true);
    Feed(&OnGetOfflineQqBuyInfoResp, none);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(window.marks, std::vector<bool>({true, true}));  // three unread purchases wait
    // After this the same empty answer yields false, which shows that the button follows the
    // unread rows in the store and not the content of the answer.
    SetQqXunjiaIsReader(-1, 1, std::string(), 0, 0);
    Feed(&OnGetOfflineQqBuyInfoResp, none);
    EXPECT_EQ(window.marks.back(), false);

    // Two entries of the first push arrive again. They are added, not merged with their equals: 3
    // + 2 = 5 rows.
    PushPack::GetOfflineQqBuyInfoResp offline;
    offline.set_result(true);
    *offline.add_arrqqbuyinfo() = push.arrqqbuyinfo(0);
    *offline.add_arrqqbuyinfo() = push.arrqqbuyinfo(1);
    Feed(&OnGetOfflineQqBuyInfoResp, offline);
    EXPECT_EQ(Posted(), std::vector<Post>({{ProgramMessage::kOutsidePurchases, 2, 0}}));
    EXPECT_EQ(GetQqXunjiaInfoCount(std::string(), 0, -1, 0), 5);
}

TEST_F(TradePushesTest, AFloodOfPushesAndBadBodiesAreAllHandled) {
    for (int i = 0; i < 1000; ++i)
        Feed(&OnXunjiaInfoS2c, Inquiry(10000 + i, 1001));
    EXPECT_EQ(Received(), 1000);
    EXPECT_EQ(Posted().size(), 1000u);
    // A body that does not parse, and a model of 1,000 characters with a 30-digit count.
    ReceiveContext context{sender, session, main, &window};
    // Called directly, since Feed can send only what a message serialises to. Each byte has its
    // continuation bit set, so the first number never ends and parsing fails.
    OnXunjiaInfoS2c(context, std::string("\xff\xff\xff", 3));
    // The id lies outside 10000 to 10999, so the lookup cannot find a row of the flood. Its
    // success also shows that the handler still works after the bad body.
    PushPack::XunjiaInfo_s2c big = Inquiry(20000, 1001);
    big.mutable_ic()->set_icmodel(std::string(1000, 'A'));
    big.mutable_ic()->set_count(std::string(30, '9'));
    Feed(&OnXunjiaInfoS2c, big);
    st_RecvXunjia row;
    ASSERT_TRUE(GetRecvXunjiaByXunjiaId(&row, 20000));
    // Received texts are kept whole. The 64-character limit on models applies to what the user
    // sends, and the count stays text because 30 digits fit no 64-bit number.
    EXPECT_EQ(row.IcModel.size(), 1000u);
    EXPECT_EQ(row.IcCount, std::string(30, '9'));
}

}  // namespace
