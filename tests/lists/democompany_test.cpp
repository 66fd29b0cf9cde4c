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

class DemoCompanyTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseSourceSkins();
        ClearSession();
        std::string error;
        ASSERT_TRUE(LoadDemoSession(KORVANE_SOURCE_DIR "/tools/testserver/demo-company.xml", 1001, &error))
            << error;
    }
    void TearDown() override { ClearSession(); }
};

TEST_F(DemoCompanyTest, SearchFindsZhangByCharacterAndInitials) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"张", L"张"}, {L"zs", L"张三"}, {L"zhangsan", L"张三"}};
    for (const auto& [query, matched] : cases) {
        std::list<CSearchResult*> results;
        search_query::Run({search_query::Search::WithWeb, query, 0, nullptr}, results);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.front()->Kind, CSearchResult::kOrgMember);
        EXPECT_EQ(results.front()->Id, 1001);
        EXPECT_EQ(results.front()->MatchedText, matched);
        EXPECT_EQ(results.back()->Kind, search_query::kWebEngineKind);
        for (CSearchResult* r : results) {
            delete r;
        }
    }
}

TEST_F(DemoCompanyTest, ListsHoldTheFixture) {
    COrganizeList organisation(nullptr);
    organisation.Rebuild();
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
