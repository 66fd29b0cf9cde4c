// Pictures into and out of the chat boxes: the face picker, a picture file, a finished screen capture
// and saving a picture of the view as another file.
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <ScreenShot.h>

#include "ChatCommonFixture.h"
#include "chat/CFaceSelDlg.h"
#include "chat/RichEditOperations.h"
#include "win32/dialogs.h"

namespace {

using fixtures::ChatCommonTest;
namespace drv = DuiLib::testing;
namespace fs = std::filesystem;

// Turns what the box holds back into message markup, so a test can compare pictures and faces as
// text. The text services pointer comes with a reference, which is given back once the markup has
// been read.
std::wstring MarkupOf(DuiLib::CRichEditUI* box) {
    ITextServices* ts = box->GetTextServices();
    std::wstring markup;
    RichEditToMessageText(ts, markup);
    ts->Release();
    return markup;
}

TEST_F(ChatCommonTest, FacePickerOpensAboveItsButtonAndPutsThePickIntoTheInput) {
    ASSERT_TRUE(CFaceTable::Instance().LoadConfig(L"Face/FaceConfig.xml"));
    DuiLib::CControlUI* button = window_.Find(L"btnPageFirst");
    window_.ShowFacePicker(button, hwnd_);
    CFaceSelDlg* picker = window_.GetFacePicker();
    ASSERT_NE(picker, nullptr);
    window_.ShowFacePicker(button, hwnd_);  // one at a time
    EXPECT_EQ(window_.GetFacePicker(), picker);
    drv::Pump();
    // GetPos is in the window's client coordinates while GetWindowRect answers in screen
    // coordinates, so the button's corner is converted before the two are compared.
    RECT at = button->GetPos();
    POINT corner{at.left, at.top};
    ClientToScreen(hwnd_, &corner);
    RECT placed{};
    GetWindowRect(picker->GetHWND(), &placed);
    EXPECT_EQ(placed.left, corner.x - 217);
    EXPECT_EQ(placed.top, corner.y - 210);
    RECT grid = picker->GetFaceCtrl()->GetPos();
    // With cells 28 pixels wide, 4 * 28 + 5 = 117 lies inside the fifth cell, which spans 112 to
    // 139, and 5 pixels down is still the first row.
    ASSERT_TRUE(win32::testing::Click(picker->GetHWND(), grid.left + 4 * 28 + 5, grid.top + 5));  // face 5
    drv::Pump();
    EXPECT_EQ(window_.GetFacePicker(), nullptr);
    EXPECT_EQ(MarkupOf(window_.GetInputBox()), L"[!5]");
    // The next picker replaces the closed one.
    window_.ShowFacePicker(button, hwnd_);
    ASSERT_NE(window_.GetFacePicker(), nullptr);
    // Closing without a pick must leave the input alone: the markup below is still the single face
    // from the first picker. The message is posted, so it takes effect in the pump.
    PostMessageW(window_.GetFacePicker()->GetHWND(), WM_CLOSE, 0, 0);
    drv::Pump();
    EXPECT_EQ(window_.GetFacePicker(), nullptr);
    EXPECT_EQ(MarkupOf(window_.GetInputBox()), L"[!5]");
}

TEST_F(ChatCommonTest, PictureFileGoesIntoTheInput) {
    win32::testing::ResetDialogs();
    // The answer is queued first because the file dialog is asked for inside InsertPictureFile.
    win32::testing::QueueFileDialogAnswer(picture_.wstring());
    window_.InsertPictureFile(hwnd_);
    EXPECT_EQ(MarkupOf(window_.GetInputBox()), L"/c[\"" + picture_.wstring() + L"\"]");
    auto asked = win32::testing::FileDialogRequests();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].filter.size(), 1u);
    EXPECT_EQ(asked[0].filter[0].first, L"图像文件(*.bmp;*.jpg;*.jpeg;*.gif;*.png)");
    EXPECT_EQ(asked[0].filter[0].second, L"*.bmp;*.jpg;*.jpeg;*.gif;*.png");
    // A cancelled dialog adds nothing, so the markup still holds one picture rather than two.
    win32::testing::QueueFileDialogCancel();
    window_.InsertPictureFile(hwnd_);
    EXPECT_EQ(MarkupOf(window_.GetInputBox()), L"/c[\"" + picture_.wstring() + L"\"]");
    win32::testing::ResetDialogs();
}

TEST_F(ChatCommonTest, FinishedCaptureInsertsTheClipboardBitmap) {
    win32::testing::ResetClipboard();
    HDC screen = GetDC(nullptr);
    // The bitmap is not deleted here: once SetClipboardData succeeds, the system owns the handle.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 24, 16);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(OpenClipboard(hwnd_));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bitmap);
    CloseClipboard();
    // The bitmap is already on the clipboard at this point, so the empty box shows that the false
    // flag itself stops the insertion, not a lack of something to insert.
    window_.OnScreenShotDone(false);  // cancelled: nothing goes in
    EXPECT_EQ(window_.GetInputBox()->GetTextLength(), 0);
    window_.OnScreenShotDone(true);
    EXPECT_EQ(CChatCommon::ScreenShotWindow(), nullptr);
    const std::wstring markup = MarkupOf(window_.GetInputBox());
    const std::wstring prefix = L"/c[\"" + pictures_.wstring() + L"/";
    ASSERT_EQ(markup.compare(0, prefix.size(), prefix), 0);
    // The path sits between the four characters /c[" and the two characters "], hence the start at
    // 4 and the length less 6. For /c["/p/a.png"], 14 characters long, that leaves the 8 of
    // /p/a.png.
    std::wstring saved = markup.substr(4, markup.size() - 6);
    EXPECT_TRUE(fs::exists(fs::path(saved)));
    EXPECT_EQ(saved.substr(saved.size() - 4), L".png");
    win32::testing::ResetClipboard();
}

TEST_F(ChatCommonTest, ACaptureHidesTheWindowUntilItEndsAndOneAtATimeRuns) {
    CClientConfig::Instance().captureHidesWindow = 1;
    // Searches afresh at every call, so each check sees the capture windows that exist at that
    // moment.
    auto captures = [] { return win32::testing::FindWindows(L"ScreenShotWnd", L""); };
    window_.StartScreenShot();
    EXPECT_FALSE(IsWindowVisible(hwnd_));
    ASSERT_EQ(captures().size(), 1u);
    EXPECT_EQ(CChatCommon::ScreenShotWindow(), captures()[0].hwnd);
    window_.StartScreenShot();
    EXPECT_EQ(captures().size(), 1u);
    // Cancelled: the window comes back, with nothing in its input box.
    win32::testing::PressKey(captures()[0].hwnd, VK_ESCAPE);
    win32::testing::PumpMessages();
    EXPECT_TRUE(captures().empty());
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    EXPECT_EQ(CChatCommon::ScreenShotWindow(), nullptr);
    EXPECT_EQ(window_.GetInputBox()->GetTextLength(), 0);

    // Another owner's capture is open (the capture hot key's): this window's start opens none and the
    // window does not stay hidden waiting for an end that never comes to it.
    HWND other = CreateScreenShotDlg(nullptr);
    ASSERT_NE(other, nullptr);
    window_.StartScreenShot();
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    EXPECT_EQ(CChatCommon::ScreenShotWindow(), nullptr);
    DestroyWindow(other);
    // The configuration is one shared instance, so the setting is put back when the test is done
    // with it.
    CClientConfig::Instance().captureHidesWindow = 0;
}

TEST_F(ChatCommonTest, SavingAPictureCopiesOrReencodes) {
    window_.InsertPicture(window_.GetViewBox(), picture_.wstring(), -1, -1);
    window_.AppendNotice(L"");
    drv::PaintNow(hwnd_);
    ITextServices* ts = window_.GetViewBox()->GetTextServices();
    IRichEditOle* ole = RichEditGetOle(ts);
    REOBJECT reo{};
    // GetObject needs the structure size filled in beforehand. REO_GETOBJ_POLEOBJ asks for the
    // object pointer alone, and that pointer carries a reference which is released below along
    // with the queried interface.
    reo.cbStruct = kReObjectSize;
    ASSERT_EQ(ole->GetObject(0, &reo, REO_GETOBJ_POLEOBJ), S_OK);
    IImageOle* image = nullptr;
    reo.poleobj->QueryInterface(IID_IImageOle, reinterpret_cast<void**>(&image));
    RECT r{};
    image->GetObjectRect(&r);
    image->Release();
    reo.poleobj->Release();
    ole->Release();
    ts->Release();
    // The context point is the last right-button release.
    window_.ShowEditMenu(MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    drv::Pump();
    // The menu was opened just to set the context point and no command is chosen from it.
    // FindWindowW gives null when there is no such window, hence the check.
    for (HWND menu : {FindWindowW(L"MenuWnd", nullptr)}) {
        if (menu != nullptr) {
            DestroyWindow(menu);
        }
    }
    drv::Pump();

    win32::testing::ResetDialogs();
    // The two targets differ in extension: one matches the png source and is copied, the other
    // calls for a conversion.
    const fs::path copy = folder_ / "copy.png";
    const fs::path bmp = folder_ / "copy.bmp";
    win32::testing::QueueFileDialogAnswer(copy.wstring());
    window_.SavePictureAs(window_.GetViewBox());
    win32::testing::QueueFileDialogAnswer(bmp.wstring());
    window_.SavePictureAs(window_.GetViewBox());
    auto asked = win32::testing::FileDialogRequests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, L"保存图片");
    EXPECT_EQ(asked[0].initialFile, L"未命名");
    ASSERT_EQ(asked[0].filter.size(), 1u);
    EXPECT_EQ(asked[0].filter[0].second, L"*.png");
    // Same format: the very bytes; another format: encoded anew.
    EXPECT_EQ(fixtures::ReadBytes(copy, 1 << 20), fixtures::ReadBytes(picture_, 1 << 20));
    // Bitmap files start with the letters BM, which a png does not, so two bytes are enough to
    // tell a conversion from a plain copy under a new name.
    EXPECT_EQ(fixtures::ReadBytes(bmp, 2), "BM");
    win32::testing::ResetDialogs();
}

}  // namespace
