// Show-html mark-up runs, colours, picture attributes and the skin builder.
#include <UIlib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace DuiLib;

namespace {

// Built once by a lambda at static initialisation. The macro must expand to a string literal,
// because it is joined to "/duilib/" by literal concatenation. Each char is widened by itself, so
// the path has to be ASCII.
const std::wstring kFixtures = []() {
    std::string s = KORVANE_FIXTURES_DIR "/duilib/";
    return std::wstring(s.begin(), s.end());
}();

TEST(HtmlText, BothTagFormsBecomeRuns) {
    // Angle and brace tags are mixed on purpose. In order the runs are picture, space of 7,
    // "Send", "red", "bold", line break and "u".
    THtmlText t =
        ParseHtmlText(L"<i menu_check.png><x 7>Send</x></i>{c #FF0000}red{/c}<b>bold</b><n><u >u</u>");
    // ASSERT rather than EXPECT, since the lines below index up to runs[6] and would read past the
    // end of a shorter vector.
    ASSERT_EQ(t.runs.size(), 7u);
    EXPECT_EQ(t.runs[0].kind, THtmlRun::Image);
    EXPECT_EQ(t.runs[0].text, L"menu_check.png");
    EXPECT_EQ(t.runs[1].kind, THtmlRun::Space);
    EXPECT_EQ(t.runs[1].amount, 7);
    EXPECT_EQ(t.runs[2].text, L"Send");
    EXPECT_FALSE(t.runs[2].italic);  // a picture's </i> is not italic
    EXPECT_EQ(t.runs[3].text, L"red");
    EXPECT_TRUE(t.runs[3].hasColor);
    // Six digits get full alpha: #FF0000 becomes 0xFFFF0000. The eight-digit form in the next test
    // carries its own alpha.
    EXPECT_EQ(t.runs[3].color, 0xFFFF0000u);
    EXPECT_TRUE(t.runs[4].bold);
    EXPECT_EQ(t.runs[5].kind, THtmlRun::LineBreak);
    EXPECT_TRUE(t.runs[6].underline);
    // Picture names, spaces and line breaks add nothing to the plain text.
    EXPECT_EQ(t.PlainText(), L"Sendredboldu");
}

TEST(HtmlText, NestingLinksFontsAndOddInput) {
    THtmlText t = ParseHtmlText(L"<f 2><c #80112233>a<i>b</i></c>c</f><a http://x>link</a><<z<zz>{x 10}");
    ASSERT_GE(t.runs.size(), 5u);
    EXPECT_EQ(t.runs[0].font, 2);
    EXPECT_EQ(t.runs[0].color, 0x80112233u);
    EXPECT_TRUE(t.runs[1].italic);
    EXPECT_EQ(t.runs[2].text, L"c");
    // The colour ends at its closing tag although the font tag around it is still open.
    EXPECT_FALSE(t.runs[2].hasColor);
    EXPECT_EQ(t.runs[3].link, 0);
    ASSERT_EQ(t.links.size(), 1u);
    EXPECT_EQ(t.links[0], L"http://x");
    EXPECT_EQ(t.runs[4].text, L"<z");  // "<<" is a literal, an unknown tag is dropped
    EXPECT_EQ(t.runs.back().kind, THtmlRun::Space);
    EXPECT_EQ(t.runs.back().amount, 10);
    // A tag with no closing bracket stays in the text as typed.
    EXPECT_EQ(ParseHtmlText(L"unterminated <b").PlainText(), L"unterminated <b");
    EXPECT_TRUE(ParseHtmlText(nullptr).runs.empty());
}

TEST(ImageAttribute, FileCornerDestSourceMaskFade) {
    TImageAttribute info;
    ASSERT_TRUE(
        ParseImageAttribute(L"file='bk.png' corner='600,200,1,1' dest='0,0,61,57' source='1,2,3,4' "
                            L"mask='#FFFF00FF' fade='128'",
                            &info));
    EXPECT_EQ(info.file, L"bk.png");
    // The four numbers are left, top, right, bottom. They are kept as written, even where they
    // exceed the dest size; fitting them is left to the painting side.
    EXPECT_EQ(info.corner.left, 600);
    EXPECT_EQ(info.corner.bottom, 1);
    EXPECT_TRUE(info.hasDest);
    EXPECT_EQ(info.dest.right, 61);
    EXPECT_EQ(info.source.bottom, 4);
    EXPECT_EQ(info.mask, 0xFFFF00FFu);
    EXPECT_EQ(info.fade, 128);
    // Without key='value' pairs the whole string is taken as the file name.
    ASSERT_TRUE(ParseImageAttribute(L"plain.png", &info));
    EXPECT_EQ(info.file, L"plain.png");
    EXPECT_FALSE(ParseImageAttribute(L"", &info));
}

// Records the class names the builder asks for and makes a list for one of them. Null for the
// others makes the builder drop the element.
class Factory : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        asked.push_back(pstrClass);
        // The name arrives as spelled in the mark-up, here in lower case, so the comparison
        // ignores case.
        if (wcscasecmp(pstrClass, L"MultiFunctionList") == 0)
            return new CListUI;
        return nullptr;
    }
    std::vector<std::wstring> asked;
};

TEST(DialogBuilder, AsksTheCallbackForUnknownClassesAndIgnoresTheRest) {
    Factory factory;
    CDialogBuilder builder;
    // The first argument is the mark-up itself; the tests below pass a file name in the same
    // place.
    CControlUI* root = builder.Create(
        LR"(<Window><VerticalLayout name="v" bogus="1">
        <multifunctionlist name="custom"/>
        <BUTTON name="b"/>
        <NoSuchThing name="skipped"><Label name="child_of_skipped"/></NoSuchThing>
      </VerticalLayout></Window>)",
        (LPCTSTR) nullptr, &factory);
    ASSERT_NE(root, nullptr);
    auto* v = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
    // Counted from the VerticalLayout, which is the root because Window makes no control. The
    // unknown element goes together with its child, and the bogus attribute does no harm.
    ASSERT_EQ(v->GetCount(), 2);
    EXPECT_STREQ(v->GetItemAt(0)->GetClass(), L"ListUI");
    EXPECT_STREQ(v->GetItemAt(1)->GetClass(), L"ButtonUI");  // built-in names ignore case
    EXPECT_EQ(v->FindSubControl(L"child_of_skipped"), nullptr);
    // Built-in names do not reach the callback, nor does the Label inside the dropped element.
    EXPECT_EQ(factory.asked, (std::vector<std::wstring>{L"multifunctionlist", L"NoSuchThing"}));
    root->Delete();
}

TEST(DialogBuilder, KeepsTheParsedFileForLaterBuilds) {
    // The process id keeps test runs at the same time from sharing the file.
    std::string path = "/tmp/duilib_cached_" + std::to_string(getpid()) + ".xml";
    {
        // The inner block closes the stream, so the text is on disk before the builder reads it.
        std::ofstream out(path);
        out << "<Window><HorizontalLayout name=\"row\"><Label name=\"cell\"/></HorizontalLayout></Window>";
    }
    std::wstring wpath(path.begin(), path.end());
    CDialogBuilder builder;
    CControlUI* first = builder.Create(wpath.c_str());
    ASSERT_NE(first, nullptr);
    std::remove(path.c_str());
    // Gone from the disk, still built from the kept mark-up, by file name or by the second form.
    CControlUI* second = builder.Create(wpath.c_str());
    CControlUI* third = builder.Create();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    // What is kept is the parsed mark-up, not the controls: each build gives a new tree that needs
    // its own Delete.
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetName(), L"row");
    first->Delete();
    second->Delete();
    third->Delete();
    // The kept mark-up belongs to one builder, so a new one has to look for the deleted file and
    // fails.
    CDialogBuilder fresh;
    EXPECT_EQ(fresh.Create(wpath.c_str()), nullptr);
}

TEST(DialogBuilder, IncludedFilesAndBrokenSkins) {
    // The path is a static setting, not one of this builder; the relative names below are looked
    // up under it.
    CPaintManagerUI::SetResourcePath(kFixtures.c_str());
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"with_include.xml");
    ASSERT_NE(root, nullptr);
    auto* outer = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
    // At least three children, so something of the include or the skin stands between the first
    // and the last one checked.
    ASSERT_GE(outer->GetCount(), 3);
    EXPECT_EQ(outer->GetItemAt(0)->GetName(), L"included");
    EXPECT_EQ(outer->GetItemAt(outer->GetCount() - 1)->GetName(), L"after");
    root->Delete();

    CDialogBuilder broken;
    EXPECT_EQ(broken.Create(L"malformed.xml"), nullptr);
    // Zeroed first, so a non-zero first character proves that a message was written. The 256
    // counts characters, not bytes.
    wchar_t message[256] = {};
    broken.GetLastErrorMessage(message, 256);
    EXPECT_NE(message[0], L'\0');
    EXPECT_EQ(broken.Create(L"does_not_exist.xml"), nullptr);
    EXPECT_EQ(broken.Create(L"<Window></Window>"), nullptr);  // no control in it
}

}  // namespace
