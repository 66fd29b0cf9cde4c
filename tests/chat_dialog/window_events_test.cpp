// The chat window's reactions to the main window's notifications, its modal questions, the transfer
// panel, head pictures and pending messages.
#include <fstream>

#include "WebserverMsg.pb.h"
#include "chat/CFileBoxList.h"
#include "chat/ChatDialogRules.h"
#include "contacts/CChatSearchPopup.h"
#include "contacts/CSearchDialog.h"
#include "core/config/CClientConfig.h"
#include "recordstore/RecordStore.h"
#include "tests/chat_dialog/ChatDialogFixture.h"
#include "foundation/ProgramMessages.h"

namespace chatdialogtest {
namespace {

using R = ChatDialogRules;

// Extends the shared chat dialog fixture with helpers for these tests: one opens a visitor's
// window, one answers the modal box a click raises, one fills the transfer panel and one measures
// the window. The tests then drive the window from outside through clicks, window messages,
// broadcasts and the session singletons, and check what its controls show.
class ChatWindowEventsTest : public ChatDialogTest {
protected:
    // Registers the visitor in the session data before opening, so the window can look up its name
    // and state. A failed registration is only recorded as a test failure and the open still goes
    // ahead, which is why callers check the result for null.
    ChatDialog* OpenVisitor() {
        auto* visitor = new CTempUserData(kVisitor);
        visitor->SetName(L"访客甲");
        visitor->SetState(0);
        EXPECT_TRUE(CSessionData::Instance().AddTempUser(visitor));
        return Open(kVisitor, R::kVisitorKind);
    }
    // Clicks the control and answers the modal box it opens with `answer`; the box's text.
    std::wstring ClickAndAnswer(ChatDialog* dialog, const wchar_t* name, UINT answer) {
        // Stays empty when no box opens or the box has no TipMsg control, so comparing the result
        // with the expected question also proves that a box appeared.
        std::wstring text;
        // Installed before the click because a modal box runs inside the click: code placed after
        // Click would run too late to answer it.
        DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
            if (DuiLib::CControlUI* tip = DuiLib::testing::FindControl(box->GetHWND(), L"TipMsg")) {
                text = tip->GetText().str();
            }
            DuiLib::testing::EndModal(box, answer);
        });
        EXPECT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), name));
        // Handles whatever the answer left in the queue, so a caller can check at once whether the
        // window still exists.
        DuiLib::testing::Pump();
        return text;
    }
    // Adds rows numbered from 100, so a count of 2 gives 100 and 101 with the files 报价单0.xlsx and
    // 报价单1.xlsx. The dialog is told once, after the last row, and that call makes it lay itself
    // out for the new list.
    static void AddTransfers(ChatDialog* dialog, int count) {
        CFileBoxList* list = dialog->Transfers();
        for (int i = 0; i < count; ++i) {
            list->AddItem(0, 100 + i, L"", L"报价单" + std::to_wstring(i) + L".xlsx", dialog->GetHWND(), 1000,
                          kLisi);
        }
        dialog->OnTransferListChanged();
    }
    // The outer width in screen pixels, frame included. The zeroed rectangle makes it 0 if the
    // handle is no longer a window.
    static int Width(ChatDialog* dialog) {
        RECT rc{};
        GetWindowRect(dialog->GetHWND(), &rc);
        return rc.right - rc.left;
    }
};

TEST_F(ChatWindowEventsTest, ClosingWithTransfersAsksFirst) {
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    const int width = Width(dialog);
    AddTransfers(dialog, 2);
    EXPECT_TRUE(Control(dialog, L"filelayout")->IsVisible());
    EXPECT_FALSE(Control(dialog, L"right_part")->IsVisible());
    // Swapping right_part for the transfer panel leaves the window 220 - 168 = 52 pixels wider
    // than before.
    EXPECT_EQ(Width(dialog), width + 220 - 168);

    // Kept apart from the dialog because the checks after closing must not reach through an object
    // whose window is gone.
    const HWND hwnd = dialog->GetHWND();
    EXPECT_EQ(ClickAndAnswer(dialog, L"closebtn", CMessageBoxEx::kResultCancel),
              R::kCloseWithTransfersQuestion);
    ASSERT_TRUE(IsWindow(hwnd));
    // Cancelling must leave both transfers in the list, not merely keep the window open.
    EXPECT_EQ(static_cast<DuiLib::CListUI*>(Control(dialog, L"fileoperlist"))->GetCount(), 2);

    ClickAndAnswer(dialog, L"closebtn", CMessageBoxEx::kResultOk);
    EXPECT_FALSE(IsWindow(hwnd));
    // The registry must forget the window as well, or a later lookup for this member would return
    // a closed one.
    EXPECT_EQ(CChatWindows::Find(kLisi, R::kMemberKind), nullptr);
}

TEST_F(ChatWindowEventsTest, BlockingAVisitorAsksThenClosesOnSuccess) {
    ChatDialog* dialog = OpenVisitor();
    ASSERT_NE(dialog, nullptr);
    const HWND hwnd = dialog->GetHWND();

    // A refusal is told in a box and keeps the window, as does an answer for another visitor.
    std::wstring text;
    // SendMessageW returns only after the window has handled the message, so the box opens and
    // closes inside that call. The handler has to be in place first, and the text is filled in by
    // the time the call returns.
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
        text = DuiLib::testing::FindControl(box->GetHWND(), L"TipMsg")->GetText().str();
        DuiLib::testing::EndModal(box, CMessageBoxEx::kResultOk);
    });
    SendMessageW(hwnd, ProgramMessage::kWebVisitorShielded, kVisitor, 0);
    EXPECT_EQ(text, R::kBlockFailedText);
    ASSERT_TRUE(IsWindow(hwnd));
    // Reports success, but for the next visitor number: the window has to compare the number
    // before it closes itself.
    SendMessageW(hwnd, ProgramMessage::kWebVisitorShielded, kVisitor + 1, 1);
    ASSERT_TRUE(IsWindow(hwnd));

    // Cancel asks nothing of the server; OK sends one request, and the server's success closes the window.
    server->ClearReceived();
    EXPECT_EQ(ClickAndAnswer(dialog, L"btn_shieldtemp", CMessageBoxEx::kResultCancel),
              R::kBlockVisitorQuestion);
    EXPECT_EQ(ClickAndAnswer(dialog, L"btn_shieldip", CMessageBoxEx::kResultOk), R::kBlockIpQuestion);
    // The request crosses a real connection, so the test waits for its arrival before counting
    // what the server received.
    auto packet = server->WaitForPacket(Msg::Shield_Temp_User_Msg_Request, kSelf, 5s);
    ASSERT_TRUE(packet.has_value());
    size_t requests = 0;
    for (const auto& p : server->Received()) {
        requests += p.type == Msg::Shield_Temp_User_Msg_Request ? 1 : 0;
    }
    // The log was cleared before both clicks, so a request sent by the cancelled box would make
    // this 2.
    EXPECT_EQ(requests, 1u);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
}

TEST_F(ChatWindowEventsTest, VisitorStateTipsAndPendingVisitorMessages) {
    // This message arrives before the visitor has a window, so it waits in the pending list until
    // one opens.
    WebserverMsgPack::TempMessageW2c early;
    early.set_msgid("v-1");
    early.set_recvcompid(1);
    early.set_recvmemid(kSelf);
    early.set_sendtempid(kVisitor);
    early.set_msgctn("请问有 STM32F103 现货吗");
    early.set_msgtype(1);
    CTwinklingMsgList::Instance().AddTempMessage(early);
    ChatDialog* dialog = OpenVisitor();
    ASSERT_NE(dialog, nullptr);
    // Moves the test clock past the delay instead of sleeping; the pump then runs the timer that
    // has fallen due.
    win32::clock::Advance(R::kPendingDelayMs);
    DuiLib::testing::Pump();
    EXPECT_NE(ViewText(dialog).find(L"STM32F103"), std::wstring::npos);
    // Showing the message must also take it off the pending list, or it would still count as
    // unread.
    EXPECT_TRUE(CTwinklingMsgList::Instance().IsEmpty());

    // The notification carries only the visitor's number, so the new state must be in the session
    // data before it is sent.
    CSessionData::Instance().FindTempUser(kVisitor)->SetState(kStateOffline);
    SendMessageW(dialog->GetHWND(), ProgramMessage::kWebVisitorChanged, kVisitor, 0);
    EXPECT_TRUE(Control(dialog, L"layoutTip")->IsVisible());
    EXPECT_EQ(Control(dialog, L"lbTipCtn")->GetText().str(), L"访客甲 离线了，他/她在下次登录时看到你的留言");
    // The visitor window never offers a shake: it would go to a member with the same number.
    EXPECT_FALSE(Control(dialog, L"shockbtn")->IsEnabled());
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"btnCloseTip"));
    EXPECT_FALSE(Control(dialog, L"layoutTip")->IsVisible());

    // With the window open the message is shown directly, with no delay to wait out. It still
    // carries the id v-1, so only its text tells it from the first.
    early.set_msgctn("还在吗");
    EXPECT_TRUE(CChatWindows::Instance().DeliverTempMessage(early));
    EXPECT_NE(ViewText(dialog).find(L"还在吗"), std::wstring::npos);
}

TEST_F(ChatWindowEventsTest, HeadPicturesStayInTheUsersPictureFolder) {
    const std::wstring folder = CClientConfig::Instance().picturesFolder;
    ASSERT_FALSE(folder.empty());
    std::string folderUtf8;
    WideToUtf8(folder.c_str(), folderUtf8);
    {
        // The inner scope closes the stream, so the file is complete on disk before the window
        // looks for it. Its content is no real picture, as only the chosen path is checked.
        std::ofstream png(folderUtf8 + "/evil.png");
        png << "x";
    }
    // An address that tries to climb out of the folder names a file inside it.
    std::string head = "http://img.example/h/..\\..\\..\\evil", company, address, tel, phone, email, site,
                sign;
    ASSERT_TRUE(InsertMemberInfo(kLisi, head, company, address, 0, tel, phone, email, site, sign, 0, 0));
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    // The picture starts as the default and is replaced later, so the test waits for it to change
    // before comparing the path.
    ASSERT_TRUE(PumpUntil(
        [&] { return std::wstring(Control(dialog, L"MemHisHead")->GetBkImage()) != L"head_women.png"; }));
    EXPECT_EQ(std::wstring(Control(dialog, L"MemHisHead")->GetBkImage()), folder + L"evil.png");
    // The card was stored with an empty telephone, which the window shows as the placeholder after
    // the prefix.
    EXPECT_EQ(std::wstring(Control(dialog, L"lbHerTel")->GetText()),
              std::wstring(R::kTelPrefix) + R::kEmptyCardLine);

    // A download that fails leaves the picture; one that succeeds shows the file it wrote.
    ChatDialog* wangwu = Open(kWangwu, R::kMemberKind);
    std::string other = "http://127.0.0.1:1/h/wangwu";
    ASSERT_TRUE(InsertMemberInfo(kWangwu, other, company, address, 0, tel, phone, email, site, sign, 0, 0));
    // The card was stored after this window opened, so the window has to be told to read it.
    SendMessageW(wangwu->GetHWND(), ProgramMessage::kMemberCard, kWangwu, 0);
    SendMessageW(wangwu->GetHWND(), ProgramMessage::kHttpDownloadDone, kWangwu, 0);
    EXPECT_EQ(std::wstring(Control(wangwu, L"MemHisHead")->GetBkImage()), L"head_man.png");
    // The test sends the download results itself: 0 is a failure and 1 a success. The file name
    // comes from the last part of the address, so h/wangwu gives wangwu.png.
    SendMessageW(wangwu->GetHWND(), ProgramMessage::kHttpDownloadDone, kWangwu, 1);
    EXPECT_EQ(std::wstring(Control(wangwu, L"MemHisHead")->GetBkImage()), folder + L"wangwu.png");
}

TEST_F(ChatWindowEventsTest, SkinChangesReachTheWindow) {
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    SkinChangedParam skin;
    skin.bkcolor = 0xFF336699;
    skin.bgimage = L"bg0.png";
    frame->Observer().Broadcast(skin);
    EXPECT_EQ(std::wstring(Control(dialog, L"bg")->GetBkImage()), L"file='bg0.png' corner='600,200,1,1'");
    EXPECT_EQ(Control(dialog, L"bg")->GetBkColor(), 0xFF336699u);
    // An empty name must clear the background rather than be wrapped in the file and corner
    // attributes.
    skin.bgimage = L"";
    frame->Observer().Broadcast(skin);
    EXPECT_EQ(std::wstring(Control(dialog, L"bg")->GetBkImage()), L"");
}

TEST_F(ChatWindowEventsTest, TheSearchBoxSwapsWithItsTip) {
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"sercontactbtn"));
    EXPECT_TRUE(Control(dialog, L"sercontact")->IsVisible());
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"search_tip"));
    EXPECT_TRUE(Control(dialog, L"search_edit")->IsVisible());
    EXPECT_TRUE(Control(dialog, L"searchclose")->IsVisible());
    EXPECT_FALSE(Control(dialog, L"searchokbtn")->IsVisible());
    // The process-wide popup opens under the box without taking the focus.
    IChatSearchPopup::Install(&CChatSearchPopup::Instance());
    ASSERT_TRUE(DuiLib::testing::TypeText(Control(dialog, L"search_edit"), L"li"));
    EXPECT_EQ(CClientConfig::Instance().lastSearchText, L"li");
    ASSERT_NE(CSearchDialog::Instance(), nullptr);
    const HWND popup = CSearchDialog::Instance()->GetHWND();
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(CSearchDialog::Instance()->Query(), L"li");
    // The control's position is relative to the window's client area while GetWindowRect answers
    // in screen coordinates, so the corner is converted before the two are compared.
    RECT box = Control(dialog, L"search_edit")->GetPos();
    POINT below{box.left, box.bottom};
    ClientToScreen(dialog->GetHWND(), &below);
    RECT at{};
    GetWindowRect(popup, &at);
    EXPECT_EQ(at.left, below.x);
    // The popup sits one pixel below the box, or one pixel above it when placed on the other side.
    // For a box 24 high whose bottom is at 700, its top is 701 or its bottom is 700 - 24 - 1 =
    // 675.
    EXPECT_TRUE(at.top == below.y + 1 || at.bottom == below.y - (box.bottom - box.top) - 1) << at.top;
    // The focus must stay out of the popup, or the next key would not reach the search box.
    EXPECT_NE(GetFocus(), popup);
    // Leaving the box brings the tip back and closes the popup.
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"view_richedit"));
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(popup));
    // The popup hook and the last search text belong to the whole process, so both are reset here
    // to keep them from later tests.
    IChatSearchPopup::Install(nullptr);
    EXPECT_FALSE(Control(dialog, L"search_edit")->IsVisible());
    EXPECT_TRUE(Control(dialog, L"search_tip")->IsVisible());
    EXPECT_TRUE(Control(dialog, L"searchokbtn")->IsVisible());
    CClientConfig::Instance().lastSearchText.clear();
}

}  // namespace
}  // namespace chatdialogtest

namespace chatdialogtest {
namespace {

TEST_F(ChatWindowEventsTest, TheHistoryPanelPagesAndSearchesTheStoredConversation) {
    ChatDialog* dialog = Open(kLisi, R::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    for (const wchar_t* text : {L"AD8302 报价", L"LM358 现货", L"AD8302 交期"}) {
        Send(dialog, text);
    }
    // The store writes on its own worker.
    ASSERT_TRUE(PumpUntil([] { return GetMemberMsgCount(kLisi) == 3; }));
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"recordbtn"));
    EXPECT_EQ(dialog->GetHistoryCount(), 3);
    EXPECT_EQ(dialog->GetHistoryPage(), 1);
    const std::wstring all = dialog->GetHistoryBox()->GetText().str();
    EXPECT_LT(all.find(L"AD8302 报价"), all.find(L"AD8302 交期"));  // oldest first

    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"opsearchrec"));
    EXPECT_TRUE(Control(dialog, L"chatsearch")->IsVisible());
    Control(dialog, L"searchctn")->SetText(L"AD8302");
    ASSERT_TRUE(DuiLib::testing::SelectItem(Control(dialog, L"combodate"), 3));
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"oksearch"));
    // Two of the three messages hold AD8302, so the count follows the search and not the whole
    // conversation.
    EXPECT_EQ(dialog->GetHistoryCount(), 2);
    EXPECT_EQ(dialog->GetHistoryBox()->GetText().str().find(L"LM358"), std::wstring::npos);

    // Closing the search bar shows the whole conversation again.
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"opsearchrec"));
    EXPECT_EQ(dialog->GetHistoryCount(), 3);
    EXPECT_NE(dialog->GetHistoryBox()->GetText().str().find(L"LM358"), std::wstring::npos);
}

}  // namespace
}  // namespace chatdialogtest
