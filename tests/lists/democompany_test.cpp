// The lists over the demo company of the test server, signed in as 张三 (1001): the search finds
// "张" and "zs", the trees and lists hold the fixture's people and groups.
#include <gtest/gtest.h>

#include "ListFixtures.h"
#include "contacts/CCommunityGroupList.h"
#include "contacts/CContactList.h"
#include "contacts/SearchQuery.h"
#include "organisation/COrganizeList.h"
#include "tools/listview/DemoSession.h"

using namespace lists_test;

namespace {

// Loads the test server's demo company into the session as user 1001 and runs the search and the
// three lists over it. Each list is filled by its own Rebuild after the session is loaded, so
// loading must come first. The factory test further down needs no session: it creates controls by
// skin name and checks the class of each.
class DemoCompanyTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseSourceSkins();
        ClearSession();
        std::string error;
        // The macro has to be a string literal, since it is joined to the path by literal
        // concatenation. A failed load is fatal here, so the test body does not run on an empty
        // session.
        ASSERT_TRUE(LoadDemoSession(KORVANE_SOURCE_DIR "/tools/testserver/demo-company.xml", 1001, &error))
            << error;
    }
    void TearDown() override { ClearSession(); }
};

TEST_F(DemoCompanyTest, SearchFindsZhangByCharacterAndInitials) {
    // The second value is the part of the name that matched, not the typed text: the character 张
    // matches itself, while initials and full pinyin match the whole name.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"张", L"张"}, {L"zs", L"张三"}, {L"zhangsan", L"张三"}};
    for (const auto& [query, matched] : cases) {
        const auto results = search_query::Results(CSessionData::Instance(),
                                                   {search_query::Search::WithWeb, query, 0, nullptr});
        // Fatal, because front() and back() on an empty vector are undefined.
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.front().Kind, CSearchResult::kOrgMember);
        EXPECT_EQ(results.front().Id, 1001);
        EXPECT_EQ(results.front().MatchedText, matched);
        EXPECT_EQ(results.back().Kind, search_query::kWebEngineKind);
    }
}

TEST_F(DemoCompanyTest, ListsHoldTheFixture) {
    COrganizeList organisation(nullptr);
    organisation.Rebuild();
    // Row 0 is read next, so an empty list has to end the test here.
    ASSERT_GT(organisation.GetCount(), 0);
    EXPECT_EQ(COrgRowTemplate::Part(organisation.GetItemAt(0), L"nickname")->GetText(),
              DuiLib::CDuiString(L"华芯电子有限公司"));
    EXPECT_EQ(organisation.Tree().CountsOf(organisation.NodeAt(0)).total, 4);
    CContactList contacts(nullptr);
    contacts.Rebuild();
    EXPECT_EQ(contacts.GetCount(), 2 + 2 + 4);  // two top rows, 同事 and 供应商 with two people each
    CCommunityGroupList communities(nullptr);
    communities.Rebuild(true);
    EXPECT_EQ(communities.GetCount(), 1);
}

}  // namespace

#include "contacts/CRowList.h"
#include "contacts/CSearchList.h"
#include "contacts/ListControlFactory.h"
#include "foundation/CMultiFunctionList.h"

namespace {

TEST(ListControlFactory, MakesEachListByItsSkinName) {
    const auto made = [](const wchar_t* name) { return CreateListControl(name, nullptr); };
    // Pairs each skin name with a check of the created class. Lambdas without captures convert to
    // plain function pointers, so they fit in one table. Two classes answer to two names each:
    // CCommunityGroupList and CRowList.
    const std::pair<const wchar_t*, bool (*)(DuiLib::CControlUI*)> cases[] = {
        {L"OrganizeList", [](DuiLib::CControlUI* c) { return dynamic_cast<COrganizeList*>(c) != nullptr; }},
        {L"ContactList", [](DuiLib::CControlUI* c) { return dynamic_cast<CContactList*>(c) != nullptr; }},
        {L"CommunityList",
         [](DuiLib::CControlUI* c) { return dynamic_cast<CCommunityGroupList*>(c) != nullptr; }},
        {L"GroupList",
         [](DuiLib::CControlUI* c) { return dynamic_cast<CCommunityGroupList*>(c) != nullptr; }},
        {L"RecentList", [](DuiLib::CControlUI* c) { return dynamic_cast<CRowList*>(c) != nullptr; }},
        {L"RowList", [](DuiLib::CControlUI* c) { return dynamic_cast<CRowList*>(c) != nullptr; }},
        {L"SearchList", [](DuiLib::CControlUI* c) { return dynamic_cast<CSearchList*>(c) != nullptr; }},
        {L"multifunctionlist",
         [](DuiLib::CControlUI* c) { return dynamic_cast<CMultiFunctionList*>(c) != nullptr; }},
    };
    for (const auto& [name, isRight] : cases) {
        DuiLib::CControlUI* control = made(name);
        // A failure prints the length of the name, so 17 points to multifunctionlist.
        EXPECT_TRUE(control && isRight(control)) << std::wstring(name).size();
        // The caller owns what the factory returns; delete also accepts null if creation failed.
        delete control;
    }
    EXPECT_EQ(made(L"organizelist"), nullptr);  // only the multi-function list ignores case
    EXPECT_EQ(made(L"Unknown"), nullptr);
    EXPECT_EQ(made(nullptr), nullptr);
}

}  // namespace
