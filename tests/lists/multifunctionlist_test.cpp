// The multi-function tree list: order of rows, row texts per kind, hiding under collapsed nodes,
// locating past the recent folder's copies, the expander span and the row record.
#include <gtest/gtest.h>

#include "foundation/CMultiFunctionList.h"
#include "foundation/CRowListItem.h"

namespace {

using Node = CMultiFunctionNode;

// Builds small trees with AddNode, which makes a node and its list row together, and compares the
// rows with what the tree should show. Text returns a row's mark-up, with indents, pictures and
// escaped name, while Visible goes from each shown row back to its node for the plain name. Hidden
// rows stay in the list, so row numbers and GetCount include them. No window is needed, as the
// lists are built with a null argument and driven by direct calls.
std::wstring Text(Node* node) {
    return node->GetRow()->GetText().GetData();
}

std::vector<std::wstring> Visible(CMultiFunctionList& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetItemAt(i)->IsVisible()) {
            // A row's tag holds the address of its node, so it can be followed only while the node
            // is in the tree.
            names.push_back(reinterpret_cast<Node*>(list.GetItemAt(i)->GetTag())->GetText().str());
        }
    }
    return names;
}

TEST(MultiFunctionList, ChildrenFollowTheirParentInOrderAndHideUnderCollapsedNodes) {
    CMultiFunctionList list(nullptr);
    Node* company = list.AddNode(1, Node::kCompany, L"公司", true, nullptr);
    Node* sales = list.AddNode(2, Node::kDepartment, L"销售", true, company);
    Node* buy = list.AddNode(3, Node::kDepartment, L"采购", true, company);
    Node* zhang = list.AddNode(1001, Node::kMale, L"张三", false, sales);
    Node* li = list.AddNode(1002, Node::kFemale, L"李四", false, company);
    ASSERT_TRUE(company && sales && buy && zhang && li);
    EXPECT_EQ(list.RowIndexOf(zhang), 2);  // after its parent, before the later siblings
    // 李四 hangs directly under 公司 and was added last, so the row comes after 采购: 公司 0, 销售 1, 张三 2,
    // 采购 3, 李四 4.
    EXPECT_EQ(list.RowIndexOf(li), 4);
    // New nodes start collapsed, so only the top one shows.
    EXPECT_EQ(Visible(list), (std::vector<std::wstring>{L"公司"}));
    list.ExpandNode(company, true);
    EXPECT_EQ(Visible(list), (std::vector<std::wstring>{L"公司", L"销售", L"采购", L"李四"}));
    list.ExpandNode(sales, true);
    list.ExpandNode(company, false);
    // 销售 is closed while its parent is closed too. No row changes now, but the state is kept, so
    // 张三 stays hidden when 公司 opens again.
    list.ExpandNode(sales, false);
    list.ExpandNode(company, true);
    EXPECT_EQ(Visible(list), (std::vector<std::wstring>{L"公司", L"销售", L"采购", L"李四"}));
}

TEST(MultiFunctionList, RowTextsByKindAndOperation) {
    CMultiFunctionList list(nullptr);
    Node* folder = list.AddNode(0, Node::kRecentFolder, L"最近", true, nullptr);
    Node* member = list.AddNode(5, Node::kFemale, L"李四", false, folder);
    Node* visitor = list.AddNode(6, Node::kWebVisitor, L"访客", false, folder);
    Node* notices = list.AddNode(7, Node::kSystemMessages, L"系统消息", true, nullptr);
    Node* group = list.AddNode(8, Node::kContactGroup, L"<i bad.png>", false, nullptr);
    // From left to right: indent, expander picture, gap, picture of the kind, gap, name.
    EXPECT_EQ(Text(folder), L"<x 4><i list_collapse.png><x 4><i Folder.png><x 4>最近");
    // One level deeper the indent is 4 + 14 = 18, and a gap of 11 stands where a folder has its
    // expander.
    EXPECT_EQ(Text(member), L"<x 18><x 11><x 4><i women_online.png><x 4>李四");
    EXPECT_EQ(Text(visitor), L"<x 18><x 11><x 4><i web_online.png><x 4>访客");
    // This kind has neither an expander nor the gap of 11, although it is added with the same flag
    // as the folder.
    EXPECT_EQ(Text(notices), L"<x 4><i Notify.png><x 4>系统消息");
    // The kind has no picture here, so two gaps of 4 meet. The < in the name is doubled, which
    // makes the list show it as a character instead of loading a picture.
    EXPECT_EQ(Text(group), L"<x 4><x 11><x 4><x 4><<i bad.png>");
    list.ExpandNode(folder, true);  // the recent folder loses its picture here
    EXPECT_EQ(Text(folder), L"<x 4><i list_expand.png><x 4><x 4>最近");
    list.SetNodeTextByKind(Node::kWebVisitor, L"新访客");
    // Setting the text by kind builds the row anew, this time without the gap of 11 before the
    // picture.
    EXPECT_EQ(Text(visitor), L"<x 18><i web_online.png><x 4>新访客");
    list.SetNodeTextByKind(Node::kRecentFolder, L"最近联系");
    EXPECT_EQ(Text(folder), L"<x 4><i list_expand.png><x 4><i Folder.png><x 4>最近联系");
    // The program's own count stays mark-up behind a text that is still shown as text.
    list.SetNodeTextByKind(Node::kSystemMessages, L"<b>", L"<c #F12C20><b>(3)</b></c>");
    EXPECT_EQ(Text(notices), L"<x 4><i Notify.png><x 4><<b><c #F12C20><b>(3)</b></c>");
    // Without a third argument the earlier count is dropped, not kept.
    list.SetNodeTextByKind(Node::kSystemMessages, L"系统消息");
    EXPECT_EQ(Text(notices), L"<x 4><i Notify.png><x 4>系统消息");
}

TEST(MultiFunctionList, LocateSkipsCopiesInTheRecentFolderButFindsVisitors) {
    CMultiFunctionList list(nullptr);
    Node* recent = list.AddNode(0, Node::kRecentFolder, L"最近", true, nullptr);
    list.AddNode(1001, Node::kMale, L"张三(最近)", false, recent);
    Node* visitor = list.AddNode(1001, Node::kWebVisitor, L"访客", false, recent);
    Node* company = list.AddNode(1, Node::kCompany, L"公司", true, nullptr);
    Node* dept = list.AddNode(2, Node::kDepartment, L"销售", true, company);
    Node* zhang = list.AddNode(1001, Node::kMale, L"张三", false, dept);
    // The id 1001 occurs three times. The copy of 张三 in the recent folder is passed over, but the
    // visitor beside it counts and comes before the row in the department.
    list.LocateItem(0, 1001);
    EXPECT_EQ(list.GetCurSel(), list.RowIndexOf(visitor));
    list.ExpandNode(recent, false);
    CMultiFunctionList other(nullptr);
    Node* r2 = other.AddNode(0, Node::kRecentFolder, L"最近", true, nullptr);
    other.AddNode(1001, Node::kMale, L"张三(最近)", false, r2);
    Node* c2 = other.AddNode(1, Node::kCompany, L"公司", true, nullptr);
    // The inner AddNode runs first and supplies the department that becomes the parent.
    Node* z2 = other.AddNode(1001, Node::kMale, L"张三", false,
                             other.AddNode(2, Node::kDepartment, L"销售", true, c2));
    other.LocateItem(2, 1001);
    // With no visitor in this list, the search goes on past the recent copy to the person in the
    // department, and opens the nodes above so that the row shows.
    EXPECT_EQ(other.GetCurSel(), other.RowIndexOf(z2));
    EXPECT_TRUE(z2->GetRow()->IsVisible());
    list.SelectDepartment(2);
    EXPECT_EQ(list.GetCurSel(), list.RowIndexOf(dept));
    // Selecting a department also opens it.
    EXPECT_TRUE(dept->IsExpanded());
    list.SelectMember(1001);  // the member search finds the first member row: the recent copy
    int id = 0;
    int kind = 0;
    ASSERT_TRUE(list.GetSelectedNode(&id, &kind));
    EXPECT_EQ(id, 1001);
    EXPECT_EQ(kind, Node::kMale);
    // FindMemberNode, unlike LocateItem, does not skip the recent folder.
    EXPECT_EQ(list.FindMemberNode(1001)->GetParent(), recent);
    EXPECT_EQ(list.FindDepartmentNode(1), company);
    // The id exists, but only on people and a visitor; the department search checks the kind and
    // accepts a company too.
    EXPECT_EQ(list.FindDepartmentNode(1001), nullptr);
    (void)zhang;
}

TEST(MultiFunctionList, ExpanderSpanMemberTestAndRemoval) {
    CMultiFunctionList list(nullptr);
    Node* a = list.AddNode(1, Node::kFolder, L"a", true, nullptr);
    Node* b = list.AddNode(2, Node::kFolder, L"b", true, a);
    Node* c = list.AddNode(3, Node::kFolder, L"c", true, b);
    Node* d = list.AddNode(4, Node::kMale, L"d", false, c);
    EXPECT_EQ(d->GetLevel(), 3);
    // The span starts 14 further right per level and is 20 wide: level 3 gives 3 * 14 = 42 to 62.
    EXPECT_EQ(list.GetExpanderRange(d), std::make_pair(42, 62));
    EXPECT_EQ(list.GetExpanderRange(list.GetRoot()), std::make_pair(0, 20));
    EXPECT_EQ(list.GetExpanderRange(nullptr), std::make_pair(0, 0));
    EXPECT_TRUE(list.IsNotMemberNode(c));
    EXPECT_FALSE(list.IsNotMemberNode(d));
    // False for the root and for null as well, so a false result alone does not mean the node is a
    // member.
    EXPECT_FALSE(list.IsNotMemberNode(list.GetRoot()));
    EXPECT_FALSE(list.IsNotMemberNode(nullptr));
    EXPECT_FALSE(list.RemoveNode(list.GetRoot()));
    // Removing a row takes the whole branch below it: three of the four rows go, and a loses its
    // only child.
    EXPECT_TRUE(list.RemoveAt(1));  // b with c and d
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(a->HasChildren());
    EXPECT_FALSE(list.SelectItem(-1));
    DuiLib::CListContainerElementUI container;
    // The container is on the stack, so the list must refuse it and not take ownership.
    EXPECT_FALSE(list.Add(&container));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    // RemoveAll keeps the root, so the list can be filled again.
    EXPECT_NE(list.AddNode(1, Node::kFolder, L"again", true, nullptr), nullptr);
}

TEST(RowListItem, KeepsTheFirstRow) {
    CRowListItem item(7, 2);
    DuiLib::CListLabelElementUI first;
    DuiLib::CListLabelElementUI second;
    EXPECT_TRUE(item.SetRow(&first));
    // The first row stays; a second one is refused, not swapped in. Both rows are destroyed before
    // the item, so the item must not delete the row it holds.
    EXPECT_FALSE(item.SetRow(&second));
    EXPECT_EQ(item.GetRow(), &first);
    EXPECT_EQ(item.GetId(), 7);
    EXPECT_EQ(item.GetKind(), 2);
}

}  // namespace
