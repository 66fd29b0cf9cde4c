// Where the pointer is, as the controls and windows hear it: a list row hears the pointer anywhere over
// it (its texts, pictures and buttons included), a text takes a click while its row still selects, a
// pointer that rests is reported to the window and to the control under it, and the texts of a row
// that cannot be chosen read as disabled.
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <win32/clock.h>
#include <win32/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;

// A row that writes down the pointer's comings and goings.
class RecordingRow : public CListContainerElementUI {
public:
    explicit RecordingRow(std::vector<std::wstring>& log) : m_log(log) {}
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_MOUSEENTER)
            m_log.push_back(L"row enter");
        if (event.Type == UIEVENT_MOUSELEAVE)
            m_log.push_back(L"row leave");
        CListContainerElementUI::DoEvent(event);
    }

private:
    std::vector<std::wstring>& m_log;
};

class Host : public WindowImplBase {
public:
    std::vector<std::wstring> log;
    int hovers = 0;
    POINT hoveredAt{-1, -1};
    CControlUI* Find(const wchar_t* name) { return drv::FindControl(m_hWnd, name); }

protected:
    CDuiString GetSkinFolder() override { return L"/tmp/"; }
    CDuiString GetSkinFile() override {
        return L"<Window size=\"300,200\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
               L"<List name=\"people\" height=\"120\">"
               L"<RecordingRow name=\"row\" height=\"30\">"
               L"<HorizontalLayout><Label name=\"rowtext\" width=\"100\" text=\"张三\"/>"
               L"<Control name=\"rowpicture\" width=\"30\"/>"
               L"<Button name=\"rowbutton\" width=\"60\" text=\"删除\"/></HorizontalLayout>"
               L"</RecordingRow>"
               L"<RecordingRow name=\"locked\" height=\"30\" enabled=\"false\">"
               L"<Label name=\"lockedtext\" text=\"██████\" textcolor=\"#FF000000\" "
               L"disabledtextcolor=\"#FFFF0000\" font=\"0\"/>"
               L"</RecordingRow>"
               L"</List>"
               L"<Label name=\"outside\" text=\"外面\"/>"
               L"</VerticalLayout></Window>";
    }
    LPCTSTR GetWindowClassName() const override { return L"PointerHost"; }
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        if (std::wstring(pstrClass) == L"RecordingRow")
            return new RecordingRow(log);
        return nullptr;
    }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == DUI_MSGTYPE_CLICK || msg.sType == DUI_MSGTYPE_ITEMCLICK ||
            msg.sType == DUI_MSGTYPE_MOUSEENTER || msg.sType == DUI_MSGTYPE_MOUSELEAVE)
            log.push_back(std::wstring(msg.sType.GetData()) + L" " + msg.pSender->GetName().GetData());
        WindowImplBase::Notify(msg);
    }
    LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        ++hovers;
        hoveredAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return WindowImplBase::OnMouseHover(uMsg, wParam, lParam, bHandled);
    }
};

class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        win32::clock::SetManual(1700000000);
        host = std::make_unique<Host>();
        ASSERT_NE(host->Create(nullptr, L"pointer", WS_POPUP | WS_VISIBLE, 0, 10, 10, 300, 200), nullptr);
        drv::Pump();
    }
    void TearDown() override {
        ::DestroyWindow(host->GetHWND());
        drv::Pump();
        host.reset();
        win32::clock::ResetToReal();
        win32::testing::Reset();
    }
    void MoveTo(const wchar_t* name) {
        const POINT p = drv::CenterOf(host->Find(name));
        win32::testing::MouseMove(host->GetHWND(), p.x, p.y);
        drv::Pump();
    }
    std::vector<std::wstring> Take() {
        std::vector<std::wstring> taken;
        taken.swap(host->log);
        return taken;
    }
    std::unique_ptr<Host> host;
};

TEST_F(Pointer, ARowHearsThePointerComeAndGoOnceWhereverInItThePointerMoves) {
    MoveTo(L"outside");
    Take();
    MoveTo(L"rowtext");
    EXPECT_EQ(Take(),
              (std::vector<std::wstring>{L"mouseleave outside", L"row enter", L"mouseenter rowtext"}));
    // From the text over the picture to the button and back: the row is not left.
    MoveTo(L"rowpicture");
    MoveTo(L"rowbutton");
    MoveTo(L"rowtext");
    EXPECT_EQ(Take(), (std::vector<std::wstring>{L"mouseleave rowtext", L"mouseenter rowpicture",
                                                 L"mouseleave rowpicture", L"mouseenter rowbutton",
                                                 L"mouseleave rowbutton", L"mouseenter rowtext"}));
    MoveTo(L"outside");
    EXPECT_EQ(Take(),
              (std::vector<std::wstring>{L"mouseleave rowtext", L"row leave", L"mouseenter outside"}));
    // Leaving the window leaves the row too.
    MoveTo(L"rowbutton");
    Take();
    ::PostMessageW(host->GetHWND(), WM_MOUSELEAVE, 0, 0);
    drv::Pump();
    EXPECT_EQ(Take(), (std::vector<std::wstring>{L"mouseleave rowbutton", L"row leave"}));
}

TEST_F(Pointer, AClickOnATextSelectsItsRowAndIsTheTextsClick) {
    ASSERT_TRUE(drv::Click(host->Find(L"rowtext")));
    const std::vector<std::wstring> log = Take();
    EXPECT_NE(std::find(log.begin(), log.end(), L"itemclick row"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), L"click rowtext"), log.end());
    auto* list = static_cast<CListUI*>(host->Find(L"people"));
    EXPECT_EQ(list->GetCurSel(), 0);
    // A press on the text and a release elsewhere is no click.
    const POINT from = drv::CenterOf(host->Find(L"rowtext"));
    const POINT to = drv::CenterOf(host->Find(L"outside"));
    win32::testing::MouseDown(host->GetHWND(), from.x, from.y);
    win32::testing::MouseUp(host->GetHWND(), to.x, to.y);
    drv::Pump();
    const std::vector<std::wstring> moved = Take();
    EXPECT_EQ(std::find(moved.begin(), moved.end(), L"click rowtext"), moved.end());
}

TEST_F(Pointer, APointerThatRestsIsReportedWhereverItRestsAndAgainAfterItMovesButNotAfterAClick) {
    MoveTo(L"rowpicture");
    win32::clock::Advance(200);
    drv::Pump();
    EXPECT_EQ(host->hovers, 0);
    win32::clock::Advance(300);
    drv::Pump();
    ASSERT_EQ(host->hovers, 1);
    EXPECT_EQ(host->Find(L"rowpicture"), host->GetPaintManager()->FindControl(host->hoveredAt));
    // Resting on: no second report until the pointer moves and rests again.
    win32::clock::Advance(1000);
    drv::Pump();
    EXPECT_EQ(host->hovers, 1);
    MoveTo(L"outside");
    win32::clock::Advance(500);
    drv::Pump();
    EXPECT_EQ(host->hovers, 2);
    // A click is no rest: staying on after it reports nothing.
    ASSERT_TRUE(drv::Click(host->Find(L"rowbutton")));
    win32::clock::Advance(1000);
    drv::Pump();
    EXPECT_EQ(host->hovers, 2);
}

TEST_F(Pointer, TheTextOfARowThatCannotBeChosenReadsAsDisabled) {
    ASSERT_TRUE(drv::PaintNow(host->GetHWND()));
    const RECT rc = host->Find(L"lockedtext")->GetPos();
    int red = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            red += drv::PixelAt(host->GetHWND(), x, y) == kRed;
    EXPECT_GT(red, 20);
}

}  // namespace
