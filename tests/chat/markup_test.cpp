// The chat content mark-up: the grammar as a table of texts and what each reads to, through a real box
// and back through the writer; the transport rules and the limits.
#include <zlib.h>

#include "ChatFixtures.h"
#include "chat/CChatMarkup.h"
#include "chat/MarkupRenderer.h"
#include "chat/RichEditOperations.h"

namespace {

using fixtures::ChatTest;

// The pieces written compactly: text as it is, faces as <F id>, pictures as <P source>, voice as
// <V source|seconds>.
std::wstring Describe(const std::vector<MarkupPiece>& pieces) {
    std::wstring out;
    for (const MarkupPiece& p : pieces) {
        switch (p.kind) {
            case MarkupPiece::Text:
                out += p.text;
                break;
            case MarkupPiece::Face:
                out += L"<F" + std::to_wstring(p.faceId) + L">";
                break;
            case MarkupPiece::Picture:
                out += L"<P" + p.text + L">";
                break;
            case MarkupPiece::Voice:
                out += L"<V" + p.text + L"|" + p.seconds + L">";
                break;
        }
    }
    return out;
}

TEST_F(ChatTest, GrammarTable) {
    struct Case {
        const wchar_t* markup;
        const wchar_t* reads;
    } cases[] = {
        {L"a//b", L"a/b"},
        {L"a/b", L"a/b"},
        {L"////c[\"x\"]", L"//c[\"x\"]"},
        {L"1//2", L"1/2"},
        {L"[!5]", L"<F5>"},
        {L"x[!12]y", L"x<F12>y"},
        {L"[!12", L"[!12"},
        {L"[!x]", L"[!x]"},
        {L"[!]", L"[!]"},
        {L"[!7]", L"[!7]"},  // not in the table
        {L"[!99999999999999]", L"[!99999999999999]"},
        {L"/f[\"1000\"]", L"<F1000>"},
        {L"/f[\"12\"]/s[\"5\"]", L"<F12><F5>"},
        {L"/f[\"\"]", L"/f[\"\"]"},
        {L"/f[\"1a\"]", L"/f[\"1a\"]"},
        {L"/c[\"http://h:1/p.png\"]tail", L"<Phttp://h:1/p.png>tail"},
        {L"/c[\"\"]", L"/c[\"\"]"},
        {L"/c[\"x", L"/c[\"x"},
        // Anchored: a token's quote-open must follow its prefix, so a stray "/c" cannot swallow what follows.
        {L"/c and then [\"later\"]", L"/c and then [\"later\"]"},
        {L"/f \"] [!5]", L"/f \"] <F5>"},
        {L"/a[http://h/v.spx|7]after", L"<Vhttp://h/v.spx|7>after"},
        {L"/a[|7]after", L"after"},
        {L"/a[nobar]x", L"x"},
        {L"/a[]x", L"/a[]x"},
        {L"/x/", L"/x/"},
        {L"/", L"/"},
        {L"[", L"["},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(CChatMarkup::Read(c.markup, faces)), c.reads) << c.markup;
    }
}

TEST_F(ChatTest, ReceivedPicturesAndVoiceMustBeAddresses) {
    struct Case {
        std::wstring markup;
        const wchar_t* received;
        const wchar_t* local;
    };
    const Case cases[] = {
        {CChatMarkup::PictureToken(L"/etc/passwd"), L"<F1000>", L"<P/etc/passwd>"},
        {CChatMarkup::PictureToken(L"HTTP://h/a.png"), L"<PHTTP://h/a.png>", L"<PHTTP://h/a.png>"},
        // A voice source naming a file here (a FIFO would block the reader in open()) is never opened.
        {L"a/a[/tmp/fifo|3]b", L"a<F1000>b", L"a<V/tmp/fifo|3>b"},
        {L"/a[https://h/v.spx|3]", L"<F1000>", L"<Vhttps://h/v.spx|3>"},
        {L"/a[http://h/v.spx|3]", L"<Vhttp://h/v.spx|3>", L"<Vhttp://h/v.spx|3>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(CChatMarkup::Read(c.markup, faces, CChatMarkup::Source::Received)), c.received)
            << c.markup;
        EXPECT_EQ(Describe(CChatMarkup::Read(c.markup, faces, CChatMarkup::Source::Local)), c.local)
            << c.markup;
    }
    CFaceTable empty;
    EXPECT_EQ(Describe(CChatMarkup::Read(L"/f[\"1000\"]", empty)), L"/f[\"1000\"]");
}

TEST_F(ChatTest, AReceivedMessageDownloadsAtMostItsShare) {
    // Pictures and voice count together; past the share the sources show the failed picture, one for
    // each run of them.
    std::wstring markup = L"/a[http://h/v.spx|1]";
    std::wstring expected = L"<Vhttp://h/v.spx|1>";
    for (int i = 1; i < CChatMarkup::kMaxReceivedMedia + 3; ++i) {
        markup += CChatMarkup::PictureToken(L"http://h/" + std::to_wstring(i));
        if (i < CChatMarkup::kMaxReceivedMedia)
            expected += L"<Phttp://h/" + std::to_wstring(i) + L">";
    }
    markup += L"/a[http://h/w.spx|2]x/c[\"/etc/a\"]/c[\"http://h/z\"]";
    expected += L"<F1000>x<F1000>";
    EXPECT_EQ(Describe(CChatMarkup::Read(markup, faces, CChatMarkup::Source::Received)), expected);
    EXPECT_EQ(CChatMarkup::PictureSources(markup, faces).size(), size_t(CChatMarkup::kMaxReceivedMedia + 4));
}

// Mark-up read into a box and written back gives the same mark-up for every well-formed text.
TEST_F(ChatTest, ReadIntoABoxAndWriteBack) {
    fixtures::Box box;
    std::wstring pic = picture_.wstring();
    const std::wstring cases[] = {
        L"plain 1//2 text",
        L"[!5]",
        L"a[!12]b[!1]",
        L"/c[\"" + pic + L"\"]",
        L"before/c[\"" + pic + L"\"]after",
        L"[!5][!12]",
        L"line one\rline two",
    };
    for (const std::wstring& markup : cases) {
        box.SetText(L"");
        MarkupRenderOptions options;
        RenderMarkup(box.ts, &box.host, markup, faces, options);
        std::wstring written;
        RichEditToMessageText(box.ts, written);
        EXPECT_EQ(written, markup);
    }
    // The face-by-file-number token is written back as a face by id.
    box.SetText(L"");
    RenderMarkup(box.ts, &box.host, L"/s[\"12\"]", faces, MarkupRenderOptions{});
    std::wstring written;
    RichEditToMessageText(box.ts, written);
    EXPECT_EQ(written, L"[!12]");
}

TEST_F(ChatTest, RendererUsesTheFontAndShowsVoiceSeconds) {
    fixtures::Box box;
    MarkupRenderOptions options;
    options.font.face = L"Tahoma";
    options.font.sizePoints = 12;
    options.font.colour = 0x0000FF;
    options.font.bold = true;
    options.plainFont.face = L"宋体";
    options.plainFont.sizePoints = 9;
    RenderMarkup(box.ts, &box.host, L"hi/a[http://h/v.spx|7]", faces, options);
    EXPECT_EQ(box.Text(), L"hi 7\u2033");  // no voice icon configured: only the seconds
    box.Select(0, 2);
    CHARFORMATW cf = box.Format();
    EXPECT_EQ(std::wstring(cf.szFaceName), L"Tahoma");
    EXPECT_EQ(cf.yHeight, 240);
    EXPECT_EQ(cf.crTextColor, 0x0000FFu);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    box.Select(3, 4);
    cf = box.Format();
    EXPECT_EQ(std::wstring(cf.szFaceName), L"宋体");
    EXPECT_FALSE(cf.dwEffects & CFE_BOLD);
}

TEST_F(ChatTest, SendingLimits) {
    std::wstring pic = CChatMarkup::PictureToken(L"http://h/p.png");
    std::wstring five, six;
    for (int i = 0; i < 5; ++i) {
        five += pic;
    }
    six = five + pic;
    EXPECT_TRUE(CChatMarkup::CanSend(five, faces, false));
    EXPECT_FALSE(CChatMarkup::CanSend(six, faces, false));
    EXPECT_TRUE(CChatMarkup::CanSend(std::wstring(4500, L'x'), faces, false));
    EXPECT_FALSE(CChatMarkup::CanSend(std::wstring(4501, L'x'), faces, false));
    EXPECT_FALSE(CChatMarkup::CanSend(std::wstring(1001, L'x'), faces, true));
    // Unbalanced tokens count only when whole.
    EXPECT_TRUE(CChatMarkup::CanSend(six.substr(0, six.size() - 1), faces, false));
}

TEST_F(ChatTest, BodiesUtf8AndInflateLimit) {
    std::wstring markup;
    std::string utf8 = CChatMarkup::ToUtf8(L"你好 [!5] a//b");
    ASSERT_TRUE(CChatMarkup::FromBody(utf8, false, markup));
    EXPECT_EQ(markup, L"你好 [!5] a//b");
    // Text stops at its first NUL; each broken sequence becomes one replacement character.
    ASSERT_TRUE(
        CChatMarkup::FromBody(std::string("ab\xC3(\xE4\xBD", 6) + std::string("\0zz", 3), false, markup));
    EXPECT_EQ(markup, L"ab\uFFFD(\uFFFD");
    EXPECT_FALSE(CChatMarkup::FromBody("", false, markup));

    auto compress = [](const std::string& text) {
        uLongf size = compressBound(static_cast<uLong>(text.size()));
        std::string out(size, '\0');
        compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), 9);
        out.resize(size);
        return out;
    };
    ASSERT_TRUE(CChatMarkup::FromBody(compress(utf8), true, markup));
    EXPECT_EQ(markup, L"你好 [!5] a//b");
    // A small body that inflates past 2 MiB is refused, as is one that is not deflate data.
    std::string bomb = compress(std::string(CChatMarkup::kInflateLimitBytes + 1, 'x'));
    EXPECT_LT(bomb.size(), 10000u);
    EXPECT_FALSE(CChatMarkup::FromBody(bomb, true, markup));
    EXPECT_TRUE(markup.empty());
    EXPECT_TRUE(
        CChatMarkup::FromBody(compress(std::string(CChatMarkup::kInflateLimitBytes, 'x')), true, markup));
    EXPECT_FALSE(CChatMarkup::FromBody("not deflate", true, markup));
}

}  // namespace
