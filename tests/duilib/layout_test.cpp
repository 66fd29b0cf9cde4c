// Box, tab, tile and list layout on a given rectangle.
#include <UIlib.h>

#include <gtest/gtest.h>

#include <memory>

using namespace DuiLib;

namespace {

// Lays out small skins on a given rectangle and compares the children's coordinates with ones
// worked out by hand. Tree parses the skin, keeps the root's Container interface for lookups and
// deletes the root at the end. Layout places the root, and At then reads a child's rectangle by
// name, so Layout has to come first. Coordinates are absolute, not relative to the parent.
struct Tree {
    explicit Tree(const wchar_t* xml) {
        root = builder.Create(xml);
        container = root ? static_cast<CContainerUI*>(root->GetInterface(L"Container")) : nullptr;
    }
    ~Tree() {
        if (root)
            root->Delete();
    }
    RECT At(const wchar_t* name) {
        CControlUI* c = container->FindSubControl(name);
        EXPECT_NE(c, nullptr) << name;
        // A failed EXPECT does not stop the test, so a missing child yields a rectangle that
        // matches none of the expected ones instead of a null access.
        return c ? c->GetPos() : RECT{-1, -1, -1, -1};
    }
    void Layout(RECT rc) { root->SetPos(rc); }
    CDialogBuilder builder;
    CControlUI* root = nullptr;
    CContainerUI* container = nullptr;
};

void ExpectRect(RECT actual, RECT expected, const char* what) {
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

TEST(BoxLayout, FixedChildrenKeepTheirSizeAndStretchingOnesShareTheRest) {
    // 100 high: 20 fixed + 2 x 5 padding leave 70 for three stretching children: 23, 23, 24.
    Tree t(
        LR"(<VerticalLayout childpadding="5">
                 <Control name="a" height="20"/>
                 <Control name="b"/><Control name="c"/><Control name="d"/>
               </VerticalLayout>)");
    ASSERT_NE(t.root, nullptr);
    t.Layout(RECT{0, 0, 50, 100});
    ExpectRect(t.At(L"a"), {0, 0, 50, 20}, "fixed");
    // Three gaps of 5 and the fixed 20 leave 65 of the 100. A third, rounded down, is 21 for b and
    // c; d runs to the edge and gets 23.
    ExpectRect(t.At(L"b"), {0, 25, 50, 46}, "stretch 1");
    ExpectRect(t.At(L"c"), {0, 51, 50, 72}, "stretch 2");
    ExpectRect(t.At(L"d"), {0, 77, 50, 100}, "last takes the remainder");
}

TEST(BoxLayout, InsetPaddingMinMaxFloatAndHiddenChildren) {
    Tree t(
        LR"(<HorizontalLayout inset="10,5,10,5">
                 <Control name="min" width="5" minwidth="30"/>
                 <Control name="max" width="300" maxwidth="40" height="10" padding="2,3,4,0"/>
                 <Control name="gone" width="50" visible="false"/>
                 <Control name="float" float="true" pos="1,2,11,22"/>
                 <Control name="rest"/>
               </HorizontalLayout>)");
    ASSERT_NE(t.root, nullptr);
    t.Layout(RECT{100, 100, 300, 150});
    // The inset leaves x 110..290 and y 105..145. The width of 5 is raised to 30, which ends this
    // child at 140.
    ExpectRect(t.At(L"min"), {110, 105, 140, 145}, "clamped up to min, fills across");
    // The left padding of 2 starts it at 142, and 300 is cut to 40. The right padding of 4 then
    // puts the next child at 186.
    ExpectRect(t.At(L"max"), {142, 108, 182, 118}, "clamped down to max, fixed across, padded");
    // A float is measured from the layout's outer corner at (100, 100), so the inset does not
    // shift it.
    ExpectRect(t.At(L"float"), {101, 102, 111, 122}, "float at its pos");
    ExpectRect(t.At(L"rest"), {186, 105, 290, 145}, "hidden and float take no room");
}

TEST(BoxLayout, OverflowBecomesTheScrollRange) {
    Tree t(
        LR"(<VerticalLayout vscrollbar="true">
                 <Control name="a" height="60"/><Control name="b" height="60"/>
               </VerticalLayout>)");
    t.Layout(RECT{0, 0, 10, 100});
    auto* box = t.container;
    // Two rows of 60 in a height of 100 leave 20 to scroll.
    EXPECT_EQ(box->GetScrollRange().cy, 20);
    box->SetScrollPos(SIZE{0, 50});
    EXPECT_EQ(box->GetScrollPos().cy, 20);  // clamped to the range
    // The second row moves up from 60 to 40 and keeps the full width of 10, so the scroll bar
    // takes no room from it.
    ExpectRect(t.At(L"b"), {0, 40, 10, 100}, "scrolled");
}

TEST(TabLayout, ShowsOneChildAtATime) {
    Tree t(LR"(<TabLayout name="tabs"><Control name="p0"/><Control name="p1"/></TabLayout>)");
    auto* tab = static_cast<CTabLayoutUI*>(t.root->GetInterface(L"TabLayout"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetCurSel(), 0);
    t.Layout(RECT{0, 0, 40, 40});
    EXPECT_TRUE(t.container->FindSubControl(L"p0")->IsVisible());
    EXPECT_FALSE(t.container->FindSubControl(L"p1")->IsVisible());
    EXPECT_TRUE(tab->SelectItem(1));
    t.Layout(RECT{0, 0, 40, 40});
    EXPECT_FALSE(t.container->FindSubControl(L"p0")->IsVisible());
    ExpectRect(t.At(L"p1"), {0, 0, 40, 40}, "selected page fills the tab");
    // With two pages the last index is 1, so 2 is refused.
    EXPECT_FALSE(tab->SelectItem(2));
}

TEST(TileLayout, CellsFillRowsOfColumns) {
    Tree t(
        LR"(<TileLayout columns="3" childpadding="2" itemsize="0,10">
                 <Control name="t0"/><Control name="t1"/><Control name="t2"/><Control name="t3"/>
               </TileLayout>)");
    t.Layout(RECT{0, 0, 64, 100});
    // An item width of 0 leaves the width to the columns: 64 less two gaps of 2, divided by 3, is
    // 20. Cells therefore start at 0, 22 and 44, and rows are 10 + 2 = 12 apart.
    ExpectRect(t.At(L"t0"), {0, 0, 20, 10}, "first cell");
    ExpectRect(t.At(L"t2"), {44, 0, 64, 10}, "end of the first row");
    ExpectRect(t.At(L"t3"), {0, 12, 20, 22}, "second row");
}

TEST(ListLayout, RowsScrollUnderTheHeaderAndSelectionFollows) {
    Tree t(
        LR"(<List name="list">
                 <ListHeader height="10"><ListHeaderItem name="h0" width="30"/></ListHeader>
                 <ListLabelElement name="r0" height="20"/><ListLabelElement name="r1" height="20"/>
                 <ListLabelElement name="r2" height="20"/><ListLabelElement name="r3" height="20"/>
               </List>)");
    // GetInterface returns an untyped pointer, so the name asked for must match the type in the
    // cast.
    auto* list = static_cast<CListUI*>(t.root->GetInterface(L"List"));
    ASSERT_NE(list, nullptr);
    // The header is not counted as a row.
    EXPECT_EQ(list->GetCount(), 4);
    t.Layout(RECT{0, 0, 50, 50});
    ExpectRect(t.At(L"r0"), {0, 10, 50, 30}, "first row under the header");
    // The header leaves 40 of the 50 for rows, and four rows of 20 need 80.
    EXPECT_EQ(list->GetScrollRange().cy, 40);
    EXPECT_EQ(list->GetListInfo()->nColumns, 1);

    EXPECT_TRUE(list->SelectItem(3));
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(list->GetScrollPos().cy, 40);  // scrolled so that the row shows
    // Scroll moves by an amount, whereas SetScrollPos sets a position: 40 - 15 = 25.
    list->Scroll(0, -15);
    EXPECT_EQ(list->GetScrollPos().cy, 25);

    // Removing a row before the selection moves the selection with it.
    EXPECT_TRUE(list->RemoveAt(0));
    EXPECT_EQ(list->GetCurSel(), 2);
    auto* row = static_cast<IListItemUI*>(list->GetItemAt(2)->GetInterface(L"ListItem"));
    // The row stores its own index, which has to be renumbered along with the list's selection.
    EXPECT_EQ(row->GetIndex(), 2);
    EXPECT_TRUE(row->IsSelected());
    // Only three rows remain, so 7 is out of range. The failed call also clears the selection that
    // was there.
    EXPECT_FALSE(list->SelectItem(7));
    EXPECT_EQ(list->GetCurSel(), -1);
}

}  // namespace
