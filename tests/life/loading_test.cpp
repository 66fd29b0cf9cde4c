// The loading and presence handlers on their own, over a session of the test's own: packets in a
// wrong order, organisations that do not form a tree, and notices about nobody the client knows.
#include <gtest/gtest.h>

#include <win32/sound.h>

#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/CParserApp.h"
#include "core/session/CSessionData.h"
#include "core/wire/ReceiveHandlers.h"
#include "proto/OrganizeBody.h"

namespace {

class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Msg::UserInfo me;
        me.set_memid(10);
        me.set_compid(1);
        me.set_username("me");
        session.SetMyUserInfo(me);
    }
    static void Dep(OrganizePack::OrganizeResponse& o, int id, int parent) {
        Msg::DepartInfo* d = o.add_depinfo();
        d->set_depid(id);
        d->set_depname("d" + std::to_string(id));
        d->set_parentid(parent);
        d->set_sortid(id);
    }
    static void Mem(OrganizePack::OrganizeResponse& o, int id, int dep) {
        Msg::MemberInfo* m = o.add_meminfo();
        m->set_memid(id);
        m->set_depid(dep);
        m->set_realname("m" + std::to_string(id));
        m->set_sex(Msg::male);
        m->set_sortid(id);
        m->set_username("u" + std::to_string(id));
    }
    void Organise(const OrganizePack::OrganizeResponse& o) {
        ReceiveContext context{sender, session, nullptr};
        OnOrganizeResponse(context, OrganizeBody::Deflate(o.SerializeAsString()));
    }
    template <typename M>
    void Feed(void (*handler)(ReceiveContext&, const std::string&), const M& message) {
        ReceiveContext context{sender, session, nullptr};
        handler(context, message.SerializeAsString());
    }

    COperatorApp sender;  // never started: what the handlers send is dropped
    CSessionData session;
};

TEST_F(LoadingTest, StrayDepartmentsAndMembersHangUnderTheTopDepartment) {
    OrganizePack::OrganizeResponse o;
    o.set_result(true);
    Dep(o, 1, 0);  // the company
    Dep(o, 2, 1);  // a proper child
    Dep(o, 3, 4);  // 3 and 4 loop
    Dep(o, 4, 3);
    Dep(o, 5, 99);  // parent missing
    Dep(o, 2, 1);   // repeated id
    Mem(o, 10, 2);
    Mem(o, 11, 77);  // in no department
    Organise(o);

    ASSERT_EQ(session.GetDepartments().size(), 5u);
    for (int id : {3, 4, 5}) {
        ASSERT_NE(session.FindDepartment(id), nullptr);
        EXPECT_TRUE(session.IsDepartmentInTree(id, 1)) << id;
    }
    EXPECT_EQ(session.FindDepartment(2)->ParentId, 1);
    EXPECT_EQ(session.FindMember(11)->DepId, 1);
    ASSERT_NE(session.GetMyMember(), nullptr);
    EXPECT_EQ(session.GetMyMember()->MemId, 10);
    std::list<COrgMemData*> all;
    session.GetSubtreeMembers(1, all);
    EXPECT_EQ(all.size(), 2u);
}

// An answer holding one department chain 20,000 levels deep, listed bottom first, and loops hanging
// off it: every department settles under the company in one pass (a walk to the top per department
// took minutes on such an answer).
TEST_F(LoadingTest, ADeepDepartmentChainAndLoopsOffItSettleInOnePass) {
    constexpr int kDepth = 20000;
    OrganizePack::OrganizeResponse o;
    o.set_result(true);
    for (int level = kDepth - 1; level >= 0; --level) {
        Dep(o, 100 + level, level == 0 ? 1 : 99 + level);
    }
    Dep(o, 1, 0);
    Dep(o, 7, 8);  // a loop whose members point at each other only
    Dep(o, 8, 9);
    Dep(o, 9, 7);
    Dep(o, 6, 8);  // hangs off the loop
    Mem(o, 10, 100 + kDepth - 1);
    Organise(o);

    ASSERT_EQ(session.GetDepartments().size(), kDepth + 5u);
    EXPECT_EQ(session.FindDepartment(100 + kDepth - 1)->ParentId, 98 + kDepth);
    EXPECT_EQ(session.FindDepartment(100)->ParentId, 1);
    for (int id : {6, 7, 8, 9}) {
        EXPECT_TRUE(session.IsDepartmentInTree(id, 1)) << id;
    }
    EXPECT_EQ(session.FindDepartment(6)->ParentId, 8);  // only the loop was cut
    EXPECT_TRUE(session.IsMemberInDepartmentTree(1, 10));
}

TEST_F(LoadingTest, BrokenOrganisationBodiesAndWrongOrderChangeNothing) {
    ReceiveContext context{sender, session, nullptr};
    // Presence and contacts before any organisation, and a body that is no zlib stream.
    LoginMsgPack::GetALLContactLoginInfoResp presence;
    presence.set_result(true);
    Msg::UserLoginInfo* who = presence.add_userlogin();
    who->set_memid(4242);
    Msg::LoginInfo* login = who->add_loginarr();
    login->set_loginmode(0);
    login->set_userstate(0);
    Feed(&OnGetAllContactLoginInfoResp, presence);
    OnContactResponse(context, "\x08\x01");
    OnOrganizeResponse(context, "not a zlib stream");
    OnOrganizeResponse(context, OrganizeBody::Deflate("\xff\xff\xff"));
    EXPECT_TRUE(session.GetMembers().empty());

    OrganizePack::OrganizeResponse o;
    o.set_result(true);
    Dep(o, 1, 0);
    Mem(o, 10, 1);
    Mem(o, 12, 1);
    Organise(o);
    Organise(o);  // again, as during a reconnection: the same organisation, not twice over
    EXPECT_EQ(session.GetMembers().size(), 2u);
    EXPECT_EQ(session.GetMyMember(), session.FindMember(10));

    // A state notice about nobody known is ignored; one about a colleague is applied.
    LoginMsgPack::MemberStateNotify notice;
    notice.set_memid(4242);
    notice.mutable_info()->set_loginmode(0);
    notice.mutable_info()->set_userstate(0);
    Feed(&OnMemberStateNotify, notice);
    notice.set_memid(12);
    Feed(&OnMemberStateNotify, notice);
    EXPECT_EQ(session.FindMember(12)->DeskState, kStateOnline);
    Feed(&OnGetAllContactLoginInfoResp, presence);
    Feed(&OnGetAllContactLoginInfoResp, presence);  // twice
    EXPECT_EQ(session.FindMember(10)->DeskState, kStateOffline);
}

TEST_F(LoadingTest, ColleagueComingOnLineSoundsOnlyFromOffLine) {
    OrganizePack::OrganizeResponse o;
    o.set_result(true);
    Dep(o, 1, 0);
    Mem(o, 10, 1);
    Mem(o, 12, 1);
    Organise(o);
    CParserApp::Tips().AudioTip = true;
    win32::testing::ClearPlayedSounds();
    LoginMsgPack::MemberStateNotify notice;
    notice.mutable_info()->set_loginmode(0);
    const struct {
        int memId;
        int state;
        size_t sounds;  // played so far
    } steps[] = {
        {12, kStateOnline, 1},  // off line -> on line
        {12, kStateLeave, 1},   // on line -> away: no sound
        {10, kStateOnline, 1},  // the own id from another device: no sound
        {12, kStateOffline, 1}, {12, kStateOnline, 2},
    };
    for (const auto& step : steps) {
        notice.set_memid(step.memId);
        notice.mutable_info()->set_userstate(step.state);
        Feed(&OnMemberStateNotify, notice);
        EXPECT_EQ(win32::testing::PlayedSounds().size(), step.sounds) << step.memId << " " << step.state;
    }
    CParserApp::Tips() = TipSwitches();
}

TEST_F(LoadingTest, OwnProfileAnswerClearsFieldsItDoesNotCarry) {
    session.MutableMyUserInfo().set_job("old job");
    session.MutableMyUserInfo().set_worksign("old sign");
    LoginMsgPack::UpdateMyInfoResp answer;
    answer.set_result(true);
    Msg::UpdateMemInfo* info = answer.mutable_updateinfo();
    info->set_memid(10);
    info->set_realname("me");
    info->set_sex(Msg::male);
    info->set_privateauth(Msg::attr_public);
    info->set_worksign("new sign");
    Feed(&OnUpdateMyInfoResp, answer);
    EXPECT_FALSE(session.GetMyUserInfo().has_job());
    EXPECT_EQ(session.GetMyUserInfo().worksign(), "new sign");
    EXPECT_EQ(session.GetMyUserInfo().privateauth(), Msg::attr_public);
}

}  // namespace
