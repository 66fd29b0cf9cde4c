// The rich-edit messages against the document: text, selection arithmetic, formats and runs, paragraph
// indents, embedded objects and their positions, undo, limits and damaged arguments.
#include "RichEditFixtures.h"

namespace {

using fixtures::Box;
using fixtures::BoxObject;

TEST(RichEditText, SetReplaceAndRangesNormaliseLineEnds) {
    Box box;
    box.SetText(L"one\r\ntwo\nthree");
    EXPECT_EQ(box.Text(), L"one\rtwo\rthree");
    // Both "\r\n" and a lone "\n" become one "\r", so the length is 3 + 1 + 3 + 1 + 5 = 13.
    EXPECT_EQ(box.Send(WM_GETTEXTLENGTH), 13);
    box.Select(3, 3);
    box.Replace(L"+");
    EXPECT_EQ(box.Text(), L"one+\rtwo\rthree");
    EXPECT_EQ(box.Sel().cpMin, 4);
    EXPECT_EQ(box.Sel().cpMax, 4);

    // The text is now 14 characters. A negative start reads from 0, an end past the text stops at
    // 14, so 9 to 99 gives the five of "three", and a reversed range gives nothing. An end of -1
    // means the end of the text.
    struct Case {
        LONG a, b;
        std::wstring text;
        LRESULT count;
    } cases[] = {{0, 3, L"one", 3}, {2, 2, L"", 0},       {5, 3, L"", 0},
                 {-5, 2, L"on", 2}, {9, 99, L"three", 5}, {0, -1, L"one+\rtwo\rthree", 14}};
    for (const Case& c : cases) {
        wchar_t buf[32];
        // The buffer starts with no terminator in it, so the call has to write one even for the
        // empty ranges.
        wmemset(buf, L'#', 32);
        TEXTRANGEW tr{{c.a, c.b}, buf};
        EXPECT_EQ(box.Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), c.count) << c.a << "," << c.b;
        EXPECT_EQ(std::wstring(buf), c.text);
    }
    // WM_GETTEXT stops at the buffer's size, always terminated.
    wchar_t small[4];
    // The size counts the terminator: a buffer of 4 takes three characters, and the result is 3.
    EXPECT_EQ(box.Send(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 3);
    EXPECT_EQ(std::wstring(small), L"one");
}

TEST(RichEditText, SelectionArithmetic) {
    Box box;
    box.SetText(L"0123456789");
    // Unlike a text range, a reversed pair is swapped, 5 and 2 becoming 2 to 5, and a negative
    // start puts the caret at the end, so -7 and 3 give 10 and 10. Positions past the text are cut
    // to its length.
    struct Case {
        LONG a, b, min, max;
    } cases[] = {{2, 5, 2, 5},    {5, 2, 2, 5},   {0, -1, 0, 10},   {-1, -1, 10, 10},
                 {-7, 3, 10, 10}, {3, 99, 3, 10}, {40, 50, 10, 10}, {4, 4, 4, 4}};
    for (const Case& c : cases) {
        box.Select(c.a, c.b);
        CHARRANGE r = box.Sel();
        EXPECT_EQ(r.cpMin, c.min) << c.a << "," << c.b;
        EXPECT_EQ(r.cpMax, c.max) << c.a << "," << c.b;
    }
}

TEST(RichEditText, NullPointersAreRefused) {
    Box box;
    box.SetText(L"abc");
    EXPECT_EQ(box.Send(EM_EXGETSEL, 0, 0), 0);
    // No result is checked for this message; it only has to return with a null range.
    box.Send(EM_EXSETSEL, 0, 0);
    EXPECT_EQ(box.Send(EM_GETTEXTRANGE, 0, 0), 0);
    // Here the structure is there and only its buffer is null, which needs a check of its own.
    TEXTRANGEW tr{{0, 2}, nullptr};
    EXPECT_EQ(box.Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 0);
    EXPECT_EQ(box.Send(WM_GETTEXT, 10, 0), 0);
    EXPECT_EQ(box.Send(EM_GETCHARFORMAT, SCF_SELECTION, 0), 0);
    EXPECT_EQ(box.Send(EM_SETCHARFORMAT, SCF_SELECTION, 0), FALSE);
    EXPECT_EQ(box.Send(EM_SETPARAFORMAT, 0, 0), FALSE);
    EXPECT_EQ(box.Send(EM_GETOLEINTERFACE, 0, 0), FALSE);
    EXPECT_EQ(box.Send(EM_CHARFROMPOS, 0, 0), 0);
    EXPECT_EQ(box.Send(EM_POSFROMCHAR, 0, 1), 0);
    box.Send(EM_GETRECT, 0, 0);
    box.Send(EM_GETZOOM, 0, 0);
    box.Send(EM_REPLACESEL, 0, 0);
    box.Send(WM_SETTEXT, 0, 0);
    // Null text counts as empty text in WM_SETTEXT, so "abc" is gone rather than kept.
    EXPECT_EQ(box.Text(), L"");
    EXPECT_EQ(box.ole->GetObject(0, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(box.ole->InsertObject(nullptr), E_INVALIDARG);
    EXPECT_EQ(box.ole->GetClientSite(nullptr), E_INVALIDARG);
    EXPECT_EQ(box.ts->TxGetText(nullptr), E_POINTER);
    CHARFORMATW wrongSize{};
    // The pointer is good this time; the size matches no version of the structure, and that alone
    // is enough to refuse it.
    wrongSize.cbSize = 7;
    EXPECT_EQ(box.Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&wrongSize)), FALSE);
}

TEST(RichEditFormat, RunsAfterInsertsAndTheInsertionFormat) {
    Box box;
    box.Replace(L"plain ");
    // A format set on an empty selection applies to what is typed next.
    box.SetFormat(CFM_BOLD | CFM_COLOR, CFE_BOLD, 0x0000FF);
    box.Replace(L"bold");
    // "plain " takes 0 to 6 and "bold" 6 to 10; each selection below stays within one run or
    // crosses the border at 6 on purpose.
    box.Select(0, 6);
    CHARFORMATW plain = box.Format();
    EXPECT_FALSE(plain.dwEffects & CFE_BOLD);
    EXPECT_EQ(plain.yHeight, 200);  // the host's default
    EXPECT_EQ(std::wstring(plain.szFaceName), L"DejaVu Sans");
    box.Select(6, 10);
    CHARFORMATW bold = box.Format();
    EXPECT_TRUE(bold.dwEffects & CFE_BOLD);
    EXPECT_EQ(bold.crTextColor, 0x0000FFu);
    // A mixed selection leaves the differing attributes out of the mask.
    box.Select(4, 8);
    CHARFORMATW mixed = box.Format();
    // The range 4 to 8 takes two characters from each run. Bold and colour differ, so their mask
    // bits go; the size is the same in both and stays.
    EXPECT_FALSE(mixed.dwMask & CFM_BOLD);
    EXPECT_FALSE(mixed.dwMask & CFM_COLOR);
    EXPECT_TRUE(mixed.dwMask & CFM_SIZE);
    // Text typed after the bold run continues it.
    box.Select(10, 10);
    box.Replace(L"!");
    box.Select(10, 11);
    EXPECT_TRUE(box.Format().dwEffects & CFE_BOLD);
    // The chat's mask: face, size, colour and four effects together, auto colour cleared.
    CHARFORMATW cf = box.Format();
    // The number is CFM_COLOR together with the bold, italic, underline and link bits, 1, 2, 4 and
    // 0x20.
    cf.dwMask = CFM_FACE | CFM_SIZE | 0x40000027;
    wcscpy(cf.szFaceName, L"Tahoma");
    cf.yHeight = 12 * 20;
    cf.crTextColor = 0x112233;
    // A masked effect that is absent here is switched off. CFE_AUTOCOLOR has the same bit as
    // CFM_COLOR, so leaving it out makes the explicit colour count.
    cf.dwEffects = CFE_LINK | CFE_UNDERLINE;
    box.Select(0, 5);
    box.Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    CHARFORMATW link = box.Format();
    EXPECT_EQ(std::wstring(link.szFaceName), L"Tahoma");
    EXPECT_EQ(link.yHeight, 240);
    EXPECT_EQ(link.dwEffects & (CFE_LINK | CFE_UNDERLINE | CFE_BOLD | CFE_AUTOCOLOR),
              DWORD(CFE_LINK | CFE_UNDERLINE));
}

TEST(RichEditFormat, StartIndentAppliesToTheSelectedParagraphs) {
    Box box;
    box.SetText(L"first\rsecond\rthird");
    PARAFORMAT2 pf{};
    pf.cbSize = kParaFormat2Size;
    pf.dwMask = PFM_STARTINDENT;
    pf.dxStartIndent = 250;
    box.Select(2, 8);  // touches the first two paragraphs
    EXPECT_EQ(box.Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)), TRUE);
    // Reads the indent at a caret place. It moves the selection to do so, so the selection made
    // above is gone after the first call.
    auto indentAt = [&](LONG cp) {
        box.Select(cp, cp);
        PARAFORMAT2 out{};
        out.cbSize = kParaFormat2Size;
        box.Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&out));
        return out.dxStartIndent;
    };
    EXPECT_EQ(indentAt(0), 250);
    EXPECT_EQ(indentAt(8), 250);
    // The third paragraph starts at 13, past the selection's end at 8, and keeps no indent.
    EXPECT_EQ(indentAt(15), 0);
    // Indented text starts further right.
    POINTL a{0, 0}, c{0, 0};
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&a), 0);
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&c), 13);
    // Both positions begin a line, so the difference is the indent alone: 250 twips at 96 pixels
    // an inch is 16.67, cut to 16.
    EXPECT_EQ(a.x - c.x, 250 * 96 / 1440);
}

TEST(RichEditObjects, PositionsCountsAndSelectionTypes) {
    Box box;
    BoxObject one(20, 20, 0x0000FF), two(10, 10, 0x00FF00);
    box.SetText(L"ab");
    box.Select(1, 1);
    ASSERT_EQ(box.Insert(&one), S_OK);
    box.Select(-1, -1);
    ASSERT_EQ(box.Insert(&two), S_OK);
    // An object takes one character position, so the text is a, object, b, object.
    EXPECT_EQ(box.Text(), std::wstring(L"a") + kObjectChar + L"b" + kObjectChar);
    EXPECT_EQ(box.ole->GetObjectCount(), 2);
    // Text typed before an object moves it.
    box.Select(0, 0);
    box.Replace(L"xy");
    REOBJECT reo{};
    reo.cbStruct = kReObjectSize;
    ASSERT_EQ(box.ole->GetObject(0, &reo, REO_GETOBJ_POLEOBJ), S_OK);
    // With "xy" in front the text is x, y, a, object, b, object: the objects have moved from 1 and
    // 3 to 3 and 5.
    EXPECT_EQ(reo.cp, 3);
    EXPECT_EQ(reo.poleobj, static_cast<IOleObject*>(&one));
    // GetObject gave out a reference; without this release the count checked at the end of the
    // test would be one too high.
    reo.poleobj->Release();
    reo.cp = 5;
    ASSERT_EQ(box.ole->GetObject(static_cast<LONG>(REO_IOB_USE_CP), &reo, REO_GETOBJ_NO_INTERFACES), S_OK);
    // The structure still held the first object's pointer, so null shows that the call cleared it.
    EXPECT_EQ(reo.poleobj, nullptr);
    // Position 4 is the letter b. A lookup by position needs an object exactly there and does not
    // take the nearest one.
    reo.cp = 4;
    EXPECT_EQ(box.ole->GetObject(static_cast<LONG>(REO_IOB_USE_CP), &reo, 0), E_INVALIDARG);
    // Two objects have the indexes 0 and 1, so 2 is the first past the end.
    EXPECT_EQ(box.ole->GetObject(2, &reo, 0), E_INVALIDARG);
    EXPECT_EQ(box.ole->GetObject(-3, &reo, 0), E_INVALIDARG);
    reo.cbStruct = 12;
    EXPECT_EQ(box.ole->GetObject(0, &reo, 0), E_INVALIDARG);

    // Multiple characters and multiple objects are counted apart: 3 to 6 holds two objects but one
    // letter, so it gets SEL_MULTIOBJECT without SEL_MULTICHAR. A lone object is not text.
    struct Case {
        LONG a, b;
        LRESULT type;
    } cases[] = {{0, 0, SEL_EMPTY},
                 {0, 1, SEL_TEXT},
                 {0, 2, SEL_TEXT | SEL_MULTICHAR},
                 {3, 4, SEL_OBJECT},
                 {3, 6, SEL_TEXT | SEL_OBJECT | SEL_MULTIOBJECT},
                 {2, 4, SEL_TEXT | SEL_OBJECT}};
    for (const Case& c : cases) {
        box.Select(c.a, c.b);
        EXPECT_EQ(box.Send(EM_SELECTIONTYPE), c.type) << c.a << "," << c.b;
    }
    // Deleting the range that holds an object removes it and lets it go.
    box.Select(3, 4);
    box.Replace(L"");
    EXPECT_EQ(box.ole->GetObjectCount(), 1);
    // One reference is the test's own; the box has dropped all that it took.
    EXPECT_EQ(one.refs, 1u);
}

TEST(RichEditObjects, InsertAtAPositionAndOutOfRange) {
    Box box;
    BoxObject one(5, 5, 0);
    box.SetText(L"abc");
    REOBJECT reo{};
    reo.cbStruct = kReObjectSize;
    reo.poleobj = &one;
    reo.cp = 9;
    EXPECT_EQ(box.ole->InsertObject(&reo), E_INVALIDARG);
    reo.cp = -4;
    EXPECT_EQ(box.ole->InsertObject(&reo), E_INVALIDARG);
    // The text's length is itself a valid place and appends; 9 lies past it, and -4 is refused
    // rather than moved to 0.
    reo.cp = 3;
    EXPECT_EQ(box.ole->InsertObject(&reo), S_OK);
    EXPECT_EQ(box.Text(), std::wstring(L"abc") + kObjectChar);
    // WM_SETTEXT cannot forge an object character.
    box.SetText(std::wstring(L"x") + kObjectChar);
    // The object character in the text becomes a blank, and the object inserted before goes with
    // the old text.
    EXPECT_EQ(box.Text(), L"x ");
    EXPECT_EQ(box.ole->GetObjectCount(), 0);
}

TEST(RichEditUndo, UndoAndRedoRestoreTextFormatsAndObjects) {
    Box box;
    BoxObject one(5, 5, 0);
    // The second argument makes the edit undoable. The object's insertion is a step of its own
    // between the two replacements.
    box.Replace(L"hello", true);
    box.Insert(&one);
    box.Select(0, 5);
    box.Replace(L"bye", true);
    EXPECT_EQ(box.Text(), std::wstring(L"bye") + kObjectChar);
    EXPECT_TRUE(box.Send(EM_CANUNDO));
    box.Send(EM_UNDO);
    // Replacing "hello" with "bye" deletes and inserts, yet one undo takes back both.
    EXPECT_EQ(box.Text(), std::wstring(L"hello") + kObjectChar);
    box.Send(EM_UNDO);
    EXPECT_EQ(box.Text(), L"hello");
    // The second undo takes out the object; the redo below has to bring it back, not just its
    // character.
    EXPECT_EQ(box.ole->GetObjectCount(), 0);
    EXPECT_TRUE(box.Send(EM_CANREDO));
    box.Send(EM_REDO);
    EXPECT_EQ(box.ole->GetObjectCount(), 1);
    // A change that is not undoable leaves the history alone; WM_SETTEXT empties it.
    box.SetText(L"new");
    EXPECT_FALSE(box.Send(EM_CANUNDO));
    EXPECT_FALSE(box.Send(EM_UNDO));
}

TEST(RichEditLimits, LimitTextAndAMillionCharacters) {
    Box box;
    box.Send(EM_EXLIMITTEXT, 0, 5);
    box.Replace(L"abcdefgh");
    // Text over the limit is cut, not refused: the first five of eight characters go in. The -1
    // below lifts the limit for the million.
    EXPECT_EQ(box.Text(), L"abcde");
    box.Send(EM_EXLIMITTEXT, 0, -1);
    std::wstring big(1000000, L'x');
    // A mark after each 80 letters makes paragraphs of 81 positions, about 12,345 of them.
    for (size_t i = 80; i < big.size(); i += 81) {
        big[i] = L'\r';
    }
    box.SetText(big);
    EXPECT_EQ(box.Send(WM_GETTEXTLENGTH), 1000000);
    box.Select(999990, -1);
    box.Replace(L"end");
    // The last ten characters give way to three: 1000000 - 10 + 3.
    EXPECT_EQ(box.Send(WM_GETTEXTLENGTH), 999993);
    POINTL pt{0, 0};
    // This position equals the text's length, the caret place after the last character, and needs
    // the height of every paragraph above it.
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), 999993);
    EXPECT_GT(pt.y, 10000);
}

}  // namespace
