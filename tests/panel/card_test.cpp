// A person's or a department's card in the real main window signed in against the test server: from a
// menu (1238) or the pointer resting on a picture it stands beside the window, shows what is known,
// fetches a head picture the server names, copies a clicked text with the "copied" toast, and closes a
// second after it was told to.
#include <win32/clipboard.h>

#include "Msg.pb.h"

#include "contacts/CPersonCards.h"
#include "core/config/CClientConfig.h"
#include "core/workers/CHttpDownload.h"
#include "core/workers/CTimeSync.h"
#include "recordstore/RecordStore.h"
#include "tests/http/LoopbackHttpServer.h"
#include "core/interfaces/IPersonCards.h"
#include "core/mainwindow/MainPanelRules.h"
#include "foundation/CCopyDialog.h"
#include "organisation/COrgRowTemplate.h"
#include "organisation/COrganizeList.h"
#include "tests/panel/SignedInPanelTest.h"

namespace {

// Beside the main window at the anchor's height: left of it with room, else right of it, and on the
// screen whatever the window's place.
TEST(CardRect, BesideTheWindowAndOnTheScreen) {
    const struct {
        RECT window;
        POINT anchor;
        RECT card;
    } cases[] = {
        {{500, 100, 800, 700}, {510, 300}, {112, 290, 492, 480}},    // room on the left
        {{100, 100, 400, 700}, {110, 300}, {408, 290, 788, 480}},    // too near the left edge
        {{100, 100, 1000, 700}, {110, 300}, {644, 290, 1024, 480}},  // no room either side
        {{500, 100, 800, 760}, {510, 700}, {112, 510, 492, 700}},    // near the bottom: above
    };
    for (const auto& c : cases) {
        const RECT rc = MainPanelRules::CardRect(c.window, c.anchor, 1024, 768);
        EXPECT_EQ(rc.left, c.card.left) << c.window.left;
        EXPECT_EQ(rc.top, c.card.top) << c.anchor.y;
        EXPECT_EQ(rc.right, c.card.right);
        EXPECT_EQ(rc.bottom, c.card.bottom);
    }
}

class CardTest : public SignedInPanelTest {
protected:
    void SetUp() override {
        SignedInPanelTest::SetUp();
        IPersonCards::Install(&CPersonCards::Instance());
    }
    void TearDown() override {
        if (HWND card = CPersonCards::Instance().MemberCardWindow())
            DestroyWindow(card);
        if (HWND card = CPersonCards::Instance().DepartmentCardWindow())
            DestroyWindow(card);
        IPersonCards::Install(nullptr);
        SignedInPanelTest::TearDown();
    }
    static std::string ClipboardText() {
        std::string text;
        if (OpenClipboard(nullptr)) {
            if (HANDLE data = GetClipboardData(CF_TEXT))
                text = static_cast<const char*>(GlobalLock(data));
            CloseClipboard();
        }
        return text;
    }
};

TEST_F(CardTest, TheMenusCardShowsThePersonCopiesATextAndClosesAfterASecond) {
    SignInAsZhangsan();
    const HWND main = frame->GetHWND();
    PostMessageW(main, 1238, 0, 1003);  // 王五's card, as the organisation menu asks
    DuiLib::testing::Pump();
    const HWND card = CPersonCards::Instance().MemberCardWindow();
    ASSERT_NE(card, nullptr);
    RECT rc{};
    GetWindowRect(card, &rc);
    EXPECT_EQ(rc.right - rc.left, 380);
    EXPECT_EQ(rc.bottom - rc.top, 190);
    EXPECT_GE(rc.left, 0);
    EXPECT_LE(rc.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(DuiLib::testing::FindControl(card, L"lbMemname")->GetText(), L"王五");
    EXPECT_EQ(DuiLib::testing::FindControl(card, L"lbZE")->GetText(), L"wangwu");
    // A card the store does not hold is asked of the server.
    EXPECT_TRUE(server->WaitForPacket(Msg::Member_Info_Request, 1001, std::chrono::seconds(5)));

    DuiLib::testing::Click(card, L"lbZE");
    DuiLib::testing::Pump();
    EXPECT_EQ(ClipboardText(), "wangwu");
    ASSERT_NE(CCopyDialog::Current(), nullptr);
    // An empty label copies nothing and shows no second toast.
    DuiLib::testing::Click(card, L"lbWebsite");
    DuiLib::testing::Pump();
    EXPECT_EQ(ClipboardText(), "wangwu");

    // The same card serves the next person.
    PostMessageW(main, 1238, 0, 1002);
    DuiLib::testing::Pump();
    EXPECT_EQ(CPersonCards::Instance().MemberCardWindow(), card);
    EXPECT_EQ(DuiLib::testing::FindControl(card, L"lbMemname")->GetText(), L"李四");

    // The pointer goes back to the main window.
    win32::testing::MouseMove(main, 5, 5);
    CPersonCards::Instance().StartAutoClose();
    win32::clock::Advance(999);
    DuiLib::testing::Pump();
    EXPECT_TRUE(IsWindow(card));
    win32::clock::Advance(1);
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(card));
    EXPECT_EQ(CPersonCards::Instance().MemberCardWindow(), nullptr);
}

TEST_F(CardTest, AHeadPictureTheServerNamesIsFetchedIntoThePictureFolderAndAHugeOneIsNot) {
    LoopbackHttpServer pictures;
    pictures.Route("/heads/wangwu", LoopbackHttpServer::Answer::Page("picture", "image/png"));
    pictures.Route("/heads/huge.png",
                   LoopbackHttpServer::Answer::Page(std::string(16 * 1024 * 1024 + 1, 'h'), "image/png"));
    SignInAsZhangsan();
    const std::wstring& folder = CClientConfig::Instance().picturesFolder;
    const struct {
        int memId;
        std::string path;
        std::wstring shown;  // the picture the card ends with
    } cases[] = {
        // No "." in the last part: saved with ".png" added.
        {1003, "/heads/wangwu", folder + L"wangwu.png"},
        // Larger than any picture: refused, the card keeps the program's own.
        {1002, "/heads/huge.png", L"head_women.png"},
    };
    for (const auto& c : cases) {
        std::string head = pictures.Url(c.path), company = "华芯电子有限公司", address, tel, phone, email,
                    site, sign;
        ASSERT_TRUE(InsertMemberInfo(c.memId, head, company, address, 0, tel, phone, email, site, sign, 0,
                                     static_cast<int>(CTimeSync::Instance().GetFirstSyncStamp())));
        PostMessageW(frame->GetHWND(), 1238, 0, c.memId);
        DuiLib::testing::Pump();
        const HWND card = CPersonCards::Instance().MemberCardWindow();
        ASSERT_NE(card, nullptr);
        DuiLib::CControlUI* picture = DuiLib::testing::FindControl(card, L"btnMemHead");
        ASSERT_TRUE(PumpUntil([&] { return std::wstring(picture->GetBkImage()) == c.shown; })) << c.path;
    }
    // Nothing of the refused answer is left behind.
    ASSERT_TRUE(PumpUntil([] { return CHttpDownload::Existing() == 0; }));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / "huge.png"));
}

TEST_F(CardTest, TheDepartmentCardTakesTheMemberCardsPlaceAndKeepsWhatItShowsForARemovedDepartment) {
    SignInAsZhangsan();
    const HWND main = frame->GetHWND();
    PostMessageW(main, 1238, 0, 1003);
    DuiLib::testing::Pump();
    const HWND member = CPersonCards::Instance().MemberCardWindow();
    ASSERT_NE(member, nullptr);

    // 销售部 has every detail in the demo company, 采购部 none.
    PostMessageW(main, 1238, 1, 2);
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(member)) << "one card at a time";
    const HWND card = CPersonCards::Instance().DepartmentCardWindow();
    ASSERT_NE(card, nullptr);
    RECT rc{};
    GetWindowRect(card, &rc);
    EXPECT_EQ(rc.right - rc.left, 380);
    EXPECT_EQ(rc.bottom - rc.top, 190);
    const struct {
        const wchar_t* label;
        const wchar_t* text;
    } shown[] = {{L"lbDepName", L"销售部"},
                 {L"lbCompAddr", L"深圳市福田区华强北路 1 号 6 楼"},
                 {L"lbTel", L"0755-8888 1001"},
                 {L"lbFax", L"0755-8888 1009"},
                 {L"lbWebsite", L"https://sales.korvane.example/"},
                 {L"lbIntroduce", L"负责国内外电子元器件的销售与客户服务。"}};
    for (const auto& s : shown) {
        EXPECT_EQ(DuiLib::testing::FindControl(card, s.label)->GetText(), s.text) << s.label;
    }
    DuiLib::testing::Click(card, L"lbFax");
    DuiLib::testing::Pump();
    EXPECT_EQ(ClipboardText(), "0755-8888 1009");
    EXPECT_NE(CCopyDialog::Current(), nullptr);

    // Another department refills the same window; its missing details leave empty labels.
    PostMessageW(main, 1238, 1, 3);
    DuiLib::testing::Pump();
    EXPECT_EQ(CPersonCards::Instance().DepartmentCardWindow(), card);
    EXPECT_EQ(DuiLib::testing::FindControl(card, L"lbDepName")->GetText(), L"采购部");
    EXPECT_EQ(DuiLib::testing::FindControl(card, L"lbTel")->GetText(), L"");
    // A department no longer in the organisation leaves the card as it was.
    PostMessageW(main, 1238, 1, 999);
    DuiLib::testing::Pump();
    EXPECT_EQ(DuiLib::testing::FindControl(card, L"lbDepName")->GetText(), L"采购部");

    // Leaving it closes it a second later; the member card takes its place.
    win32::testing::MouseMove(main, 5, 5);
    CPersonCards::Instance().StartAutoClose();
    win32::clock::Advance(1000);
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(card));
    EXPECT_EQ(CPersonCards::Instance().DepartmentCardWindow(), nullptr);
}

TEST_F(CardTest, RestingOnAPictureShowsThatRowsCard) {
    SignInAsZhangsan();
    const HWND main = frame->GetHWND();
    auto* organize = static_cast<COrganizeList*>(DuiLib::testing::FindControl(main, L"organize"));
    ASSERT_NE(organize, nullptr);
    auto restOn = [&](CListTreeNode* node) {
        DuiLib::CControlUI* logo =
            node != nullptr ? COrgRowTemplate::Part(node->GetRowControl(), L"logo") : nullptr;
        if (logo == nullptr)
            return;
        const RECT rc = logo->GetPos();
        SendMessageW(main, WM_MOUSEHOVER, 0, MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
        DuiLib::testing::Pump();
    };
    // The tree is built again when the loading ends: the member is found and rested on until then.
    ASSERT_TRUE(PumpUntil([&] {
        organize->LocateMember(1002);
        DuiLib::testing::Pump();
        restOn(organize->Tree().FindMember(1002));
        return CPersonCards::Instance().MemberCardWindow() != nullptr;
    }));
    const HWND card = CPersonCards::Instance().MemberCardWindow();
    EXPECT_EQ(DuiLib::testing::FindControl(card, L"lbMemname")->GetText(), L"李四");
    restOn(organize->Tree().FindDepartment(2));
    EXPECT_FALSE(IsWindow(card));
    const HWND department = CPersonCards::Instance().DepartmentCardWindow();
    ASSERT_NE(department, nullptr);
    EXPECT_EQ(DuiLib::testing::FindControl(department, L"lbDepName")->GetText(), L"销售部");
}

}  // namespace
