/*
 * Checks the shared records of a session: lookups, sorted walks, counts and removal in the
 * organisation, then groups, single records and the list's tree node. The SessionOrganisation
 * fixture builds one small company in a session of its own, so each test may change it freely.
 * Records made with new pass to the session once it accepts them, while refused duplicates remain
 * with the test. The last test works on CSessionData::Instance(), which outlives it, and therefore
 * clears the organisation itself.
 */
#include <gtest/gtest.h>

#include <list>
#include <set>
#include <vector>

#include "core/session/CListTreeNode.h"
#include "core/session/CSessionData.h"

namespace {

// A null name leaves the department without one, which department 3 uses to tell a missing name
// from an empty result.
COrgDepData* Department(int id, int parent, int sort, const wchar_t* name = nullptr) {
    auto* department = new COrgDepData;
    department->DepId = id;
    department->ParentId = parent;
    department->SortId = sort;
    department->SetName(name);
    return department;
}

// Both terminals are offline unless given, so a test names just the state it is about.
COrgMemData* Member(int id, int dep, int sort, int desk = kStateOffline, int mobile = kStateOffline) {
    auto* member = new COrgMemData;
    member->MemId = id;
    member->DepId = dep;
    member->SortId = sort;
    member->DeskState = desk;
    member->MobileState = mobile;
    return member;
}

// Picks one id field through a pointer to member, so the same helper lists departments and
// members. The order of the records is kept, which is what most callers check.
template <typename Records, typename Record>
std::vector<int> Ids(const Records& records, int Record::*key) {
    std::vector<int> ids;
    for (const Record* record : records) {
        ids.push_back(record->*key);
    }
    return ids;
}

// Company 1 with departments 2 (sort 2) and 3 (sort 1); 4 below 2.
class SessionOrganisation : public ::testing::Test {
protected:
    void SetUp() override {
        session.AddDepartment(Department(1, 0, 1, L"公司"));
        session.AddDepartment(Department(2, 1, 2, L"销售"));
        session.AddDepartment(Department(3, 1, 1));
        session.AddDepartment(Department(4, 2, 1, L"华南"));
        // Members 11 and 12 are added against their sort numbers 5 and 3, so list order and sort
        // order differ. Three of the five are on line: 11 at the desktop, 12 on the mobile, and 13
        // as busy.
        session.AddMember(Member(10, 1, 1));
        session.AddMember(Member(11, 2, 5, kStateOnline));
        session.AddMember(Member(12, 2, 3, kStateOffline, kStateOnline));
        session.AddMember(Member(13, 4, 1, kStateBusy));
        session.AddMember(Member(14, 3, 1));
    }

    CSessionData session;
};

}  // namespace

TEST_F(SessionOrganisation, FindersAndNames) {
    ASSERT_NE(session.GetRootDepartment(), nullptr);
    EXPECT_EQ(session.GetRootDepartment()->DepId, 1);
    EXPECT_EQ(session.FindDepartment(4)->GetName(), L"华南");
    EXPECT_EQ(session.FindDepartment(3)->GetName(), L"");
    EXPECT_EQ(session.FindMember(99), nullptr);
    EXPECT_TRUE(session.IsMember(13));

    std::wstring name = L"unchanged";
    session.GetDepartmentName(3, name);  // no name: the output keeps its value
    EXPECT_EQ(name, L"unchanged");
    session.GetDepartmentName(2, name);
    EXPECT_EQ(name, L"销售");
    EXPECT_EQ(session.GetMemberDepId(13), 4);
    // An unknown member gives 0, the number that also stands for "no parent" in a top department,
    // and not an error.
    EXPECT_EQ(session.GetMemberDepId(99), 0);
    EXPECT_EQ(session.GetMaxChildDepartmentSortId(1), 2);
    // The largest sort number starts from 1, so a department without children answers 1 and not 0.
    EXPECT_EQ(session.GetMaxChildDepartmentSortId(4), 1);  // a leaf
    EXPECT_EQ(session.GetMaxMemberSortId(2), 5);
}

TEST_F(SessionOrganisation, TreeWalksFollowSortOrder) {
    std::list<COrgDepData*> children;
    session.GetChildDepartments(1, children);
    EXPECT_EQ(Ids(children, &COrgDepData::DepId), (std::vector<int>{3, 2}));

    std::list<COrgMemData*> members;
    session.GetDepartmentMembers(2, members);
    // Sorted by SortId: 12 with 3 comes before 11 with 5.
    EXPECT_EQ(Ids(members, &COrgMemData::MemId), (std::vector<int>{12, 11}));

    members.clear();
    session.GetSubtreeMembers(1, members);
    // A department's own members come first, then its child departments in sort order: 10 from
    // department 1, 14 from 3, then 11 and 12 from 2, and 13 from 4 below it. Within a department
    // this walk keeps list order, so 11 stands before 12, unlike in the sorted call above.
    EXPECT_EQ(Ids(members, &COrgMemData::MemId), (std::vector<int>{10, 14, 11, 12, 13}));

    int online = -1;
    // The count takes in the whole tree: two members of department 2 and one of department 4.
    EXPECT_EQ(session.CountDepartmentMembers(2, &online), 3);
    EXPECT_EQ(online, 3);  // desktop on line, mobile on line, busy
    EXPECT_TRUE(session.IsDepartmentInTree(4, 1));
    EXPECT_TRUE(session.IsDepartmentInTree(4, 4));
    EXPECT_FALSE(session.IsDepartmentInTree(3, 2));
    // A department is in its own tree, but only if it exists; equal ids alone are not enough.
    EXPECT_FALSE(session.IsDepartmentInTree(99, 99));
    EXPECT_TRUE(session.IsMemberInDepartmentTree(2, 13));
    EXPECT_FALSE(session.IsMemberInDepartmentTree(3, 13));
    EXPECT_FALSE(session.IsMemberInDepartmentTree(1, 99));
}

TEST_F(SessionOrganisation, ConnectionLossSetsEveryoneOffline) {
    session.SetAllMembersOffline();
    int online = -1;
    // The members stay in place and are still counted; only their states change, on both
    // terminals.
    EXPECT_EQ(session.CountDepartmentMembers(1, &online), 5);
    EXPECT_EQ(online, 0);
    EXPECT_EQ(session.FindMember(11)->DeskState, kStateOffline);
    EXPECT_EQ(session.FindMember(12)->MobileState, kStateOffline);
}

TEST_F(SessionOrganisation, RemovingATreeAndClearingDropTheOwnMember) {
    // Member 13 sits in department 4, a level below the one removed, so the own member must be
    // dropped for the whole tree and not just for the department named.
    session.SetMyMember(session.FindMember(13));
    session.RemoveDepartmentTree(2);
    EXPECT_EQ(Ids(session.GetDepartments(), &COrgDepData::DepId), (std::vector<int>{1, 3}));
    EXPECT_EQ(Ids(session.GetMembers(), &COrgMemData::MemId), (std::vector<int>{10, 14}));
    EXPECT_EQ(session.GetMyMember(), nullptr);  // never left pointing at a deleted record

    // The own member is set again, because the removal above has already cleared it and the second
    // check would prove nothing.
    session.SetMyMember(session.FindMember(10));
    session.ClearOrganization();
    EXPECT_EQ(session.GetMyMember(), nullptr);
    EXPECT_EQ(session.FindMember(10), nullptr);
    EXPECT_TRUE(session.GetDepartments().empty());
}

TEST_F(SessionOrganisation, CyclicParentLinksStillEnd) {
    ASSERT_TRUE(session.MoveDepartment(2, 4));  // 2 -> 4 -> 2
    std::list<COrgMemData*> members;
    session.GetSubtreeMembers(2, members);
    // Each department is visited once, so 11, 12 and 13 are counted a single time although the
    // links lead round in a circle.
    EXPECT_EQ(members.size(), 3u);
    int online = 0;
    EXPECT_EQ(session.CountDepartmentMembers(4, &online), 3);
    // Going up from 4 leads to 2 and back to 4 without meeting department 1. The climb has to
    // notice the circle and answer no.
    EXPECT_FALSE(session.IsDepartmentInTree(4, 1));
    session.RemoveDepartmentTree(2);
    EXPECT_EQ(session.FindDepartment(4), nullptr);
}

TEST(SessionGroups, UniqueIdsAndMemberCounts) {
    CSessionData session;
    session.AddMember(Member(1, 0, 0, kStateOnline));
    session.AddMember(Member(2, 0, 0));
    auto* outsider = new CUserBriefData(50);
    // The first argument is the login mode, and mode 1 sets the mobile state.
    outsider->SetLoginState(1, kStateOnline);  // a mobile login
    ASSERT_TRUE(session.AddUserBrief(outsider));
    // The id is taken, so the session refuses the record and must not keep or free it. It lives on
    // the stack, where either would be an error.
    CUserBriefData duplicate(50);
    EXPECT_FALSE(session.AddUserBrief(&duplicate));

    auto* community = new CCommunityData;
    community->CId = 7;
    community->MemberIds = {1, 2, 50, 99};
    ASSERT_TRUE(session.AddCommunity(community));
    CCommunityData again;
    again.CId = 7;
    EXPECT_FALSE(session.AddCommunity(&again));
    int total = -1, online = -1;
    EXPECT_EQ(session.CountCommunityMembers(7, &total, &online), 3);  // 99 is nobody known
    EXPECT_EQ(online, 2);
    // For an unknown community both outputs are set to 0; the counts from the call before must not
    // remain in them.
    EXPECT_EQ(session.CountCommunityMembers(8, &total, &online), 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(online, 0);

    // Both groups mix colleagues with the outside person 50. The internal count takes just the
    // colleagues, 1 and 2, and the external count just 50, whatever else the groups list.
    auto* internal = new CContactGroupData;
    internal->GroupId = 3;
    internal->InsertMembers("1,,2,50");
    auto* external = new CContactGroupData;
    external->SetFromAddResponse(120, CContactGroupData::kExternal, "客户");
    external->AddMember(50);
    external->AddMember(1);
    ASSERT_TRUE(session.AddContactGroup(internal));
    ASSERT_TRUE(session.AddContactGroup(external));
    EXPECT_EQ(session.GetMaxContactGroupId(), 120);
    session.CountInternalContacts(&total, &online);
    EXPECT_EQ(total, 2);  // colleagues only
    EXPECT_EQ(online, 1);
    session.CountExternalContacts(&total, &online);
    EXPECT_EQ(total, 1);  // outside persons only
    EXPECT_EQ(online, 1);
    session.RemoveContactGroup(120);
    // The remaining group has id 3, yet the answer is 100: the largest id never falls below that
    // number.
    EXPECT_EQ(session.GetMaxContactGroupId(), 100);

    session.SetAllUserBriefsOffline();
    EXPECT_FALSE(session.FindUserBrief(50)->IsOnline());
}

TEST(SharedRecords, NamesIdListsAndPresence) {
    CContactGroupData group;
    group.InsertMembers("12,,7");
    EXPECT_EQ(group.MemberIds, (std::set<int>{7, 12}));
    group.SetName("同事");
    EXPECT_EQ(group.GetGroupName(), L"同事");
    group.SetName("");
    EXPECT_FALSE(group.GroupName.has_value());
    EXPECT_EQ(group.GetGroupName(), L"");
    // An over-long name is not cut to fit. The group ends up without a name, as after an empty
    // one.
    group.SetName(std::string(2047, 'a'));  // too long for the field buffer: dropped whole
    EXPECT_FALSE(group.GroupName.has_value());

    CUserBriefData person(5);
    // Mode 3 sets the desktop and mode 1 the mobile state, each without touching the other.
    person.SetLoginState(3, kStateOnline);
    EXPECT_EQ(person.DeskState, kStateOnline);
    EXPECT_EQ(person.MobileState, kStateOffline);
    person.SetLoginState(1, kStateBusy);
    EXPECT_EQ(person.MobileState, kStateBusy);

    CCommunityData community;
    community.AdminIds = {3};
    community.MemberIds = {3, 4};
    // Leaving the community also ends the administrator's role, so the id must go from both sets.
    community.RemoveMember(3);
    EXPECT_TRUE(community.AdminIds.empty());
    community.UpdateInfo(2, "群", "公告");
    EXPECT_EQ(community.Name, L"群");
    ASSERT_TRUE(community.Notice.has_value());
    // An empty notice here removes the notice, whereas SetFromInfo, given a pointer to an empty
    // text, stores an empty one.
    community.UpdateInfo(1, "群", "");
    EXPECT_FALSE(community.Notice.has_value());
    EXPECT_EQ(community.Attribute, 1);
}

TEST(ListTreeNode, OwnsItsDescendantsAndFindsTheLastOne) {
    // The payload is a local variable, so the node may only point at it and must not free it with
    // the tree.
    int payload = 0;
    auto* root = new CListTreeNode(&payload);
    auto* group = new CListTreeNode(nullptr);
    auto* person = new CListTreeNode(nullptr);
    auto* leaf = new CListTreeNode(nullptr);
    // A first child without children of its own: GetLastDescendant has to follow the last child at
    // each level, from root over group and person to leaf.
    root->AddChild(new CListTreeNode(nullptr));
    root->AddChild(group);
    group->AddChild(person);
    person->AddChild(leaf);
    EXPECT_EQ(leaf->GetParent(), person);
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(root->GetLastDescendant(), leaf);
    EXPECT_EQ(leaf->GetLastDescendant(), leaf);
    EXPECT_TRUE(group->HasChildren());
    EXPECT_FALSE(leaf->HasChildren());
    EXPECT_EQ(root->GetPayload(), &payload);
    EXPECT_TRUE(root->SetRowControl(nullptr));
    delete root;  // the sanitizer reports any node freed twice or never
}

TEST(ListTreeNode, ChildrenAreTakenOutAndReorderedWithoutBeingFreed) {
    // The root is on the stack and its children are on the heap, so they are freed when it goes
    // out of scope.
    CListTreeNode root(nullptr);
    auto* a = new CListTreeNode(nullptr);
    auto* b = new CListTreeNode(nullptr);
    auto* c = new CListTreeNode(nullptr);
    root.AddChild(a);
    root.AddChild(b);
    root.AddChild(c);
    EXPECT_EQ(root.GetChild(1), b);
    // From here until SetChildren puts it back, b belongs to no node and would leak if the test
    // ended.
    root.RemoveChild(b);
    root.RemoveChild(b);  // no longer a child: nothing happens
    ASSERT_EQ(root.Children().size(), 2u);
    EXPECT_EQ(root.GetChild(1), c);
    // Takes over b again and sets its parent, while a and c merely change places. Node a is now
    // the last child and, having none itself, also the last descendant.
    root.SetChildren({c, b, a});
    EXPECT_EQ(root.GetChild(0), c);
    EXPECT_EQ(root.GetChild(1), b);
    EXPECT_EQ(b->GetParent(), &root);
    EXPECT_EQ(root.GetLastDescendant(), a);
}  // the sanitizer reports b if taking it out had freed it or reordering lost it

TEST(SharedRecords, FilledFromGroupDescriptions) {
    const std::string members = "5,,7,";
    CCommunityData community;
    const std::string emptyNotice;
    // A null pointer stands for a field that was not sent, a pointer to an empty text for one sent
    // empty. So the notice is present and empty, while the administrators stay unset.
    community.SetFromInfo(9, 5, 2, 1, "\xE7\xBE\xA4", &emptyNotice, nullptr, &members);
    EXPECT_EQ(community.Name, L"群");
    EXPECT_EQ(community.MemberIds, (std::set<int>{5, 7}));
    EXPECT_TRUE(community.AdminIds.empty());  // the creator is an administrator only through CreateId
    ASSERT_TRUE(community.Notice.has_value());
    EXPECT_TRUE(community.Notice->empty());  // present but empty: an empty notice

    CContactGroupData group;
    group.SetFromInfo(3, CContactGroupData::kExternal, nullptr, "\xE5\xAE\xA2\xE6\x88\xB7");
    EXPECT_TRUE(group.MemberIds.empty());
    EXPECT_EQ(group.GetGroupName(), L"客户");

    CSessionData& session = CSessionData::Instance();
    auto* own = new COrgMemData;
    own->MemId = 5;
    own->SetRealName(L"张三");
    session.AddMember(own);
    session.SetMyMember(own);
    CDiscGroupData unnamed, empty, notified;
    // With members but no name the group is called after the own member. With an empty member
    // list, as in the next case, there is nothing to build a name from and it stays without one.
    unnamed.SetFromInfo(1, 5, &members, nullptr);
    EXPECT_EQ(unnamed.GetName(), L"张三...");
    const std::string none;
    empty.SetFromInfo(2, 5, &none, nullptr);
    EXPECT_FALSE(empty.Name.has_value());
    // A notification without a name gets no substitute, even though the own member is known and
    // the list has members.
    notified.SetFromNotify(3, 5, nullptr, {5, 7});
    EXPECT_FALSE(notified.Name.has_value());
    EXPECT_EQ(notified.MemberIds, (std::set<int>{5, 7}));
    // Takes the own member away on purpose: the same description that gave a substitute name above
    // must now give none. It also leaves the shared session clean for other tests.
    session.ClearOrganization();
    CDiscGroupData orphan;
    orphan.SetFromInfo(4, 5, &members, nullptr);
    EXPECT_FALSE(orphan.Name.has_value());  // the own member record is unknown
}
