// A handler that destroys its own window, and the window object with it, on every notification path:
// the code that called the handler must not touch the freed controls or paint manager (run under ASan).
#include <UIlib.h>
#include <duilib/UITesting.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include "fixtures.h"

#include <functional>
#include <tuple>
#include <vector>

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

// Runs a table of notification cases against a window that destroys itself inside the handler
// under test. For each case the test creates the window, optionally prepares it, arms it and
// performs one action. The matching notification reaches Check either through the window's Notify
// override or through a delegate on the sending control, and Check destroys the window. The object
// then deletes itself at its final message, so the results are kept in locals of the test, which
// the window reaches through pointers.
const CDuiString kFixtures = DuiFixturesDir();

// Destroys itself at the armed notification and deletes itself at its final message.
class SelfDestroying : public WindowImplBase {
public:
    std::wstring type;    // the notification that destroys the window
    std::wstring sender;  // its sender's name; empty for any
    bool armed = false;
    // Selects which of the two routes may fire. The same notification arriving by the other route
    // is ignored.
    bool viaSenderDelegate = false;
    int* fired = nullptr;
    bool* deleted = nullptr;

    CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    bool OnSenderNotify(void* param) {
        Check(*static_cast<TNotifyUI*>(param), true);
        return true;
    }

protected:
    CDuiString GetSkinFolder() override { return kFixtures; }
    CDuiString GetSkinFile() override { return L"handlers.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"SelfDestroying"; }
    void Notify(TNotifyUI& msg) override {
        // After a match the window is destroyed and this object may already be freed, so return
        // without calling the base class or reading a member.
        if (Check(msg, false))
            return;
        WindowImplBase::Notify(msg);
    }
    void OnFinalMessage(HWND hWnd) override {
        WindowImplBase::OnFinalMessage(hWnd);
        *deleted = true;
        // Must stay last, since no member may be used after it. It also means the object has to be
        // created with new.
        delete this;
    }

private:
    bool Check(TNotifyUI& msg, bool fromDelegate) {
        if (!armed || fromDelegate != viaSenderDelegate || msg.sType != type.c_str())
            return false;
        // A row that names a sender does not match a notification without one.
        if (!sender.empty() && (!msg.pSender || msg.pSender->GetName() != sender.c_str()))
            return false;
        // Disarm before destroying: teardown can raise further notifications, and a second match
        // would count twice and destroy again. Members may also be gone once DestroyWindow
        // returns.
        armed = false;
        (*fired)++;
        DestroyWindow(m_hWnd);
        return true;
    }
};

using Action = std::function<void(SelfDestroying*)>;

struct Case {
    const wchar_t* type;
    const wchar_t* sender;
    Action prepare;  // before the handler is armed (NULL: armed before the window is first shown)
    Action act;
};

CControlUI* Named(SelfDestroying* w, const wchar_t* name) {
    return w->Find(name);
}

void Show(SelfDestroying* w) {
    w->ShowWindow(true);
    drv::Pump();
}
// Gives the input box the focus that the keyboard, typing and killfocus rows start from.
void ShowAndFocusInput(SelfDestroying* w) {
    Show(w);
    drv::Click(Named(w, L"input"));
}
Action ClickOn(const wchar_t* name) {
    // Only the name is captured, because the table is built before the window exists; the control
    // is looked up when the action runs. The name must outlive the table, as a string literal
    // does.
    return [name](SelfDestroying* w) { drv::Click(Named(w, name)); };
}
Action Press(UINT vk) {
    return [vk](SelfDestroying* w) { drv::PressKey(w->GetHWND(), vk); };
}

const std::vector<Case>& Cases() {
    // Built on first use, so the list is ready when the suite is instantiated during static
    // initialization, and references to its rows stay valid.
    static const std::vector<Case> cases = {
        {L"windowinit", nullptr, nullptr, Show},
        {L"setfocus", L"btn", nullptr, Show},  // the first paint's automatic focus
        {L"click", L"btn", Show, ClickOn(L"btn")},
        {L"setfocus", L"input", Show, ClickOn(L"input")},
        {L"killfocus", L"input", ShowAndFocusInput, ClickOn(L"other")},
        {L"selectchanged", L"opt", Show, ClickOn(L"opt")},
        {L"selectchanged", L"chk", Show, ClickOn(L"chk")},
        {L"key_down", L"input", ShowAndFocusInput, Press('A')},
        {L"key_up_down", L"input", ShowAndFocusInput, Press(VK_DOWN)},
        {L"return", L"input", ShowAndFocusInput, Press(VK_RETURN)},
        {L"key_up", L"input", ShowAndFocusInput, Press('A')},
        {L"textchanged", L"input", ShowAndFocusInput,
         [](SelfDestroying* w) { drv::TypeText(Named(w, L"input"), L"x"); }},
        {L"link", L"link", Show, ClickOn(L"link")},
        {L"itemclick", L"row0", Show, ClickOn(L"row0")},
        {L"itemselect", L"rows", Show, ClickOn(L"row1")},
        {L"itemactivate", L"row1", Show, [](SelfDestroying* w) { drv::DoubleClick(Named(w, L"row1")); }},
        {L"menu", L"rows", Show, [](SelfDestroying* w) { drv::RightClick(Named(w, L"row0")); }},
        {L"headerclick", L"col", Show, ClickOn(L"col")},
        {L"itemselect", L"rows", Show, [](SelfDestroying* w) { drv::SelectItem(Named(w, L"rows"), 1); }},
        {L"itemselect", L"combo", Show, [](SelfDestroying* w) { drv::SelectItem(Named(w, L"combo"), 1); }},
        {L"dropdown", L"combo", Show, ClickOn(L"combo")},
        {L"tabselect", L"tabs", Show,
         [](SelfDestroying* w) { static_cast<CTabLayoutUI*>(Named(w, L"tabs"))->SelectItem(1); }},
        {L"selectchanged", L"opt", Show,
         [](SelfDestroying* w) { static_cast<COptionUI*>(Named(w, L"opt"))->Selected(true); }},
        {L"timer", L"timed", Show,
         [](SelfDestroying* w) {
             w->GetPaintManager()->SetTimer(Named(w, L"timed"), 3, 10);
             // The clock is manual, so the 10 ms timer falls due only through this step, and the
             // pump then delivers it.
             win32::clock::Advance(10);
             drv::Pump();
         }},
    };
    return cases;
}

class DestroyInHandler : public ::testing::TestWithParam<std::tuple<size_t, bool>> {
protected:
    void SetUp() override { win32::testing::Reset(); }
    void TearDown() override {
        drv::Pump();
        win32::testing::Reset();
        win32::clock::ResetToReal();
    }
};

TEST_P(DestroyInHandler, TheWindowGoesAndNothingTouchesItAfter) {
    win32::clock::SetManual(1700000000);
    const Case& c = Cases()[std::get<0>(GetParam())];
    const bool viaDelegate = std::get<1>(GetParam());
    int fired = 0;
    bool deleted = false;
    auto* w = new SelfDestroying;
    w->type = c.type;
    w->sender = c.sender ? c.sender : L"";
    w->fired = &fired;
    w->deleted = &deleted;
    w->viaSenderDelegate = viaDelegate;
    // Rows without a preparation are armed before creation, so that notifications of the first
    // showing are caught.
    w->armed = !c.prepare;
    ASSERT_NE(w->Create(nullptr, L"w", WS_POPUP, 0, 0, 0, 0, 0), nullptr);
    // Kept separately because w may dangle after the action, while the handle can still be tested.
    HWND hwnd = w->GetHWND();
    if (viaDelegate) {
        // The controls exist only after Create. A row without a sender attaches to the root
        // control instead.
        CControlUI* sender = c.sender ? w->Find(c.sender) : w->GetPaintManager()->GetRoot();
        ASSERT_NE(sender, nullptr);
        sender->OnNotify += MakeDelegate(w, &SelfDestroying::OnSenderNotify);
    }
    if (c.prepare) {
        // Runs unarmed, so notifications raised on the way, such as the first focus, leave the
        // window alive.
        c.prepare(w);
        ASSERT_TRUE(IsWindow(hwnd));
        w->armed = true;
    }
    // From here on w may be freed; only the handle and the locals are used.
    c.act(w);
    drv::Pump();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(deleted);
    // If the object is still alive, its final message has to run now, while the locals it writes
    // to still exist.
    if (!deleted)
        DestroyWindow(hwnd);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<size_t, bool>>& info) {
    size_t i = std::get<0>(info.param);
    const Case& c = Cases()[i];
    std::string name;
    for (const wchar_t* p = c.type; *p; p++)
        name += (*p == L'_') ? 'X' : char(*p);
    // The index keeps names unique where a type occurs in several rows. Row 7, key_down, through
    // the delegate becomes "keyXdown_7_Sender".
    return name + "_" + std::to_string(i) + (std::get<1>(info.param) ? "_Sender" : "_Notifier");
}

// The range excludes its end, and pairing it with both bool values gives two tests for each row of
// the table.
INSTANTIATE_TEST_SUITE_P(Paths, DestroyInHandler,
                         ::testing::Combine(::testing::Range(size_t(0), Cases().size()), ::testing::Bool()),
                         CaseName);

}  // namespace
