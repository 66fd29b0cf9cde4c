// The trade lists and reminders in headless windows over the real skins: the rows of received and
// sent inquiries and of outside purchases, with their heights, marks and own quotations; the business
// reminder's paging and places; the visitor-click reminder's titles.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <gdiplus.h>
#include <win32/testing.h>

#include <string>

#include "Msg.pb.h"
#include "PushMsg.pb.h"
#include "core/session/CSessionData.h"
#include "recordstore/RecordStore.h"
#include "tests/trade/TradeStore.h"
#include "trade/CBaojiaRootList.h"
#include "trade/CRaveltoRootList.h"
#include "trade/CSysTipDialog.h"
#include "trade/CXunjiaRootList.h"
#include "trade/CXunjiaTipDialog.h"

namespace {

// Creates the real list controls and reminder dialogs on a headless screen, gives them rows or
// pushes, and reads back heights, visibility, texts and positions. Host supplies a small layout
// and builds the three lists it names; Find fetches a list by name and Sub looks inside one row.
// Quotations are not passed in with a row: the lists take them from the record store, so a test
// inserts them before it adds or refreshes the row. Reminders live outside the fixture, and
// TearDown therefore destroys them along with the host window before GDI+ is shut down.
constexpr int kMe = 1004;
// The reminders place themselves relative to the screen, so its size is fixed to make their
// coordinates predictable.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

class Host : public DuiLib::WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return L"TradeListsHost"; }
    // The host's own layout is inline, but the lists and reminders load their row and window skins
    // from the real folder.
    DuiLib::CDuiString GetSkinFolder() override {
        return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin/";
    }
    // The toolkit takes a text that begins with "<" as the layout itself instead of a file name,
    // so the test needs no skin file of its own.
    DuiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"800,600\"><Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\" />"
               L"<VerticalLayout><BaojiaRootList name=\"received\" /><XunjiaRootList name=\"sent\" />"
               L"<RaveltoRootList name=\"purchases\" /></VerticalLayout></Window>";
    }
    // The builder asks here for element names that the toolkit does not know. The new list joins
    // the layout, which owns it from then on; a null result means that the host has no such
    // control.
    DuiLib::CControlUI* CreateControl(LPCTSTR name) override {
        // Copied into a string so that the comparisons look at the characters and not at pointers.
        const std::wstring kind = name;
        if (kind == L"BaojiaRootList")
            return new CBaojiaRootList(&m_PaintManager);
        if (kind == L"XunjiaRootList")
            return new CXunjiaRootList(&m_PaintManager);
        if (kind == L"RaveltoRootList")
            return new CRaveltoRootList(&m_PaintManager);
        return nullptr;
    }
    // The host is a member of the fixture, not a heap object, so the end of its window must not
    // delete it.
    void OnFinalMessage(HWND) override {}
};

class TradeWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.IsOpen());
        win32::testing::SetScreenSize(kScreenWidth, kScreenHeight);
        DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        Gdiplus::GdiplusStartupInput input;
        // Started before the first window, because images can be loaded and drawn only between
        // startup and shutdown.
        Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
        Msg::UserInfo me;
        me.set_memid(kMe);
        me.set_compid(1);
        me.set_username("admin");
        // The lists are given no session, so the user goes into the process-wide one and not into
        // a local object as in the push tests.
        CSessionData::Instance().SetMyUserInfo(me);
        hwnd = host.Create(nullptr, L"lists", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600);
        DuiLib::testing::Pump();
    }
    void TearDown() override {
        // Current() gives null when a reminder was never opened, so cleaning up does not create
        // one; Get() would.
        for (int instance : {CSysTipDialog::kPurchaseInstance, CSysTipDialog::kTradeInstance})
            if (CSysTipDialog* tip = CSysTipDialog::Current(instance))
                DestroyWindow(tip->GetHWND());
        if (CXunjiaTipDialog* tip = CXunjiaTipDialog::Current())
            DestroyWindow(tip->GetHWND());
        DestroyWindow(hwnd);
        // Lets the messages left by the destroyed windows be handled while GDI+ is still running.
        DuiLib::testing::Pump();
        Gdiplus::GdiplusShutdown(gdiplus);
        win32::testing::Reset();
    }
    // The cast is unchecked, so List must be the class that the host builds for that name. A
    // missing control stays null, which the tests assert on first.
    template <typename List>
    List* Find(const wchar_t* name) {
        return static_cast<List*>(DuiLib::testing::FindControl(hwnd, name));
    }
    // Searches inside one row, because the same control names occur in each row. The row must be a
    // container.
    static DuiLib::CControlUI* Sub(DuiLib::CControlUI* row, const wchar_t* name) {
        return static_cast<DuiLib::CContainerUI*>(row)->FindSubControl(name);
    }
    // A missing control yields a marker text, so the comparison fails with a readable difference
    // instead of a crash.
    static std::wstring TipText(DuiLib::WindowImplBase* tip, const wchar_t* name) {
        DuiLib::CControlUI* c = tip->GetPaintManager()->FindControl(name);
        return c != nullptr ? std::wstring(c->GetText().GetData()) : L"<none>";
    }
    static DuiLib::CControlUI* TipControl(DuiLib::WindowImplBase* tip, const wchar_t* name) {
        return tip->GetPaintManager()->FindControl(name);
    }

    tradetest::TradeStore store{kMe};
    Host host;
    HWND hwnd = nullptr;
    ULONG_PTR gdiplus = 0;
};

// What is not set keeps its default, and the tests count on that: the row is unread, has no web
// source and no company name.
st_RecvXunjia Received(int id, int xunjiaId) {
    st_RecvXunjia r;
    r.Id = id;
    r.XunjiaId = xunjiaId;
    r.IcModel = "LM358";
    r.Contact = "王";
    r.XunjiaTime = 1700000000;
    return r;
}

TEST_F(TradeWindowsTest, ReceivedRowsShowMarksSourcesAndTheUsersOwnQuotations) {
    auto* list = Find<CBaojiaRootList>(L"received");
    ASSERT_NE(list, nullptr);
    st_RecvXunjia unread = Received(7, 5001);
    // Id 0, as a web inquiry is stored.
    st_RecvXunjia web = Received(8, 0);
    web.reqFrom = 1;
    web.IsRead = 1;
    ASSERT_TRUE(list->AddItem(unread, 0));
    ASSERT_TRUE(list->AddItem(web, 1));
    DuiLib::CControlUI* first = list->GetItemAt(0);
    DuiLib::CControlUI* second = list->GetItemAt(1);
    EXPECT_FALSE(list->IsItemRead(first));
    EXPECT_TRUE(list->IsItemRead(second));
    EXPECT_TRUE(Sub(first, L"btnbaojia")->IsVisible());
    // The button carries the inquiry's id (5001), not the row's own id (7).
    EXPECT_EQ(Sub(first, L"btnbaojia")->GetTag(), 5001u);
    EXPECT_FALSE(Sub(second, L"btnbaojia")->IsVisible());
    EXPECT_FALSE(Sub(first, L"hlcomp")->IsVisible());
    EXPECT_EQ(first->GetFixedHeight(), 66);
    // Looks up by inquiry id as well.
    EXPECT_TRUE(list->ContainsItem(5001));

    // Adding anything but a row fails and leaves the list as it was.
    auto* label = new DuiLib::CLabelUI;
    EXPECT_FALSE(list->Add(label));
    // The list refused the control and so did not take it over; it still belongs to the test.
    delete label;
    EXPECT_EQ(list->GetCount(), 2);

    // A quotation sent for inquiry 5001 replaces the quote button by one own-quotation line.
    std::string text = "2.35元", contact = "赵六", email, qq, tel, ze, company = "华芯";
    // The member before the time is the one who quotes and the member after it the one who asked,
    // so here the user answers 1001. In the sent rows below the user stands on the asking side.
    ASSERT_TRUE(InsertBaojiaInfo(5001, text, contact, email, qq, tel, ze, company, 1, kMe, 1700000100, 1001,
                                 0, 0, 1));
    // The row was built before the quotation existed, so it has to be told to read the store
    // again.
    list->RefreshMyBaojia(5001);
    // It grows from 66 to 74 for one line of its own quotation.
    EXPECT_EQ(first->GetFixedHeight(), 74);
    EXPECT_FALSE(Sub(first, L"btnbaojia")->IsVisible());
    auto* lines = static_cast<DuiLib::CContainerUI*>(Sub(first, L"lybaojiactn"));
    ASSERT_EQ(lines->GetCount(), 1);
    EXPECT_NE(std::wstring(lines->GetItemAt(0)->GetText().GetData()).find(L"【我的报价】"),
              std::wstring::npos);
    list->ClearAllUnreadMarks();
    EXPECT_TRUE(list->IsItemRead(first));
}

TEST_F(TradeWindowsTest, SentRowsNestTheirQuotationsNewestFirst) {
    auto* list = Find<CXunjiaRootList>(L"sent");
    ASSERT_NE(list, nullptr);
    std::string contact = "c", email, tel, ze, company = "报价公司";
    std::string qqs[] = {"345678,123456,234567", "", ""};
    const char* texts[] = {"早", "中", "晚"};
    // The times rise with i, so the last text inserted is the newest and must come out on top.
    for (int i = 0; i < 3; ++i) {
        std::string text = texts[i];
        ASSERT_TRUE(InsertBaojiaInfo(6001, text, contact, email, qqs[i], tel, ze, company, 9, 2000 + i,
                                     1700000000 + i, kMe, 1, i + 1, 1));
    }
    st_SendXunjia with;
    with.IcModel = "NE555";
    with.XunjiaId = 6001;
    st_SendXunjia without;
    without.IcModel = "AD620";
    without.XunjiaId = 6002;
    ASSERT_TRUE(list->AddItem(with, 0));
    ASSERT_TRUE(list->AddItem(without, 1));
    // Three nested quotations give 257, while a row without any shrinks to 50 and shows a notice
    // instead.
    EXPECT_EQ(list->GetItemAt(0)->GetFixedHeight(), 257);
    EXPECT_EQ(list->GetItemAt(1)->GetFixedHeight(), 50);
    EXPECT_TRUE(Sub(list->GetItemAt(1), L"nobaojiatip")->IsVisible());
    auto* nested = static_cast<DuiLib::CListUI*>(Sub(list->GetItemAt(0), L"xunjialist"));
    ASSERT_EQ(nested->GetCount(), 3);
    EXPECT_NE(std::wstring(Sub(nested->GetItemAt(0), L"txtbaojiactn")->GetText().GetData()).find(L"晚"),
              std::wstring::npos);
    DuiLib::CControlUI* oldest = nested->GetItemAt(2);
    // The first quotation has 345678,123456,234567. The numbered buttons begin with the second
    // entry, so baojiaqq1 holds 123456 and baojiaqq2 holds 234567.
    EXPECT_EQ(std::wstring(Sub(oldest, L"baojiaqq1")->GetToolTip().GetData()), L"123456");
    EXPECT_EQ(std::wstring(Sub(oldest, L"baojiaqq2")->GetToolTip().GetData()), L"234567");
    EXPECT_TRUE(Sub(oldest, L"ctAuth")->IsVisible());
}

TEST_F(TradeWindowsTest, PurchaseRowsAreTallerWithThePostedText) {
    auto* list = Find<CRaveltoRootList>(L"purchases");
    ASSERT_NE(list, nullptr);
    st_QqXunjiaInfo plain;
    plain.IcModel = "LM317";
    plain.Request = "现货";
    // Copied from the plain row, so the posted text and the QQ number are the only differences
    // behind the extra height and the visible button.
    st_QqXunjiaInfo posted = plain;
    posted.Pubctn = "求购 LM317 现货";
    posted.qq = "123456";
    ASSERT_TRUE(list->AddItem(plain, 0));
    ASSERT_TRUE(list->AddItem(posted, 1));
    EXPECT_EQ(list->GetItemAt(0)->GetFixedHeight(), 58);
    EXPECT_EQ(list->GetItemAt(1)->GetFixedHeight(), 76);
    EXPECT_EQ(std::wstring(Sub(list->GetItemAt(0), L"rvtxunjiamore")->GetText().GetData()), L"  现货");
    EXPECT_FALSE(Sub(list->GetItemAt(0), L"btn_rvtqq")->IsVisible());
    EXPECT_TRUE(Sub(list->GetItemAt(1), L"btn_rvtqq")->IsVisible());
}

TEST_F(TradeWindowsTest, TheBusinessReminderPagesItsItemsAndStacksAboveTheOtherOne) {
    CSysTipDialog* tip = CSysTipDialog::Get(CSysTipDialog::kTradeInstance);
    ASSERT_NE(tip, nullptr);
    PushPack::XunjiaInfo_s2c inquiry;
    inquiry.mutable_ic()->set_icmodel("LM358");
    inquiry.set_id(1);
    inquiry.set_contact("王");
    inquiry.set_tertype(1);
    inquiry.set_reqtime(1700000000);
    // The same inquiry three times makes three pages: equal items are not merged, and the reminder
    // stays on the first page while others arrive.
    for (int i = 0; i < 3; ++i)
        tip->AddXunjiaInfo(inquiry);
    DuiLib::testing::Pump();
    EXPECT_EQ(TipText(tip, L"lbTitle"), L"询价提醒 (1/3)");
    // With several items both page buttons are shown and the one that leads nowhere is disabled;
    // with a single item they are hidden, as the approval below shows.
    EXPECT_FALSE(TipControl(tip, L"btnpageup")->IsEnabled());
    EXPECT_TRUE(TipControl(tip, L"btnpagedown")->IsEnabled());
    EXPECT_TRUE(TipControl(tip, L"btnbaojia")->IsVisible());
    EXPECT_TRUE(TipControl(tip, L"ctnterminal")->IsVisible());
    tip->NextPage();
    tip->NextPage();
    tip->NextPage();  // past the end: nothing
    EXPECT_EQ(TipText(tip, L"lbTitle"), L"询价提醒 (3/3)");
    EXPECT_FALSE(TipControl(tip, L"btnpagedown")->IsEnabled());

    RECT rc{};
    GetWindowRect(tip->GetHWND(), &rc);
    // 1280 − 330 = 950; with a width of 320 that leaves 10 pixels to the right edge.
    EXPECT_EQ(rc.left, kScreenWidth - 330);
    EXPECT_EQ(rc.top, kScreenHeight - 260);
    EXPECT_EQ(rc.right - rc.left, 320);
    CSysTipDialog* purchases = CSysTipDialog::Get(CSysTipDialog::kPurchaseInstance);
    ASSERT_NE(purchases, nullptr);
    GetWindowRect(purchases->GetHWND(), &rc);
    // 800 − 260 − 220 = 320: the purchase reminder stands 220 pixels above the trade one, so both
    // can be seen together.
    EXPECT_EQ(rc.top, kScreenHeight - 260 - 220);

    PushPack::NewApprove_s2c approval;
    approval.set_apptitle("采购申请");
    approval.set_startid(1001);
    approval.set_startname("张三");
    // The user is the receiver and not the one who started the request, which is why the title
    // says that it was received.
    approval.set_revcid(kMe);
    purchases->AddNewApprove(approval);
    EXPECT_EQ(TipText(purchases, L"lbTitle"), L"审批提醒 (1/1)");
    EXPECT_EQ(TipText(purchases, L"tipTitle"), L"【我收到的】采购申请");
    EXPECT_FALSE(TipControl(purchases, L"btnpageup")->IsVisible());
}

TEST_F(TradeWindowsTest, VisitorClicksAreCountedInTheTitle) {
    PushPack::ClickQQInfo_s2c click;
    click.set_compid(1);
    click.set_ip("203.0.113.9");
    CXunjiaTipDialog* tip = CXunjiaTipDialog::ShowClickQQInfo(click);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(TipText(tip, L"lbTitle"), L"访客点击提醒 (1/1)");
    EXPECT_FALSE(TipControl(tip, L"btnpagedown")->IsVisible());
    // Further clicks join the reminder already open, so tip stays valid and its total rises to 3
    // while page 1 remains in view.
    CXunjiaTipDialog::ShowClickQQInfo(click);
    CXunjiaTipDialog::ShowClickQQInfo(click);
    EXPECT_EQ(TipText(tip, L"lbTitle"), L"访客点击提醒 (1/3)");
    tip->NextPage();
    tip->NextPage();
    EXPECT_EQ(TipText(tip, L"lbTitle"), L"访客点击提醒 (3/3)");
}

}  // namespace
