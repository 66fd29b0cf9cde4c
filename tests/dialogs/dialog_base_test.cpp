// The dialog base end to end, as the program's dialogs use it: a dialog that is also a broadcast
// receiver, built from a real skin, brought to the front, notified, and ending itself cleanly.
#include <vector>

#include <win32/gdi.h>

#include "foundation/CWndShadowEx.h"
#include "dialog_fixture.h"

namespace {

constexpr UINT kNotice = WM_USER + 1012;

// A dialog in the common form: shadow first in InitWindow, the shared key, caption and final-message
// handling, and the window itself as the target of posted notifications.
class CBaseDialog : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    explicit CBaseDialog(std::vector<WPARAM>* posted) : m_posted(posted) {}

    HWND GetNotifyWnd() override { return m_hWnd; }
    int Receive(SkinChangedParam param) override { return ApplySkinChange(m_PaintManager, param); }

protected:
    LPCTSTR GetWindowClassName() const override { return L"BaseTestDialog"; }
    DuiLib::CDuiString GetSkinFolder() override { return DialogSkinFolder(); }
    DuiLib::CDuiString GetSkinFile() override { return L"MessageBoxEx.xml"; }
    void InitWindow() override { InitShadow(); }
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override { return DialogResponseDefaultKeyEvent(wParam); }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        return DialogHandleMessage(uMsg, wParam, lParam);
    }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override {
        bHandled = FALSE;
        if (uMsg == kNotice) {
            m_posted->push_back(wParam);
        }
        return 0;
    }
    void OnFinalMessage(HWND hWnd) override { DialogFinalMessage(hWnd, this); }

private:
    std::vector<WPARAM>* m_posted;
};

class DialogBaseTest : public DialogTest {};

TEST_F(DialogBaseTest, ReceivesBroadcastsAndLeavesItsObserverWhenItEnds) {
    ObserverImpl<int, SkinChangedParam> observer;
    std::vector<WPARAM> posted;
    auto* dialog = new CBaseDialog(&posted);
    ASSERT_NE(dialog->Create(nullptr, L"base", WS_POPUP, 0, 0, 0, 0, 0, nullptr), nullptr);
    const HWND hwnd = dialog->GetHWND();
    observer.AddReceiver(dialog);
    // Created hidden: the shadow waits for the first showing.
    EXPECT_EQ(dialog->Shadow().GetStatus(), CWndShadow::kEnabled);

    // An open dialog opened again comes to the front with the focus, its shadow with it.
    dialog->ShowAndActivate();
    DuiLib::testing::Pump();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetForegroundWindow(), hwnd);
    EXPECT_EQ(win32::testing::Focus(), hwnd);
    EXPECT_TRUE(IsWindowVisible(dialog->Shadow().GetShadowWnd()));

    observer.NotifyAll(kNotice, 4, 0);
    SkinChangedParam skin;
    skin.bkcolor = 0xFF204060;
    observer.Broadcast(skin);
    DuiLib::testing::Pump();
    EXPECT_EQ(posted, std::vector<WPARAM>{4});
    EXPECT_EQ(DuiLib::testing::FindControl(hwnd, L"bg")->GetBkColor(), 0xFF204060u);

    // Escape does not close it; its own close ends it, and the observer no longer lists it.
    DuiLib::testing::PressKey(hwnd, VK_ESCAPE);
    EXPECT_TRUE(IsWindow(hwnd));
    const HWND shadow = dialog->Shadow().GetShadowWnd();
    dialog->Close(1);
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(shadow));
    EXPECT_TRUE(observer.Receivers().empty());
    observer.NotifyAll(kNotice, 5, 0);  // would reach a deleted dialog otherwise
}

}  // namespace
