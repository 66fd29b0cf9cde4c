// A message holding more objects than a sender may put in one is shown with the first ones as objects
// and the rest as the text of their tokens, in their places.
#include "ChatFixtures.h"
#include "chat/CChatMarkup.h"
#include "chat/MarkupRenderer.h"

namespace {

using fixtures::ChatTest;

TEST_F(ChatTest, ObjectsPastTheBoundAreShownAsTheirTokens) {
    std::wstring markup = L"看";
    for (size_t i = 0; i < kMaxShownObjects + 3; ++i) {
        markup += CChatMarkup::FaceToken(i % 2 == 0 ? 5 : 12) + L"x";
    }
    markup += L"/c[\"http://example.invalid/p.png\"]/a[http://h/v.spx|7]end";
    fixtures::Box box;
    MarkupRenderOptions options;
    EXPECT_EQ(RenderMarkup(box.ts, &box.host, markup, faces, options), static_cast<int>(kMaxShownObjects));
    EXPECT_EQ(box.ole->GetObjectCount(), static_cast<LONG>(kMaxShownObjects));
    std::wstring shown = box.Text();
    const std::wstring tail =
        std::wstring(L"[!5]x[!12]x[!5]x") + L"/c[\"http://example.invalid/p.png\"] 7\u2033end";
    ASSERT_GE(shown.size(), tail.size());
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
    EXPECT_EQ(shown.substr(0, 3), std::wstring(L"看") + kObjectChar + L"x");

    // The pieces themselves: one text piece after the bound, however many codes it holds.
    std::vector<MarkupPiece> pieces = CChatMarkup::Read(markup, faces, CChatMarkup::Source::Received);
    LimitShownObjects(pieces);
    ASSERT_EQ(pieces.size(), 2 * kMaxShownObjects + 1);
    EXPECT_EQ(pieces.back().kind, MarkupPiece::Text);
    EXPECT_EQ(pieces.back().text, L"x" + tail);
}

}  // namespace
