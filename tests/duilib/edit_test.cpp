// The one-line edit box as a person uses it: selection by keys and mouse, copy, cut and paste through
// the clipboard, and a password box that never gives its text away.
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

// Drives real edit boxes in a small window through simulated keys, mouse and clipboard, then
// checks text, selection and caret. The fixture creates the window afresh for each test, lays it
// out and paints it, so that character positions can be turned into mouse coordinates. Keys are
// sent to the window rather than to a box, so a test focuses a box first. The clipboard is shared
// by all steps of a test and is reset before and after it.
class Host : public WindowImplBase {
public:
    // Returns null when no control has this name or the one found is not an edit box.
    CEditUI* Edit(const wchar_t* name) {
        CControlUI* c = drv::FindControl(m_hWnd, name);
        return c ? static_cast<CEditUI*>(c->GetInterface(L"Edit")) : nullptr;
    }
    CPaintManagerUI& Manager() { return m_PaintManager; }

protected:
    CDuiString GetSkinFolder() override { return L"/tmp/"; }
    CDuiString GetSkinFile() override {
        // The returned string is the skin's XML itself, not a file name. Its boxes cover the
        // plain, password, read-only and length-limited cases.
        return L"<Window size=\"300,140\"><VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\">"
               L"<Edit name=\"e\" height=\"30\" textcolor=\"#FF000000\" text=\"hello world\"/>"
               L"<Edit name=\"pw\" height=\"30\" password=\"true\" text=\"secret\"/>"
               L"<Edit name=\"ro\" height=\"30\" readonly=\"true\" text=\"fixed text\"/>"
               L"<Edit name=\"short\" height=\"30\" maxchar=\"8\" text=\"ab\"/>"
               L"</VerticalLayout></Window>";
    }
    LPCTSTR GetWindowClassName() const override { return L"EditHost"; }
};

void PutClipboard(const std::wstring& text) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // The clipboard needs a movable block, and the extra character holds the terminator. After
    // SetClipboardData the system owns the block, so it is not freed here.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* p = static_cast<wchar_t*>(::GlobalLock(block));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, p);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_UNICODETEXT, block);
    ::CloseClipboard();
}

std::wstring Clipboard() {
    // Distinguishes a clipboard without text from one holding an empty string.
    std::wstring text = L"<none>";
    if (::OpenClipboard(nullptr)) {
        if (HANDLE block = ::GetClipboardData(CF_UNICODETEXT)) {
            // The text is copied while the block is locked. The block still belongs to the
            // clipboard, so it is only unlocked.
            text = static_cast<const wchar_t*>(::GlobalLock(block));
            ::GlobalUnlock(block);
        }
        ::CloseClipboard();
    }
    return text;
}

class EditBox : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        win32::testing::ResetClipboard();
        ASSERT_NE(host.Create(nullptr, L"edit", WS_POPUP | WS_VISIBLE, 0, 0, 0, 300, 140), nullptr);
        drv::Pump();
        // Painting completes the layout, which the mouse tests rely on when they read box
        // positions.
        drv::PaintNow(host.GetHWND());
    }
    void TearDown() override {
        ::DestroyWindow(host.GetHWND());
        // The host is a fixture member, so the window's remaining messages are handled here,
        // before the host is destroyed.
        drv::Pump();
        win32::testing::ResetClipboard();
        win32::testing::Reset();
    }
    // Focuses the box with the caret at its end.
    CEditUI* Focus(const wchar_t* name) {
        CEditUI* edit = host.Edit(name);
        host.Manager().SetFocus(edit);
        // Also drops any selection left by an earlier step, so that table cases do not depend on
        // each other.
        edit->SetSel(-1, -1);
        return edit;
    }
    bool Key(UINT vk, std::vector<UINT> modifiers = {}) {
        return drv::PressKey(host.GetHWND(), vk, modifiers);
    }
    // The pair runs from start to end whichever way the selection was made. Three Shift+Left from
    // the end give 8 and 11 with the caret at 8, so direction shows only in the caret position.
    static std::pair<long, long> Sel(CEditUI* edit) {
        long a = 0, b = 0;
        edit->GetSel(a, b);
        return {a, b};
    }
    // The client x of the boundary before character i of the box's text, as drawn.
    int XOf(CEditUI* edit, int i) {
        // Measures the displayed text, so in a password box the offsets are those of the mask.
        // Padding moves the result right and scrolling moves it left. The index may run from 0 to
        // the text length.
        std::vector<int> offsets =
            CRenderEngine::GetCharOffsets(&host.Manager(), edit->GetDisplayText().GetData(), -1);
        return edit->GetPos().left + edit->GetTextPadding().left + offsets[size_t(i)] -
               edit->GetScrollOffset();
    }
    int YOf(CEditUI* edit) { return (edit->GetPos().top + edit->GetPos().bottom) / 2; }
    Host host;
};

TEST_F(EditBox, KeysMoveTheCaretAndShiftSelects) {
    struct Step {
        UINT vk;
        std::vector<UINT> modifiers;
    };
    const UINT S = VK_SHIFT, C = VK_CONTROL;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // Every case starts with the caret at 11, the end of "hello world". In "back over the
        // anchor", Home sets the anchor at 0, two Shift+Right reach 2 and Shift+Left returns to 1,
        // leaving 0 to 1 selected.
        long first, last, caret;
    } cases[] = {
        {"shift+left thrice", {{VK_LEFT, {S}}, {VK_LEFT, {S}}, {VK_LEFT, {S}}}, 8, 11, 8},
        {"shift+home", {{VK_HOME, {S}}}, 0, 11, 0},
        {"home, shift+end", {{VK_HOME, {}}, {VK_END, {S}}}, 0, 11, 11},
        {"shift+right past the end stays", {{VK_RIGHT, {S}}}, 11, 11, 11},
        {"back over the anchor", {{VK_HOME, {}}, {VK_RIGHT, {S}}, {VK_RIGHT, {S}}, {VK_LEFT, {S}}}, 0, 1, 1},
        {"ctrl+a", {{'A', {C}}}, 0, 11, 11},
        {"ctrl+shift+left takes a word", {{VK_LEFT, {C, S}}}, 6, 11, 6},
        {"ctrl+left, ctrl+right", {{VK_HOME, {}}, {VK_RIGHT, {C}}}, 6, 6, 6},
        {"left collapses a selection to its start", {{VK_LEFT, {S}}, {VK_LEFT, {S}}, {VK_LEFT, {}}}, 9, 9, 9},
        {"right collapses it to its end", {{VK_HOME, {S}}, {VK_RIGHT, {}}}, 11, 11, 11},
    };
    for (const Case& c : cases) {
        CEditUI* edit = Focus(L"e");
        for (const Step& s : c.steps)
            ASSERT_TRUE(Key(s.vk, s.modifiers)) << c.what;
        EXPECT_EQ(Sel(edit), std::make_pair(c.first, c.last)) << c.what;
        EXPECT_EQ(edit->GetCaretPos(), c.caret) << c.what;
        // Moving and selecting must not alter the text, which the next case also relies on.
        EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"hello world") << c.what;
    }
    // Typing replaces the selection; Backspace and Delete remove it whole.
    CEditUI* edit = Focus(L"e");
    // Selects "world", 6 to 11, which the typed "there" then replaces.
    Key(VK_LEFT, {C, S});
    ASSERT_TRUE(win32::testing::TypeText(host.GetHWND(), L"there"));
    drv::Pump();
    EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"hello there");
    Key(VK_HOME);
    Key(VK_RIGHT, {S});
    EXPECT_EQ(std::wstring(edit->GetSelText().GetData()), L"h");
    // The anchor is still 0 from Home, so Shift+End selects all 11 characters. Shift+Left gives
    // back the last one, and Backspace removes 0 to 10, leaving "e".
    Key(VK_END, {S});
    Key(VK_LEFT, {S});
    Key(VK_BACK);
    EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"e");
    Key(VK_HOME);
    Key(VK_END, {S});
    Key(VK_DELETE);
    EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"");
}

TEST_F(EditBox, CopyCutAndPasteGoThroughTheClipboard) {
    CEditUI* edit = Focus(L"e");
    Key(VK_LEFT, {VK_CONTROL, VK_SHIFT});
    ASSERT_TRUE(Key('C', {VK_CONTROL}));
    EXPECT_EQ(Clipboard(), L"world");
    // Home drops the selection, so the paste inserts at 0 instead of replacing "world". The caret
    // ends after the five pasted characters.
    Key(VK_HOME);
    ASSERT_TRUE(Key('V', {VK_CONTROL}));
    EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"worldhello world");
    EXPECT_EQ(edit->GetCaretPos(), 5);
    // Cut takes the selection away; Shift+Insert pastes and Shift+Delete cuts as well.
    Key(VK_HOME, {VK_SHIFT});
    // The caret was at 5, so Shift+Home selected just the pasted "world", and cutting it restores
    // the original text.
    ASSERT_TRUE(Key('X', {VK_CONTROL}));
    EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"hello world");
    Key(VK_END);
    Key(VK_INSERT, {VK_SHIFT});
    EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"hello worldworld");
    Key(VK_HOME, {VK_SHIFT});
    // Shift+Home from the end has selected all 16 characters, so the cut empties the box and puts
    // the whole text on the clipboard.
    Key(VK_DELETE, {VK_SHIFT});
    EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"");
    EXPECT_EQ(Clipboard(), L"hello worldworld");
    // Without a selection Copy leaves the clipboard alone.
    Key('C', {VK_CONTROL});
    EXPECT_EQ(Clipboard(), L"hello worldworld");

    // Pasted text keeps its first line, loses control characters, and stops at the box's limit.
    struct Case {
        // The second clip is written as two literals because the "c" would otherwise be read as
        // another hex digit of the escape before it. In the last row "ab" leaves room for six more
        // characters under the limit of 8, giving "ab012345".
        std::wstring clip, into, result;
        const wchar_t* box;
    } cases[] = {
        {L"one\r\ntwo", L"", L"one", L"e"},
        {L"a\tb\x01"
         L"c\nd",
         L"", L"abc", L"e"},
        {L"0123456789", L"ab", L"ab012345", L"short"},
    };
    for (const Case& c : cases) {
        CEditUI* box = Focus(c.box);
        box->SetText(c.into.c_str());
        PutClipboard(c.clip);
        Key('V', {VK_CONTROL});
        EXPECT_EQ(std::wstring(box->GetText().GetData()), c.result) << c.result;
    }
}

TEST_F(EditBox, APasswordIsNeverCopiedAndAReadOnlyBoxIsNeverChanged) {
    PutClipboard(L"before");
    CEditUI* pw = Focus(L"pw");
    // Selects all six characters, so a copy or cut would have something to take. The clipboard
    // still holding "before" shows that none did.
    Key('A', {VK_CONTROL});
    EXPECT_EQ(Sel(pw), std::make_pair(0L, 6L));
    for (auto keys : std::vector<std::pair<UINT, std::vector<UINT>>>{
             {'C', {VK_CONTROL}}, {'X', {VK_CONTROL}}, {VK_INSERT, {VK_CONTROL}}, {VK_DELETE, {VK_SHIFT}}}) {
        Key(keys.first, keys.second);
        EXPECT_EQ(Clipboard(), L"before");
        EXPECT_EQ(std::wstring(pw->GetText().GetData()), L"secret");
    }
    // The direct calls refuse too, not just the shortcuts.
    EXPECT_FALSE(pw->Copy());
    EXPECT_FALSE(pw->Cut());
    // Pasting into a password box is allowed.
    Key('V', {VK_CONTROL});
    // The selection from Ctrl+A is still in place, so the paste replaces "secret" entirely.
    EXPECT_EQ(std::wstring(pw->GetText().GetData()), L"before");

    CEditUI* ro = Focus(L"ro");
    // Selects "text". Cutting must leave both the box and the clipboard unchanged, while copying
    // the same selection is allowed.
    Key(VK_LEFT, {VK_CONTROL, VK_SHIFT});
    Key('X', {VK_CONTROL});
    EXPECT_EQ(std::wstring(ro->GetText().GetData()), L"fixed text");
    EXPECT_EQ(Clipboard(), L"before");
    Key('C', {VK_CONTROL});
    EXPECT_EQ(Clipboard(), L"text");
    Key('V', {VK_CONTROL});
    Key(VK_BACK);
    EXPECT_EQ(std::wstring(ro->GetText().GetData()), L"fixed text");
}

TEST_F(EditBox, TheMouseSelectsByDraggingShiftClickAndDoubleClick) {
    CEditUI* edit = Focus(L"e");
    HWND hwnd = host.GetHWND();
    const int y = YOf(edit);
    // Press before "l" (2), drag to before "w" (6), release.
    ASSERT_TRUE(win32::testing::MouseDown(hwnd, XOf(edit, 2), y));
    ASSERT_TRUE(win32::testing::MouseMove(hwnd, XOf(edit, 4), y));
    ASSERT_TRUE(win32::testing::MouseMove(hwnd, XOf(edit, 6), y));
    ASSERT_TRUE(win32::testing::MouseUp(hwnd, XOf(edit, 6), y));
    drv::Pump();
    // The press sets the anchor at 2 and the moves carry the caret to 6, just before "w", so the
    // space is included.
    EXPECT_EQ(Sel(edit), std::make_pair(2L, 6L));
    EXPECT_EQ(std::wstring(edit->GetSelText().GetData()), L"llo ");
    // Moving after the release selects nothing more.
    win32::testing::MouseMove(hwnd, XOf(edit, 9), y);
    drv::Pump();
    EXPECT_EQ(Sel(edit), std::make_pair(2L, 6L));

    // The selection is drawn over exactly the selected characters.
    drv::PaintNow(hwnd);
    const uint32_t selected = host.Manager().GetDefaultSelectedBkColor();
    int inside = 0, outside = 0;
    // Scans a single pixel row across the box, near the top of the caret, for exact matches of the
    // selection colour. The span from boundary 2 up to but not including boundary 6 counts as
    // inside.
    for (int x = edit->GetPos().left; x < edit->GetPos().right; x++) {
        if (drv::PixelAt(hwnd, x, edit->GetCaretRect().top + 1) == selected)
            (x >= XOf(edit, 2) && x < XOf(edit, 6)) ? inside++ : outside++;
    }
    // Inside needs only a minimum count, not the full width, but a single match outside fails the
    // test.
    EXPECT_GT(inside, 5);
    EXPECT_EQ(outside, 0);

    // Shift+click moves the caret and keeps the anchor.
    win32::testing::KeyDown(hwnd, VK_SHIFT);
    // Shift is held with separate key events around the click. The anchor from the drag stays at
    // 2, so clicking at 9 selects 2 to 9.
    win32::testing::Click(hwnd, XOf(edit, 9), y);
    win32::testing::KeyUp(hwnd, VK_SHIFT);
    drv::Pump();
    EXPECT_EQ(Sel(edit), std::make_pair(2L, 9L));

    // A double click selects the word under it; in a password box, the whole mask.
    win32::testing::DoubleClick(hwnd, (XOf(edit, 7) + XOf(edit, 8)) / 2, y);
    drv::Pump();
    EXPECT_EQ(std::wstring(edit->GetSelText().GetData()), L"world");
    CEditUI* pw = host.Edit(L"pw");
    // The box is not focused beforehand. The click lands at boundary 2, yet all six mask
    // characters are selected, so word breaks in the password are not revealed.
    win32::testing::DoubleClick(hwnd, XOf(pw, 2), YOf(pw));
    drv::Pump();
    EXPECT_EQ(Sel(pw), std::make_pair(0L, 6L));
}

}  // namespace
