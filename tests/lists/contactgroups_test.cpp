// The contact-group dialogs' rules over a small company: names taken, the id of a new group, and the
// groups offered when moving a contact or adding a member.
#include <gtest/gtest.h>

#include "ListFixtures.h"
#include "contacts/ContactGroupRules.h"
#include "core/session/CContactGroupData.h"

using namespace lists_test;

namespace {

std::vector<int> Ids(const std::vector<const CContactGroupData*>& groups) {
    std::vector<int> ids;
    for (const CContactGroupData* group : groups)
        ids.push_back(group->GroupId);
    return ids;
}

class ContactGroupRulesTest : public ::testing::Test {
protected:
    void SetUp() override { SmallCompany(); }
    void TearDown() override { ClearSession(); }
};

TEST_F(ContactGroupRulesTest, NewIdsNamesAndTheGroupsOffered) {
    const CSessionData& session = CSessionData::Instance();
    EXPECT_EQ(ContactGroupRules::NewGroupId(session), 101);  // no groups yet
    AddOutsider(2001, L"张伟");
    AddContactGroup(101, 0, L"同事", {1001});
    AddContactGroup(150, 0, L"老同事", {1001, 1002});
    AddContactGroup(120, 1, L"供应商", {2001});
    AddContactGroup(121, 1, L"客户", {});
    EXPECT_EQ(ContactGroupRules::NewGroupId(session), 151);

    EXPECT_TRUE(ContactGroupRules::NameTaken(session, L"同事"));
    EXPECT_TRUE(ContactGroupRules::NameTaken(session, L"客户"));  // either type
    EXPECT_FALSE(ContactGroupRules::NameTaken(session, L"同事 "));

    // A member in two internal groups: the later one is the group it leaves; nothing else internal.
    int current = 0;
    EXPECT_TRUE(ContactGroupRules::MoveTargets(session, 1001, current).empty());
    EXPECT_EQ(current, 150);
    EXPECT_EQ(Ids(ContactGroupRules::MoveTargets(session, 1002, current)), (std::vector<int>{101}));
    EXPECT_EQ(current, 150);
    // An outside person is offered the external groups only.
    EXPECT_EQ(Ids(ContactGroupRules::MoveTargets(session, 2001, current)), (std::vector<int>{121}));
    EXPECT_EQ(current, 120);
    // Someone in no group has nothing to leave.
    ContactGroupRules::MoveTargets(session, 1003, current);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(Ids(ContactGroupRules::AddTargets(session)), (std::vector<int>{101, 150}));
}

}  // namespace
