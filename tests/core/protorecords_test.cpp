/*
 * Fills contact group, discussion group and user records from protocol messages and checks the
 * resulting fields, above all where a message leaves something out. The contact group and login
 * tests need nothing but the record itself. The discussion group test first makes a member known
 * as the own one in the shared CSessionData, since a group without a name borrows from it, and
 * clears the organisation at its end so that later tests don't find that member.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DiscGroupMsg.pb.h"
#include "Msg.pb.h"
#include "core/session/CContactGroupData.h"
#include "core/session/CDiscGroupData.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"

// The shared records filled from the protocol messages the receive handlers hand them.
TEST(RecordsFromMessages, ContactGroupWithAndWithoutMembers) {
    Msg::ContactGroup info;
    info.set_groupid(101);
    info.set_type(Msg::group_external);
    info.set_groupname("\xE5\xAE\xA2\xE6\x88\xB7");  // 客户
    // The empty part between the two commas is passed over and does not become id 0.
    info.set_members("12,,7");
    CContactGroupData group;
    group.SetFromInfo(info);
    EXPECT_EQ(group.GroupId, 101);
    EXPECT_EQ(group.GroupType, CContactGroupData::kExternal);
    EXPECT_EQ(group.MemberIds, (std::set<int>{7, 12}));
    EXPECT_EQ(group.GetGroupName(), L"客户");

    // The message is reused with its id and type. An empty name has to leave the optional without
    // a value, not holding an empty string.
    info.clear_members();
    info.set_groupname("");
    CContactGroupData bare;
    bare.SetFromInfo(info);
    EXPECT_TRUE(bare.MemberIds.empty());
    EXPECT_FALSE(bare.GroupName.has_value());
}

TEST(RecordsFromMessages, DiscussionGroupNamesAndNotices) {
    CSessionData& session = CSessionData::Instance();
    // Handed to the session, which frees it in ClearOrganization; the test must not delete it.
    auto* own = new COrgMemData;
    own->MemId = 5;
    own->SetRealName(L"张三");
    session.AddMember(own);
    session.SetMyMember(own);

    Msg::DiscGroup info;
    info.set_did(8);
    info.set_createid(5);
    info.set_members("5,9");
    CDiscGroupData listed;
    listed.SetFromInfo(info);
    EXPECT_EQ(listed.DId, 8);
    EXPECT_EQ(listed.CreateId, 5);
    EXPECT_EQ(listed.MemberIds, (std::set<int>{5, 9}));
    // The substitute is the own member's name followed by dots; it needs the record added above.
    EXPECT_EQ(listed.GetName(), L"张三...");        // no name of its own
    info.set_distname("\xE8\xAE\xA8\xE8\xAE\xBA");  // 讨论
    CDiscGroupData named;
    named.SetFromInfo(info);
    EXPECT_EQ(named.GetName(), L"讨论");

    DiscGroupPack::AddDiscGroupNotify notify;
    notify.set_did(9);
    notify.set_createid(5);
    notify.add_member(5);
    notify.add_member(11);
    CDiscGroupData notified;
    notified.SetFromNotify(notify);
    EXPECT_EQ(notified.DId, 9);
    EXPECT_EQ(notified.MemberIds, (std::set<int>{5, 11}));
    EXPECT_FALSE(notified.Name.has_value());  // never a substitute name
    session.ClearOrganization();
}

TEST(RecordsFromMessages, LoginStateSetsTheTerminalOfItsMode) {
    // State 0 goes to one terminal and the other reads 3. Modes 0 and 3 set the desktop, modes 1
    // and 2 the mobile side.
    const struct {
        int mode;
        int desk, mobile;
    } cases[] = {{0, 0, 3}, {3, 0, 3}, {1, 3, 0}, {2, 3, 0}};
    for (const auto& c : cases) {
        Msg::LoginInfo login;
        login.set_loginmode(c.mode);
        login.set_userstate(0);
        // A new record for each mode, so that no state is carried over from the one before.
        CUserBriefData person(60);
        person.SetLoginState(login);
        EXPECT_EQ(person.DeskState, c.desk) << c.mode;
        EXPECT_EQ(person.MobileState, c.mobile) << c.mode;
    }
}
