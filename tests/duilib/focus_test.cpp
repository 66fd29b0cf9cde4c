// Keyboard focus on the login form as shipped: Tab and Shift+Tab walk account, password and the
// form's buttons, never the account list's arrow, and a click on the arrow leaves typing where it was.
#include <UIlib.h>
#include <duilib/UITesting.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include <string>

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

class LoginHost : public WindowImplBase {
public:
    CControlUI* Find(const wchar_t* name) { return drv::FindControl(m_hWnd, name); }
    CPaintManagerUI& Manager() { return m_PaintManager; }
    int arrowClicks = 0;

protected:
    CDuiString GetSkinFolder() override {
        std::string folder = KORVANE_SOURCE_DIR "/skin/";
        return CDuiString(std::wstring(folder.begin(), folder.end()));
    }
    CDuiString GetSkinFile() override {
        return L"<Window size=\"300,468\"><VerticalLayout><Include source=\"Login.xml\"/></VerticalLayout>"
               L"</Window>";
    }
    LPCTSTR GetWindowClassName() const override { return L"LoginHost"; }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == L"btnShowList")
            arrowClicks++;
        WindowImplBase::Notify(msg);
    }
};

class LoginFocus : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        ASSERT_NE(host.Create(nullptr, L"login", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 468), nullptr);
        drv::Pump();
    }
    void TearDown() override {
        ::DestroyWindow(host.GetHWND());
        drv::Pump();
        win32::testing::Reset();
    }
    std::wstring Focused() {
        CControlUI* focus = host.Manager().GetFocus();
        return focus ? focus->GetName().GetData() : L"";
    }
    std::wstring TextOf(const wchar_t* name) { return host.Find(name)->GetText().GetData(); }
    LoginHost host;
};

TEST_F(LoginFocus, TabGoesFromTheAccountToThePasswordAndBack) {
    ASSERT_TRUE(drv::TypeText(host.Find(L"username"), L"zhang"));
    ASSERT_TRUE(drv::PressKey(host.GetHWND(), VK_TAB));
    EXPECT_EQ(Focused(), L"userpwd");
    ASSERT_TRUE(win32::testing::TypeText(host.GetHWND(), L"pw"));
    drv::Pump();
    EXPECT_EQ(TextOf(L"userpwd"), L"pw");
    EXPECT_EQ(TextOf(L"username"), L"zhang");
    // Onwards through the form's own controls, never the hidden page's cancel button.
    const wchar_t* forward[] = {L"chkremeberpwd", L"chkautologin", L"btnlogin", L"btnregedit", L"username"};
    for (const wchar_t* name : forward) {
        ASSERT_TRUE(drv::PressKey(host.GetHWND(), VK_TAB));
        EXPECT_EQ(Focused(), name);
    }
    // Shift+Tab goes back the same way; Tab into a box selects its text, so typing replaces it.
    ASSERT_TRUE(drv::PressKey(host.GetHWND(), VK_TAB));
    ASSERT_TRUE(drv::PressKey(host.GetHWND(), VK_TAB, {VK_SHIFT}));
    EXPECT_EQ(Focused(), L"username");
    ASSERT_TRUE(win32::testing::TypeText(host.GetHWND(), L"lisi"));
    drv::Pump();
    EXPECT_EQ(TextOf(L"username"), L"lisi");
    ASSERT_TRUE(drv::PressKey(host.GetHWND(), VK_TAB, {VK_SHIFT}));
    EXPECT_EQ(Focused(), L"btnregedit");
}

TEST_F(LoginFocus, ClickingTheListArrowLeavesTypingInTheAccountBox) {
    ASSERT_TRUE(drv::TypeText(host.Find(L"username"), L"wang"));
    ASSERT_TRUE(drv::Click(host.Find(L"btnShowList")));
    EXPECT_EQ(host.arrowClicks, 1);
    EXPECT_EQ(Focused(), L"username");
    ASSERT_TRUE(win32::testing::TypeText(host.GetHWND(), L"wu"));
    drv::Pump();
    EXPECT_EQ(TextOf(L"username"), L"wangwu");
}

}  // namespace
