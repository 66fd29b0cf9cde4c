// Address detection (EM_AUTOURLDETECT): web addresses become links as they are set or typed, end before
// a blank, a Chinese character or closing punctuation, and go back to text when detection stops; links
// the writer made stay.
#include <gtest/gtest.h>

#include <string>

#include "RichEditFixtures.h"

namespace {

using fixtures::Box;

LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

// The box's text with each linked character shown as '^' and every other as '.'.
std::wstring Marks(Box& box) {
    const std::wstring text = box.Text();
    std::wstring marks;
    for (LONG i = 0; i < static_cast<LONG>(text.size()); ++i) {
        box.Select(i, i + 1);
        marks += (box.Format().dwEffects & CFE_LINK) ? L'^' : L'.';
    }
    return marks;
}

TEST(RichEditLinks, AddressesAreFoundWhereTheyStartAndEndWhereTheTextGoesOn) {
    struct Case {
        const wchar_t* text;
        const wchar_t* marks;
    };
    const Case cases[] = {
        {L"see www.a.cn now", L"....^^^^^^^^...."},
        {L"go http://x.cn/p?q=1.", L"...^^^^^^^^^^^^^^^^^."},
        {L"网址https://k.cn/a见", L"..^^^^^^^^^^^^^^."},
        {L"WWW.A.CN", L"^^^^^^^^"},
        {L"xwww.a.cn http:// www.", L"......................"},
        {L"(http://a.cn)", L".^^^^^^^^^^^."},
    };
    for (const Case& c : cases) {
        Box box;
        box.Send(EM_AUTOURLDETECT, TRUE);
        box.SetText(c.text);
        EXPECT_EQ(Marks(box), c.marks) << c.text;
    }
}

TEST(RichEditLinks, TypingOnAfterAnAddressAndStoppingDetectionLeaveTheWritersLinks) {
    Box box;
    box.Send(EM_SETEVENTMASK, 0, ENM_LINK);
    box.Send(EM_AUTOURLDETECT, TRUE);
    box.Replace(L"名");
    box.SetFormat(CFM_LINK, CFE_LINK);
    box.Replace(L"张三");
    box.SetFormat(CFM_LINK, 0);
    box.Replace(L" www.a.cn");
    EXPECT_EQ(Marks(box), L".^^.^^^^^^^^");
    // What is typed after the address is text, and the address grows only by address characters.
    box.Select(-1, -1);
    box.Replace(L"/b 好");
    EXPECT_EQ(Marks(box), L".^^.^^^^^^^^^^..");
    // A press on the address reports it.
    POINTL p{0, 0};
    box.Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), 6);
    box.host.links.clear();
    box.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(p.x + 2, p.y + 3));
    box.Send(WM_LBUTTONUP, 0, At(p.x + 2, p.y + 3));
    ASSERT_EQ(box.host.links.size(), 2u);
    EXPECT_EQ(box.host.links[0].msg, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(box.host.links[0].chrg.cpMin, 4);
    EXPECT_EQ(box.host.links[0].chrg.cpMax, 14);
    // Detection off: the address is text again, the writer's link is not touched.
    box.Send(EM_AUTOURLDETECT, FALSE);
    EXPECT_EQ(Marks(box), L".^^.............");
}

}  // namespace
