// The combo box's drop list: a popup under the combo that borrows the combo's items, picks one by
// mouse or keys, closes on Escape, a click elsewhere or focus loss, and survives its window dying.
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

class Host : public WindowImplBase {
public:
    Host(std::wstring folder, bool deleteOnFinal)
        : m_folder(std::move(folder)), m_deleteOnFinal(deleteOnFinal) {}
    std::vector<std::wstring> notes;
    CComboUI* Combo() {
        CControlUI* c = drv::FindControl(m_hWnd, L"combo");
        return c ? static_cast<CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
    }
    CPaintManagerUI& Manager() { return m_PaintManager; }
    std::function<void(TNotifyUI&)> onNotify;

protected:
    CDuiString GetSkinFolder() override { return m_folder.c_str(); }
    CDuiString GetSkinFile() override { return L"skin.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"ComboHost"; }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == DUI_MSGTYPE_ITEMSELECT || msg.sType == DUI_MSGTYPE_DROPDOWN)
            notes.push_back(std::wstring(msg.sType.GetData()) + L" " + std::to_wstring(msg.wParam));
        if (onNotify)
            onNotify(msg);
        WindowImplBase::Notify(msg);
    }
    void OnFinalMessage(HWND hWnd) override {
        WindowImplBase::OnFinalMessage(hWnd);
        if (m_deleteOnFinal)
            delete this;
    }

private:
    std::wstring m_folder;
    bool m_deleteOnFinal;
};

// Ten rows of 20 pixels named row0..row9 with texts 第0项..第9项.
std::string Rows(int n = 10) {
    std::string rows;
    for (int i = 0; i < n; i++) {
        rows += "<ListLabelElement name=\"row" + std::to_string(i) + "\" height=\"20\" text=\"第" +
                std::to_string(i) + "项\"" + (i == 1 ? " selected=\"true\"" : "") + "/>";
    }
    return rows;
}

class ComboDrop : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        char tmpl[] = "/tmp/korvane-combo-XXXXXX";
        folder = mkdtemp(tmpl);
        folder += "/";
    }
    void TearDown() override {
        delete host;
        host = nullptr;
        drv::Pump();
        win32::testing::Reset();
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    // A 240x120 window at (x, y) with the combo at (20,20)-(180,44) and an edit box below it.
    Host* Open(const std::string& comboAttrs = "", int x = 100, int y = 100, bool deleteOnFinal = false) {
        std::ofstream(folder + "skin.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"240,120\">"
               "<Font name=\"Noto Sans CJK SC\" size=\"13\" default=\"true\"/>"
               "<VerticalLayout bkcolor=\"#FFF4F6F8\" inset=\"20,20,60,20\">"
               "<Combo name=\"combo\" height=\"24\" bkcolor=\"#FFFFFFFF\" bordersize=\"1\" "
               "bordercolor=\"#FF9DA3AB\" "
               "textpadding=\"6,0,6,0\" itemtextpadding=\"6,0,6,0\" " +
                   comboAttrs + ">" + Rows() +
                   "</Combo><Edit name=\"other\" height=\"24\" bkcolor=\"#FFFFFFFF\"/>"
                   "</VerticalLayout></Window>";
        host = new Host(Wide(folder), deleteOnFinal);
        HWND hwnd = host->Create(nullptr, L"combo", WS_POPUP | WS_VISIBLE, 0, x, y, 240, 120);
        EXPECT_NE(hwnd, nullptr);
        drv::Pump();
        drv::PaintNow(hwnd);
        return host;
    }
    static RECT WindowRect(HWND h) {
        RECT rc{};
        ::GetWindowRect(h, &rc);
        return rc;
    }
    std::string folder;
    Host* host = nullptr;
};

TEST_F(ComboDrop, OpensUnderTheComboWithTheItemsAndGivesThemBackOnEscape) {
    Open();
    CComboUI* combo = host->Combo();
    HWND drop = drv::OpenDropList(combo);
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(combo->IsDropped());
    EXPECT_EQ(drv::FindWindowHandle(L"ComboWnd"), drop);
    EXPECT_EQ(::GetWindow(drop, GW_OWNER), host->GetHWND());
    EXPECT_TRUE(::GetWindowLongW(drop, GWL_STYLE) & WS_POPUP);

    // Under the combo, as wide as it, and as tall as the dropboxsize allows (150 of the 202 needed).
    RECT rc = WindowRect(drop);
    EXPECT_EQ(rc.left, 100 + 20);
    EXPECT_EQ(rc.top, 100 + 44);
    EXPECT_EQ(rc.right - rc.left, 160);
    EXPECT_EQ(rc.bottom - rc.top, 150);

    // The rows are borrowed: the same objects, now in the list's window.
    CControlUI* row3 = combo->GetItemAt(3);
    EXPECT_EQ(row3->GetManager(), drv::ManagerOf(drop));
    EXPECT_EQ(drv::FindControl(drop, L"row3"), row3);
    EXPECT_EQ(combo->GetCount(), 10);

    ASSERT_TRUE(drv::PressKey(nullptr, VK_ESCAPE));
    EXPECT_FALSE(::IsWindow(drop));
    EXPECT_EQ(::GetFocus(), host->GetHWND());
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(row3->GetManager(), &host->Manager());
    EXPECT_EQ(row3->GetParent(), combo);
    EXPECT_EQ(host->notes, std::vector<std::wstring>{L"dropdown 0"});
    // The combo still finds and selects its items after the list has gone.
    EXPECT_TRUE(drv::SelectItem(combo, 4));
    EXPECT_EQ(combo->GetText(), CDuiString(L"第4项"));
}

TEST_F(ComboDrop, SizeFollowsDropboxsizeAndTheRows) {
    struct Case {
        std::string attrs;
        int width, height;
    } cases[] = {
        {"dropboxsize=\"0,500\"", 160, 202},  // all ten rows and the edge
        {"dropboxsize=\"220,62\"", 220, 62},  // three rows show, the rest scroll
    };
    for (const Case& c : cases) {
        Open(c.attrs);
        HWND drop = drv::OpenDropList(host->Combo());
        ASSERT_NE(drop, nullptr) << c.attrs;
        RECT rc = WindowRect(drop);
        EXPECT_EQ(rc.right - rc.left, c.width) << c.attrs;
        EXPECT_EQ(rc.bottom - rc.top, c.height) << c.attrs;
        CContainerUI* list = static_cast<CContainerUI*>(drv::ManagerOf(drop)->GetRoot());
        EXPECT_EQ(list->GetScrollRange().cy > 0, c.height < 202) << c.attrs;
        delete host;
        host = nullptr;
        drv::Pump();
    }
}

TEST_F(ComboDrop, OpensAboveWhenTheWorkAreaHasNoRoomBelow) {
    win32::testing::SetScreenSize(800, 600);
    win32::testing::SetTaskbarHeight(40);
    Open("", 100, 400);  // the combo's bottom at 444, 116 pixels above the task bar
    HWND drop = drv::OpenDropList(host->Combo());
    ASSERT_NE(drop, nullptr);
    RECT rc = WindowRect(drop);
    EXPECT_EQ(rc.bottom, 400 + 20);
    EXPECT_EQ(rc.bottom - rc.top, 150);
}

TEST_F(ComboDrop, ClickingARowChoosesItAndClosesTheList) {
    Open("dropboxsize=\"0,62\"");
    CComboUI* combo = host->Combo();
    ASSERT_NE(drv::OpenDropList(combo), nullptr);
    ASSERT_TRUE(drv::ClickDropItem(combo, 7));  // scrolled into view first
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(drv::FindWindowHandle(L"ComboWnd"), nullptr);
    EXPECT_EQ(combo->GetCurSel(), 7);
    EXPECT_EQ(combo->GetText(), CDuiString(L"第7项"));
    EXPECT_EQ(host->notes, (std::vector<std::wstring>{L"dropdown 0", L"itemselect 7"}));

    // The chosen row again: the list closes and nothing is reported.
    ASSERT_NE(drv::OpenDropList(combo), nullptr);
    ASSERT_TRUE(drv::ClickDropItem(combo, 7));
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(host->notes.size(), 3u);
    EXPECT_FALSE(drv::ClickDropItem(combo, 7));  // not open
}

TEST_F(ComboDrop, KeysMoveTheChoiceAndReturnCloses) {
    Open("dropboxsize=\"0,62\"");
    CComboUI* combo = host->Combo();
    HWND drop = drv::OpenDropList(combo);
    ASSERT_NE(drop, nullptr);
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(drv::PressKey(nullptr, VK_DOWN));
    ASSERT_TRUE(drv::PressKey(nullptr, VK_UP));
    EXPECT_EQ(combo->GetCurSel(), 4);
    EXPECT_TRUE(combo->IsDropped());
    // The chosen row was scrolled into the three visible rows.
    RECT box = drv::ManagerOf(drop)->GetRoot()->GetPos();
    RECT row = combo->GetItemAt(4)->GetPos();
    EXPECT_GE(row.top, box.top);
    EXPECT_LE(row.bottom, box.bottom);
    // The wheel over the open list scrolls it and leaves the choice alone.
    auto* list = static_cast<CContainerUI*>(drv::ManagerOf(drop)->GetRoot());
    const LONG before = list->GetScrollPos().cy;
    ASSERT_TRUE(drv::Wheel(combo->GetItemAt(4), -120));
    EXPECT_GT(list->GetScrollPos().cy, before);
    EXPECT_EQ(combo->GetCurSel(), 4);
    ASSERT_TRUE(drv::PressKey(nullptr, VK_RETURN));
    EXPECT_FALSE(::IsWindow(drop));
    EXPECT_EQ(combo->GetCurSel(), 4);
    EXPECT_EQ(host->notes.back(), L"itemselect 4");
}

TEST_F(ComboDrop, AClickOutsideOrFocusLossClosesWithoutChange) {
    Open();
    CComboUI* combo = host->Combo();
    // A click on another control of the window.
    ASSERT_NE(drv::OpenDropList(combo), nullptr);
    ASSERT_TRUE(drv::Click(host->GetHWND(), L"other"));
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(drv::FindWindowHandle(L"ComboWnd"), nullptr);
    // A click on the combo itself closes the list and does not open it again.
    ASSERT_NE(drv::OpenDropList(combo), nullptr);
    ASSERT_TRUE(drv::Click(combo));
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(drv::FindWindowHandle(L"ComboWnd"), nullptr);
    // The focus going to another window.
    ASSERT_NE(drv::OpenDropList(combo), nullptr);
    HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    ::SetFocus(other);
    drv::Pump();
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(drv::FindWindowHandle(L"ComboWnd"), nullptr);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(host->notes, (std::vector<std::wstring>{L"dropdown 0", L"dropdown 0", L"dropdown 0"}));
    ::DestroyWindow(other);
}

TEST_F(ComboDrop, TheDriverSelectItemClosesAnOpenList) {
    Open();
    CComboUI* combo = host->Combo();
    ASSERT_NE(drv::OpenDropList(combo), nullptr);
    EXPECT_TRUE(drv::SelectItem(combo, 5));
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetItemAt(5)->GetManager(), &host->Manager());
    EXPECT_EQ(host->notes.back(), L"itemselect 5");
}

TEST_F(ComboDrop, TheWindowOrTheComboGoingAwayWhileTheListIsOpenIsSafe) {
    // The window destroyed.
    Open("", 100, 100, true);
    Host* self = host;
    host = nullptr;
    ASSERT_NE(drv::OpenDropList(self->Combo()), nullptr);
    ::DestroyWindow(self->GetHWND());
    drv::Pump();
    EXPECT_EQ(drv::FindWindowHandle(L"ComboWnd"), nullptr);

    // The combo removed from its window.
    Open();
    CComboUI* combo = host->Combo();
    ASSERT_NE(drv::OpenDropList(combo), nullptr);
    static_cast<CContainerUI*>(combo->GetParent())->Remove(combo);
    drv::Pump();
    EXPECT_EQ(drv::FindWindowHandle(L"ComboWnd"), nullptr);
    delete host;
    host = nullptr;
    drv::Pump();

    // An item-select handler that destroys the window while the list is open.
    Open("", 100, 100, true);
    self = host;
    host = nullptr;
    self->onNotify = [self](TNotifyUI& msg) {
        if (msg.sType == DUI_MSGTYPE_ITEMSELECT)
            ::DestroyWindow(self->GetHWND());
    };
    CComboUI* doomed = self->Combo();
    ASSERT_NE(drv::OpenDropList(doomed), nullptr);
    drv::ClickDropItem(doomed, 3);
    EXPECT_EQ(drv::FindWindowHandle(L"ComboWnd"), nullptr);
    EXPECT_EQ(drv::FindWindowHandle(L"ComboHost"), nullptr);
}

// The saved-account list of the login form: rows built from the shipped row skin (a name and a
// remove button) are added after the window is up. The list stands under the combo as tall as its
// rows, paints them on white with their names and the hot row's picture; a combo without rows opens
// no list at all (it once showed as a 240x3 black strip).
TEST_F(ComboDrop, RowsAddedLaterSizeAndPaintTheList) {
    std::vector<uint32_t> green(64, 0xFF20A040);
    ASSERT_TRUE(drv::WritePng(green, 8, 8, Wide(folder + "hot.png")));
    Open("dropboxsize=\"0,150\" itemhotimage=\"hot.png\"");
    CComboUI* combo = host->Combo();
    combo->RemoveAll();
    EXPECT_EQ(drv::OpenDropList(combo), nullptr);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(host->notes, std::vector<std::wstring>{L"dropdown 0"});

    CDialogBuilder builder;
    const std::string rowSkin = KORVANE_SOURCE_DIR "/skin/LoginMemberComboItem.xml";
    const wchar_t* names[] = {L"zhangsan", L"lisi", L"wangwu"};
    for (const wchar_t* name : names) {
        CControlUI* row =
            builder.GetMarkup()->IsValid()
                ? builder.Create(nullptr, &host->Manager())
                : builder.Create(Wide(rowSkin).c_str(), (LPCTSTR) nullptr, nullptr, &host->Manager());
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(combo->Add(row));
        static_cast<CContainerUI*>(row)->FindSubControl(L"TxtLoginUserName")->SetText(name);
    }
    ASSERT_TRUE(drv::Click(host->GetHWND(), L"other"));  // so the next click is not a double click
    HWND drop = drv::OpenDropList(combo);
    ASSERT_NE(drop, nullptr);
    RECT rc = WindowRect(drop);
    EXPECT_EQ(rc.left, 100 + 20);
    EXPECT_EQ(rc.top, 100 + 44);
    EXPECT_EQ(rc.right - rc.left, 160);
    EXPECT_EQ(rc.bottom - rc.top, 3 * 30 + 2);  // three 30-pixel rows and the edge

    CControlUI* second = combo->GetItemAt(1);
    ASSERT_TRUE(drv::Hover(static_cast<CContainerUI*>(second)->FindSubControl(L"TxtLoginUserName")));
    ASSERT_TRUE(drv::PaintNow(drop));
    RECT first = combo->GetItemAt(0)->GetPos(), hot = second->GetPos();
    EXPECT_EQ(drv::PixelAt(drop, first.right - 40, first.top + 3), kWhite);
    EXPECT_EQ(drv::PixelAt(drop, hot.right - 40, hot.top + 3), 0xFF20A040u);
    EXPECT_EQ(drv::PixelAt(drop, 0, 0), 0xFF9DA3ABu);  // the edge
    // The name is written inside the first row.
    int ink = 0;
    for (int x = first.left; x < first.left + 80; x++)
        for (int y = first.top; y < first.bottom; y++)
            ink += drv::PixelAt(drop, x, y) != kWhite;
    EXPECT_GT(ink, 20);
}

TEST_F(ComboDrop, TheListPaintsRowsHotSelectedAndAScrollBar) {
    Open("dropboxsize=\"0,82\" itemselectedbkcolor=\"#FF3070C0\" itemhotbkcolor=\"#FFE0E0E0\"");
    CComboUI* combo = host->Combo();
    HWND drop = drv::OpenDropList(combo);
    ASSERT_NE(drop, nullptr);
    CControlUI* hot = combo->GetItemAt(2);
    ASSERT_TRUE(drv::Hover(hot));
    ASSERT_TRUE(drv::PaintNow(drop));
    RECT sel = combo->GetItemAt(1)->GetPos();
    RECT hr = hot->GetPos();
    RECT plain = combo->GetItemAt(3)->GetPos();
    EXPECT_EQ(drv::PixelAt(drop, sel.left + 2, sel.top + 2), 0xFF3070C0u);
    EXPECT_EQ(drv::PixelAt(drop, hr.left + 2, hr.top + 2), 0xFFE0E0E0u);
    EXPECT_EQ(drv::PixelAt(drop, plain.left + 2, plain.top + 2), kWhite);
    // The text of a row is drawn inside it; the scroll bar takes the right edge.
    int ink = 0;
    for (int x = plain.left; x < plain.right; x++)
        for (int y = plain.top; y < plain.bottom; y++)
            ink += drv::PixelAt(drop, x, y) != kWhite;
    EXPECT_GT(ink, 10);
    RECT client{};
    ::GetClientRect(drop, &client);
    int bar = 0;
    for (int y = 2; y < client.bottom - 2; y++)
        bar += drv::PixelAt(drop, client.right - 4, y) != kWhite;
    EXPECT_GT(bar, 0);
    // A picture of the window with the list, for people to look at.
    if (const char* dir = std::getenv("KORVANE_SHOT_DIR")) {
        int w = 0, h = 0, dw = 0, dh = 0;
        std::vector<uint32_t> window = drv::WindowPicture(host->GetHWND(), &w, &h);
        std::vector<uint32_t> list = drv::WindowPicture(drop, &dw, &dh);
        RECT at = WindowRect(drop);
        const int ox = at.left - 100, oy = at.top - 100, ch = std::max(h, oy + dh);
        std::vector<uint32_t> shot(size_t(w) * size_t(ch), 0xFFF4F6F8);
        for (int y = 0; y < h; y++)
            std::copy_n(&window[size_t(y) * w], w, &shot[size_t(y) * w]);
        for (int y = 0; y < dh; y++)
            for (int x = 0; x < dw && ox + x < w; x++)
                shot[size_t(oy + y) * w + size_t(ox + x)] = list[size_t(y) * dw + x];
        drv::WritePng(shot, w, ch, Wide(std::string(dir) + "/combo-open.png"));
    }
}

}  // namespace

// A combo on a page that is not shown (a tab's other page) takes its choice as a shown one does; only a
// row hidden itself stays out of reach.
TEST_F(ComboDrop, AComboOnAHiddenPageTakesItsChoiceAndKeepsIt) {
    Open();
    CComboUI* combo = host->Combo();
    CControlUI* page = combo->GetParent();
    ASSERT_NE(page, nullptr);
    page->SetVisible(false);
    EXPECT_TRUE(combo->SelectItem(5));
    EXPECT_EQ(combo->GetCurSel(), 5);
    // Showing a row that is shown already keeps it chosen.
    combo->GetItemAt(5)->SetVisible(true);
    EXPECT_EQ(combo->GetCurSel(), 5);
    combo->GetItemAt(3)->SetVisible(false);
    EXPECT_FALSE(combo->SelectItem(3));
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_TRUE(combo->SelectItem(4));
    page->SetVisible(true);
    EXPECT_EQ(combo->GetText(), CDuiString(L"第4项"));
}
