// The chat base in a window of its own: messages shown and stored, received pictures kept as local
// files, history pages and search highlight, file links and addresses, the send key, unbound boxes.
#include <duilib/UITesting.h>

#include "ChatCommonFixture.h"
#include "WebserverMsg.pb.h"
#include "chat/CChatMarkup.h"
#include "chat/RichEditOperations.h"
#include "foundation/TextConvert.h"

namespace {

using fixtures::ChatCommonTest;
using fixtures::FixedNow;
namespace drv = DuiLib::testing;
namespace fs = std::filesystem;
using fixtures::WriteBytes;

// Builds a message as it would arrive from the server, with the body as UTF-8 markup. Type 1 is a
// message between two people, 2 a discussion group and 3 a community; for the last two the
// receiver is the group's id. No font is set, so such a message falls back to the plain font.
ChatMsgPack::ChatMessageInfo Received(int type, int sender, int receiver, const std::wstring& markup,
                                      int64_t time) {
    ChatMsgPack::ChatMessageInfo msg;
    msg.set_msgtype(static_cast<Msg::ChatMsgType>(type));
    msg.set_sendid(sender);
    msg.set_recvid(receiver);
    msg.set_msgctn(CChatMarkup::ToUtf8(markup));
    msg.set_msgiscomp(0);
    msg.set_msgtime(time);
    msg.set_mode(Msg::login_pc);
    return msg;
}

// The colour of the character at a position of a box.
COLORREF ColourAt(DuiLib::CRichEditUI* box, long at) {
    // The format is read from a selection of exactly one character, so a run of mixed colours
    // cannot blur the answer. This moves the selection of the box. The structure size must be set
    // before the message is sent.
    box->SetSel(at, at + 1);
    CHARFORMATW cf{};
    cf.cbSize = kCharFormatSize;
    box->TxSendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf), nullptr);
    return cf.crTextColor;
}

// Sends one message of each kind, every one to a peer id of its own, so that a row landing in the
// wrong table shows up under an id that should have none there.
TEST_F(ChatCommonTest, SentMessageStoresExactlyOneRowOfItsKind) {
    struct Case {
        int kind;
        int peer;
    } cases[] = {{CChatCommon::kKindMember, 11},
                 {CChatCommon::kKindCommunity, 12},
                 {CChatCommon::kKindDiscGroup, 13},
                 {CChatCommon::kKindWebVisitor, 14}};
    for (const Case& c : cases) {
        window_.ShowSentMessage(L"你好 /c[\"" + picture_.wstring() + L"\"]", c.peer, c.kind, "visitor-msg-1");
    }
    Flush();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each peer is looked up in all four tables, sixteen counts in all: 1 in the table of its
        // own kind and 0 in the other three.
        EXPECT_EQ(GetMemberMsgCount(c.peer), c.kind == CChatCommon::kKindMember ? 1 : 0);
        EXPECT_EQ(GetCommunityMsgCount(c.peer), c.kind == CChatCommon::kKindCommunity ? 1 : 0);
        EXPECT_EQ(GetGroupMsgCount(c.peer), c.kind == CChatCommon::kKindDiscGroup ? 1 : 0);
        EXPECT_EQ(GetTempUserMsgCount(c.peer), c.kind == CChatCommon::kKindWebVisitor ? 1 : 0);
    }
    // The own header has no date; the picture is in the view.
    const std::wstring firstHeader = L"王五 12:00:00\r";
    // The box ends a paragraph with a lone \r, not with the \r\n that a header is built with, so
    // the expected text has just the \r.
    EXPECT_EQ(ViewText().substr(0, firstHeader.size()), firstHeader);
    // An embedded picture takes up one placeholder character in the text of the box.
    EXPECT_NE(ViewText().find(std::wstring(L"你好 ") + kObjectChar), std::wstring::npos);
    std::vector<st_MsgContent> rows = MemberRows(11);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].SendId, fixtures::kOwnId);
    EXPECT_EQ(Utf8ToWideString(rows[0].SendName), L"王五");
    EXPECT_EQ(rows[0].MsgTime, static_cast<int>(FixedNow()));
    EXPECT_EQ(rows[0].FontSz, 10);
}

TEST_F(ChatCommonTest, ReceivedHeadersNameTheSenderAndTheDay) {
    const int64_t now = FixedNow();
    // A minute before the fixed noon is still today and shows as 11:59:00 without a date. The next
    // message is a full day older and gets its date, and the third comes from an id with no known
    // name.
    window_.ShowChatMessage(Received(1, fixtures::kColleagueId, fixtures::kOwnId, L"today", now - 60));
    window_.ShowChatMessage(Received(1, fixtures::kOutsiderId, fixtures::kOwnId, L"yesterday", now - 86400));
    window_.ShowChatMessage(Received(1, fixtures::kUnknownId, fixtures::kOwnId, L"who", now));
    // An empty body shows and stores nothing.
    window_.ShowChatMessage(Received(1, fixtures::kColleagueId, fixtures::kOwnId, L"", now));
    const std::wstring view = ViewText();
    EXPECT_NE(view.find(L"张三 11:59:00\rtoday\r"), std::wstring::npos)
        << std::string(view.begin(), view.end());
    // The expected text is formatted from the same moment instead of being written out, since the
    // date depends on the fixed clock.
    EXPECT_NE(view.find(std::wstring(L"李四 ") + FormatLocalTime(now - 86400, L"%Y-%m-%d %H:%M:%S") +
                        L"\ryesterday"),
              std::wstring::npos);
    EXPECT_NE(view.find(L"777 12:00:00\rwho"), std::wstring::npos);
    // One row, not two: the message with the empty body came from the same colleague and left
    // nothing in the store.
    ASSERT_EQ(MemberRows(fixtures::kColleagueId).size(), 1u);
    std::vector<st_MsgContent> unknown = MemberRows(fixtures::kUnknownId);
    ASSERT_EQ(unknown.size(), 1u);
    // The number that stands in for the missing name is also what gets stored as the name, not
    // just what the header shows.
    EXPECT_EQ(unknown[0].SendName, "777");
    // Without a font of its own the message shows and is stored in the plain font.
    EXPECT_EQ(unknown[0].FontSz, CClientConfig::Instance().plainFont.fontsz());

    // Community and discussion-group messages go to the group's table under the group's id.
    window_.ShowChatMessage(Received(3, fixtures::kColleagueId, 55, L"in the community", now));
    window_.ShowChatMessage(Received(2, fixtures::kColleagueId, 66, L"in the group", now));
    Flush();
    EXPECT_EQ(GetCommunityMsgCount(55), 1);
    EXPECT_EQ(GetGroupMsgCount(66), 1);
    // The colleague sent both group messages too, yet the count of the direct conversation stays
    // at 1, because those rows are filed by group and not by sender.
    EXPECT_EQ(GetMemberMsgCount(fixtures::kColleagueId), 1);
}

TEST_F(ChatCommonTest, ReceivedPictureIsStoredWithItsLocalFile) {
    // The .. segments have no effect on where the file is kept: the local name is built from the
    // last segment, abc, with .png added, directly inside the pictures folder.
    const std::wstring address = L"http://127.0.0.1:9/files/../../etc/abc";
    const std::wstring markup =
        L"look " + address + L" /c[\"" + address + L"\"] and /c[\"" + address + L"\"]";
    window_.ShowChatMessage(Received(1, fixtures::kColleagueId, fixtures::kOwnId, markup, FixedNow()));
    std::wstring view = ViewText();
    // Shown while it downloads: two objects.
    EXPECT_EQ(std::count(view.begin(), view.end(), kObjectChar), 2);
    std::vector<st_MsgContent> rows = MemberRows(fixtures::kColleagueId);
    ASSERT_EQ(rows.size(), 1u);
    const std::wstring local = pictures_.wstring() + L"/abc.png";
    // The row already names the local file although the download has not succeeded, and the
    // address in the plain text stays as it was sent.
    EXPECT_EQ(Utf8ToWideString(rows[0].MsgCtn),
              L"look " + address + L" /c[\"" + local + L"\"] and /c[\"" + local + L"\"]");
    // Nothing listens at the address: the downloads fail, and the test waits for them to end.
    std::vector<IImageOle*> objects = ImageObjects(window_.GetViewBox());
    // The list holds references of its own, so the image objects outlive the clearing of the box
    // on the next line. They are released at the end, after the downloads have been waited for.
    EXPECT_EQ(objects.size(), 2u);
    window_.GetViewBox()->SetText(L"");
    WaitForDownloads(objects);
    for (IImageOle* image : objects)
        image->Release();
}

TEST_F(ChatCommonTest, VisitorMessageHasNoHeaderWithoutARecord) {
    WebserverMsgPack::TempMessageW2c msg;
    msg.set_msgid("m-1");
    msg.set_recvcompid(1);
    msg.set_recvmemid(fixtures::kOwnId);
    msg.set_sendtempid(fixtures::kVisitorId);
    msg.set_msgctn("hello");
    msg.set_msgtime(FixedNow());
    msg.set_msgtype(4);
    window_.ShowTempMessage(msg);
    // The same message is reused with another sender, 999, who has no record. Its text follows the
    // first message with no header line between them, but it is stored under its own id like the
    // other.
    msg.set_sendtempid(999);
    msg.set_msgctn("anonymous");
    window_.ShowTempMessage(msg);
    EXPECT_EQ(ViewText(), L"访客A 12:00:00\rhello\ranonymous\r");
    Flush();
    EXPECT_EQ(GetTempUserMsgCount(fixtures::kVisitorId), 1);
    EXPECT_EQ(GetTempUserMsgCount(999), 1);
}

// Page 1 holds the newest rows, and within a page the oldest comes first. Of 120 rows, page 1
// shows 71 to 120, page 2 shows 21 to 70 and page 3 the remaining 1 to 20.
TEST_F(ChatCommonTest, HundredTwentyRowsPageByFifty) {
    for (int i = 1; i <= 120; ++i) {
        st_TextFormat font;
        font.FontSz = 10;
        // The time grows with the row number, so row 120 is the newest and the expected order of
        // the pages follows from i.
        AddMemberMsgToTabel(fixtures::kColleagueId, "张三", fixtures::kColleagueId,
                            "row " + std::to_string(i), static_cast<int>(FixedNow()) + i, "", 0, &font);
    }
    Flush();
    const int peer = fixtures::kColleagueId;
    auto enabled = [&](const wchar_t* name) { return window_.Find(name)->IsEnabled(); };
    // The count comes before any page is shown, as the number of pages and the button states are
    // worked out from it.
    window_.CountHistory(peer, CChatCommon::kKindMember);
    EXPECT_EQ(window_.GetHistoryCount(), 120);
    window_.ShowFirstHistoryPage(peer, CChatCommon::kKindMember);
    std::wstring page = HistoryText();
    EXPECT_EQ(window_.GetHistoryPage(), 1);
    // The \r on both sides pins the match to a whole line; without them a search for row 1 would
    // also be met by row 120.
    EXPECT_NE(page.find(L"\rrow 71\r"), std::wstring::npos);
    EXPECT_NE(page.find(L"\rrow 120\r"), std::wstring::npos);
    EXPECT_EQ(page.find(L"\rrow 70\r"), std::wstring::npos);
    EXPECT_LT(page.find(L"row 71"), page.find(L"row 120"));  // oldest first
    // On the newest page there is nothing to go back to, so the first and up buttons are off; on
    // the last page it is the other way round.
    EXPECT_FALSE(enabled(L"btnPageFirst"));
    EXPECT_FALSE(enabled(L"btnPageUp"));
    EXPECT_TRUE(enabled(L"btnPageDown"));
    EXPECT_TRUE(enabled(L"btnPageTail"));

    window_.ShowNextHistoryPage(peer, CChatCommon::kKindMember);
    page = HistoryText();
    EXPECT_EQ(window_.GetHistoryPage(), 2);
    EXPECT_NE(page.find(L"\rrow 21\r"), std::wstring::npos);
    EXPECT_NE(page.find(L"\rrow 70\r"), std::wstring::npos);
    EXPECT_EQ(page.find(L"\rrow 71\r"), std::wstring::npos);

    window_.ShowLastHistoryPage(peer, CChatCommon::kKindMember);
    page = HistoryText();
    EXPECT_EQ(window_.GetHistoryPage(), 3);
    EXPECT_NE(page.find(L"\rrow 1\r"), std::wstring::npos);
    EXPECT_NE(page.find(L"\rrow 20\r"), std::wstring::npos);
    EXPECT_EQ(page.find(L"\rrow 21\r"), std::wstring::npos);
    EXPECT_TRUE(enabled(L"btnPageFirst"));
    EXPECT_TRUE(enabled(L"btnPageUp"));
    EXPECT_FALSE(enabled(L"btnPageDown"));
    EXPECT_FALSE(enabled(L"btnPageTail"));
    window_.ShowNextHistoryPage(peer, CChatCommon::kKindMember);  // past the oldest: nothing changes
    EXPECT_EQ(window_.GetHistoryPage(), 3);
    // Stepping back from page 3 shows that the refused step past the end did not disturb the page
    // number.
    window_.ShowPreviousHistoryPage(peer, CChatCommon::kKindMember);
    EXPECT_EQ(window_.GetHistoryPage(), 2);

    // Clearing removes the rows from the store and empties the history box as well, and with
    // nothing left to delete the delete button goes off.
    window_.ClearAllHistory(peer, CChatCommon::kKindMember);
    Flush();
    EXPECT_EQ(GetMemberMsgCount(peer), 0);
    EXPECT_EQ(HistoryText(), L"");
    EXPECT_FALSE(enabled(L"delAllBtn"));
    window_.ResetHistory();
    // A reset returns to page -1, the state before anything is shown, in which the paging buttons
    // are disabled.
    EXPECT_EQ(window_.GetHistoryPage(), -1);
    EXPECT_FALSE(enabled(L"btnPageDown"));
}

TEST_F(ChatCommonTest, SearchHighlightsTheTextAsTyped) {
    st_TextFormat font;
    font.FontSz = 10;
    // The rows have a colour of their own, so the checks below can tell text left alone from text
    // painted in the match colour.
    font.FontColor = 0x112233;
    const int peer = fixtures::kColleagueId;
    AddMemberMsgToTabel(peer, "张三", peer, "say Hello there", static_cast<int>(FixedNow()) - 10, "", 0,
                        &font);
    AddMemberMsgToTabel(peer, "张三", peer, "say hello there", static_cast<int>(FixedNow()), "", 0, &font);
    AddMemberMsgToTabel(peer, "张三", peer, "nothing", static_cast<int>(FixedNow()), "", 0, &font);
    Flush();
    // Two steps treat letter case differently: the store finds both spellings of hello and leaves
    // out the third row, and the highlighting then marks just the spelling that was typed.
    window_.CountHistorySearch(peer, CChatCommon::kKindMember, L"Hello", 0);
    EXPECT_EQ(window_.GetHistoryCount(), 2);  // the store ignores the case of Latin letters
    window_.ShowFirstHistoryPage(peer, CChatCommon::kKindMember);
    const std::wstring page = HistoryText();
    // Offsets in the text serve as character positions in the box. A text that is not found turns
    // into -1 here, which the assertions below catch before any colour is read.
    const long first = static_cast<long>(page.find(L"say Hello"));
    const long second = static_cast<long>(page.find(L"say hello"));
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    auto* history = window_.GetHistoryBox();
    EXPECT_EQ(ColourAt(history, first), 0x112233u);
    // In say Hello there the match covers offsets 4 to 8. Its first and last letters are checked,
    // then offset 10, the t of there, where the row's own colour must be back.
    EXPECT_EQ(ColourAt(history, first + 4), CChatCommon::kSearchMatchColour);
    EXPECT_EQ(ColourAt(history, first + 8), CChatCommon::kSearchMatchColour);
    EXPECT_EQ(ColourAt(history, first + 10), 0x112233u);
    // The row with the small h was found by the store but does not match as typed, so its word
    // keeps the row's colour.
    EXPECT_EQ(ColourAt(history, second + 4), 0x112233u);
}

TEST_F(ChatCommonTest, ReceivedFileLinksOpenTheFolderAndWarnOfMissingFiles) {
    const fs::path file = received_ / "price list.xlsx";
    WriteBytes(file, "x");
    // Showing and storing are separate calls: the first writes the notice with its two links into
    // the view, the second adds the row to the conversation with the colleague.
    window_.ShowReceivedFile(window_.GetViewBox(), file.wstring());
    window_.StoreReceivedFile(fixtures::kColleagueId, file.wstring());
    const std::wstring view = ViewText();
    EXPECT_NE(view.find(L"成功接收文件“price list.xlsx”\r保存在：“" + file.wstring() +
                        L"”\r打开文件  打开文件夹\r"),
              std::wstring::npos);
    const auto& links = window_.GetViewLinks();
    ASSERT_EQ(links.size(), 2u);
    std::wstring text;
    // A link is kept as a character range with an exclusive end. Reading the ranges back proves
    // that the first covers exactly the open text and the second the folder text, without the two
    // spaces between them.
    CHARRANGE open{links[0]->first, links[0]->end};
    CHARRANGE folder{links[1]->first, links[1]->end};
    ITextServices* ts = window_.GetViewBox()->GetTextServices();
    EXPECT_EQ(RichEditGetTextRange(ts, &open, text), L"打开文件");
    EXPECT_EQ(RichEditGetTextRange(ts, &folder, text), L"打开文件夹");
    ts->Release();
    std::vector<st_MsgContent> rows = MemberRows(fixtures::kColleagueId);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].MsgType, 1);
    EXPECT_EQ(Utf8ToWideString(rows[0].FilePath), file.wstring());

    // The folder link does not open the file. It starts Explorer with /select, which shows the
    // folder with the file marked in it.
    window_.OnLinkClick(window_.GetViewBox(), folder);
    std::vector<win32::testing::ShellCall> calls = win32::testing::ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, L"Explorer.exe");
    EXPECT_NE(calls[0].parameters.find(L"/select,"), std::wstring::npos);

    // The link outlives the file, so its existence has to be checked at the click and not when the
    // notice was written.
    fs::remove(file);
    std::wstring shown;
    // The handler is set up before the click because the box is modal and OnLinkClick does not
    // return until it ends. It keeps the shown text and then closes the box with 1.
    drv::OnNextModal([&](DuiLib::CWindowWnd* box) {
        shown = drv::FindControl(box->GetHWND(), L"TipMsg")->GetText().GetData();
        drv::EndModal(box, 1);
    });
    window_.OnLinkClick(window_.GetViewBox(), open);
    EXPECT_EQ(shown, L"此文件不存在，可能被删除或者被移动到其它位置。");
}

// A file that can run is not opened straight from its link: the user is asked first, with the name
// of the file in the question.
TEST_F(ChatCommonTest, ReceivedProgramAsksBeforeOpening) {
    const fs::path file = received_ / "setup.sh";
    WriteBytes(file, "#!/bin/sh\n");
    window_.ShowReceivedFile(window_.GetViewBox(), file.wstring());
    const auto& links = window_.GetViewLinks();
    ASSERT_EQ(links.size(), 2u);
    CHARRANGE open{links[0]->first, links[0]->end};
    std::wstring asked;
    drv::OnNextModal([&](DuiLib::CWindowWnd* box) {
        asked = drv::FindControl(box->GetHWND(), L"TipMsg")->GetText().GetData();
        // Ending the box with 2 declines, and then the shell must not have been called at all.
        drv::EndModal(box, 2);
    });
    window_.OnLinkClick(window_.GetViewBox(), open);
    EXPECT_NE(asked.find(L"setup.sh"), std::wstring::npos);
    EXPECT_TRUE(win32::testing::ShellCalls().empty());
    // Confirmed: the shell's rules decide, and a program is shown in its folder rather than started.
    drv::OnNextModal([&](DuiLib::CWindowWnd* box) { drv::EndModal(box, 1); });
    // The link asks again after the refusal, and this time the queued handler answers 1.
    window_.OnLinkClick(window_.GetViewBox(), open);
    std::vector<win32::testing::ShellCall> calls = win32::testing::ShellCalls();
    // Both attempts are recorded in order: the file itself, which the shell rules turn down, and
    // then Explorer as the fallback.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, file.wstring());
    EXPECT_FALSE(calls[0].allowed);
    EXPECT_EQ(calls[1].file, L"Explorer.exe");
}

TEST_F(ChatCommonTest, AddressLinksOpenOnlyInTheirLetterCases) {
    auto* view = window_.GetViewBox();
    const wchar_t* texts[] = {L"http://a.example/x", L"Http://a.example/x", L"WWW.a.example",
                              L"www.a.example"};
    std::vector<CHARRANGE> ranges;
    for (const wchar_t* text : texts) {
        // The length before the insertion is where the new text starts, so these ranges hold only
        // if each text lands at the end of the box. In an empty box the first text, 18 characters
        // long, takes 0 to 18, and after its space the next starts at 19.
        LONG at = static_cast<LONG>(view->GetTextLength());
        view->SetSel(-1, -1);
        view->ReplaceSel((std::wstring(text) + L" ").c_str());
        ranges.push_back(CHARRANGE{at, at + static_cast<LONG>(wcslen(text))});
    }
    for (const CHARRANGE& range : ranges) {
        window_.OnLinkClick(view, range);
    }
    std::vector<win32::testing::ShellCall> calls = win32::testing::ShellCalls();
    // Of the four texts the first and the last open, in the order they were clicked. Http and WWW
    // are not taken as addresses, so clicking them does nothing.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, L"http://a.example/x");
    EXPECT_EQ(calls[1].file, L"www.a.example");
    // Not a box with links: nothing.
    window_.OnLinkClick(window_.GetInputBox(), ranges[0]);
    EXPECT_EQ(win32::testing::ShellCalls().size(), 2u);
}

// Runs the same typing under both settings. With 1 the Enter key is reported to the window once
// and leaves no line break; with 0 it is not reported and the break goes into the text.
TEST_F(ChatCommonTest, EnterSendsFlagDecidesWhatEnterDoes) {
    auto* input = window_.GetInputBox();
    for (int enterSends : {1, 0}) {
        SCOPED_TRACE(enterSends);
        CClientConfig::Instance().enterSends = enterSends;
        // The setting is changed in the configuration first and then applied, since the input box
        // takes it over through this call.
        window_.ApplySendKey();
        input->SetText(L"");
        // The click gives the box the focus that the typed keys need, and the counter is set to 0
        // after it so that it counts this round alone.
        ASSERT_TRUE(drv::Click(input));
        window_.returns = 0;
        ASSERT_TRUE(drv::TypeText(input, L"ab"));
        drv::PressKey(hwnd_, VK_RETURN);
        drv::Pump();
        const std::wstring text = input->GetText().GetData();
        EXPECT_EQ(window_.returns, enterSends == 1 ? 1 : 0);
        EXPECT_EQ(text.find(L'\r') != std::wstring::npos, enterSends == 0) << text.size();
    }
}

TEST_F(ChatCommonTest, OwnFontIsTheInputDefaultAndStored) {
    CClientConfig::Instance().chatFont.set_fontfam(Msg::FF_MicroSoftHeti);
    CClientConfig::Instance().chatFont.set_fontsz(Msg::FS_14);
    // One call does three things that are checked below: it sets the default format of the input
    // box, moves the focus there and stores the font for the own id.
    window_.ApplyOwnFont(true);
    CHARFORMATW cf{};
    cf.cbSize = kCharFormatSize;
    // SCF_DEFAULT asks for the format that new text will take, not that of a selection, so the
    // empty box can answer.
    window_.GetInputBox()->TxSendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf),
                                         nullptr);
    EXPECT_EQ(std::wstring(cf.szFaceName), L"微软雅黑");
    // The height is in twips, twenty to a point, so 14 points give 280.
    EXPECT_EQ(cf.yHeight, 280);
    EXPECT_TRUE(window_.GetInputBox()->IsFocused());
    int fam = 0, size = 0, weight = 0, line = 0, italic = 0, colour = 0;
    EXPECT_TRUE(GetMyFontInfo(fixtures::kOwnId, fam, size, weight, line, italic, colour));
    EXPECT_EQ(fam, 2);
    EXPECT_EQ(size, 14);
    // The font lives in the shared configuration, so the family and size are set back after the
    // checks.
    CClientConfig::Instance().chatFont.set_fontfam(Msg::FF_Song);
    CClientConfig::Instance().chatFont.set_fontsz(Msg::FS_10);
}

// Sends the same notification first in the name of the view and then of the input box. The content
// turns up once in the input and not at all in the view, so the one sent for the view was ignored.
TEST_F(ChatCommonTest, PasteNotificationFromTheInputBoxRendersIntoIt) {
    ITextServices* input = window_.GetInputBox()->GetTextServices();
    ITextServices* view = window_.GetViewBox()->GetTextServices();
    const std::wstring markup = L"a//b /c[\"" + picture_.wstring() + L"\"]";
    for (ITextServices* sender : {view, input}) {
        NMPASTEMARKUP block{};
        // The sender is identified by its text services pointer, put in the place where a window
        // handle would normally stand.
        block.hdr.hwndFrom = reinterpret_cast<HWND>(sender);
        block.hdr.idFrom = reinterpret_cast<UINT_PTR>(sender);
        block.hdr.code = kPasteNotifyCode;
        // The block points into the string without owning it. That holds because SendMessage
        // returns only after the notification has been handled.
        block.markup = markup.c_str();
        ::SendMessageW(hwnd_, WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
    }
    // The doubled slash in the markup stands for one literal slash, so a//b appears as a/b,
    // followed by the placeholder of the picture.
    EXPECT_EQ(std::wstring(window_.GetInputBox()->GetText().GetData()), std::wstring(L"a/b ") + kObjectChar);
    EXPECT_EQ(ViewText(), L"");
    input->Release();
    view->Release();
}

// Runs the chat calls on a window that has no input, view or history box. Those that report a
// result must return false, and the rest must simply do nothing to a box that is not there.
TEST_F(ChatCommonTest, NothingBreaksWithoutBoxes) {
    fixtures::TestChatWindow bare;
    // Set before Create, so that the window comes up without its boxes.
    bare.bindBoxes = false;
    HWND hwnd = bare.Create(nullptr, L"bare", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
    ASSERT_NE(hwnd, nullptr);
    bare.ShowSentMessage(L"x", 21, CChatCommon::kKindMember, "");
    bare.ShowChatMessage(Received(1, 22, fixtures::kOwnId, L"/c[\"http://h/p/q\"]", FixedNow()));
    bare.AppendNotice(L"notice");
    bare.ShowReceivedFile(nullptr, L"/x/y");
    bare.PasteMarkup(L"x");
    bare.ApplyOwnFont(true);
    bare.ApplySendKey();
    bare.ClearVoiceMarks();
    bare.CountHistory(21, CChatCommon::kKindMember);
    bare.ShowFirstHistoryPage(21, CChatCommon::kKindMember);
    bare.ResetHistory();
    bare.OnEditMenuCommand(CChatCommon::kCmdPaste);
    EXPECT_FALSE(bare.OpenPictureAt(MAKELPARAM(5, 5)));
    EXPECT_FALSE(bare.OnVoiceClick(MAKELPARAM(5, 5)));
    EXPECT_FALSE(bare.InsertPicture(nullptr, picture_.wstring(), -1, -1));
    Flush();
    // Storing does not depend on showing: the sent message has its row although there was no view
    // to put it in.
    EXPECT_EQ(GetMemberMsgCount(21), 1);
    std::vector<st_MsgContent> rows = MemberRows(22);
    ASSERT_EQ(rows.size(), 1u);
    // The source of a received picture is turned into the local path without a view as well: the
    // last segment of the address, q, becomes q.png in the pictures folder.
    EXPECT_EQ(Utf8ToWideString(rows[0].MsgCtn), L"/c[\"" + pictures_.wstring() + L"/q.png\"]");
    ::DestroyWindow(hwnd);
    drv::Pump();
}

}  // namespace
