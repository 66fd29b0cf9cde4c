// Skinned windows end to end: real skin files, the window model's input queue and the test driver.
#include <UIlib.h>
#include <duilib/UITesting.h>

#include <win32/imm.h>
#include <win32/testing.h>

#include <gtest/gtest.h>

#include "fixtures.h"

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

// These tests create dialogs from skin files, drive them with simulated clicks and keys, and check
// what the windows and controls report. TestDialog turns each notification into a line of text in
// its log, and the tests read the lines of one type back through Of. The usual order is Create,
// then a pump so that queued messages are handled, then input, then checks. Dialogs on the stack
// are destroyed before the test ends; those made with new set deleteSelf and delete themselves in
// OnFinalMessage, so they must not be touched once their window has gone.
const CDuiString kFixtures = DuiFixturesDir();

// WS_VISIBLE shows the window within Create, and windowinit depends on that: a window created
// without it gets the notification only after ShowWindow.
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE;

// A dialog that records its notifications and whose flags choose how it reacts. With the flags
// left alone, ok and cancel close it with 1 and 2, and other clicks are only logged.
class TestDialog : public WindowImplBase {
public:
    explicit TestDialog(const wchar_t* skin = L"dialog.xml", const wchar_t* cls = L"TestDialog")
        : m_skin(skin), m_class(cls) {}

    std::vector<std::wstring> log;  // "type name wParam"
    int finals = 0;
    bool deleteSelf = false;
    bool swallowEscape = false;
    bool destroyOnClose = false;
    bool removeClickedRow = false;
    // Points to a flag outside the object, because the object itself cannot be asked after it has
    // deleted itself.
    bool* deleted = nullptr;

    // The space after the type is part of the comparison, so one type is not taken for the start
    // of another: Of(L"key_up") compares seven characters and passes over "key_up_down input 38".
    std::vector<std::wstring> Of(const std::wstring& type) const {
        std::vector<std::wstring> out;
        for (auto& entry : log) {
            if (entry.compare(0, type.size() + 1, type + L" ") == 0)
                out.push_back(entry);
        }
        return out;
    }
    CControlUI* Find(const wchar_t* name) { return drv::FindControl(m_hWnd, name); }
    CPaintManagerUI& Manager() { return m_PaintManager; }

protected:
    CDuiString GetSkinFolder() override { return kFixtures; }
    CDuiString GetSkinFile() override { return m_skin; }
    LPCTSTR GetWindowClassName() const override { return m_class; }
    // The entry is logged before any reaction, so a notification that closes or deletes the dialog
    // is still recorded while the log exists. A notification without a sender gets an empty name.
    void Notify(TNotifyUI& msg) override {
        log.push_back(std::wstring(msg.sType.GetData()) + L" " +
                      (msg.pSender ? msg.pSender->GetName().GetData() : L"") + L" " +
                      std::to_wstring(msg.wParam));
        if (msg.sType == L"click" && msg.pSender->GetName() == L"ok")
            Close(1);
        if (msg.sType == L"click" && msg.pSender->GetName() == L"cancel")
            Close(2);
        if (msg.sType == L"click" && msg.pSender->GetName() == L"closebtn" && destroyOnClose) {
            // With deleteSelf set, this object may no longer exist when the call returns. The
            // handler therefore leaves at once, without the base call or any use of a member.
            DestroyWindow(m_hWnd);  // deletes this window object
            return;
        }
        // Takes the row out of the list while the row's own itemclick is still being delivered.
        if (msg.sType == L"itemclick" && removeClickedRow) {
            auto* list = static_cast<CListUI*>(m_PaintManager.FindControl(L"rows")->GetInterface(L"List"));
            list->Remove(msg.pSender);
        }
        WindowImplBase::Notify(msg);
    }
    // A non-zero answer means the window has dealt with the key. With swallowEscape set, Escape
    // stops here, while the 0 for other keys lets Enter go on to the focused edit.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override {
        if (swallowEscape)
            return wParam == VK_ESCAPE ? 1 : 0;
        return WindowImplBase::ResponseDefaultKeyEvent(wParam);
    }
    // The base call and the count come first because nothing of the object may be used after the
    // delete. deleteSelf is only for dialogs made with new; setting it on a stack object would
    // free memory that was never allocated.
    void OnFinalMessage(HWND hWnd) override {
        WindowImplBase::OnFinalMessage(hWnd);
        finals++;
        if (deleteSelf) {
            if (deleted)
                *deleted = true;
            delete this;
        }
    }

private:
    const wchar_t* m_skin;
    const wchar_t* m_class;
};

class SkinnedWindow : public ::testing::Test {
protected:
    void SetUp() override { win32::testing::Reset(); }
    void TearDown() override {
        win32::testing::Reset();
        // A test that set the clock by hand must not leave it standing still for the next one.
        win32::clock::ResetToReal();
    }
};

TEST_F(SkinnedWindow, BuildsFromItsSkinAndSendsWindowInitOnce) {
    TestDialog dlg;
    ASSERT_NE(dlg.Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    EXPECT_EQ(dlg.Of(L"windowinit").size(), 1u);
    RECT rc{};
    GetWindowRect(dlg, &rc);
    EXPECT_EQ(rc.right - rc.left, 300);  // the skin's size
    EXPECT_EQ(rc.bottom - rc.top, 200);
    // GetWindowRgn copies into a region that already exists, so an empty one is made first; the
    // copy belongs to the test and is deleted below.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(dlg, rgn), COMPLEXREGION);  // round corners make a window region
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    DeleteObject(rgn);

    CControlUI* ok = dlg.Find(L"ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(ok->GetClass(), L"ButtonUI");
    EXPECT_EQ(ok->GetFixedHeight(), 24);  // from the skin's Default list
    EXPECT_EQ(dlg.Find(L"no_such_control"), nullptr);
    std::wstring dump = drv::DumpTree(dlg.GetHWND());
    EXPECT_NE(dump.find(L"VerticalLayoutUI \"root\" (0,0,300,200)"), std::wstring::npos) << dump;
    EXPECT_NE(dump.find(L"  ButtonUI \"closebtn\""), std::wstring::npos) << dump;

    // Hiding and showing again must not bring a second windowinit.
    dlg.ShowWindow(false);
    dlg.ShowWindow(true);
    drv::Pump();
    EXPECT_EQ(dlg.Of(L"windowinit").size(), 1u);
    DestroyWindow(dlg);
    EXPECT_EQ(dlg.finals, 1);
}

// A skin that gives a name to a control of another class than the code expects must not hand the code a
// pointer of the wrong class: the typed lookup answers null and says which control it was, once.
TEST_F(SkinnedWindow, TypedLookupChecksTheClassAndNamesAMismatch) {
    TestDialog dlg;
    ASSERT_NE(dlg.Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    std::vector<std::string> lines;
    // The sink collects debug output, so that a failed lookup can be told from a silent one.
    win32::SetDebugSinkForTesting([&](const std::string& text) { lines.push_back(text); });
    CPaintManagerUI& pm = dlg.Manager();

    EXPECT_EQ(pm.FindControl<CEditUI>(L"input"), pm.FindControl(L"input"));
    EXPECT_NE(pm.FindControl<CListUI>(L"rows"), nullptr);
    EXPECT_NE(pm.FindControl<CButtonUI>(L"optA"), nullptr);  // an option is a button
    EXPECT_NE(pm.FindControl<CContainerUI>(L"root"), nullptr);
    EXPECT_TRUE(lines.empty());

    EXPECT_EQ(pm.FindControl<CTabLayoutUI>(L"no_such_control"), nullptr);
    EXPECT_TRUE(lines.empty());  // absent is not a mismatch
    EXPECT_EQ(pm.FindControl<CComboUI>(L"input"), nullptr);
    EXPECT_EQ(pm.FindControl<COptionUI>(L"ok"), nullptr);  // a button is not an option
    // Only the two lookups of the wrong class have written a line, in the order they were made.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"input\" is not of class Combo"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"ok\" is not of class Option"), std::string::npos) << lines[1];
    // The sink refers to the local vector, so it is taken away before the vector goes out of
    // scope.
    win32::SetDebugSinkForTesting({});
    DestroyWindow(dlg);
}

TEST_F(SkinnedWindow, WindowInitWaitsUntilTheWindowIsShown) {
    TestDialog dlg;
    ASSERT_NE(dlg.Create(nullptr, L"dlg", WS_POPUP, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    ASSERT_NE(dlg.Find(L"ok"), nullptr);  // laid out for the driver, but not yet shown
    EXPECT_TRUE(dlg.Of(L"windowinit").empty());
    dlg.ShowWindow(true);
    drv::Pump();
    EXPECT_EQ(dlg.Of(L"windowinit").size(), 1u);
    DestroyWindow(dlg);
}

// Notes clicks in a vector owned by the test. order has no initial value and must be set before
// the listener is added to a paint manager.
struct Listener : INotifyUI {
    std::vector<std::wstring>* order;
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == L"click")
            order->push_back(L"listener");
    }
};

// SenderDelegate is a plain function with no object to hold state, so it reaches the test's vector
// through this pointer. It must point to a live vector before a click arrives.
std::vector<std::wstring>* g_order = nullptr;
bool SenderDelegate(void* param) {
    if (static_cast<TNotifyUI*>(param)->sType == L"click")
        g_order->push_back(L"sender");
    return true;
}

TEST_F(SkinnedWindow, NotificationsReachTheSenderFirstThenNotifiersInOrder) {
    TestDialog dlg;
    ASSERT_NE(dlg.Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    std::vector<std::wstring> order;
    g_order = &order;
    Listener listener;
    listener.order = &order;
    dlg.GetPaintManager()->AddNotifier(&listener);
    CControlUI* closebtn = dlg.Find(L"closebtn");
    closebtn->OnNotify += MakeDelegate(&SenderDelegate);
    // destroyOnClose is off here, so the click on closebtn is only recorded and the window
    // survives for the checks below.
    ASSERT_TRUE(drv::Click(closebtn));
    // The window registered itself first; its entry lands in its log, the others in order.
    ASSERT_EQ(dlg.Of(L"click").size(), 1u);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"sender", L"listener"}));
    auto focusLog = dlg.Of(L"setfocus");
    ASSERT_FALSE(focusLog.empty());
    EXPECT_EQ(focusLog.back(), L"setfocus closebtn 0");
    // The listener is a local, so it is unregistered while both it and the paint manager still
    // exist.
    dlg.GetPaintManager()->RemoveNotifier(&listener);
    DestroyWindow(dlg);
}

TEST_F(SkinnedWindow, EscapeAnsweredByTheWindowDoesNotCloseAndEnterReachesTheEdit) {
    TestDialog dlg;
    dlg.swallowEscape = true;
    ASSERT_NE(dlg.Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    // The click gives the edit the focus, so the keys that follow are meant for it.
    ASSERT_TRUE(drv::Click(dlg.Find(L"input")));
    ASSERT_TRUE(drv::PressKey(dlg, VK_ESCAPE));
    EXPECT_TRUE(IsWindow(dlg));
    EXPECT_TRUE(dlg.Of(L"key_down").empty());  // the window answered for Escape
    ASSERT_TRUE(drv::PressKey(dlg, VK_RETURN));
    EXPECT_EQ(dlg.Of(L"return"), (std::vector<std::wstring>{L"return input 0"}));
    DestroyWindow(dlg);
}

TEST_F(SkinnedWindow, DefaultEscapeClosesAsCancel) {
    bool deleted = false;
    auto* dlg = new TestDialog;
    dlg->deleteSelf = true;
    dlg->deleted = &deleted;
    ASSERT_NE(dlg->Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    UINT result = 99;
    // ShowModal does not return until the dialog is done, so the key press has to be arranged
    // beforehand; it runs once the modal loop is under way.
    drv::OnNextModal([](CWindowWnd* w) { drv::PressKey(w->GetHWND(), VK_ESCAPE); });
    result = dlg->ShowModal();
    EXPECT_EQ(result, UINT(IDCANCEL));
    // The dialog has gone by now. Only the result and this local flag may still be read, not dlg.
    EXPECT_TRUE(deleted);
}

TEST_F(SkinnedWindow, EditTakesTypedTextUpToItsLimitAndReportsKeys) {
    TestDialog dlg;
    ASSERT_NE(dlg.Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    auto* input = static_cast<CEditUI*>(dlg.Find(L"input")->GetInterface(L"Edit"));
    ASSERT_TRUE(drv::TypeText(input, L"hello world"));
    // Of the eleven characters typed, the first eight fit, the space included. The last three are
    // dropped and send no textchanged, hence eight notifications.
    EXPECT_EQ(input->GetText(), L"hello wo");  // maxchar 8
    EXPECT_EQ(dlg.Of(L"textchanged").size(), 8u);
    EXPECT_EQ(input->GetCaretPos(), 8);
    // The window's caret follows the typing, for the input method's pre-edit window.
    POINT spot{};
    int spotHeight = 0;
    ASSERT_TRUE(win32::model::ImeSpot(dlg, &spot, &spotHeight));
    // The spot comes in screen coordinates and GetPos in client coordinates, so it is converted
    // before the two are compared.
    ScreenToClient(dlg, &spot);
    const RECT box = input->GetPos();
    EXPECT_GT(spot.x, box.left + 20) << "after eight characters";
    EXPECT_LT(spot.x, box.right);
    EXPECT_GE(spot.y, box.top);
    EXPECT_GT(spotHeight, 0);
    ASSERT_TRUE(drv::PressKey(dlg, VK_BACK));
    EXPECT_EQ(input->GetText(), L"hello w");
    ASSERT_TRUE(drv::PressKey(dlg, VK_UP));
    std::wstring up = std::to_wstring(VK_UP);
    // The whole list is compared here, so Backspace must not have sent a key_up_down. For key_down
    // and key_up only the last entry is checked, since earlier keys may have logged some too.
    EXPECT_EQ(dlg.Of(L"key_up_down"), (std::vector<std::wstring>{L"key_up_down input " + up}));
    EXPECT_EQ(dlg.Of(L"key_down").back(), L"key_down input " + up);
    EXPECT_EQ(dlg.Of(L"key_up").back(), L"key_up input " + up);
    // Clicking another control takes the focus away.
    ASSERT_TRUE(drv::Click(dlg.Find(L"optA")));
    EXPECT_EQ(dlg.Of(L"killfocus").back(), L"killfocus input 0");
    DestroyWindow(dlg);
}

TEST_F(SkinnedWindow, OptionsOfAGroupSelectOneAtATime) {
    TestDialog dlg;
    ASSERT_NE(dlg.Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    // GetInterface is asked for the class by name before the cast.
    auto* a = static_cast<COptionUI*>(dlg.Find(L"optA")->GetInterface(L"Option"));
    auto* b = static_cast<COptionUI*>(dlg.Find(L"optB")->GetInterface(L"Option"));
    EXPECT_TRUE(a->IsSelected());
    ASSERT_TRUE(drv::Click(b));
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    // Both options report the change: first optA, which loses the selection, then optB, which was
    // clicked.
    EXPECT_EQ(dlg.Of(L"selectchanged"),
              (std::vector<std::wstring>{L"selectchanged optA 0", L"selectchanged optB 0"}));
    DestroyWindow(dlg);
}

TEST_F(SkinnedWindow, ListRowsSelectAndTheListOffersItsMenu) {
    TestDialog dlg;
    ASSERT_NE(dlg.Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    auto* rows = static_cast<CListUI*>(dlg.Find(L"rows")->GetInterface(L"List"));
    ASSERT_TRUE(drv::SelectItem(rows, 1));
    EXPECT_EQ(dlg.Of(L"itemselect").back(), L"itemselect rows 1");
    ASSERT_TRUE(drv::Click(dlg.Find(L"row0")));
    EXPECT_EQ(rows->GetCurSel(), 0);
    EXPECT_EQ(dlg.Of(L"itemclick").back(), L"itemclick row0 0");
    ASSERT_TRUE(drv::RightClick(dlg.Find(L"row1")));
    // The menu notification names the list as its sender, although the right click was on a row.
    EXPECT_EQ(dlg.Of(L"menu").back(), L"menu rows 0");
    // Rows are counted from 0 and the list has two, so 5 is out of range and the driver refuses
    // it.
    EXPECT_FALSE(drv::SelectItem(rows, 5));
    DestroyWindow(dlg);
}

TEST_F(SkinnedWindow, HandlersMayRemoveTheirRowOrDestroyTheirWindow) {
    bool deleted = false;
    auto* dlg = new TestDialog;
    dlg->deleteSelf = true;
    dlg->deleted = &deleted;
    dlg->removeClickedRow = true;
    dlg->destroyOnClose = true;
    ASSERT_NE(dlg->Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    // The handle is kept because dlg cannot be asked for it after the last click.
    HWND hwnd = dlg->GetHWND();
    ASSERT_TRUE(drv::Click(dlg->Find(L"row0")));
    auto* rows = static_cast<CListUI*>(dlg->Find(L"rows")->GetInterface(L"List"));
    EXPECT_EQ(rows->GetCount(), 1);
    EXPECT_EQ(dlg->Find(L"row0"), nullptr);
    // The window is destroyed and the dialog deleted inside this click, which must still return
    // true.
    ASSERT_TRUE(drv::Click(dlg->Find(L"closebtn")));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(deleted);
}

TEST_F(SkinnedWindow, ModalLoopEndsWithTheResultOfTheClickedButton) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"Owner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, L"Owner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                 nullptr, nullptr);
    // The results of ok and cancel come from the Close calls in Notify. A null button means that
    // the loop is ended directly with 7, a value neither button gives.
    struct Case {
        const wchar_t* button;
        UINT result;
    } cases[] = {{L"ok", 1}, {L"cancel", 2}, {nullptr, 7}};
    for (const Case& c : cases) {
        bool deleted = false;
        auto* dlg = new TestDialog;
        dlg->deleteSelf = true;
        dlg->deleted = &deleted;
        ASSERT_NE(dlg->Create(owner, L"modal", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
        dlg->CenterWindow();
        RECT rc{};
        GetWindowRect(dlg->GetHWND(), &rc);
        // The owner is 800 wide and the dialog 300, so the left edge is (800 - 300) / 2 = 250.
        EXPECT_EQ(rc.left, 250);  // centred on the owner
        bool ownerDisabled = false;
        // The callback runs inside ShowModal, the only time the owner is disabled, so its state is
        // noted there and checked afterwards. The locals it refers to outlive the call.
        drv::OnNextModal([&](CWindowWnd* w) {
            ownerDisabled = !IsWindowEnabled(owner);
            if (c.button) {
                EXPECT_TRUE(drv::Click(w->GetHWND(), c.button));
            } else {
                EXPECT_TRUE(drv::EndModal(w, 7));
            }
        });
        EXPECT_EQ(dlg->ShowModal(), c.result);
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    // A box that goes without Close gives no result.
    auto* dlg = new TestDialog;
    dlg->deleteSelf = true;
    ASSERT_NE(dlg->Create(owner, L"modal", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::OnNextModal([](CWindowWnd* w) { DestroyWindow(w->GetHWND()); });
    EXPECT_EQ(dlg->ShowModal(), 0u);
}

TEST_F(SkinnedWindow, MissingOrMalformedSkinFailsTheCreate) {
    for (const wchar_t* skin : {L"does_not_exist.xml", L"malformed.xml"}) {
        TestDialog dlg(skin);
        EXPECT_EQ(dlg.Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr) << skin;
        // The failed Create has already gone through OnFinalMessage. A dialog with deleteSelf set
        // would thus be gone when Create returns null, and the caller could not use it again.
        EXPECT_EQ(dlg.finals, 1);
        EXPECT_EQ(dlg.GetHWND(), nullptr);
        EXPECT_EQ(drv::FindWindowHandle(L"TestDialog"), nullptr);
        EXPECT_EQ(dlg.ShowModal(), 0u);  // harmless on a window that never was
    }
}

TEST_F(SkinnedWindow, ControlTimersFireOnTheInjectedClock) {
    // The clock stands still from here and moves only through Advance, so the timer cannot fire
    // because the test runs slowly.
    win32::clock::SetManual(1700000000);
    TestDialog dlg;
    ASSERT_NE(dlg.Create(nullptr, L"dlg", kDialogStyle, 0, 0, 0, 0, 0), nullptr);
    drv::Pump();
    CControlUI* rows = dlg.Find(L"rows");
    CPaintManagerUI* pm = dlg.GetPaintManager();
    ASSERT_TRUE(pm->SetTimer(rows, 10, 50));
    drv::Pump();
    EXPECT_TRUE(dlg.Of(L"timer").empty());
    // Moving the clock by exactly the 50 of the timer is enough for it to fire once, at the next
    // pump.
    win32::clock::Advance(50);
    drv::Pump();
    EXPECT_EQ(dlg.Of(L"timer"), (std::vector<std::wstring>{L"timer rows 10"}));
    EXPECT_TRUE(pm->KillTimer(rows, 10));
    // This is ten times the timer's period, so a timer still alive would add an entry.
    win32::clock::Advance(500);
    drv::Pump();
    EXPECT_EQ(dlg.Of(L"timer").size(), 1u);
    DestroyWindow(dlg);
}

TEST_F(SkinnedWindow, MenuItemsReportTheReleaseOfTheButton) {
    TestDialog menu(L"menu.xml", L"MenuWnd");
    ASSERT_NE(menu.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST), nullptr);
    drv::Pump();
    EXPECT_TRUE(drv::PickMenuItem(L"menu_one"));
    EXPECT_EQ(menu.Of(L"buttonup"), (std::vector<std::wstring>{L"buttonup menu_one 0"}));
    EXPECT_TRUE(drv::PickMenuItem(L"menu_two"));  // disabled: released over, but silent
    EXPECT_EQ(menu.Of(L"buttonup").size(), 1u);
    // False means that there is no such item; for a disabled item the driver still returns true,
    // so silence has to be checked in the log.
    EXPECT_FALSE(drv::PickMenuItem(L"menu_none"));
    DestroyWindow(menu);
}

}  // namespace
