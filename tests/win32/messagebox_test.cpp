/*
 * Checks message boxes that nobody answers on screen: queued answers come first, then a default
 * that depends on the button set. Shown boxes are recorded for inspection, and the tests reset
 * that shared state before they start.
 */
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Win32MessageBox, UnansweredBoxesConfirmNothingButOkOnly) {
    win32::testing::ResetMessageBoxes();
    const struct {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_OK | MB_ICONERROR, IDOK},
                 {MB_OKCANCEL, IDCANCEL},
                 {MB_YESNO, IDNO},
                 {MB_YESNOCANCEL, IDCANCEL},
                 {MB_RETRYCANCEL, IDCANCEL},
                 {MB_ABORTRETRYIGNORE, IDABORT}};
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", c.type), c.answer) << c.type;
    }
}

TEST(Win32MessageBox, QueuedAnswersAndRecordedBoxes) {
    win32::testing::ResetMessageBoxes();
    win32::testing::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, L"删除吗?", L"提示", MB_YESNO), IDYES);
    // The queued answer has been used up, so this box falls back to the default for Yes/No.
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_YESNO), IDNO);

    SetLastError(0);
    EXPECT_EQ(MessageBoxW(reinterpret_cast<HWND>(0x7777), L"x", L"y", MB_OK), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(MessageBoxW(nullptr, L"x", L"y", 0x0Fu), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    auto boxes = win32::testing::MessageBoxRequests();
    // The two rejected calls, one with a bad owner and one with a bad type, leave no record.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"删除吗?");
    EXPECT_EQ(boxes[0].caption, L"提示");
    EXPECT_EQ(boxes[0].type, MB_YESNO);
    // A null text is recorded as an empty string.
    EXPECT_EQ(boxes[1].text, L"");
}

}  // namespace
