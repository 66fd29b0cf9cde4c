/*
 * Searches a small organisation by Chinese text, pinyin initials and full pinyin, and checks which
 * part of a name each hit marks. The Search fixture fills its own CSessionData with names picked
 * to collide, and every matcher appends to one shared result list. Take turns that list into plain
 * Hit values and empties it, so each comparison sees just the searches made since the last one.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

#include "core/session/CSessionData.h"
#include "core/session/SessionSearch.h"
#include "foundation/SearchMatch.h"
#include "recordstore/RecordTypes.h"

namespace {

// The part of a CSearchResult that these tests compare. The full name is left out and has a test
// of its own.
struct Hit {
    int id;
    int kind;
    int position;
    std::wstring matched;
};

class Search : public ::testing::Test {
protected:
    void SetUp() override {
        AddMember(1, L"张三");
        AddMember(2, L"Li Ming");
        AddMember(3, L"王A");
        AddMember(4, L"长");
        AddMember(5, L"张安三");
        // One member without a name and, next, one with an empty name. Neither may turn up in a
        // result, whatever is searched for.
        AddMember(6, nullptr);
        AddMember(7, L"");
        auto* department = new COrgDepData;
        department->DepId = 20;
        department->SetName(L"中国张家口");
        session.AddDepartment(department);
        // Known to the session but no member of the organisation: searches over contacts can find
        // this person, searches over members can't.
        auto* outsider = new CUserBriefData(60);
        outsider->SetRealName(L"赵六");
        session.AddUserBrief(outsider);

        auto* external = new CContactGroupData;
        external->GroupId = 101;
        external->GroupType = CContactGroupData::kExternal;
        external->MemberIds = {1, 60, 999};  // 999 is nobody known
        auto* internal = new CContactGroupData;
        internal->GroupId = 102;
        internal->GroupType = CContactGroupData::kInternal;
        internal->MemberIds = {1};
        session.AddContactGroup(external);
        session.AddContactGroup(internal);

        auto* community = new CCommunityData;
        community->CId = 300;
        community->Name = L"张家群";
        community->MemberIds = {1, 5, 60, 999};
        session.AddCommunity(community);
        auto* group = new CDiscGroupData;
        group->DId = 400;
        group->Name = L"三人讨论组";
        session.AddDiscGroup(group);
    }

    void AddMember(int id, const wchar_t* name) {
        auto* member = new COrgMemData;
        member->MemId = id;
        if (name) {
            member->SetRealName(name);
        }
        session.AddMember(member);
    }

    // Copies what is needed and then clears the list. Without the clearing, hits of one query
    // would be counted again for the next.
    std::vector<Hit> Take() {
        std::vector<Hit> hits;
        for (const CSearchResult& result : results_) {
            hits.push_back({result.Id, result.Kind, result.Position, result.MatchedText});
        }
        results_.clear();
        return hits;
    }

    CSessionData session;
    SearchResults results_;
};

// Needed by EXPECT_EQ on vectors of Hit. Both this and PrintTo must stay in the namespace of Hit,
// where argument-dependent lookup finds them.
bool operator==(const Hit& a, const Hit& b) {
    return a.id == b.id && a.kind == b.kind && a.position == b.position && a.matched == b.matched;
}

void PrintTo(const Hit& hit, std::ostream* out) {
    *out << "{" << hit.id << ", " << hit.kind << ", " << hit.position << ", len " << hit.matched.size()
         << "}";
}

}  // namespace

TEST_F(Search, MembersByNameInitialsAndFullPinyin) {
    // Positions count characters of the name, not letters of the pinyin. For zhangs the match runs
    // one letter into the second syllable, and both characters are marked. For an, member 5 reads
    // zhang-an-san: the first an at letter 2 is inside a syllable, so the search has to go on to
    // letter 5, where the second character starts. Member 4 is found under z by its initial as
    // well as under chang by its syllable.
    const struct {
        const wchar_t* query;
        std::vector<Hit> hits;
    } cases[] = {
        {L"三", {{1, 0, 1, L"三"}, {5, 0, 2, L"三"}}},  // step 1: plain substring
        {L"zs", {{1, 0, 0, L"张三"}}},                  // step 2: initials
        {L"LI", {{2, 0, 0, L"Li"}}},                    // step 2 ignores letter case
        {L"zhangs", {{1, 0, 0, L"张三"}}},              // step 3: full pinyin
        {L"angsan", {}},                                // starts inside "zhang"
        {L"wanga", {{3, 0, 0, L"王A"}}},                // a Latin letter after an ideograph
        {L"z", {{1, 0, 0, L"张"}, {4, 0, 0, L"长"}, {5, 0, 0, L"张"}}},
        {L"chang", {{4, 0, 0, L"长"}}},  // the syllable table reads it chang
        {L"an", {{5, 0, 1, L"安"}}},     // first "an" lies inside "zhang"
        {L"xyz", {}},
    };
    for (const auto& c : cases) {
        SearchOrgMembers(session, c.query, results_);
        EXPECT_EQ(Take(), c.hits) << std::string(c.query, c.query + wcslen(c.query));
    }
}

TEST_F(Search, ResultCarriesTheWholeName) {
    SearchOrgMembers(session, L"zhangs", results_);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_.front().Name, L"张三");
}

TEST_F(Search, DepartmentsCommunitiesAndDiscussionGroups) {
    // The initials are z, g, z, j, k, so the match starts at the third character although the
    // first also begins with z.
    SearchDepartments(session, L"zjk", results_);
    EXPECT_EQ(Take(), (std::vector<Hit>{{20, 1, 2, L"张家口"}}));
    SearchCommunities(session, L"zhangjia", results_);
    EXPECT_EQ(Take(), (std::vector<Hit>{{300, 4, 0, L"张家"}}));
    SearchDiscGroups(session, L"taolun", results_);
    EXPECT_EQ(Take(), (std::vector<Hit>{{400, 5, 2, L"讨论"}}));
    // Matchers append in the order the search window calls them.
    SearchOrgMembers(session, L"zs", results_);
    SearchDepartments(session, L"zg", results_);
    EXPECT_EQ(Take(), (std::vector<Hit>{{1, 0, 0, L"张三"}, {20, 1, 0, L"中国"}}));
}

TEST_F(Search, ContactsByGroupTypeSkipUnknownPeople) {
    // With -1 groups of both types are searched. Kind 2 marks a hit from an external group and
    // kind 3 one from an internal group, so person 1 appears twice. Id 999 has no record and is
    // passed over.
    SearchContacts(session, L"z", results_, -1);
    // One hit per group a person is in; the outside person is named from the outside list.
    EXPECT_EQ(Take(), (std::vector<Hit>{{1, 2, 0, L"张"}, {60, 2, 0, L"赵"}, {1, 3, 0, L"张"}}));
    // The outside person is only in the external group, so the same query finds nothing once the
    // type is internal.
    SearchContacts(session, L"zhaoliu", results_, CContactGroupData::kExternal);
    EXPECT_EQ(Take(), (std::vector<Hit>{{60, 2, 0, L"赵六"}}));
    SearchContacts(session, L"zhaoliu", results_, CContactGroupData::kInternal);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Search, CommunityMembersOfAKnownCommunityOnly) {
    // Community members are reported with kind 0, the same as members of the organisation. An
    // unknown community, as in the second search, adds nothing and is no error.
    SearchCommunityMembers(session, 300, L"s", results_);
    EXPECT_EQ(Take(), (std::vector<Hit>{{1, 0, 1, L"三"}, {5, 0, 2, L"三"}}));
    SearchCommunityMembers(session, 301, L"z", results_);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Search, AddressBookEntriesByUtf8Name) {
    // The book is passed in as a list and not taken from the session. Its names are UTF-8, but
    // position and matched text refer to wide characters, so three bytes count as one. The marked
    // text keeps the letter case of the name: wa marks Wa.
    st_ContactBook first, second, unnamed;
    first.Id = 1;
    first.ContName = "\xE5\xBC\xA0\xE4\xB8\x89";  // 张三
    second.Id = 2;
    second.ContName = "Wang";
    unnamed.Id = 3;
    // The list points at records on the stack, so the search must not take them over. The third
    // one has no name and must not match.
    std::list<st_ContactBook*> book = {&first, &second, &unnamed};
    SearchContactBook(L"wa", results_, book);
    EXPECT_EQ(Take(), (std::vector<Hit>{{2, 10, 0, L"Wa"}}));
    SearchContactBook(L"zs", results_, book);
    EXPECT_EQ(Take(), (std::vector<Hit>{{1, 10, 0, L"张三"}}));
}
