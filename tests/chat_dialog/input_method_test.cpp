// Chinese typed through an input method reaches the chat input: the pre-edit text stands underlined
// at the caret while composing, the committed text is typed text (one undo), and the window's caret
// follows the box's, so the input method's window can stand beside it.
#include "tests/chat_dialog/ChatDialogFixture.h"

#include "chat/ChatDialogRules.h"

namespace chatdialogtest {
namespace {

POINTL PosOf(DuiLib::CRichEditUI* box, LONG cp) {
    POINTL p{0, 0};
    box->TxSendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), cp, nullptr);
    return p;
}

// Rows of the box's first line, below its middle, inked across [left, right): an underline.
int UnderlineRows(HWND hwnd, DuiLib::CRichEditUI* box, int left, int right) {
    DuiLib::testing::PaintNow(hwnd);
    const POINTL top = PosOf(box, 0);
    int rows = 0;
    for (int y = top.y + 12; y < top.y + 24; ++y) {
        int dark = 0;
        for (int x = left; x < right; ++x) {
            const uint32_t p = DuiLib::testing::PixelAt(hwnd, x, y);
            dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 200;
        }
        rows += dark > (right - left) * 3 / 4;
    }
    return rows;
}

TEST_F(ChatDialogTest, TheInputMethodComposesAtTheCaretAndCommitsTypedText) {
    ChatDialog* dialog = Open(kLisi, ChatDialogRules::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    const HWND hwnd = dialog->GetHWND();
    DuiLib::CRichEditUI* input = dialog->GetInputBox();
    ASSERT_TRUE(DuiLib::testing::Click(input));
    ASSERT_TRUE(DuiLib::testing::TypeText(input, L"型号 "));
    DuiLib::testing::Pump();

    // The window's caret is the box's, at its insertion point.
    POINT caret{0, 0};
    ASSERT_TRUE(GetCaretPos(&caret));
    const POINTL expected = PosOf(input, 3);
    EXPECT_EQ(caret.x, expected.x);
    EXPECT_EQ(caret.y, expected.y);
    POINT spot{0, 0};
    int height = 0;
    EXPECT_TRUE(win32::model::ImeSpot(hwnd, &spot, &height));
    EXPECT_GT(height, 8);

    // Pre-edit text, its caret inside it, underlined; the window's caret moves with it.
    SendMessageW(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
    win32::model::SetCompositionText(hwnd, L"xian huo", 4);
    SendMessageW(hwnd, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
    EXPECT_EQ(InputText(dialog), L"型号 xian huo");
    long first = 0, last = 0;
    input->GetSel(first, last);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 7);
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, PosOf(input, 7).x);
    const int left = PosOf(input, 3).x;
    const int right = PosOf(input, 11).x;
    EXPECT_GE(UnderlineRows(hwnd, input, left, right), 1);

    // The input method commits: the text is typed, the pre-edit and its underline are gone.
    win32::model::SetCompositionResult(hwnd, L"现货");
    SendMessageW(hwnd, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    SendMessageW(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_EQ(InputText(dialog), L"型号 现货");
    EXPECT_EQ(UnderlineRows(hwnd, input, PosOf(input, 3).x, PosOf(input, 5).x), 0);
    input->GetSel(first, last);
    EXPECT_EQ(first, 5);

    // A composition given up leaves nothing behind, and one undo takes the committed text back.
    SendMessageW(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
    win32::model::SetCompositionText(hwnd, L"jiage", 5);
    SendMessageW(hwnd, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    SendMessageW(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
    EXPECT_EQ(InputText(dialog), L"型号 现货");
    input->TxSendMessage(EM_UNDO, 0, 0, nullptr);
    EXPECT_EQ(InputText(dialog), L"型号 ");

    // Committed as typed characters (as a presenter's input method may), the pre-edit text goes.
    SendMessageW(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
    win32::model::SetCompositionText(hwnd, L"hao", 3);
    SendMessageW(hwnd, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    ASSERT_TRUE(DuiLib::testing::TypeText(input, L"好"));
    EXPECT_EQ(InputText(dialog), L"型号 好");

    // The read-only message view takes no composition.
    DuiLib::CRichEditUI* view = dialog->GetViewBox();
    const std::wstring before = ViewText(dialog);
    ASSERT_TRUE(DuiLib::testing::Click(view));
    win32::model::SetCompositionText(hwnd, L"abc", 3);
    SendMessageW(hwnd, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    EXPECT_EQ(ViewText(dialog), before);
}

}  // namespace
}  // namespace chatdialogtest
