// The contact list: the two top rows, groups with their people, counts, presence order, expanding,
// locating, selection heights and refreshing a person.
#include <gtest/gtest.h>

#include "ListFixtures.h"
#include "contacts/CContactList.h"

using namespace lists_test;
using DuiLib::CControlUI;

namespace {

// Fills the session with a small company, two outside persons and one contact group of each type,
// then checks the rows that CContactList builds from it. The list is constructed before SetUp
// runs, so it starts without this data and each test calls Rebuild before it looks at rows. Later
// changes go to the session or to the list itself, and the tests look rows up by id and kind,
// because row numbers shift with presence. TearDown empties the shared session for the next test.
class ContactListTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseSourceSkins();
        SmallCompany();
        AddOutsider(2001, L"陈七", 0, 3, 3);
        AddOutsider(2002, L"刘八", 1, 3, 3);
        // Both groups name their people out of id order, so the order checks by id cannot pass on
        // insertion order alone.
        AddContactGroup(1, 1, L"供应商", {2002, 2001, 9999});  // 9999 is known to nobody
        AddContactGroup(2, 0, L"同事", {1003, 1002, 1001});
    }
    void TearDown() override { ClearSession(); }
    int RowOf(int id, int kind) {
        // Rows hidden under collapsed groups are searched too. The kind is compared as well as the
        // id, since groups and people are numbered separately; -1 means there is no such row.
        for (int i = 0; i < list.GetCount(); ++i) {
            if (list.IdOf(list.NodeAt(i)) == id && list.KindOf(list.NodeAt(i)) == kind) {
                return i;
            }
        }
        return -1;
    }
    CContactList list{nullptr};
};

TEST_F(ContactListTest, EmptyContactsShowTheTwoTopRowsWithZeroCounts) {
    ClearSession();
    list.Rebuild();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(PartText(list.GetItemAt(0), L"nickname"), L"内部联系人");
    EXPECT_EQ(PartText(list.GetItemAt(0), L"linecount"), L"<x 1><c #808080>(0/0)</c>");
    EXPECT_EQ(COrgRowTemplate::Part(list.GetItemAt(0), L"logo")->GetBkImage(),
              std::wstring(L"group_inner.png"));
    EXPECT_EQ(PartText(list.GetItemAt(1), L"nickname"), L"外部联系人");
    EXPECT_EQ(COrgRowTemplate::Part(list.GetItemAt(1), L"logo")->GetBkImage(),
              std::wstring(L"group_outer.png"));
}

TEST_F(ContactListTest, GroupsStartCollapsedUnknownPeopleAreLeftOutAndCountsComeFromTheSession) {
    list.Rebuild();
    // Internal top row first; groups in list order under their top rows.
    EXPECT_EQ(VisibleNames(list),
              (std::vector<std::wstring>{L"内部联系人", L"同事", L"外部联系人", L"供应商"}));
    // Hidden rows count: two top rows, two groups, three colleagues and two outside persons make
    // 9, though four are visible. 9999 gets no row.
    EXPECT_EQ(list.GetCount(), 2 + 2 + 3 + 2);
    EXPECT_EQ(RowOf(9999, CContactList::kExternalPerson), -1);
    // 1001 and 1003 are on line and 1002 is not, hence 2 of 3.
    EXPECT_EQ(PartText(list.GetItemAt(RowOf(2, CContactList::kInternalGroup)), L"linecount"),
              L"<x 1><c #808080>(2/3)</c>");
    EXPECT_FALSE(
        COrgRowTemplate::Part(list.GetItemAt(RowOf(2, CContactList::kInternalGroup)), L"logo")->IsVisible());
    EXPECT_EQ(COrgRowTemplate::IndentOf(list.GetItemAt(RowOf(2, CContactList::kInternalGroup))), 15);
    EXPECT_EQ(COrgRowTemplate::IndentOf(list.GetItemAt(RowOf(1001, CContactList::kInternalPerson))), 29);
    // On line first (张三 desk, 王五 phone, by id), then 李四.
    EXPECT_LT(RowOf(1001, 2), RowOf(1003, 2));
    // 1002 has the lower id but comes after 1003, so presence is compared before the id.
    EXPECT_LT(RowOf(1003, 2), RowOf(1002, 2));
    // All off line: by id.
    EXPECT_LT(RowOf(2001, 5), RowOf(2002, 5));
}

TEST_F(ContactListTest, ComingOnLineMovesAPersonToTheTopAndRecounts) {
    list.Rebuild();
    // UpdateMemberRow is given only the id, so the new presence has to be in the session before
    // the call.
    CSessionData::Instance().FindUserBrief(2002)->SetLoginState(0, 0);
    list.UpdateMemberRow(2002);
    EXPECT_LT(RowOf(2002, 5), RowOf(2001, 5));
    // The total is 2 although the group names three ids: 9999 is not counted. The top row above is
    // recounted in the same call.
    EXPECT_EQ(PartText(list.GetItemAt(RowOf(1, CContactList::kExternalGroup)), L"linecount"),
              L"<x 1><c #808080>(1/2)</c>");
    EXPECT_EQ(PartText(list.GetItemAt(RowOf(0, CContactList::kExternalRoot)), L"linecount"),
              L"<x 1><c #808080>(1/2)</c>");
    EXPECT_EQ(COrgRowTemplate::Part(list.GetItemAt(RowOf(2002, 5)), L"logo")->GetBkImage(),
              std::wstring(L"women_online.png"));
}

TEST_F(ContactListTest, CollapsingATopRowAndExpandingAgainKeepsCollapsedGroupsClosed) {
    list.Rebuild();
    CListTreeNode* internal = list.NodeAt(0);
    list.ExpandNode(internal, false);
    EXPECT_EQ(VisibleNames(list), (std::vector<std::wstring>{L"内部联系人", L"外部联系人", L"供应商"}));
    list.ExpandNode(internal, true);
    // Opening the top row again shows the group but not its people, because the group keeps its
    // own collapsed state.
    EXPECT_EQ(VisibleNames(list),
              (std::vector<std::wstring>{L"内部联系人", L"同事", L"外部联系人", L"供应商"}));
    EXPECT_FALSE(list.CanExpand(list.NodeAt(RowOf(1001, 2))));
    EXPECT_TRUE(list.CanExpand(internal));
    EXPECT_FALSE(list.CanExpand(list.Root()));
}

TEST_F(ContactListTest, LocatingAPersonOpensTheGroupAndGrowsTheRow) {
    list.Rebuild();
    // The person sits in a collapsed group, so locating has to open the group as well as select
    // the row.
    list.LocateNode(2001);
    const int row = RowOf(2001, 5);
    EXPECT_EQ(list.GetCurSel(), row);
    EXPECT_TRUE(list.GetItemAt(row)->IsVisible());
    // A selected person row grows from 28 to 50 to make room for its buttons. A selected group row
    // stays at 28.
    EXPECT_EQ(list.GetItemAt(row)->GetFixedHeight(), 50);
    EXPECT_TRUE(COrgRowTemplate::Part(list.GetItemAt(row), L"operation")->IsVisible());
    EXPECT_EQ(COrgRowTemplate::Part(list.GetItemAt(row), L"btnOrgeleSendMsg")->GetTag(), 2001u);
    ASSERT_TRUE(list.SelectItem(RowOf(1, CContactList::kExternalGroup)));
    EXPECT_EQ(list.GetItemAt(row)->GetFixedHeight(), 28);
    EXPECT_EQ(list.GetItemAt(RowOf(1, CContactList::kExternalGroup))->GetFixedHeight(), 28);
    list.LocateNode(31337);  // no row: nothing changes
    EXPECT_EQ(list.GetCurSel(), RowOf(1, CContactList::kExternalGroup));
}

TEST_F(ContactListTest, RemovingAGroupRowTakesItsPeopleAndARebuildClosesGroupsAgain) {
    list.Rebuild();
    // The group is opened first, so the check after the rebuild shows that the open state is not
    // carried over.
    list.ExpandNode(list.NodeAt(RowOf(2, CContactList::kInternalGroup)), true);
    ASSERT_TRUE(list.RemoveAt(RowOf(2, CContactList::kInternalGroup)));
    // The group and its three people go, leaving 9 - 4 = 5 rows.
    EXPECT_EQ(list.GetCount(), 2 + 1 + 2);
    list.Rebuild();
    // The removed group is back: RemoveAt took it out of the list only, and the rebuild reads the
    // session again.
    EXPECT_EQ(VisibleNames(list),
              (std::vector<std::wstring>{L"内部联系人", L"同事", L"外部联系人", L"供应商"}));
    EXPECT_FALSE(list.RemoveAt(-1));
}

}  // namespace
