// Pictures through the clipboard in a chat window: a bitmap pasted into the input becomes a picture
// object there (and the paste item knows it can); a copied message with text and a picture carries
// the picture, and a copied picture alone is a bitmap too.
#include "tests/chat_dialog/ChatDialogFixture.h"

#include <cstring>

#include "chat/CChatMarkup.h"
#include "chat/ChatDialogRules.h"
#include "chat/RichEditOperations.h"

namespace chatdialogtest {
namespace {

LONG Objects(DuiLib::CRichEditUI* box) {
    ITextServices* ts = box->GetTextServices();
    IRichEditOle* ole = RichEditGetOle(ts);
    LONG n = ole != nullptr ? ole->GetObjectCount() : -1;
    if (ole != nullptr) {
        ole->Release();
    }
    ts->Release();
    return n;
}

// An 8 x 8 blue packed DIB, as another program puts a picture on the clipboard.
void PutBitmap() {
    const int side = 8;
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = side;
    header.biHeight = side;
    header.biPlanes = 1;
    header.biBitCount = 32;
    const size_t bytes = sizeof header + side * side * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* p = static_cast<unsigned char*>(GlobalLock(block));
    std::memcpy(p, &header, sizeof header);
    for (int i = 0; i < side * side; ++i) {
        p[sizeof header + i * 4] = 0xCC;  // blue, green, red, unused
        p[sizeof header + i * 4 + 1] = 0x66;
        p[sizeof header + i * 4 + 2] = 0x33;
    }
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
}

TEST_F(ChatDialogTest, PicturesGoThroughTheClipboardBothWays) {
    win32::testing::ResetClipboard();
    ChatDialog* dialog = Open(kLisi, ChatDialogRules::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    DuiLib::CRichEditUI* input = dialog->GetInputBox();
    DuiLib::CRichEditUI* view = dialog->GetViewBox();

    PutBitmap();
    EXPECT_TRUE(input->CanPaste());
    ASSERT_TRUE(DuiLib::testing::Click(input));
    ASSERT_TRUE(DuiLib::testing::PressKey(dialog->GetHWND(), 'V', {VK_CONTROL}));
    DuiLib::testing::Pump();
    EXPECT_EQ(Objects(input), 1);
    EXPECT_EQ(InputText(dialog), std::wstring(1, kObjectChar));

    // A message with text and a picture, copied from the view: marked-up text and plain text.
    const std::string picture = PicturePath("copied.png");
    Send(dialog, L"见图 " + CChatMarkup::PictureToken(Wide(picture)));
    DuiLib::testing::Pump();
    const std::wstring shown = ViewText(dialog);
    const size_t at = shown.rfind(kObjectChar);
    ASSERT_NE(at, std::wstring::npos);
    const LONG pictureAt = static_cast<LONG>(at);
    view->SetSel(pictureAt - 3, pictureAt + 1);
    view->TxSendMessage(WM_COPY, 0, 0, nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(L"HTML Format")));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    // The picture alone: a bitmap as well.
    view->SetSel(pictureAt, pictureAt + 1);
    view->TxSendMessage(WM_COPY, 0, 0, nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Pasted into the input, it is a picture object again.
    input->SetText(L"");
    ASSERT_TRUE(DuiLib::testing::Click(input));
    input->TxSendMessage(WM_PASTE, 0, 0, nullptr);
    DuiLib::testing::Pump();
    EXPECT_EQ(Objects(input), 1);
    win32::testing::ResetClipboard();
}

}  // namespace
}  // namespace chatdialogtest
