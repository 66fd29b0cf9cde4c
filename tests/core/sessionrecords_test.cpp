// The session data's own records, rights, authorities, administrator view, logout and connection loss,
// and the id lists of the shared records.
#include <gtest/gtest.h>

#include "Msg.pb.h"
#include "core/session/CContactGroupData.h"
#include "core/session/CSessionData.h"

namespace {

// Each test builds its own CSessionData on the stack, so no state passes from one test to the
// next. Records are allocated with new and handed to the session by pointer; the test keeps that
// pointer only to watch the object the session lists, and never deletes it. Most checks change
// something through the session and then ask a lookup for the same id, or read the kept pointer.
// The last test needs no session and fills a shared group record straight from its message.
TEST(OwnRecords, RightsByIndex) {
    CSessionData session;
    EXPECT_FALSE(session.HasRight(0));  // no rights string at all
    Msg::UserInfo me;
    me.set_memid(5);
    me.set_compid(6);
    me.set_username("u");
    // Only index 2 holds a '1'. Index 4 is the first one past the end and 1000 lies far beyond it,
    // so both must answer false instead of reading outside the string.
    me.set_authstr("0010");
    session.SetMyUserInfo(me);
    const struct {
        unsigned index;
        bool granted;
    } cases[] = {{0, false}, {2, true}, {3, false}, {4, false}, {1000, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(session.HasRight(c.index), c.granted) << c.index;
    }
    // The stored record is a copy: the caller's later changes do not reach it.
    me.set_authstr("1111");
    EXPECT_FALSE(session.HasRight(0));
    Msg::CompanyInfo company;
    company.set_compid(6);
    company.set_companyname("Acme");
    // Signing in replaces both stored records. Right 3 was refused under "0010" and is granted
    // under "1111", which shows that the new string is the one consulted.
    session.ApplySignIn(me, company);
    EXPECT_TRUE(session.HasRight(3));
    EXPECT_EQ(session.GetMyCompanyInfo().companyname(), "Acme");
}

TEST(Authorities, RecordsAndTheirRights) {
    CSessionData session;
    EXPECT_FALSE(session.HasAuthRecords());
    Msg::AuthStrInfo info;
    info.set_authid(10005);
    // Fifteen characters with the single '1' last: index 14 is granted and index 15 is already
    // past the end.
    info.set_authstr("000000000000001");
    info.set_authname("");
    auto* record = new CAuthRecord;
    record->FromProto(info);
    ASSERT_TRUE(record->AuthName);
    EXPECT_TRUE(record->AuthName->empty());  // empty, not absent
    EXPECT_TRUE(record->HasRight(14));
    EXPECT_FALSE(record->HasRight(15));
    EXPECT_FALSE(record->HasRight(0));
    session.AddAuthRecord(record);
    // A null record is ignored, so the list still counts one entry below.
    session.AddAuthRecord(nullptr);
    EXPECT_EQ(session.GetAuthRecords().size(), 1u);
    EXPECT_EQ(session.FindAuthRecord(10005), record);
    // The session lists the same object the test holds, so the new string shows through record
    // without another lookup.
    session.SetAuthRecordString(10005, "2");
    EXPECT_FALSE(record->HasRight(0));       // only '1' grants
    session.SetAuthRecordString(4242, "1");  // unknown: nothing
    // From here on record is not read again; only the lookup by id is checked.
    session.RemoveAuthRecord(10005);
    EXPECT_EQ(session.FindAuthRecord(10005), nullptr);
    // A record that was never filled refuses even index 0.
    EXPECT_FALSE(CAuthRecord().HasRight(0));
}

TEST(AdminView, OneRecordPerMemberMergedInPlace) {
    CSessionData session;
    auto* first = new CUserInfoByAdmin(7);
    first->SetUserName(L"Li.Ming");
    first->SetWorkTel(L"123");
    first->AuthId = 10001;
    // The call may redirect the pointer it is given, so a separate variable goes in and first
    // keeps naming the original object.
    CUserInfoByAdmin* given = first;
    session.AddOrUpdateUserInfoByAdmin(given);
    EXPECT_EQ(given, first);

    auto* second = new CUserInfoByAdmin(7);
    second->SetUserName(L"li.ming");
    second->SetJob(L"Buyer");
    second->AuthId = 10002;
    given = second;
    session.AddOrUpdateUserInfoByAdmin(given);  // second is deleted; given now names the listed one
    EXPECT_EQ(given, first);
    EXPECT_EQ(session.GetUserInfosByAdmin().size(), 1u);
    EXPECT_FALSE(first->WorkTel);  // absent in the newer record, so gone
    EXPECT_EQ(*first->Job, L"Buyer");
    EXPECT_EQ(first->AuthId, 10002);

    // The name is compared without regard to case but as a whole: "LI.MING" matches "li.ming",
    // while the prefix "li" does not.
    EXPECT_TRUE(session.HasAdminUserName(L"LI.MING"));
    EXPECT_FALSE(session.HasAdminUserName(L"li"));
    // Records holding authority 10002 move to the default one, which the next check expects to be
    // 10001.
    session.ReplaceUserAuthId(10002, CAuthRecord::kDefaultAuthId);
    EXPECT_EQ(session.FindUserInfoByAdmin(7)->AuthId, 10001);
    // These setters turn an empty string into an absent value, even for Job, which held "Buyer"
    // until now.
    first->SetDepHide("");
    first->SetJob(L"");
    EXPECT_FALSE(first->DepHide);
    EXPECT_FALSE(first->Job);
}

// The administrator's list holds the whole company and is found by id: every record stays findable
// through merges, a clear forgets them all, and a list loaded again is found anew.
TEST(AdminView, TheIndexFollowsAddsMergesAndClears) {
    CSessionData session;
    constexpr int kRecords = 2000;
    // The second round loads the same ids after the clear. Unmerged records carry 10000 in the
    // first round and 10001 in the second, so a record left over from the first would be noticed.
    for (int round = 0; round < 2; ++round) {
        for (int id = 1; id <= kRecords; ++id) {
            auto* record = new CUserInfoByAdmin(id);
            record->AuthId = 10000 + round;
            CUserInfoByAdmin* given = record;
            session.AddOrUpdateUserInfoByAdmin(given);
        }
        // Every second member again, as a later answer repeats a member: merged into the listed one.
        for (int id = 2; id <= kRecords; id += 2) {
            auto* again = new CUserInfoByAdmin(id);
            again->AuthId = 20000 + id;
            CUserInfoByAdmin* given = again;
            session.AddOrUpdateUserInfoByAdmin(given);
            ASSERT_EQ(given, session.FindUserInfoByAdmin(id));
        }
        ASSERT_EQ(session.GetUserInfosByAdmin().size(), size_t(kRecords));
        int id = 0;
        for (const CUserInfoByAdmin* listed : session.GetUserInfosByAdmin()) {
            ++id;
            ASSERT_EQ(listed->MemId, id);  // arrival order kept
            ASSERT_EQ(session.FindUserInfoByAdmin(id), listed);
            // Id 4 was merged and reads 20004 in both rounds; id 3 was added once and reads 10000,
            // then 10001.
            ASSERT_EQ(listed->AuthId, id % 2 == 0 ? 20000 + id : 10000 + round);
        }
        EXPECT_EQ(session.FindUserInfoByAdmin(kRecords + 1), nullptr);
        session.ClearUserInfosByAdmin();
        EXPECT_EQ(session.FindUserInfoByAdmin(1), nullptr);
        EXPECT_EQ(session.FindUserInfoByAdmin(kRecords), nullptr);
    }
    // The parameter is a reference to a pointer, so null has to be passed through a variable.
    CUserInfoByAdmin* none = nullptr;
    session.AddOrUpdateUserInfoByAdmin(none);
    EXPECT_TRUE(session.GetUserInfosByAdmin().empty());
}

TEST(Lifecycle, LogoutForgetsTheListsAndConnectionLossOnlyPresence) {
    CSessionData session;
    Msg::UserInfo me;
    me.set_memid(5);
    me.set_compid(6);
    me.set_username("u");
    session.SetMyUserInfo(me);
    auto* department = new COrgDepData;
    department->DepId = 1;
    session.AddDepartment(department);
    auto* member = new COrgMemData;
    member->MemId = 5;
    member->DepId = 1;
    member->DeskState = kStateOnline;
    session.AddMember(member);
    session.SetMyMember(member);
    auto* outsider = new CUserBriefData(9);
    // The member is online only at the desk and this one only on the mobile, so both kinds of
    // presence have to be reset.
    outsider->MobileState = kStateOnline;
    session.AddUserBrief(outsider);
    auto* visitor = new CTempUserData(3);
    visitor->SetState(kStateOnline);
    session.AddTempUser(visitor);
    session.AddAuthRecord(new CAuthRecord);

    session.SetEveryoneOffline();
    EXPECT_EQ(member->DeskState, kStateOffline);
    EXPECT_EQ(member->MobileState, kStateOffline);
    EXPECT_EQ(outsider->MobileState, kStateOffline);
    EXPECT_EQ(visitor->State, kStateOffline);
    // Starting at -1 proves that the count was written: the member is still listed in department
    // 1, but none is online.
    int online = -1;
    EXPECT_EQ(session.CountDepartmentMembers(1, &online), 1);
    EXPECT_EQ(online, 0);

    session.ClearForLogout();
    EXPECT_EQ(session.FindMember(5), nullptr);
    EXPECT_EQ(session.GetMyMember(), nullptr);
    EXPECT_TRUE(session.GetUserBriefs().empty());
    EXPECT_TRUE(session.GetTempUsers().empty());
    EXPECT_FALSE(session.HasAuthRecords());
    EXPECT_EQ(session.GetMyUserInfo().memid(), 5);  // kept for the next sign-in
}

TEST(IdLists, PiecesThatAreNotIdsAreSkipped) {
    Msg::ContactGroup group;
    group.set_groupid(101);
    group.set_type(Msg::group_internal);
    group.set_groupname("G");
    // Only "12" and "7" survive. The eleven-digit number does not fit an int, "3a" is dropped
    // whole rather than read as 3, and the empty pieces, including the one after the last comma,
    // add nothing.
    group.set_members("12,,x,7,-,99999999999,3a,");
    CContactGroupData record;
    record.SetFromInfo(group);
    EXPECT_EQ(record.MemberIds, (std::set<int>{7, 12}));
}

}  // namespace
