// The main panel's lists after a real sign-in to the demo company through the test server: the main
// window makes them through the installed lists of the contacts and organisation subsystems and fills
// them from the session data the sign-in loaded.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <cstdlib>
#include <string>

#include "contacts/CCommunityGroupList.h"
#include "contacts/CContactList.h"
#include "contacts/CRowList.h"
#include "core/session/CSessionData.h"
#include "core/session/CTempUserData.h"
#include "core/mainwindow/MainFrame.h"
#include "recordstore/CRecordDB.h"
#include "recordstore/RecordStore.h"
#include "organisation/COrganizeList.h"
#include "tests/panel/SignedInPanelTest.h"

namespace {

namespace ui = DuiLib::testing;

// Every text under a control, so a row's labels can be searched whatever the row's layout.
void CollectText(DuiLib::CControlUI* control, std::wstring& out) {
    if (control == nullptr)
        return;
    out += control->GetText().GetData();
    out += L"\n";
    if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(control)) {
        for (int i = 0; i < container->GetCount(); ++i)
            CollectText(container->GetItemAt(i), out);
    }
}

std::wstring RowsText(DuiLib::CContainerUI* list) {
    std::wstring text;
    for (int i = 0; i < list->GetCount(); ++i)
        CollectText(list->GetItemAt(i), text);
    return text;
}

class MainListsEndToEndTest : public SignedInPanelTest {
protected:
    template <typename List>
    List* ListNamed(const wchar_t* name) {
        return dynamic_cast<List*>(ui::FindControl(frame->GetHWND(), name));
    }
};

TEST_F(MainListsEndToEndTest, SignInFillsTheOrganisationContactCommunityGroupAndRecentLists) {
    auto* organize = ListNamed<COrganizeList>(L"organize");
    auto* contacts = ListNamed<CContactList>(L"contact");
    auto* communities = ListNamed<CCommunityGroupList>(L"community");
    auto* groups = ListNamed<CCommunityGroupList>(L"groups");
    auto* recent = ListNamed<CRowList>(L"recent");
    ASSERT_NE(organize, nullptr);
    ASSERT_NE(contacts, nullptr);
    ASSERT_NE(communities, nullptr);
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(recent, nullptr);

    SignInAsZhangsan();
    ASSERT_TRUE(PumpUntil([&] { return organize->Tree().FindMember(1003) != nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return RowsText(contacts).find(L"同事") != std::wstring::npos; }));
    ASSERT_TRUE(PumpUntil([&] { return communities->GetCount() > 0 && groups->GetCount() > 0; }));

    // The company row, named after the company rather than its top department, is open: its
    // departments and its own member have rows; the departments' members get theirs as the
    // departments open.
    std::wstring orgText = RowsText(organize);
    for (const wchar_t* name : {L"华芯电子有限公司", L"销售部", L"采购部", L"赵六"})
        EXPECT_NE(orgText.find(name), std::wstring::npos) << name;
    EXPECT_EQ(orgText.find(L"总公司"), std::wstring::npos);
    organize->ExpandNode(organize->Tree().FindDepartment(2), true);
    organize->ExpandNode(organize->Tree().FindDepartment(3), true);
    orgText = RowsText(organize);
    for (const wchar_t* name : {L"张三", L"李四", L"王五"})
        EXPECT_NE(orgText.find(name), std::wstring::npos) << name;

    // The two fixed roots and the user's groups, inner and outer.
    const std::wstring contactText = RowsText(contacts);
    for (const wchar_t* name : {L"内部联系人", L"外部联系人", L"同事", L"供应商"})
        EXPECT_NE(contactText.find(name), std::wstring::npos) << name;

    EXPECT_NE(RowsText(communities).find(L"现货交流群"), std::wstring::npos);
    EXPECT_NE(RowsText(groups).find(L"报价讨论"), std::wstring::npos);
    // Each list or its tip shows on its own tab.
    const HWND hwnd = frame->GetHWND();
    ASSERT_TRUE(ui::Click(hwnd, L"grouporcommbtn"));
    EXPECT_TRUE(communities->IsVisible());
    EXPECT_FALSE(ui::FindControl(hwnd, L"no_community_tip")->IsVisible());
    ASSERT_TRUE(ui::Click(hwnd, L"groupsbtn"));
    EXPECT_TRUE(groups->IsVisible());
    EXPECT_FALSE(ui::FindControl(hwnd, L"no_groups_tip")->IsVisible());
    // Nothing has been said yet: the recent list is empty and its tip shows.
    ASSERT_TRUE(ui::Click(hwnd, L"recentbtn"));
    EXPECT_EQ(recent->GetCount(), 0);
    EXPECT_FALSE(recent->IsVisible());
    EXPECT_TRUE(ui::FindControl(hwnd, L"no_recent_tip")->IsVisible());
    ASSERT_TRUE(ui::Click(hwnd, L"organizebtn"));

    // A picture of the signed-in panel for people to look at, kept when KORVANE_SNAPSHOT_DIR names
    // a folder.
    ui::Pump();
    const char* folder = std::getenv("KORVANE_SNAPSHOT_DIR");
    const std::string path = (folder != nullptr ? std::string(folder) : dir.Path()) + "/mainpanel.png";
    EXPECT_TRUE(ui::SaveWindowPng(frame->GetHWND(), std::wstring(path.begin(), path.end())));
}

// The recent list comes from the user's store, newest first: one row per stored conversation of a
// kind the list shows, and a stored web visitor becomes known to the session by its stored name.
TEST_F(MainListsEndToEndTest, RecentListIsReadFromTheStoreAtSignIn) {
    ASSERT_TRUE(InitRecordDb());
    const std::filesystem::path folder = std::filesystem::path(dir.Path()) / "UserData" / "1001";
    std::filesystem::create_directories(folder);
    std::string store = (folder / "plugs.dll").string();
    ASSERT_TRUE(OpenRecordTabel(store));
    const struct {
        int id;
        std::string name;
        int time;
        int type;
    } stored[] = {
        {1002, "李四", 100, 1}, {6001, "报价讨论", 200, 2}, {9001, "网站访客", 300, 4}, {77, "?", 400, 9}};
    for (auto entry : stored)
        AddRecentContact(entry.id, entry.name, entry.time, entry.type);
    pellith::RecordStore().WaitForQueue();

    SignInAsZhangsan();
    auto* recent = ListNamed<CRowList>(L"recent");
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return recent->GetCount() == 3; }));
    EXPECT_EQ(recent->FindRow(9001, CRowList::kWebVisitor), 0);
    EXPECT_EQ(recent->FindRow(6001, CRowList::kDiscGroup), 1);
    EXPECT_EQ(recent->FindRow(1002, CRowList::kPerson), 2);
    const CTempUserData* visitor = CSessionData::Instance().FindTempUser(9001);
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->Name.value_or(L""), L"网站访客");
    ASSERT_TRUE(ui::Click(frame->GetHWND(), L"recentbtn"));
    EXPECT_TRUE(recent->IsVisible());
    EXPECT_FALSE(ui::FindControl(frame->GetHWND(), L"no_recent_tip")->IsVisible());
    ReleaseRecordDb();
}

}  // namespace
