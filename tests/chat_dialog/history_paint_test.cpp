// The history panel draws the page it holds: opened after messages were exchanged, its box shows
// dark text pixels over its white, as the message view does.
#include "tests/chat_dialog/ChatDialogFixture.h"

#include <chrono>
#include <thread>

#include "chat/ChatDialogRules.h"
#include "recordstore/CRecordDB.h"

namespace chatdialogtest {
namespace {

// Pixels inside the control's rectangle that are clearly darker than its white background.
int DarkPixels(ChatDialog* dialog, const wchar_t* name) {
    DuiLib::CControlUI* control = DuiLib::testing::FindControl(dialog->GetHWND(), name);
    if (control == nullptr) {
        return -1;
    }
    DuiLib::testing::PaintNow(dialog->GetHWND());
    const RECT r = control->GetPos();
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t p = DuiLib::testing::PixelAt(dialog->GetHWND(), x, y);
            const int luma = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
            dark += luma < 3 * 128;
        }
    }
    return dark;
}

TEST_F(ChatDialogTest, TheHistoryPanelDrawsThePageItHolds) {
    ChatDialog* dialog = Open(kLisi, ChatDialogRules::kMemberKind);
    ASSERT_NE(dialog, nullptr);
    Send(dialog, L"历史记录 first line of the page");
    Send(dialog, L"第二条 second line");
    DuiLib::testing::Pump();
    // The messages reach the store through its writer; the page is read once they are there.
    ASSERT_TRUE(pellith::RecordStore().WaitForQueue());

    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"recordbtn"));
    auto* history = static_cast<DuiLib::CRichEditUI*>(Control(dialog, L"rechatrecord"));
    ASSERT_NE(history, nullptr);
    // The page comes from a reader of its own; its answer is posted to the window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (history->GetText().str().find(L"second line") == std::wstring::npos &&
           std::chrono::steady_clock::now() < deadline) {
        DuiLib::testing::Pump();
        std::this_thread::yield();
    }
    ASSERT_NE(history->GetText().str().find(L"second line"), std::wstring::npos);
    EXPECT_GT(DarkPixels(dialog, L"rechatrecord"), 200);

    // Closed and opened again, it still draws.
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"closerecordbtn"));
    ASSERT_TRUE(DuiLib::testing::Click(dialog->GetHWND(), L"recordbtn"));
    DuiLib::testing::Pump();
    EXPECT_GT(DarkPixels(dialog, L"rechatrecord"), 200);
}

}  // namespace
}  // namespace chatdialogtest
