// The copied toast, the feature tips and the layered window they ride on, with the real skins and
// pictures of the program folder, driven on the injected clock.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <gdiplus.h>
#include <win32/clock.h>
#include <win32/testing.h>

#include <clocale>
#include <string>
#include <vector>

#include "foundation/CCopyDialog.h"
#include "foundation/CFunctionTip.h"
#include "foundation/CIrregularWindow.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kTipWidth = 280;  // the size of FuncTipBk.png
constexpr int kTipHeight = 160;

// The main window as far as the tips need it: the anchors, and the walk through the tips on 1269.
class MainWnd : public DuiLib::WindowImplBase {
public:
    // The window is created here, while the object already counts as a MainWnd, so the class name
    // and skin overrides below are the ones its creation uses. A class derived from this one could
    // not replace them for that call.
    MainWnd() { Create(nullptr, L"main", WS_POPUP | WS_VISIBLE, 0, 100, 80, 600, 500); }
    // One test destroys the window itself before the fixture deletes the object, so the handle is
    // checked first. Destroying it in this body lets its last messages still reach MainWnd's own
    // overrides.
    ~MainWnd() override {
        if (IsWindow(m_hWnd)) {
            DestroyWindow(m_hWnd);
        }
    }
    // The name has to exist in popup_main.xml: ScreenRectOf dereferences the result without
    // checking it.
    DuiLib::CControlUI* Find(LPCTSTR name) { return m_PaintManager.FindControl(name); }
    // The wParam of every kFunctionTip message, in order of arrival, so that a test can check
    // which steps the tips asked for.
    std::vector<WPARAM> steps;

protected:
    LPCTSTR GetWindowClassName() const override { return L"PopupTestMain"; }
    DuiLib::CDuiString GetSkinFolder() override { return KORVANE_SOURCE_DIR L"/tests/popups/"; }
    DuiLib::CDuiString GetSkinFile() override { return L"popup_main.xml"; }
    // wParam is the number of the tip just finished, with 0 to begin, and the answer is to open
    // the next one: 0 opens tip 1, 1 opens tip 2, 2 opens tip 3. A higher value is recorded but
    // opens nothing. Clearing bHandled hands other messages back to the base class.
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override {
        if (uMsg != ProgramMessage::kFunctionTip) {
            bHandled = FALSE;
            return 0;
        }
        steps.push_back(wParam);
        if (wParam == 0) {
            ShowFunctionTipBelow(Find(L"btnStock"), 1);
            // Step 0 alone disables the window; the later steps count on it still being disabled.
            // No code in this class enables it again, so when a test sees it enabled, the tips
            // have done it.
            EnableWindow(m_hWnd, FALSE);
        } else if (wParam == 1) {
            ShowFunctionTipBelow(Find(L"btnmanage"), 2);
        } else if (wParam == 2) {
            ShowFunctionTipAbove(Find(L"btnXunbaoRec"), 3);
        }
        return 0;
    }
};

// Gives every test its own main window, a screen of fixed size and a clock that moves when the
// test advances it. Windows open or close fully once Pump has delivered the waiting messages,
// which is why the tests pump before they look.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::SetScreenSize(kScreenWidth, kScreenHeight);
        DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        // The clock turns manual before any window exists, so no timer can start on real time. The
        // tests use differences from this start value, not the value itself.
        win32::clock::SetManual(1700000000);
        Gdiplus::GdiplusStartupInput input;
        // GDI+ has to be running before anything uses it to load a picture, and the token it fills
        // in is needed to shut it down.
        Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr);
        main = new MainWnd;
        DuiLib::testing::Pump();
    }
    // Undoes SetUp from the inside out: the windows go first and the pump lets their last messages
    // run, because GDI+ objects must be released before GdiplusShutdown. The clock and the screen
    // are restored last, for the next test.
    void TearDown() override {
        delete main;
        DuiLib::testing::Pump();
        Gdiplus::GdiplusShutdown(m_gdiplus);
        win32::clock::ResetToReal();
        win32::testing::Reset();
    }

    // GetPos answers in client coordinates of the main window, while GetWindowRect answers in
    // screen coordinates, so both corners are converted. With the borderless window at 100,80, a
    // control at 10,20 is found at 110,100.
    RECT ScreenRectOf(LPCTSTR name) {
        RECT rc = main->Find(name)->GetPos();
        POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
        ClientToScreen(main->GetHWND(), &tl);
        ClientToScreen(main->GetHWND(), &br);
        return RECT{tl.x, tl.y, br.x, br.y};
    }
    static RECT WindowRect(HWND hwnd) {
        RECT rc{};
        GetWindowRect(hwnd, &rc);
        return rc;
    }
    // Looks the tip up afresh on each call and gives null when none is open, which the tests use
    // to tell that it has gone.
    static HWND TipWindow() { return DuiLib::testing::FindWindowHandle(L"functionTip"); }

    MainWnd* main = nullptr;
    ULONG_PTR m_gdiplus = 0;
};

TEST_F(PopupTest, OneToastMovesToTheLastLabelAndClosesEightHundredMillisecondsAfterItAppeared) {
    // The toast takes its left edge from the cursor's x and its top from the label,
    // kAboveControlPx higher. The cursor's y plays no part in the expected position.
    SetCursorPos(300, 200);
    CCopyDialog::ShowFor(main->GetHWND(), main->Find(L"label1"));
    DuiLib::testing::Pump();
    CCopyDialog* toast = CCopyDialog::Current();
    ASSERT_NE(toast, nullptr);
    HWND hwnd = toast->GetHWND();
    win32::testing::WindowInfo info{};
    ASSERT_TRUE(win32::testing::GetWindowInfo(hwnd, &info));
    EXPECT_EQ(info.className, L"COPY");
    EXPECT_EQ(info.owner, main->GetHWND());
    const RECT label1 = ScreenRectOf(L"label1");
    RECT rc = WindowRect(hwnd);
    EXPECT_EQ(rc.left, 300);
    EXPECT_EQ(rc.top, label1.top - CCopyDialog::kAboveControlPx);
    EXPECT_EQ(rc.right - rc.left, CCopyDialog::kWidthPx);
    EXPECT_EQ(rc.bottom - rc.top, CCopyDialog::kHeightPx);

    win32::clock::Advance(500);
    DuiLib::testing::Pump();
    SetCursorPos(420, 240);
    CCopyDialog::ShowFor(main->GetHWND(), main->Find(L"label2"));
    DuiLib::testing::Pump();
    // The second call has to move the existing toast: same object, same handle and still one COPY
    // window, not a second one stacked on the first.
    EXPECT_EQ(CCopyDialog::Current(), toast);
    EXPECT_EQ(win32::testing::FindWindows(L"COPY").size(), 1u);
    rc = WindowRect(hwnd);
    EXPECT_EQ(rc.left, 420);
    EXPECT_EQ(rc.top, ScreenRectOf(L"label2").top - CCopyDialog::kAboveControlPx);

    // Its timer was not restarted: it goes 800 ms after it first appeared.
    win32::clock::Advance(299);
    DuiLib::testing::Pump();
    EXPECT_TRUE(IsWindow(hwnd));
    // This makes 800 ms. Had the second ShowFor restarted the timer, just 300 ms of it would have
    // run and the window would still be there.
    win32::clock::Advance(1);
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(CCopyDialog::Current(), nullptr);
}

TEST_F(PopupTest, EachTipShowsItsPictureAndItsButtonOnItsBubble) {
    // next tells which button the tip carries: tips 1 and 2 lead on with btnNext, tip 3 ends the
    // walk with btnKnow. The two are never visible together, so one flag covers both checks.
    struct Case {
        int tip;
        bool next;
        const wchar_t* picture;
    } cases[] = {{1, true, L"ftip1.png"}, {2, true, L"ftip2.png"}, {3, false, L"ftip3.png"}};
    // The tips are opened directly, without the kFunctionTip message, so the main window is not
    // disabled here. Each pass closes its tip before the next opens, as TipWindow returns a single
    // handle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        CFunctionTip* tip = ShowFunctionTipBelow(main->Find(L"btnStock"), c.tip);
        ASSERT_NE(tip, nullptr);
        DuiLib::testing::Pump();
        HWND hTip = TipWindow();
        ASSERT_NE(hTip, nullptr);
        EXPECT_EQ(DuiLib::testing::FindControl(hTip, L"btnNext")->IsVisible(), c.next);
        EXPECT_EQ(DuiLib::testing::FindControl(hTip, L"btnKnow")->IsVisible(), !c.next);
        // The file name is searched for inside the attribute, so a folder or image options around
        // it do not matter.
        const std::wstring image = DuiLib::testing::FindControl(hTip, L"TipImage")->GetBkImage();
        EXPECT_NE(image.find(c.picture), std::wstring::npos) << image;
        // WS_CAPTION is made of two style bits, WS_BORDER and WS_DLGFRAME, so either one alone
        // fails this check.
        EXPECT_FALSE(GetWindowLongW(hTip, GWL_STYLE) & WS_CAPTION);

        // The bubble is a layered window with the picture's size and alpha; the tip rides on it with its
        // white made transparent.
        HWND hBk = tip->GetBackground()->GetHWND();
        win32::testing::WindowInfo bk{};
        ASSERT_TRUE(win32::testing::GetWindowInfo(hBk, &bk));
        EXPECT_EQ(bk.className, CIrregularWindow::kClassName);
        EXPECT_EQ(bk.owner, main->GetHWND());
        EXPECT_TRUE(bk.exStyle & WS_EX_LAYERED);
        // Two windows are needed because Windows does not let one use both methods at once:
        // UpdateLayeredWindow gives the bubble its alpha per pixel, while
        // SetLayeredWindowAttributes gives the tip its transparent colour.
        win32::gdi::LayeredState layered;
        ASSERT_TRUE(win32::gdi::GetLayeredState(hBk, &layered));
        EXPECT_TRUE(layered.updated);
        EXPECT_EQ(layered.width, kTipWidth);
        EXPECT_EQ(layered.height, kTipHeight);
        EXPECT_EQ(layered.pixels.at(0) >> 24, 0u);  // the corner outside the bubble is clear
        // The middle pixel, with rows stored one after another: 80 * 280 + 140 = 22540. The top
        // byte is its alpha, and 255 is opaque.
        EXPECT_EQ(layered.pixels.at(kTipHeight / 2 * kTipWidth + kTipWidth / 2) >> 24, 255u);
        win32::gdi::LayeredState carried;
        ASSERT_TRUE(win32::gdi::GetLayeredState(hTip, &carried));
        EXPECT_TRUE(carried.attributesSet);
        EXPECT_EQ(carried.key, 0xFFFFFFu);
        // Compared as a whole, so an added LWA_ALPHA would fail too.
        EXPECT_EQ(carried.attributeFlags, static_cast<DWORD>(LWA_COLORKEY));
        EXPECT_EQ(WindowRect(hTip).left, WindowRect(hBk).left);
        EXPECT_EQ(WindowRect(hTip).top, WindowRect(hBk).top);
        EXPECT_EQ(WindowRect(hTip).right - WindowRect(hTip).left, kTipWidth);

        DuiLib::testing::Click(hTip, L"closebtn");
        DuiLib::testing::Pump();
        EXPECT_FALSE(IsWindow(hTip));
        EXPECT_FALSE(IsWindow(hBk));
    }
}

TEST_F(PopupTest, TheWalkKeepsTheMainWindowDisabledUntilTheLastTipGoes) {
    // The message is posted, not sent, so tip 1 appears during the pump that follows.
    PostMessageW(main->GetHWND(), ProgramMessage::kFunctionTip, 0, 0);
    DuiLib::testing::Pump();
    HWND tip1 = TipWindow();
    ASSERT_NE(tip1, nullptr);
    EXPECT_FALSE(IsWindowEnabled(main->GetHWND()));

    // Tip 1 below its anchor, centred on it.
    const RECT stock = ScreenRectOf(L"btnStock");
    RECT rc = WindowRect(tip1);
    // Half the difference in width goes to either side. For an anchor 100 wide, (280 - 100) / 2 =
    // 90, so the tip starts 90 pixels left of it.
    EXPECT_EQ(rc.left, stock.left - (kTipWidth - (stock.right - stock.left)) / 2);
    EXPECT_EQ(rc.top, stock.bottom);

    // Next closes this tip and makes the main window receive kFunctionTip with 1, which opens tip
    // 2 in the same pump.
    DuiLib::testing::Click(tip1, L"btnNext");
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(tip1));
    HWND tip2 = TipWindow();
    ASSERT_NE(tip2, nullptr);
    // Step 1 does not disable the window again, so the change of tips must not leave it enabled.
    EXPECT_FALSE(IsWindowEnabled(main->GetHWND()));

    DuiLib::testing::Click(tip2, L"btnNext");
    DuiLib::testing::Pump();
    HWND tip3 = TipWindow();
    ASSERT_NE(tip3, nullptr);
    EXPECT_FALSE(IsWindowEnabled(main->GetHWND()));
    // Tip 3 over its anchor, four pixels further right.
    const RECT rec = ScreenRectOf(L"btnXunbaoRec");
    rc = WindowRect(tip3);
    // For an anchor 100 wide that is 90 to the left and 4 back, so 86 pixels left of it.
    EXPECT_EQ(rc.left, rec.left - (kTipWidth - (rec.right - rec.left)) / 2 + 4);
    EXPECT_EQ(rc.bottom, rec.top);

    DuiLib::testing::Click(tip3, L"btnKnow");
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(tip3));
    EXPECT_TRUE(IsWindowEnabled(main->GetHWND()));
    // btnKnow ends the walk without a further message: no 3 arrives.
    EXPECT_EQ(main->steps, (std::vector<WPARAM>{0, 1, 2}));
    EXPECT_TRUE(win32::testing::FindWindows(CIrregularWindow::kClassName).empty());
}

TEST_F(PopupTest, ATipClosedAnyOtherWayEnablesTheMainWindowAgain) {
    struct Way {
        const char* name;
        void (*close)(HWND tip);
    } ways[] = {
        {"close button", [](HWND tip) { DuiLib::testing::Click(tip, L"closebtn"); }},
        {"Alt+F4", [](HWND tip) { PostMessageW(tip, WM_CLOSE, 0, 0); }},
        {"destroyed by a close-all", [](HWND tip) { DestroyWindow(tip); }},
    };
    // All passes share one main window, so each also shows that a new walk can start after the
    // last was broken off.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        PostMessageW(main->GetHWND(), ProgramMessage::kFunctionTip, 0, 0);
        DuiLib::testing::Pump();
        HWND tip = TipWindow();
        ASSERT_NE(tip, nullptr);
        ASSERT_FALSE(IsWindowEnabled(main->GetHWND()));
        // DestroyWindow sends no WM_CLOSE, so enabling the main window has to hang on the tip's
        // destruction, not on its close handling.
        way.close(tip);
        DuiLib::testing::Pump();
        EXPECT_FALSE(IsWindow(tip));
        EXPECT_TRUE(IsWindowEnabled(main->GetHWND()));
        EXPECT_TRUE(win32::testing::FindWindows(CIrregularWindow::kClassName).empty());
    }
}

TEST_F(PopupTest, AMainWindowClosedUnderAnOpenTipTakesTheTipWithIt) {
    ASSERT_NE(ShowFunctionTipBelow(main->Find(L"btnStock"), 1), nullptr);
    DuiLib::testing::Pump();
    // Windows destroys owned windows along with their owner. The object itself stays until
    // TearDown, whose destructor then finds no window left.
    DestroyWindow(main->GetHWND());
    DuiLib::testing::Pump();
    EXPECT_EQ(TipWindow(), nullptr);
    EXPECT_TRUE(win32::testing::FindWindows(CIrregularWindow::kClassName).empty());
}

// Drives CIrregularWindow directly, with a bare window in place of a tip, so its carrying and
// placing are checked apart from the tips.
class LayeredTest : public PopupTest {
protected:
    // A plain window to carry, made like the tips: a popup.
    HWND MakeCarried() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"CarriedTest";
        // A second call finds the class already registered and fails, which does no harm: the
        // first registration still serves CreateWindowExW.
        RegisterClassW(&wc);
        // It starts at 0,0, 50 by 50 and without WS_EX_LAYERED, so a change in place, size or
        // style must come from the window that carries it.
        return CreateWindowExW(0, L"CarriedTest", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
    }
    std::wstring Picture() {
        return (DuiLib::CPaintManagerUI::GetInstancePath() + L"skin/FuncTipBk.png").str();
    }
};

TEST_F(LayeredTest, TheCarriedWindowMovesAndSizesWithItAndIsCarriedOnlyOnce) {
    // The string from Picture lives until the end of this declaration, so the constructor must be
    // finished with the pointer when it returns.
    CIrregularWindow layered(Picture().c_str(), 0xFFFFFF, main->GetHWND());
    HWND carried = MakeCarried();
    HWND other = MakeCarried();
    ASSERT_TRUE(layered.Attach(carried));
    EXPECT_TRUE(GetWindowLongW(carried, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_FALSE(layered.Attach(other));
    EXPECT_FALSE(layered.Attach(reinterpret_cast<HWND>(0x7fff1234)));
    EXPECT_EQ(layered.GetCarried(), carried);
    // The refusal has to come before any style is changed: the rejected window stays as it was.
    EXPECT_FALSE(GetWindowLongW(other, GWL_EXSTYLE) & WS_EX_LAYERED);

    // SWP_NOSIZE makes the two zeros meaningless. The carried window was made 50 wide, so a width
    // of 280 shows that it took on the picture's size.
    SetWindowPos(layered.GetHWND(), nullptr, 333, 222, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT rc = WindowRect(carried);
    EXPECT_EQ(rc.left, 333);
    EXPECT_EQ(rc.top, 222);
    EXPECT_EQ(rc.right - rc.left, kTipWidth);
    SetWindowPos(layered.GetHWND(), nullptr, 0, 0, 120, 90, SWP_NOMOVE | SWP_NOZORDER);
    rc = WindowRect(carried);
    EXPECT_EQ(rc.left, 333);
    EXPECT_EQ(rc.right - rc.left, 120);
    EXPECT_EQ(rc.bottom - rc.top, 90);
    DestroyWindow(other);
    DestroyWindow(carried);
    DestroyWindow(layered.GetHWND());
}

// The main window starts at 1280 - 200 = 1080 and is 600 wide, so its centre is at 1380. A bubble
// 280 wide centred there would end at 1520, beyond the screen, so it is pushed left to the work
// area's edge. The height needs no correction: the centre is at 350, and the top at 350 - 80 =
// 270.
TEST_F(LayeredTest, CentredOnAnOwnerAtTheRightEdgeItStaysInsideTheWorkArea) {
    SetWindowPos(main->GetHWND(), nullptr, kScreenWidth - 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CIrregularWindow layered(Picture().c_str(), 0xFFFFFF, main->GetHWND());
    HWND carried = MakeCarried();
    ASSERT_TRUE(layered.Attach(carried));
    layered.CenterOnOwner();
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const RECT rc = WindowRect(layered.GetHWND());
    const RECT owner = WindowRect(main->GetHWND());
    EXPECT_EQ(rc.right, work.right);
    EXPECT_EQ(rc.top, (owner.top + owner.bottom) / 2 - kTipHeight / 2);
    DestroyWindow(carried);
    DestroyWindow(layered.GetHWND());
}

TEST_F(LayeredTest, AMissingPictureLeavesItInvisibleAndNoWindowTouchesTheLocale) {
    std::setlocale(LC_ALL, "C");
    CIrregularWindow layered(L"/no/such/picture.png", 0xFFFFFF, main->GetHWND());
    // A picture that fails to load does not stop the window from being made or from carrying
    // another; it just gets no content.
    ASSERT_NE(layered.GetHWND(), nullptr);
    HWND carried = MakeCarried();
    EXPECT_TRUE(layered.Attach(carried));
    win32::gdi::LayeredState state;
    // Passes when there is no layered state at all as well as when there is one that was never
    // updated.
    EXPECT_FALSE(win32::gdi::GetLayeredState(layered.GetHWND(), &state) && state.updated);
    ASSERT_NE(ShowFunctionTipBelow(main->Find(L"btnStock"), 1), nullptr);
    DuiLib::testing::Pump();
    // With a null locale setlocale reports without changing anything. It answers plain "C" when
    // every category still has it, so a change to a single one shows up.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    DestroyWindow(carried);
    DestroyWindow(layered.GetHWND());
}

}  // namespace
