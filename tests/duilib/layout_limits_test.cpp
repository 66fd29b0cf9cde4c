// Layouts at the edges: tab pages added and removed around the selection, tiles whose padding cancels
// their width, floats at negative offsets, and skin numbers far out of range (run under UBSan).
#include <UIlib.h>

#include <gtest/gtest.h>

#include <string>

using namespace DuiLib;

namespace {

// Feeds layouts values at and beyond their limits and checks that selection, positions and parsed
// numbers stay well defined. Built parses a skin string into a control tree and deletes the root
// when it goes out of scope. A test then changes the tree or gives the root a rectangle with
// SetPos, and only after that do the children's positions mean anything. The last test compares no
// positions: it passes if every layout finishes.
struct Built {
    explicit Built(const std::wstring& xml) { root = builder.Create(xml.c_str()); }
    ~Built() {
        if (root)
            root->Delete();
    }
    CControlUI* Find(const wchar_t* name) {
        // Uses root unchecked, so the skin must have parsed. A root without a Container interface
        // gives null.
        auto* c = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
        return c ? c->FindSubControl(name) : nullptr;
    }
    CDialogBuilder builder;
    CControlUI* root = nullptr;
};

// The visible pages of a tab, by name.
std::wstring Shown(CTabLayoutUI* tab) {
    // Names are joined in index order with no separator. Two visible pages would give "ab" and
    // none an empty string, so comparing with one letter also proves that just one page shows.
    std::wstring out;
    for (int i = 0; i < tab->GetCount(); i++) {
        if (tab->GetItemAt(i)->IsVisible())
            out += tab->GetItemAt(i)->GetName().GetData();
    }
    return out;
}

// Nothing here deletes the page; the caller hands it to the tab.
CControlUI* Page(const wchar_t* name) {
    auto* c = new CControlUI;
    c->SetName(name);
    return c;
}

TEST(TabLayoutEdges, OnePageShowsAndTheSelectionStaysValid) {
    struct Case {
        const char* what;
        int select;  // selected before the change
        std::function<void(CTabLayoutUI*)> change;
        int curSel;
        const wchar_t* shown;
    };
    // Adding at or before the selection shifts the index but keeps the page: with b selected,
    // inserting at 1 gives a, n, b, c and selection 2. Removing the selected page shows the one
    // that moves into its index, or the new last page if there is none: removing 1 shows c,
    // removing 2 shows b.
    const Case cases[] = {
        {"add at the selected index", 1, [](CTabLayoutUI* t) { t->AddAt(Page(L"n"), 1); }, 2, L"b"},
        {"add before the selection", 2, [](CTabLayoutUI* t) { t->AddAt(Page(L"n"), 0); }, 3, L"c"},
        {"add after the selection", 0, [](CTabLayoutUI* t) { t->AddAt(Page(L"n"), 2); }, 0, L"a"},
        {"remove the selected page by index", 1, [](CTabLayoutUI* t) { t->RemoveAt(1); }, 1, L"c"},
        {"remove the selected last page", 2, [](CTabLayoutUI* t) { t->RemoveAt(2); }, 1, L"b"},
        {"remove a page before the selection", 2, [](CTabLayoutUI* t) { t->RemoveAt(0); }, 1, L"c"},
        {"remove a page after the selection", 0, [](CTabLayoutUI* t) { t->RemoveAt(2); }, 0, L"a"},
        {"remove by pointer", 1, [](CTabLayoutUI* t) { t->Remove(t->GetItemAt(1)); }, 1, L"c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tab for each case, so that no case inherits another's pages or selection.
        Built b(LR"(<TabLayout><Control name="a"/><Control name="b"/><Control name="c"/></TabLayout>)");
        auto* tab = static_cast<CTabLayoutUI*>(b.root->GetInterface(L"TabLayout"));
        ASSERT_TRUE(tab->SelectItem(c.select));
        c.change(tab);
        EXPECT_EQ(tab->GetCurSel(), c.curSel);
        EXPECT_EQ(Shown(tab), c.shown);
        // Stops the test before an index out of range is used to fetch a page.
        ASSERT_LT(tab->GetCurSel(), tab->GetCount());
        EXPECT_EQ(tab->GetItemAt(tab->GetCurSel())->GetName(), c.shown);
    }
    // The last page going leaves no selection.
    Built b(LR"(<TabLayout><Control name="a"/></TabLayout>)");
    auto* tab = static_cast<CTabLayoutUI*>(b.root->GetInterface(L"TabLayout"));
    EXPECT_TRUE(tab->RemoveAt(0));
    EXPECT_EQ(tab->GetCurSel(), -1);
}

TEST(TileLayoutEdges, PaddingThatCancelsTheItemWidthGivesOneColumn) {
    // Item width plus padding gives steps of 0, -1 and -99990, none of which can divide the width
    // of 100 into columns.
    for (const wchar_t* padding : {L"-10", L"-11", L"-100000"}) {
        Built b(std::wstring(LR"(<TileLayout itemsize="10,10" childpadding=")") + padding +
                LR"("><Control name="t0"/><Control name="t1"/></TileLayout>)");
        ASSERT_NE(b.root, nullptr);
        b.root->SetPos(RECT{0, 0, 100, 100});
        EXPECT_EQ(b.Find(L"t0")->GetPos().left, 0);
        EXPECT_EQ(b.Find(L"t1")->GetPos().left, 0) << "one column";
    }
}

TEST(FloatEdges, NegativePositionsAreKeptAsGiven) {
    Built b(LR"(<Container><Control name="f" float="true" pos="-5,-6,10,20"/></Container>)");
    b.root->SetPos(RECT{100, 100, 200, 200});
    const RECT& r = b.Find(L"f")->GetPos();
    // The four numbers are edges measured from the container's corner at (100, 100): 100 - 5 = 95
    // and 100 + 10 = 110, so the control is 15 wide.
    EXPECT_EQ(r.left, 95);
    EXPECT_EQ(r.top, 94);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 120);
}

TEST(SkinNumbers, AreClampedToAHundredThousand) {
    struct Case {
        const wchar_t* width;
        int expected;
    } cases[] = {
        {L"-2147483649", 0},  // negative: not a width, the control stretches
        {L"2147483648", 100000}, {L"99999999999999999999", 100000}, {L"100001", 100000}, {L"250", 250},
    };
    for (const Case& c : cases) {
        Built b(std::wstring(LR"(<Control width=")") + c.width + LR"(" height="-5" />)");
        ASSERT_NE(b.root, nullptr);
        EXPECT_EQ(b.root->GetFixedWidth(), c.expected) << std::string(c.width, c.width + wcslen(c.width));
        EXPECT_EQ(b.root->GetFixedHeight(), 0);
    }
    // Numbers in the text markup have the same limit but keep their sign, so the negative one
    // stops at -100000 instead of becoming 0.
    THtmlText t = ParseHtmlText(L"<x 99999999999><f -99999999999>a</f>");
    EXPECT_EQ(t.runs[0].amount, 100000);
    EXPECT_EQ(t.runs[1].font, -100000);
}

// Each skin lays out without a signed overflow (UBSan stops the run at one).
TEST(SkinNumbers, LayoutSumsDoNotOverflow) {
    // Each child needs 100000 plus 200000 of padding per axis, so thirty come to 9,000,000. That
    // fits an int by itself, but not when added to a start of 2147483000.
    std::wstring many;
    for (int i = 0; i < 30; i++)
        many += LR"(<Control width="100000" height="100000" padding="100000,100000,100000,100000"/>)";
    // The skins push the sums both ways, with large positive and large negative insets and gaps.
    // One float has its right and bottom edges before its left and top.
    const std::wstring skins[] = {
        LR"(<VerticalLayout inset="100000,100000,100000,100000" childpadding="100000">)" + many +
            L"<Control/></VerticalLayout>",
        LR"(<HorizontalLayout inset="-100000,-100000,-100000,-100000" childpadding="-100000">)" + many +
            L"<Control/></HorizontalLayout>",
        LR"(<TileLayout itemsize="100000,100000" childpadding="100000" vscrollbar="true">)" + many +
            L"</TileLayout>",
        LR"(<TileLayout columns="100000" childpadding="-100000">)" + many + L"</TileLayout>",
        LR"(<Container><Control float="true" pos="-2147483648,-2147483648,2147483647,2147483647"/>)"
        LR"(<Control float="true" pos="100000,100000,-100000,-100000"/></Container>)",
        LR"(<TabLayout inset="100000,0,100000,0"><Control padding="100000,100000,100000,100000"/></TabLayout>)",
    };
    // After an ordinary rectangle comes one that ends at the largest int, and one whose width of
    // 4294967294 does not fit a signed 32-bit int.
    const RECT rects[] = {{0, 0, 800, 600},
                          {2147483000, 2147483000, 2147483647, 2147483647},
                          {-2147483647, -2147483647, 2147483647, 2147483647}};
    for (const std::wstring& skin : skins) {
        Built b(skin);
        ASSERT_NE(b.root, nullptr);
        // The same tree takes all three rectangles in turn, so later layouts start from the
        // positions left by the earlier ones.
        for (const RECT& rc : rects)
            b.root->SetPos(rc);
    }
}

}  // namespace
