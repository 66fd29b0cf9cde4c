// The emoticon table as shipped, its reading rules, and the picker over it: pages, hit-testing, the
// preview's side, the pick by face and the message to the parent.
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include "ChatFixtures.h"
#include "chat/CFaceSelDlg.h"
#include "foundation/FileHelper.h"
#include "foundation/ProgramMessages.h"

namespace {

using fixtures::ChatTest;
namespace drv = DuiLib::testing;

// The number of a face comes from its file name: face/12.png gives 12, a name with no digits gives
// -1, and a missing file attribute gives 0. The bad files that follow go into the same table
// object, so they also show what a second load does to the entries already there.
TEST_F(ChatTest, TableReadingRules) {
    // The id 12 appears twice on purpose and one element is not a face. Both rows with id 12 are
    // kept and the foreign element is passed over, which makes four entries from five children.
    std::string xml =
        "<faceconfig item_width=\"30\" item_height=\"31\" zoom_width=\"90\" zoom_height=\"91\" row=\"2\" "
        "col=\"3\">"
        "<face id=\"12\" file=\"face/12.png\"/><face id=\"7\" file=\"face/smile.gif\"/><face id=\"9\"/>"
        "<face id=\"12\" file=\"face/13.png\"/><other id=\"4\"/></faceconfig>";
    fixtures::WriteBytes(folder_ / "t.xml", xml);
    CFaceTable table;
    ASSERT_TRUE(table.LoadConfig((folder_ / "t.xml").wstring().c_str()));
    EXPECT_EQ(table.GetItemWidth(), 30);
    EXPECT_EQ(table.GetZoomHeight(), 91);
    EXPECT_EQ(table.GetCol(), 3);
    ASSERT_EQ(table.GetCount(), 4u);
    EXPECT_EQ(table.FindById(12)->number, 12);  // the first of two with that id
    EXPECT_EQ(table.FindById(7)->number, -1);
    EXPECT_EQ(table.FindById(9)->number, 0);
    // The second row with id 12 is hidden from a search by id, yet it can still be reached by its
    // number, 13.
    EXPECT_EQ(table.FindByNumber(13)->id, 12);
    EXPECT_EQ(table.FindById(4), nullptr);
    // Relative names are taken from the program folder.
    EXPECT_EQ(table.FindById(12)->path, GetModuleDir() + L"face/12.png");
    // A load that fails also drops the four entries read before, so a caller cannot fall back on
    // the old table.
    fixtures::WriteBytes(folder_ / "bad.xml", "<faceconfig><face");
    EXPECT_FALSE(table.LoadConfig((folder_ / "bad.xml").wstring().c_str()));
    EXPECT_EQ(table.GetCount(), 0u);
    // Well-formed XML under another root loads with success and no faces. A true result therefore
    // does not promise that the table has entries.
    fixtures::WriteBytes(folder_ / "other.xml", "<faces/>");
    EXPECT_TRUE(table.LoadConfig((folder_ / "other.xml").wstring().c_str()));
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_FALSE(table.LoadConfig(nullptr));
}

// The picker shows 105 faces on a page, so a count above 105 is what gives it a second page. Id
// 1000 has to exist because the mark-up reader puts that face in place of a received picture it
// refuses.
TEST_F(ChatTest, ShippedTableHasEveryPictureAndTheFailedFace) {
    CFaceTable& table = CFaceTable::Instance();
    ASSERT_TRUE(table.LoadConfig(L"Face/FaceConfig.xml"));
    EXPECT_GT(table.GetCount(), 105u);
    ASSERT_NE(table.FindById(1000), nullptr);
    int animated = 0;
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const CFaceItem* face = table.GetItem(i);
        EXPECT_EQ(face->id, face->number) << face->path.size();
        CGifImage picture;
        ASSERT_EQ(picture.LoadFromFile(face->path.c_str()), 1);
        animated += picture.IsAnimated();
        picture.Clear();
    }
    EXPECT_GT(animated, 5);
}

// A bare parent window that counts the pick messages it gets. The counter is static because the
// window procedure has no pointer to the object, so two parents alive together would share it.
struct Parent {
    HWND hwnd = nullptr;
    static int& Picks() {
        static int picks = 0;
        return picks;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == ProgramMessage::kFacePicked) {
            ++Picks();
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    Parent() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"PickerParent";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, L"PickerParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
        Picks() = 0;
    }
    ~Parent() { DestroyWindow(hwnd); }
};

// Cells are 28 pixels wide and high, 15 to a row, and 7 rows make the page of 105. The point at x
// 28 * 2 + 3, y 28 + 3 lies in column 2 of row 1, hence cell 15 + 2 = 17.
TEST_F(ChatTest, PickerPagesHitTestingAndPick) {
    ASSERT_TRUE(CFaceTable::Instance().LoadConfig(L"Face/FaceConfig.xml"));
    Parent parent;
    // The picker is on the heap and is deleted by hand at the end. Its window goes with the pick,
    // but the object has to outlive it because the chosen face is read from it afterwards.
    auto* picker = new CFaceSelDlg();
    HWND hwnd = picker->Create(parent.hwnd, L"", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
    ASSERT_NE(hwnd, nullptr);
    picker->ShowWindow(true, true);
    drv::Pump();
    DuiLib::CFaceCtrl* grid = picker->GetFaceCtrl();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetPageCount(), 2);
    EXPECT_EQ(grid->GetShownCount(), 105u);
    RECT pos = grid->GetPos();
    EXPECT_EQ(grid->HitTest(pos.left + 1, pos.top + 1), 0);
    EXPECT_EQ(grid->HitTest(pos.left + 28 * 2 + 3, pos.top + 28 + 3), 17);
    EXPECT_EQ(grid->HitTest(pos.left - 3, pos.top + 3), -1);
    drv::PaintNow(hwnd);
    drv::SaveWindowPng(hwnd, (folder_ / "picker.png").wstring());
    if (const char* keep = getenv("KORVANE_KEEP_PICTURES")) {
        drv::SaveWindowPng(hwnd, std::wstring(keep, keep + strlen(keep)) + L"/picker.png");
    }

    // The preview sits on the side away from the pointer.
    win32::testing::MouseMove(hwnd, pos.left + 5, pos.top + 5);
    drv::Pump();
    EXPECT_EQ(grid->GetHoverCell(), 0);
    EXPECT_EQ(grid->GetPreviewRect().right, pos.right);
    win32::testing::MouseMove(hwnd, pos.right - 5, pos.top + 5);
    drv::Pump();
    EXPECT_EQ(grid->GetHoverCell(), 14);
    EXPECT_EQ(grid->GetPreviewRect().left, pos.left + 1);

    // The second page is reachable; a click outside the cells changes nothing.
    ASSERT_TRUE(drv::Click(hwnd, L"btnNextPage"));
    drv::Pump();
    EXPECT_EQ(grid->GetCurrentPage(), 1);
    EXPECT_EQ(grid->GetShownCount(), CFaceTable::Instance().GetCount() - 105);
    // The last page is partly filled, so its bottom right corner holds no face. The picker must
    // stay open and send nothing.
    win32::testing::Click(hwnd, pos.right - 3, pos.bottom - 3);
    drv::Pump();
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(Parent::Picks(), 0);
    // A pick on page 2 is that cell's own face; the parent hears 1127 before the window goes.
    win32::testing::Click(hwnd, pos.left + 28 + 5, pos.top + 5);
    drv::Pump();
    EXPECT_EQ(Parent::Picks(), 1);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(picker->GetFaceId(), 107);
    EXPECT_EQ(picker->GetFaceNumber(), 107);
    EXPECT_NE(picker->GetFacePath().find(L"face/107.png"), std::wstring::npos);
    delete picker;
}

}  // namespace
