/*
 * Opens chat windows as the signed-in salesman, works them by clicks, keys and window messages,
 * and checks the text and state of their controls against the packets the test server recorded.
 * The fixture has signed in and installed the chat windows before a test body starts, so a test
 * begins by opening a window for a peer and a kind. Where packets matter, the server's record is
 * cleared just before the action, so that later waits and counts concern that action. Timed
 * behaviour runs on the test clock: a test advances it and, where timers must fire, pumps messages
 * afterwards. The client configuration is shared by the whole process, so the two tests that
 * change it save the old value first and put it back at their end.
 */
#include "tests/chat_dialog/ChatDialogFixture.h"

#include "WebserverMsg.pb.h"
#include "chat/CChatMarkup.h"
#include "chat/ChatDialogRules.h"
#include "core/config/CClientConfig.h"
#include "recordstore/RecordStore.h"
#include "foundation/ProgramMessages.h"

namespace chatdialogtest {
namespace {

using R = ChatDialogRules;

// A plain substring search, because the view holds the whole conversation and a notice is only one
// piece of it. It does not tell how often the part occurs; the shake test compares find with rfind
// for that.
bool Contains(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

// The limit for a colleague is 4500 characters: 4501 are refused with a notice, 4500 are sent.
TEST_F(ChatDialogTest, MemberMessagesAtTheLengthLimitGoAndLongerOnesStay) {
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    // Files dropped from the desktop reach a colleague's window.
    EXPECT_NE(GetWindowLongW(dialog->GetHWND(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    server->ClearReceived();

    // The fixture's Send empties the input box before it pastes, so the 4500 characters sent
    // further down replace these 4501 instead of being added to them.
    Send(dialog, std::wstring(4501, L'a'));
    EXPECT_TRUE(Contains(ViewText(dialog), R::kTooLongNotice));
    // A refused message must stay in the box, so the user can shorten it instead of typing it
    // again.
    EXPECT_EQ(InputText(dialog).size(), 4501u);

    Send(dialog, std::wstring(4500, L'b'));
    EXPECT_EQ(NextChatContent(kLisi), std::string(4500, 'b'));
    EXPECT_TRUE(InputText(dialog).empty());
}

TEST_F(ChatDialogTest, VisitorMessagesHaveTheirOwnLimitAndChannel) {
    // The visitor is not one of the company's members, so the record has to be in the session data
    // before the window opens; the name on the card is checked against it below.
    auto* visitor = new CTempUserData(kVisitor);
    visitor->SetName(L"网站访客");
    visitor->SetState(0);
    ASSERT_TRUE(CSessionData::Instance().AddTempUser(visitor));
    ChatDialog* dialog = Open(kVisitor, R::kVisitorKind);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DuiLib::testing::FindControl(dialog->GetHWND(), L"memname")->GetText().str(), L"网站访客");
    // These are the picture, shake, screenshot and file buttons, which stay disabled for a
    // visitor.
    for (const wchar_t* disabled :
         {L"imagebtn", L"btn_sendpic", L"shockbtn", L"screenshotsbtn", L"btn_sendfile"}) {
        EXPECT_FALSE(Control(dialog, disabled)->IsEnabled()) << disabled;
    }
    // Files cannot be offered to a visitor, so none can be dropped on the window either.
    EXPECT_EQ(GetWindowLongW(dialog->GetHWND(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    // The loop at the end of this test looks through whatever was received since this call, so
    // earlier traffic has to be gone by now.
    server->ClearReceived();

    // 1001 characters are too many for a visitor, although a colleague may be sent 4500.
    Send(dialog, std::wstring(1001, L'a'));
    EXPECT_TRUE(Contains(ViewText(dialog), R::kTooLongNotice));

    // A pasted picture: the message stays on the visitor channel, with the picture-not-available face
    // in place of a local path the visitor could never open.
    const std::string picture = PicturePath("pasted.png");
    // 900 characters leave room for the picture's token under the visitor limit, so a refusal for
    // length cannot hide what happens to the picture.
    Send(dialog, std::wstring(900, L'c') + CChatMarkup::PictureToken(Wide(picture)));
    auto packet = server->WaitForPacket(Msg::Temp_Message_c2w, kSelf, 5s);
    ASSERT_TRUE(packet.has_value());
    WebserverMsgPack::TempMessageC2w sent;
    ASSERT_TRUE(sent.ParseFromString(packet->body));
    EXPECT_EQ(sent.recvtempid(), kVisitor);
    EXPECT_EQ(sent.msgctn(), std::string(900, 'c') + "/f[\"1000\"]");
    EXPECT_EQ(sent.msgctn().find(picture), std::string::npos);
    EXPECT_FALSE(sent.msgid().empty());
    // A copy sent on the members' channel as well would pass the checks above, so the record is
    // searched for one once the visitor packet has arrived.
    for (const testserver::RecordedPacket& p : server->Received()) {
        EXPECT_NE(p.type, static_cast<uint32_t>(Msg::Chat_Message_c2s));
    }
}

// A face goes into the box as a picture token with the path of its file. It therefore counts
// towards the picture limit, where six are refused and five pass, but it leaves as a short token
// with its number: face/3.png becomes /f["3"].
TEST_F(ChatDialogTest, FacesCountAsPicturesAndTravelAsFaceTokens) {
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    server->ClearReceived();
    std::wstring six;
    for (int i = 1; i <= 6; ++i) {
        six += CChatMarkup::PictureToken(FacePath(i));
    }
    Send(dialog, six);
    EXPECT_TRUE(Contains(ViewText(dialog), R::kTooManyPicturesNotice));
    EXPECT_FALSE(InputText(dialog).empty());

    std::wstring five = L"hi";
    for (int i = 1; i <= 5; ++i) {
        five += CChatMarkup::PictureToken(FacePath(i));
    }
    // The six refused faces are still in the box at this point; Send clears them, so only these
    // five are counted.
    Send(dialog, five);
    // Sent at once, as faces: no upload stands between.
    EXPECT_EQ(NextChatContent(kLisi), "hi/f[\"1\"]/f[\"2\"]/f[\"3\"]/f[\"4\"]/f[\"5\"]");
}

TEST_F(ChatDialogTest, ShakesAreLimitedToOnePerFiveSeconds) {
    // This client holds the connection on which 李四 is signed in and closes it when destroyed, so
    // it has to live as long as the test needs her on line.
    PeerClient lisi(server->LoginPort(), "lisi", "demo123");
    ASSERT_TRUE(lisi.SignedIn());
    // The constructor returns once 李四 has her own login answer, but the salesman's client hears of
    // her state separately. Clicking before that would get the offline refusal instead of a shake.
    ASSERT_TRUE(
        PumpUntil([] { return CSessionData::Instance().FindMember(kLisi)->DeskState != kStateOffline; }));
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    server->ClearReceived();

    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"shockbtn"));
    EXPECT_TRUE(server->WaitForPacket(Msg::Shake_Msg_Notify_c2s, kSelf, 5s).has_value());
    EXPECT_TRUE(Contains(ViewText(dialog), R::kShakeSentNotice));
    // Without this, the first shake would satisfy the second wait below and be counted with the
    // later ones.
    server->ClearReceived();

    // The limit is tried on both sides of its edge: a click 4999 ms after the shake is refused,
    // and one a millisecond later, at 5000 ms, goes through. The refused click must therefore not
    // restart the interval.
    win32::clock::Advance(4999);
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"shockbtn"));
    EXPECT_TRUE(Contains(ViewText(dialog), R::kShakeTooOftenNotice));
    win32::clock::Advance(1);
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"shockbtn"));
    EXPECT_TRUE(server->WaitForPacket(Msg::Shake_Msg_Notify_c2s, kSelf, 5s).has_value());
    // Exactly one shake since the record was cleared proves that the click at 4999 ms sent
    // nothing, not merely that it showed a notice.
    size_t shakes = 0;
    for (const auto& p : server->Received()) {
        shakes += p.type == Msg::Shake_Msg_Notify_c2s ? 1 : 0;
    }
    EXPECT_EQ(shakes, 1u);
}

TEST_F(ChatDialogTest, AShakeToAnOfflinePeerIsRefusedAndNotCounted) {
    ChatDialog* dialog = Open(kWangwu, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"shockbtn"));
    EXPECT_TRUE(Contains(ViewText(dialog), R::kShakePeerOfflineNotice));
    EXPECT_FALSE(Contains(ViewText(dialog), R::kShakeTooOftenNotice));
    // The clock has not moved since the first click, so if the refused shake had started the
    // five-second interval, this one would be reported as too often.
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"shockbtn"));
    EXPECT_FALSE(Contains(ViewText(dialog), R::kShakeTooOftenNotice));
}

TEST_F(ChatDialogTest, CardTitleAndTipsFollowThePeer) {
    COrgMemData* wangwu = CSessionData::Instance().FindMember(kWangwu);
    // The states are set before the window opens, so its first display already has to show them:
    // off line on the desktop, on line on the mobile.
    wangwu->DeskState = kStateOffline;
    wangwu->MobileState = 0;
    ChatDialog* dialog = Open(kWangwu, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Control(dialog, L"memname")->GetText().str(), L"王五-采购部");
    EXPECT_TRUE(Control(dialog, L"layoutTip")->IsVisible());
    EXPECT_EQ(Control(dialog, L"lbTipCtn")->GetText().str(), L"王五 手机端在线");
    EXPECT_FALSE(Control(dialog, L"shockbtn")->IsEnabled());
    EXPECT_EQ(std::wstring(Control(dialog, L"MemHisHead")->GetBkImage()), L"head_man.png");
    EXPECT_FALSE(Control(dialog, L"btn_shieldtemp")->IsEnabled());

    // Back on the desktop: the tip goes and the shake comes back.
    wangwu->DeskState = 0;
    ::SendMessageW(dialog->GetHWND(), ProgramMessage::kMemberChanged, kWangwu, 0);
    // The member's record was changed in place and the window is told by kMemberChanged with the
    // member's number. SendMessage returns after the window has handled it, so the controls can be
    // read without pumping.
    EXPECT_FALSE(Control(dialog, L"layoutTip")->IsVisible());
    EXPECT_TRUE(Control(dialog, L"shockbtn")->IsEnabled());
    // Off line everywhere.
    wangwu->DeskState = kStateOffline;
    // With the mobile on line the tip would still say so; both states must be off line for the
    // text about leaving a message.
    wangwu->MobileState = kStateOffline;
    ::SendMessageW(dialog->GetHWND(), ProgramMessage::kMemberChanged, kWangwu, 0);
    EXPECT_EQ(Control(dialog, L"lbTipCtn")->GetText().str(), L"王五 离线了，他/她在下次登录时看到你的留言");

    // The picture depends on the member: 王五 gets the man's head above, 李四 the woman's.
    ChatDialog* lisi = Open(kLisi, R::kMemberKind);
    EXPECT_EQ(std::wstring(Control(lisi, L"MemHisHead")->GetBkImage()), L"head_women.png");
}

TEST_F(ChatDialogTest, FontBarShowsTheChatFontAndMarksChanges) {
    ChatMsgPack::TxtFontAttr& font = CClientConfig::Instance().chatFont;
    // A copy, while font is a reference into the shared configuration: the calls below write
    // straight to the setting the window uses.
    const ChatMsgPack::TxtFontAttr saved = font;
    font.set_fontsz(Msg::FS_10);
    font.set_fontwei(static_cast<Msg::FontWeight>(1));
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"fontbtn"));
    auto* size = static_cast<DuiLib::CComboUI*>(Control(dialog, L"font_size"));
    // The list is checked by position: FS_10 is entry 1 here, and entry 16, chosen below, is
    // FS_32.
    EXPECT_EQ(size->GetCurSel(), 1);
    EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(Control(dialog, L"boldbtn"))->IsSelected());
    EXPECT_FALSE(static_cast<DuiLib::COptionUI*>(Control(dialog, L"italicbtn"))->IsSelected());
    // Showing the stored size and bold setting is not a change; the bits stay clear until the user
    // alters something.
    EXPECT_EQ(dialog->FontChangedBits(), 0);

    ASSERT_TRUE(DuiLib::testing::SelectItem(size, 16));
    EXPECT_EQ(font.fontsz(), Msg::FS_32);
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"italicbtn"));
    EXPECT_EQ(font.fontitalic(), 1);
    // The bits add up over several changes. Bold is missing because it was already on and nobody
    // touched it.
    EXPECT_EQ(dialog->FontChangedBits(), R::kFontSizeBit | R::kItalicBit);
    font = saved;
}

TEST_F(ChatDialogTest, TheHistoryPanelWidensTheWindowByItsWidthAndBack) {
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    RECT before{};
    GetWindowRect(dialog->GetHWND(), &before);
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"recordbtn"));
    RECT shown{};
    GetWindowRect(dialog->GetHWND(), &shown);
    EXPECT_TRUE(Control(dialog, L"chatrecord")->IsVisible());
    EXPECT_FALSE(Control(dialog, L"right_part")->IsVisible());
    // The history panel takes 400 pixels and the right part it replaces gives back 168, so the
    // window grows by 232 while its left edge stays put.
    EXPECT_EQ(shown.right - shown.left, before.right - before.left + 400 - 168);
    EXPECT_EQ(shown.left, before.left);

    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"closerecordbtn"));
    RECT hidden{};
    GetWindowRect(dialog->GetHWND(), &hidden);
    EXPECT_EQ(hidden.right - hidden.left, before.right - before.left);
    EXPECT_TRUE(Control(dialog, L"right_part")->IsVisible());
    // The panel was closed with its own button, so the record button has to be released too, or it
    // would still look pressed with no history shown.
    EXPECT_FALSE(static_cast<DuiLib::COptionUI*>(Control(dialog, L"recordbtn"))->IsSelected());

    // A window as wide as the screen stays as wide as the screen.
    MoveWindow(dialog->GetHWND(), 0, 0, kScreenWidth, 600, TRUE);
    // Adding the usual 232 pixels here would push the window past the screen, so the width is held
    // at the screen's.
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"recordbtn"));
    GetWindowRect(dialog->GetHWND(), &shown);
    EXPECT_EQ(shown.right - shown.left, kScreenWidth);
}

TEST_F(ChatDialogTest, TheCaptionShowsTheButtonThatUndoesAMaximiseOrRestore) {
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"maxbtn"));
    EXPECT_TRUE(IsZoomed(dialog->GetHWND()));
    EXPECT_FALSE(Control(dialog, L"maxbtn")->IsVisible());
    EXPECT_TRUE(Control(dialog, L"restorebtn")->IsVisible());
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"restorebtn"));
    EXPECT_FALSE(IsZoomed(dialog->GetHWND()));
    EXPECT_TRUE(Control(dialog, L"maxbtn")->IsVisible());
    EXPECT_FALSE(Control(dialog, L"restorebtn")->IsVisible());
}

TEST_F(ChatDialogTest, OpeningAgainActivatesTheOpenWindowAndNewOnesCascade) {
    // The handle is taken directly, without the fixture's Open, because the test compares window
    // handles.
    const HWND first = CChatWindows::Instance().OpenChatWindow(kLisi, R::kMemberKind);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CChatWindows::Instance().OpenChatWindow(kLisi, R::kMemberKind), first);
    EXPECT_EQ(GetForegroundWindow(), first);
    EXPECT_EQ(frame->OpenChatDialog(kSelf), nullptr);  // no conversation with oneself

    const HWND second = CChatWindows::Instance().OpenChatWindow(kWangwu, R::kMemberKind);
    ASSERT_NE(second, nullptr);
    DuiLib::testing::Pump();
    EXPECT_NE(second, first);
    RECT a{}, b{};
    GetWindowRect(first, &a);
    GetWindowRect(second, &b);
    // Each new window is placed 30 pixels right of and below the one before. The fixture forgets
    // stored positions before each test, so windows of earlier tests do not shift this.
    EXPECT_EQ(b.left, a.left + 30);
    EXPECT_EQ(b.top, a.top + 30);
    wchar_t name[64] = {};
    GetWindowTextW(second, name, 64);
    EXPECT_EQ(std::wstring(name), L"王五-采购部");
    EXPECT_NE(GetWindowLongW(second, GWL_STYLE) & WS_POPUP, 0);

    // Closed windows leave the registry.
    SendMessageW(first, WM_CLOSE, 0, 0);
    DuiLib::testing::Pump();
    EXPECT_EQ(CChatWindows::Find(kLisi, R::kMemberKind), nullptr);
}

TEST_F(ChatDialogTest, MessagesReachTheOtherMemberAndComeBackThroughTheServer) {
    PeerClient lisi(server->LoginPort(), "lisi", "demo123");
    ASSERT_TRUE(lisi.SignedIn());

    // A message from 李四 while no window is open waits until the conversation is opened.
    ChatMsgPack::ChatMessageInfo hello;
    hello.set_msgtype(Msg::Chat_Personal);
    hello.set_sendid(kLisi);
    hello.set_recvid(kSelf);
    hello.set_msgctn("你好，报价收到了吗");
    hello.set_msgiscomp(0);
    hello.set_mode(Msg::login_pc);
    lisi.Send(Msg::Chat_Message_c2s, hello);
    // The message must have arrived before the window opens; otherwise it could go straight to the
    // open window and the waiting list would not be tested.
    ASSERT_TRUE(PumpUntil([] { return !CTwinklingMsgList::Instance().IsEmpty(); }));
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    // Waiting messages are shown a short delay after the window opens, and that delay runs on the
    // test clock, so it has to be advanced after Open.
    win32::clock::Advance(R::kPendingDelayMs);
    DuiLib::testing::Pump();
    EXPECT_TRUE(Contains(ViewText(dialog), L"你好，报价收到了吗"));
    EXPECT_TRUE(CTwinklingMsgList::Instance().IsEmpty());

    // A message sent from the window reaches 李四.
    Send(dialog, L"收到，稍后回复");
    // Read from 李四's own connection, so this shows that the server passed the message on, not only
    // that the window sent it.
    auto relayed = lisi.Next(Msg::Chat_Message_s2c);
    ASSERT_TRUE(relayed.has_value());
    ChatMsgPack::ChatMessageInfo got;
    ASSERT_TRUE(got.ParseFromString(*relayed));
    EXPECT_EQ(got.sendid(), kSelf);
    EXPECT_EQ(got.msgctn(), "收到，稍后回复");
    EXPECT_TRUE(Contains(ViewText(dialog), L"收到，稍后回复"));

    // Delivered to the open window from now on.
    hello.set_msgctn("好的");
    EXPECT_TRUE(CChatWindows::Instance().DeliverChatMessage(hello));
    EXPECT_TRUE(Contains(ViewText(dialog), L"好的"));
    // The window is found by the sender. 王五 has none open, so delivery reports false and the
    // caller can tell that nothing was shown.
    hello.set_sendid(kWangwu);
    EXPECT_FALSE(CChatWindows::Instance().DeliverChatMessage(hello));
}

TEST_F(ChatDialogTest, AReceivedShakeMovesTheWindowOnTimersAndReturnsIt) {
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    RECT start{};
    GetWindowRect(dialog->GetHWND(), &start);
    // A burst of shakes (a flood from the server) restarts the delay each time and plays once.
    for (int i = 0; i < 50; ++i) {
        PostMessageW(dialog->GetHWND(), ProgramMessage::kStartShaking, 0, 0);
        DuiLib::testing::Pump();
        // Each round lets only a quarter of the delay pass before the next shake arrives. Over
        // fifty rounds more than twelve delays go by, yet nothing may play, because each shake
        // starts the wait anew.
        win32::clock::Advance(R::kShakeDelayMs / 4);
        DuiLib::testing::Pump();
    }
    EXPECT_FALSE(Contains(ViewText(dialog), L"李四给你发送了一个窗口抖动"));
    win32::clock::Advance(R::kShakeDelayMs);
    DuiLib::testing::Pump();
    const std::wstring view = ViewText(dialog);
    const std::wstring notice = L"李四给你发送了一个窗口抖动";
    ASSERT_TRUE(Contains(view, notice));
    // The first and last place of the notice are the same, so fifty shakes left a single line.
    EXPECT_EQ(view.find(notice), view.rfind(notice));
    RECT moving{};
    GetWindowRect(dialog->GetHWND(), &moving);
    // The first step moves the window 3 pixels left and 3 down from where it stood.
    EXPECT_EQ(moving.left, start.left - 3);
    EXPECT_EQ(moving.top, start.top + 3);
    // One step at a time with a pump after each, so a timer tick is handled before the next falls
    // due. Forty steps have to be enough for the shake to end and the window to be back in place.
    for (int step = 0; step < 40; ++step) {
        win32::clock::Advance(R::kShakeStepMs);
        DuiLib::testing::Pump();
    }
    RECT end{};
    GetWindowRect(dialog->GetHWND(), &end);
    EXPECT_EQ(end.left, start.left);
    EXPECT_EQ(end.top, start.top);
    EXPECT_EQ(end.right - end.left, start.right - start.left);
}

}  // namespace
}  // namespace chatdialogtest

namespace chatdialogtest {
namespace {

// The window as people see it: with a member's card, with a web visitor, with the history shown. The
// pictures go to $KORVANE_CHAT_PNG_DIR when it is set, for a person to look at.
TEST_F(ChatDialogTest, PaintsLikeAChatWindow) {
    // The details are stored before the window opens, so the card can pick them up. The head,
    // address and site stay empty.
    std::string head, company = "华芯电子有限公司", address, tel = "0755-8888 6666", phone = "138 0013 8000",
                      email = "lisi@huaxin.example", site, signature = "专注现货，当天发货";
    ASSERT_TRUE(InsertMemberInfo(kLisi, head, company, address, 0, tel, phone, email, site, signature, 0, 0));
    ChatDialog* dialog = Open(kLisi, ChatDialogRules::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    // The card is filled while messages are pumped, so the telephone number is waited for instead
    // of being read right after Open.
    ASSERT_TRUE(PumpUntil(
        [&] { return Control(dialog, L"lbHerTel")->GetText().str().find(L"0755") != std::wstring::npos; }));
    EXPECT_EQ(Control(dialog, L"lbHerTel")->GetToolTip().str(), L"0755-8888 6666");
    EXPECT_EQ(Control(dialog, L"layoutDesc")->GetFixedHeight(), ChatDialogRules::kDescriptionHeightPx);
    ChatMsgPack::ChatMessageInfo hello;
    hello.set_msgtype(Msg::Chat_Personal);
    hello.set_sendid(kLisi);
    hello.set_recvid(kSelf);
    hello.set_msgctn("张经理，AD8302 现货还有 2000 片，今天能发货吗？");
    hello.set_msgiscomp(0);
    hello.set_mode(Msg::login_pc);
    hello.set_msgtime(win32::clock::Now());
    // Handed straight to the window, past the server, with a time from the test clock.
    dialog->OnChatMessage(hello);
    Send(dialog, L"可以，下午三点前安排顺丰。");
    DuiLib::testing::Pump();

    auto visitorRecord = new CTempUserData(kVisitor);
    visitorRecord->SetName(L"来自官网的访客");
    ASSERT_TRUE(CSessionData::Instance().AddTempUser(visitorRecord));
    ChatDialog* visitor = Open(kVisitor, ChatDialogRules::kVisitorKind);
    ASSERT_NE(visitor, nullptr);
    EXPECT_TRUE(Control(visitor, L"layoutTip")->IsVisible());

    const char* folder = std::getenv("KORVANE_CHAT_PNG_DIR");
    // Without the variable the pictures go to the test's own directory, so saving them is
    // exercised either way.
    const std::string out = folder != nullptr ? folder : dir.Path();
    auto save = [&](ChatDialog* window, const char* name) {
        EXPECT_TRUE(DuiLib::testing::SaveWindowPng(window->GetHWND(), Wide(out + "/" + name)));
    };
    save(dialog, "chat-member.png");
    save(visitor, "chat-visitor.png");
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"recordbtn"));
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"fontbtn"));
    save(dialog, "chat-history.png");
    // The title band is the title blue, the message view white.
    const uint32_t band = DuiLib::testing::PixelAt(dialog->GetHWND(), 200, 20);
    // The low byte is blue and the third byte red, so this asks only for more blue than red, not
    // for an exact shade. The next check masks out the top byte, which is alpha, and compares the
    // colour alone.
    EXPECT_GT(band & 0xFF, (band >> 16) & 0xFF);
    EXPECT_EQ(DuiLib::testing::PixelAt(dialog->GetHWND(), 200, 200) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace chatdialogtest

namespace chatdialogtest {
namespace {

TEST_F(ChatDialogTest, TheSendKeyFollowsTheSetting) {
    CClientConfig& config = CClientConfig::Instance();
    const int saved = config.enterSends;
    config.enterSends = 1;
    ChatDialog* dialog = Open(kLisi, ChatDialogRules::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    server->ClearReceived();
    // Typed and sent by key presses, because the fixture's Send clicks the button and would pass
    // whatever the key setting is.
    ASSERT_TRUE(DuiLib::testing::TypeText(dialog->GetInputBox(), L"Enter 发送"));
    ASSERT_TRUE(DuiLib::testing::PressKey(dialog->GetHWND(), VK_RETURN));
    EXPECT_EQ(NextChatContent(kLisi), "Enter 发送");

    // Changed in the settings: Enter now breaks the line and Ctrl+Enter sends.
    config.enterSends = 0;
    // The open window is told about the new setting. SendMessage waits until it has been handled,
    // so the next key press already follows it.
    SendMessageW(dialog->GetHWND(), ProgramMessage::kSendKeyChanged, 0, 0);
    ASSERT_TRUE(DuiLib::testing::TypeText(dialog->GetInputBox(), L"两行"));
    ASSERT_TRUE(DuiLib::testing::PressKey(dialog->GetHWND(), VK_RETURN));
    EXPECT_FALSE(InputText(dialog).empty());
    ASSERT_TRUE(DuiLib::testing::PressKey(dialog->GetHWND(), VK_RETURN, {VK_CONTROL}));
    // The single \r is the line break from the plain Enter; Ctrl+Enter sends without adding one of
    // its own.
    EXPECT_EQ(NextChatContent(kLisi), "两行\r");
    config.enterSends = saved;
}

}  // namespace
}  // namespace chatdialogtest
