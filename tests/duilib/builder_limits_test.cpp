// The skin builder against hostile skins: includes that multiply, devices named as skins, many
// top-level controls without a parent, and show-html texts that are large or full of open tags.
#include <UIlib.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "fixtures.h"

using namespace DuiLib;

namespace {

// A scratch folder of skins, set as the resource folder while the test runs.
class SkinFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = "/tmp/duilib_limits_" + std::to_string(getpid()) + "/";
        ::mkdir(dir.c_str(), 0700);
        CPaintManagerUI::SetResourcePath(std::wstring(dir.begin(), dir.end()).c_str());
    }
    void TearDown() override {
        for (auto& f : written)
            std::remove((dir + f).c_str());
        ::rmdir(dir.c_str());
        CPaintManagerUI::SetResourcePath(DuiFixturesDir());
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir + name) << text;
        written.push_back(name);
    }
    std::string dir;
    std::vector<std::string> written;
};

int CountTree(CControlUI* c) {
    if (!c)
        return 0;
    int n = 1;
    if (auto* box = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"))) {
        for (int i = 0; i < box->GetCount(); i++)
            n += CountTree(box->GetItemAt(i));
    }
    return n;
}

TEST_F(SkinFolder, IncludeCountsAreCapped) {
    Write("part.xml", "<Label/>");
    Write("many.xml", R"(<VerticalLayout><Include source="part.xml" count="1000000"/></VerticalLayout>)");
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"many.xml");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CountTree(root), 1 + 100);
    root->Delete();
}

TEST_F(SkinFolder, IncludesMultipliedThroughTheLevelsStopAtTheControlBudget) {
    // Each level includes itself a hundred times, eight levels deep.
    Write("bomb.xml", R"(<VerticalLayout><Label/><Include source="bomb.xml" count="100"/></VerticalLayout>)");
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"bomb.xml");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CountTree(root), 20000);
    root->Delete();
    // The budget is per build: a second build gets all of it again.
    Write("part.xml", "<Label/>");
    CDialogBuilder again;
    root = again.Create(L"<Window><Include source=\"part.xml\" count=\"3\"/></Window>");
    ASSERT_NE(root, nullptr);
    root->Delete();
}

TEST_F(SkinFolder, OnlyRegularFilesAreRead) {
    Write("device.xml", R"(<VerticalLayout><Include source="/dev/zero"/><Include source="/dev/null"/>)"
                        R"(<Include source="/tmp"/><Label name="after"/></VerticalLayout>)");
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"device.xml");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CountTree(root), 2);
    root->Delete();
    CMarkup markup;
    EXPECT_FALSE(markup.LoadFromFile(L"/dev/zero"));
    EXPECT_FALSE(markup.LoadFromFile(L"/dev/urandom"));
    // Too large a file is refused from its size, without reading it.
    std::string big = dir + "big.xml";
    ASSERT_EQ(truncate((std::ofstream(big), big.c_str()), off_t(17) << 20), 0);
    written.push_back("big.xml");
    EXPECT_FALSE(markup.LoadFromFile(L"big.xml"));
}

int g_live = 0;

class Counted : public CControlUI {
public:
    Counted() { g_live++; }
    ~Counted() override { g_live--; }
};

class CountedFactory : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        return wcscmp(pstrClass, L"Counted") == 0 ? new Counted : nullptr;
    }
};

TEST_F(SkinFolder, WithoutAParentEveryTopLevelControlIsKeptOrFreed) {
    Write("three.xml", "<Window><Counted/><Counted/></Window>");
    const wchar_t* skins[] = {
        L"<Window><Counted name=\"first\"/><Counted/><Counted/></Window>",
        L"<Window><Include source=\"three.xml\" count=\"3\"/></Window>",
    };
    for (const wchar_t* skin : skins) {
        CountedFactory factory;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(skin, (LPCTSTR) nullptr, &factory);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(g_live, 1);
        root->Delete();
        EXPECT_EQ(g_live, 0);
    }
    // With a parent, every one joins it.
    CountedFactory factory;
    CVerticalLayoutUI parent;
    CDialogBuilder builder;
    builder.Create(skins[0], (LPCTSTR) nullptr, &factory, nullptr, &parent);
    EXPECT_EQ(parent.GetCount(), 3);
}

TEST(HtmlTextLimits, ManyLinksAndOpenTagsParseToTheSameResult) {
    std::wstring links, tags;
    const int n = 5000;
    for (int i = 0; i < n; i++)
        links += L"{a}x{/a}<a t>y</a>";
    THtmlText t = ParseHtmlText(links.c_str());
    ASSERT_EQ(t.links.size(), size_t(2 * n));
    for (size_t i = 0; i < t.links.size(); i++)
        ASSERT_EQ(t.links[i], i % 2 ? L"t" : L"x") << i;

    // Open tags never closed, then closing tags of letters never opened, then a real close.
    for (int i = 0; i < n; i++)
        tags += L"<b><c #112233>";
    for (int i = 0; i < n; i++)
        tags += L"</u>";
    tags += L"z</b>w";
    t = ParseHtmlText(tags.c_str());
    ASSERT_EQ(t.runs.size(), 2u);
    EXPECT_TRUE(t.runs[0].bold);
    EXPECT_TRUE(t.runs[0].hasColor);
    // The innermost <b> closed with what was opened inside it; the outer ones still hold.
    EXPECT_TRUE(t.runs[1].bold);
    EXPECT_TRUE(t.runs[1].hasColor);
    EXPECT_EQ(t.PlainText(), L"zw");

    // A close that pops the stack past other letters, then those letters again.
    t = ParseHtmlText(L"<b><u><i>a</b>b</u><u>c</u></i>d");
    ASSERT_EQ(t.runs.size(), 4u);
    EXPECT_FALSE(t.runs[1].underline);
    EXPECT_TRUE(t.runs[2].underline);
    EXPECT_FALSE(t.runs[3].underline);
}

// An element with more attributes than the cap is refused with the reason and its line, at once
// (the XML library would take quadratic time over it); at the cap, and with '=' inside quoted values,
// comments and character data, the skin still loads.
TEST_F(SkinFolder, AnElementWithTooManyAttributesIsRefusedQuickly) {
    auto attributes = [](int count) {
        std::string text;
        for (int i = 0; i < count; i++)
            text += " a" + std::to_string(i) + "=\"1\"";
        return text;
    };
    struct Case {
        const char* what;
        std::string skin;
        bool loads;
    } cases[] = {
        {"100,000 attributes", "<Window>\n<Control" + attributes(100000) + "/></Window>", false},
        {"1,001 attributes", "<Window><Control" + attributes(1001) + "></Control></Window>", false},
        {"1,000 attributes", "<Window><Control" + attributes(1000) + "/></Window>", true},
        {"'=' inside values and elsewhere",
         "<Window><!-- " + std::string(2000, '=') + " --><Control text='" + std::string(2000, '=') +
             "' tip=\"a=b\"/><![CDATA[" + std::string(2000, '=') + "]]></Window>",
         true},
    };
    for (const Case& c : cases) {
        CMarkup markup;
        EXPECT_EQ(markup.Load(std::wstring(c.skin.begin(), c.skin.end()).c_str()), c.loads) << c.what;
        if (c.loads)
            continue;
        wchar_t message[200] = {}, location[200] = {};
        markup.GetLastErrorMessage(message, 200);
        markup.GetLastErrorLocation(location, 200);
        EXPECT_STREQ(message, L"element <Control> has more than 1000 attributes") << c.what;
        EXPECT_STREQ(location, c.skin[8] == '\n' ? L"line 2" : L"line 1") << c.what;
    }
    // Many elements at the cap add up: the skin is refused where it passes 50,000 attributes.
    std::string many = "<Window>";
    for (int i = 0; i < 60; i++)
        many += "\n<Control" + attributes(1000) + "/>";
    many += "</Window>";
    CMarkup markup;
    EXPECT_FALSE(markup.Load(std::wstring(many.begin(), many.end()).c_str()));
    wchar_t message[200] = {}, location[200] = {};
    markup.GetLastErrorMessage(message, 200);
    markup.GetLastErrorLocation(location, 200);
    EXPECT_STREQ(message, L"element <Control> takes the skin past 50000 attributes");
    EXPECT_STREQ(location, L"line 52");  // the 51st element, below the opening line

    // From a file, through the builder: nothing is built and the file is named.
    Write("overfull.xml", "<Window><Control" + attributes(100000) + "/></Window>");
    CDialogBuilder builder;
    CPaintManagerUI manager;
    EXPECT_EQ(builder.Create(L"overfull.xml", (LPCTSTR) nullptr, nullptr, &manager), nullptr);
    wchar_t where[400] = {};
    builder.GetLastErrorLocation(where, 400);
    EXPECT_NE(std::wstring(where).find(L"overfull.xml: line 1"), std::wstring::npos);
}

}  // namespace
