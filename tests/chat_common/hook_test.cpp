// The message hook of the chat base with real input: a double click opens a picture in the viewer, a
// click plays or stops a voice message, the right button opens the edit menu, Ctrl+V pastes.
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include "ChatCommonFixture.h"
#include "core/interfaces/IChatSearchPopup.h"
#include "chat/RichEditOperations.h"
#include "win32/clock.h"
#include "foundation/CommonHelper.h"
#include "foundation/FileHelper.h"
#include "foundation/ProgramMessages.h"

namespace {

using fixtures::ChatCommonTest;
namespace drv = DuiLib::testing;
namespace fs = std::filesystem;

// The result is used as a click position in the window's client area, so the tests paint the
// window before they ask for it. If the call fails the point is 0, 0.
POINT CentreOf(IImageOle* image) {
    RECT r{0, 0, 0, 0};
    image->GetObjectRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The flag starts at 0, so a failed query reads as not playing.
bool Playing(IImageOle* image) {
    LONG playing = 0;
    image->IsVoicePlaying(&playing);
    return playing != 0;
}

// Stands in for the decoder's window: counts the stop requests it is sent.
int g_stops = 0;
// A message counts as a stop request when it carries the stop code and no data; other WM_COPYDATA
// messages are answered but not counted.
LRESULT CALLBACK DecoderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_stops += data->dwData == CChatCommon::kVoiceStopCode && data->cbData == 0 ? 1 : 0;
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(ChatCommonTest, DoubleClickOpensThePictureInTheViewer) {
    window_.InsertPicture(window_.GetViewBox(), picture_.wstring(), -1, -1);
    window_.AppendNotice(L"");
    drv::PaintNow(hwnd_);
    std::vector<IImageOle*> objects = ImageObjects(window_.GetViewBox());
    ASSERT_EQ(objects.size(), 1u);
    POINT at = CentreOf(objects[0]);
    // The object is needed just for its position, so its reference is given back before the click.
    objects[0]->Release();
    ASSERT_TRUE(win32::testing::DoubleClick(hwnd_, at.x, at.y));
    drv::Pump();
    std::vector<win32::testing::ShellCall> calls = win32::testing::ShellCalls();
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, GetModuleDir() + L"Ostrel.exe");
    EXPECT_EQ(calls[0].parameters, picture_.wstring());
    // The viewer beside the program takes the picture; without one the picture goes to the shell itself.
    if (calls[0].allowed) {
        EXPECT_EQ(calls.size(), 1u);
    } else {
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].file, picture_.wstring());
    }
}

TEST_F(ChatCommonTest, ClickingVoiceMessagesPlaysOneAtATime) {
    WNDCLASSW decoderClass{};
    decoderClass.lpfnWndProc = DecoderProc;
    decoderClass.lpszClassName = L"DecoderStandIn";
    RegisterClassW(&decoderClass);
    // The title is what matters here: the window carries the name under which the chat base looks
    // for the decoder. The class name is the test's own.
    HWND decoder = CreateWindowExW(0, L"DecoderStandIn", CChatCommon::kVoiceDecoderWindowName, 0, 0, 0, 10,
                                   10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(decoder, nullptr);
    g_stops = 0;
    std::vector<std::wstring> files = {(voices_ / "one.spx").wstring(), (voices_ / "two.spx").wstring()};
    for (const std::wstring& file : files) {
        // Eight characters are enough, since the test checks which program is started and never
        // needs sound.
        fixtures::WriteBytes(file, "Speex   ");
        ASSERT_TRUE(window_.InsertMediaObject(window_.GetViewBox(), file, -1, -1, file, true));
        window_.AppendNotice(L" 3″");
    }
    drv::PaintNow(hwnd_);
    std::vector<IImageOle*> voices = ImageObjects(window_.GetViewBox());
    ASSERT_EQ(voices.size(), 2u);
    // Clicks a second apart, so that none counts as a double click.
    win32::clock::SetManual(fixtures::FixedNow());
    // An ASSERT inside the lambda leaves the lambda and not the test, so after a failed click the
    // checks that follow still run.
    auto click = [&](IImageOle* voice) {
        win32::clock::Advance(1000);
        POINT at = CentreOf(voice);
        ASSERT_TRUE(win32::testing::Click(hwnd_, at.x, at.y));
        drv::Pump();
    };
    click(voices[0]);
    EXPECT_TRUE(Playing(voices[0]));
    std::vector<win32::testing::ShellCall> calls = win32::testing::ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, GetModuleDir() + L"speexdec.exe");
    EXPECT_EQ(calls[0].parameters, files[0]);
    EXPECT_EQ(calls[0].show, SW_HIDE);
    click(voices[1]);
    EXPECT_FALSE(Playing(voices[0]));
    EXPECT_TRUE(Playing(voices[1]));
    click(voices[1]);
    EXPECT_FALSE(Playing(voices[1]));
    // Three clicks have led to three stop requests but two launches, because the last click ended
    // a message without starting another. Playing was cut short just twice, so the requests
    // outnumber the messages that were interrupted.
    EXPECT_EQ(g_stops, 3);
    EXPECT_EQ(win32::testing::ShellCalls().size(), 2u);
    // The message is started once more so that its end can come from the decoder's side.
    // SendMessage returns after the window has handled the notice, so no pumping is needed before
    // the check.
    click(voices[0]);
    ::SendMessageW(hwnd_, ProgramMessage::kVoiceEnded, 0, 0);
    EXPECT_FALSE(Playing(voices[0]));
    for (IImageOle* voice : voices) {
        voice->Release();
    }
    DestroyWindow(decoder);
    // The manual clock is process-wide; left in place, it would stand still for the tests that
    // follow.
    win32::clock::ResetToReal();
}

// One received file puts two links into the view. Clearing has to drop the link list along with
// the text, or the links would refer to text that is gone.
TEST_F(ChatCommonTest, RightButtonOpensTheViewMenuWhoseClearEmptiesTheView) {
    window_.ShowReceivedFile(window_.GetViewBox(), (received_ / "a.txt").wstring());
    ASSERT_EQ(window_.GetViewLinks().size(), 2u);
    DuiLib::CRichEditUI* view = window_.GetViewBox();
    POINT at = drv::CenterOf(view);
    ASSERT_TRUE(win32::testing::Click(hwnd_, at.x, at.y, win32::testing::Button::Right));
    drv::Pump();
    ASSERT_TRUE(drv::PickMenuItem(L"Menu_ClearALL"));
    drv::Pump();
    EXPECT_EQ(view->GetTextLength(), 0);
    EXPECT_TRUE(window_.GetViewLinks().empty());
}

TEST_F(ChatCommonTest, CtrlVInTheInputPastesThroughTheCallback) {
    win32::testing::ResetClipboard();
    // The single slash between digits must arrive unchanged. In mark-up it would be written 1//2,
    // so a doubled slash here would mean that mark-up had reached the box as text.
    ASSERT_TRUE(CopyTextToClipboard(L"粘贴 1/2", hwnd_));
    DuiLib::CRichEditUI* input = window_.GetInputBox();
    // The click gives the input box the focus; without it the key press would not be meant for
    // that box.
    ASSERT_TRUE(drv::Click(input));
    drv::Pump();
    ASSERT_TRUE(win32::testing::PressKey(hwnd_, 'V', {VK_CONTROL}));
    drv::Pump();
    EXPECT_EQ(std::wstring(input->GetText().GetData()), L"粘贴 1/2");
    win32::testing::ResetClipboard();
}

TEST_F(ChatCommonTest, PictureOfAConversation) {
    // A look at the boxes as a person sees them (KORVANE_KEEP_PICTURES=folder keeps the picture).
    window_.ShowSentMessage(L"今天的报价单已发给你 /c[\"" + picture_.wstring() + L"\"]", 11,
                            CChatCommon::kKindMember, "");
    // A msgiscomp of 0 marks the body as plain UTF-8, not compressed, so the text can be set
    // directly, face code included.
    ChatMsgPack::ChatMessageInfo msg;
    msg.set_msgtype(Msg::Chat_Personal);
    msg.set_sendid(fixtures::kColleagueId);
    msg.set_recvid(fixtures::kOwnId);
    msg.set_msgctn(u8"收到，谢谢 [!5]");
    msg.set_msgiscomp(0);
    msg.set_msgtime(fixtures::FixedNow() - 30);
    msg.set_mode(Msg::login_pc);
    window_.ShowChatMessage(msg);
    window_.AppendNotice(L"对方不在线，不能发送抖动。");
    window_.ShowReceivedFile(window_.GetViewBox(), (received_ / "price.xlsx").wstring());
    for (int i = 0; i < 3; ++i) {
        st_TextFormat font;
        font.FontSz = 10;
        // The time is narrowed to int, which the fixed day allows: it is about 1.78 billion
        // seconds, below the 32-bit limit of about 2.15 billion.
        AddMemberMsgToTabel(11, "张三", 11, "Hello 历史 " + std::to_string(i),
                            static_cast<int>(fixtures::FixedNow()), "", 0, &font);
    }
    // The rows are still queued at this point; counting before the flush could find fewer than
    // three.
    Flush();
    window_.CountHistorySearch(11, CChatCommon::kKindMember, L"历史", 0);
    window_.ShowFirstHistoryPage(11, CChatCommon::kKindMember);
    ASSERT_TRUE(drv::PaintNow(hwnd_));
    if (const char* keep = getenv("KORVANE_KEEP_PICTURES")) {
        EXPECT_TRUE(drv::SaveWindowPng(hwnd_, std::wstring(keep, keep + strlen(keep)) + L"/chatcommon.png"));
    }
    EXPECT_EQ(window_.GetHistoryCount(), 3);
}

}  // namespace

namespace {

// Records what the chat base asks of the process's search popup.
class RecordingPopup : public IChatSearchPopup {
public:
    // Tests also write this directly: setting it to false plays a popup that has closed, so that
    // the next request opens it again.
    bool open = false;
    RECT placed{};
    bool upward = false;
    int opens = 0;
    std::vector<std::pair<int, std::wstring>> searches;
    bool IsOpen() const override { return open; }
    HWND Window() const override { return nullptr; }
    bool Open(HWND, HWND, const RECT& rc, bool growUpward, bool) override {
        open = true;
        placed = rc;
        upward = growUpward;
        ++opens;
        return true;
    }
    // Both kinds of search end in one list as community and text, so their order across the two
    // can be checked.
    void Search(int communityId, const std::wstring& text, HWND) override {
        searches.emplace_back(communityId, text);
    }
    void SearchIn(Scope, const std::wstring& text, HWND, int communityId) override {
        searches.emplace_back(communityId, text);
    }
};

TEST_F(ChatCommonTest, SearchPopupOpensUnderTheEditOrAboveNearTheScreenBottom) {
    RecordingPopup popup;
    // The popup is a local object, so it is uninstalled again before the test ends.
    IChatSearchPopup::Install(&popup);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // A fixed screen size makes the room below the edit predictable; the real size was saved above
    // and is put back at the end.
    win32::testing::SetScreenSize(1280, 800);
    RECT window{};
    GetWindowRect(hwnd_, &window);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    window_.ShowSearchPopup(L"zh", 10, 20, 110, 40);
    EXPECT_FALSE(popup.upward);
    EXPECT_EQ(popup.placed.left, origin.x + 10);
    EXPECT_EQ(popup.placed.top, origin.y + 41);
    EXPECT_EQ(popup.placed.right - popup.placed.left, 123);
    EXPECT_EQ(popup.placed.bottom - popup.placed.top, 320);
    window_.ShowSearchPopup(L"zha", 10, 20, 110, 40);  // open: only the text changes
    EXPECT_EQ(popup.opens, 1);
    popup.open = false;
    // This puts the bottom of the edit at screen row 800 - 320 = 480. A popup below would run from
    // 481 to 801, one pixel past the screen, so it must open upward. The edit's top is then at 460
    // and the popup starts at 460 - 321 = 139, ending at 459, one pixel above it.
    const int nearBottom = 800 - origin.y - 320;
    window_.ShowSearchPopup(L"z", 10, nearBottom - 20, 110, nearBottom);
    EXPECT_TRUE(popup.upward);
    EXPECT_EQ(popup.placed.top, origin.y + nearBottom - 20 - 321);
    popup.open = false;
    // The member search takes no top edge and has no fixed height: the popup runs from just under
    // the edit to two pixels above the bottom of the window.
    window_.ShowMemberSearchPopup(55, L"li", 10, 110, 40);
    EXPECT_EQ(popup.placed.top, origin.y + 41);
    EXPECT_EQ(popup.placed.bottom, window.bottom - 2);
    // Four requests give four searches although the popup was opened three times, since text typed
    // while it is open is still passed on. An ordinary search carries community 0, a member search
    // the community it was given.
    ASSERT_EQ(popup.searches.size(), 4u);
    EXPECT_EQ(popup.searches[1], std::make_pair(0, std::wstring(L"zha")));
    EXPECT_EQ(popup.searches[3], std::make_pair(55, std::wstring(L"li")));
    IChatSearchPopup::Install(nullptr);
    win32::testing::SetScreenSize(screenWidth, screenHeight);
}

}  // namespace
