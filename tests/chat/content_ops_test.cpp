// The rich-edit content operations against real text services and real image objects.
#include "ChatFixtures.h"
#include "chat/CChatMarkup.h"
#include "chat/RichEditOperations.h"

namespace {

using fixtures::ChatTest;

// These tests call the content operations directly on a fresh box and compare what the box then
// holds: object counts, text, formats and selection. Insertions happen at the caret, so the order
// of the calls decides the text that later checks expect. The last test also turns objects back
// into mark-up and looks for them by point, where each image object handed out carries a reference
// that the test must release.
TEST_F(ChatTest, InsertImageRefusals) {
    fixtures::Box box;
    std::wstring pic = picture_.wstring();
    fixtures::fs::path broken = folder_ / "broken.png";
    // The file exists and starts like a PNG but holds no image, so it must fail at decoding and
    // not at opening.
    fixtures::WriteBytes(broken, "\x89PNG not really");
    struct Case {
        ITextServices* ts;
        ITextHost* host;
        std::wstring source;
        bool inserted;
    } cases[] = {
        {box.ts, &box.host, pic, true},
        {box.ts, &box.host, (folder_ / "missing.png").wstring(), false},
        {box.ts, &box.host, broken.wstring(), false},
        {box.ts, &box.host, L"", false},
        {nullptr, &box.host, pic, false},
        {box.ts, nullptr, pic, false},
    };
    for (const Case& c : cases) {
        // The count is taken anew for each case, because the first one really adds an object. A
        // refusal must leave the box as it was, not just return false.
        LONG before = box.ole->GetObjectCount();
        EXPECT_EQ(RichEditInsertImage(c.ts, c.host, c.source.c_str(), -1, -1, 0xFFFFFF, TRUE, 40), c.inserted)
            << std::string(c.source.begin(), c.source.end());
        EXPECT_EQ(box.ole->GetObjectCount(), before + (c.inserted ? 1 : 0));
    }
    // The box, host and picture are those of the case that succeeded above, yet this call is
    // refused.
    EXPECT_FALSE(RichEditInsertMediaObject(box.ts, &box.host, pic.c_str(), -1, -1, 0xFFFFFF, TRUE, 40,
                                           nullptr, FALSE));
}

TEST_F(ChatTest, TextRangesRunsAndSelection) {
    fixtures::Box box;
    std::wstring out = L"stale";
    CHARRANGE empty{0, 0};
    EXPECT_EQ(RichEditGetTextRange(box.ts, &empty, out), L"");
    EXPECT_EQ(RichEditGetTextRange(box.ts, nullptr, out), L"");
    RichEditTextRun run;
    run.textServices = box.ts;
    run.faceName = L"Tahoma";
    run.sizePoints = 11;
    run.colour = 0x408000;
    run.underline = true;
    run.startIndentTwips = 250;
    // An empty run leaves the caret and formats nothing.
    RichEditInsertText(run);
    // Starting from -1 shows that the zeros come from the call.
    LONG a = -1, b = -1;
    RichEditGetSel(box.ts, a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    run.text = L"name  12:00\r\n";
    RichEditInsertText(run);
    run.text = L"body";
    // The second run differs in underline and indent, so the checks below can tell whether a
    // format spread from one run to the other.
    run.underline = false;
    run.startIndentTwips = 0;
    RichEditInsertText(run);
    // The box stores the line break as a single character: 11 for the heading, 1 for the break and
    // 4 for the body make the caret position 16.
    EXPECT_EQ(box.Text(), L"name  12:00\rbody");
    RichEditGetSel(box.ts, a, b);
    EXPECT_EQ(a, 16);
    EXPECT_EQ(b, 16);
    CHARRANGE head{0, 4};
    EXPECT_EQ(RichEditGetTextRange(box.ts, &head, out), L"name");
    box.Select(0, 4);
    EXPECT_TRUE(box.Format().dwEffects & CFE_UNDERLINE);
    EXPECT_EQ(box.Format().crTextColor, 0x408000u);
    box.Select(13, 16);
    EXPECT_FALSE(box.Format().dwEffects & CFE_UNDERLINE);
    // A pair of -1 drops the selection 13 to 16 and puts the caret at the end.
    RichEditSetSel(box.ts, -1, -1);
    RichEditGetSel(box.ts, a, b);
    EXPECT_EQ(a, 16);
}

TEST_F(ChatTest, MessageTextOfObjectsAndHitTest) {
    fixtures::Box box;
    const CFaceItem* five = faces.FindById(5);
    ASSERT_NE(five, nullptr);
    ASSERT_TRUE(
        RichEditInsertImage(box.ts, &box.host, five->path.c_str(), 5, five->number, 0xFFFFFF, TRUE, 40));
    std::wstring text;
    RichEditToMessageText(box.ts, text);
    EXPECT_EQ(text, L"[!5]");

    box.SetText(L"");
    RichEditReplaceSel(box.ts, L"a/b ", FALSE);
    // An id of -1 marks a plain picture, so it is written as a token with its path, unlike the
    // face above.
    ASSERT_TRUE(
        RichEditInsertImage(box.ts, &box.host, picture_.wstring().c_str(), -1, -1, 0xFFFFFF, TRUE, 40));
    ASSERT_TRUE(
        RichEditInsertImage(box.ts, &box.host, picture_.wstring().c_str(), -1, -1, 0xFFFFFF, TRUE, 40));
    RichEditReplaceSel(box.ts, L" c", FALSE);
    text.clear();
    RichEditToMessageText(box.ts, text);
    std::wstring token = CChatMarkup::PictureToken(picture_.wstring());
    EXPECT_EQ(text, L"a//b " + token + token + L" c");

    // The first picture is found inside its rectangle, neither between the two nor in the text.
    IRichEditOle* ole = RichEditGetOle(box.ts);
    REOBJECT reo{};
    // The structure's size must be set before GetObject is called, since the box checks it.
    reo.cbStruct = kReObjectSize;
    ASSERT_EQ(ole->GetObject(0, &reo, REO_GETOBJ_POLEOBJ), S_OK);
    IImageOle* first = nullptr;
    // GetObject and QueryInterface each add a reference; the first is released at once, and the
    // one in first is kept until the end of the test.
    reo.poleobj->QueryInterface(IID_IImageOle, reinterpret_cast<void**>(&first));
    reo.poleobj->Release();
    ole->Release();
    RECT r{0, 0, 0, 0};
    ASSERT_EQ(first->GetObjectRect(&r), S_OK);
    IImageOle* hit = nullptr;
    EXPECT_TRUE(RichEditHitTestImage(box.ts, (r.left + r.right) / 2, (r.top + r.bottom) / 2, &hit));
    EXPECT_EQ(hit, first);
    // A hit hands out a reference of its own, even when it is the object already held.
    if (hit != nullptr) {
        hit->Release();
    }
    // The two pictures touch: the point on the first one's right edge is the second one's.
    EXPECT_TRUE(RichEditHitTestImage(box.ts, r.right, (r.top + r.bottom) / 2, &hit));
    EXPECT_NE(hit, first);
    if (hit != nullptr) {
        hit->Release();
    }
    // The second picture ends one width beyond the first one's right edge, so two widths and 30
    // pixels lie past both.
    EXPECT_FALSE(
        RichEditHitTestImage(box.ts, r.right + 2 * (r.right - r.left) + 30, (r.top + r.bottom) / 2, &hit));
    // A miss must clear the pointer, which still held the second picture from the call before.
    EXPECT_EQ(hit, nullptr);
    EXPECT_FALSE(RichEditHitTestImage(box.ts, 2, (r.top + r.bottom) / 2, &hit));
    first->Release();
}

}  // namespace
