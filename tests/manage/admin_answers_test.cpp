// The administrator's answers on their own, over a session of the test's own: what each changes in the
// organisation, the authorities and the administrator's view, and what it announces. Answers come to
// every signed-in client, also for records that are gone or never were, and from a hostile server.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "PushMsg.pb.h"
#include "core/session/CSessionData.h"
#include "core/session/SessionSearch.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/ReceiveHandlers.h"
#include "foundation/ProgramMessages.h"
#include "proto/OrganizeBody.h"

namespace {

// Runs the receive handlers against a session built fresh for each test and checks what they leave
// behind. SetUp builds a small company with an administrator's view for each member and opens a
// window that is never shown. Feed serialises an answer and hands the bytes straight to a handler,
// so its effects on the session can be read as soon as it returns. What the handler announces
// waits in the window's queue until Posted drains it; a test that feeds several answers before
// calling Posted gets all their notifications together.
class AdminAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Msg::UserInfo me;
        me.set_memid(100);
        me.set_compid(1);
        session.SetMyUserInfo(me);
        // Each test comes through here with the same class name and the result is not checked: the
        // window below only needs the name to be registered, by this call or an earlier one.
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"AdminAnswersMain";
        RegisterClassW(&wc);
        // The window gives posted messages a queue to wait in. The tests take them out with
        // PeekMessageW and never dispatch them, so the window procedure does not see them.
        main = CreateWindowExW(0, L"AdminAnswersMain", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
        // company 1 > sales 2 > east 4; company 1 > buying 3
        Dep(1, 0);
        Dep(2, 1);
        Dep(3, 1);
        Dep(4, 2);
        Mem(100, 1, 1);
        Mem(200, 2, 5);
        Mem(300, 4, 1);
        Mem(400, 3, 1);
    }
    void TearDown() override { DestroyWindow(main); }

    // The record is handed to the session by pointer and the fixture never deletes it. The name is
    // "d" plus the id, so department 4 is "d4", which the search test looks for.
    void Dep(int id, int parent) {
        auto* dep = new COrgDepData();
        dep->DepId = id;
        dep->ParentId = parent;
        dep->Name = L"d" + std::to_wstring(id);
        session.AddDepartment(dep);
    }
    // Adds the member and its administrator's view. Each view starts with authority 10002 and a
    // work telephone, which gives the tests of a deleted authority and of absent fields something
    // to change.
    void Mem(int id, int dep, int sort) {
        auto* member = new COrgMemData();
        member->MemId = id;
        member->DepId = dep;
        member->SortId = sort;
        session.AddMember(member);
        // The own-member pointer refers to the same object as the member list, so removing member
        // 100 has to reset it too.
        if (id == 100)
            session.SetMyMember(member);
        auto* view = new CUserInfoByAdmin(id);
        view->AuthId = 10002;
        view->SetWorkTel(L"123");
        session.AddOrUpdateUserInfoByAdmin(view);
    }
    // The partial form of serialising does not insist on required fields, so a test may leave some
    // unset and the bytes still reach the handler, which has to parse them itself.
    template <typename M>
    void Feed(void (*handler)(ReceiveContext&, const std::string&), const M& message) {
        ReceiveContext context{sender, session, main, nullptr};
        handler(context, message.SerializePartialAsString());
    }
    // The one notification posted, as (message, wParam, lParam).
    std::vector<std::vector<long long>> Posted() {
        // PM_REMOVE empties the queue, so a second call returns just what was posted since the
        // first. An empty result means nothing was announced.
        std::vector<std::vector<long long>> posts;
        MSG msg;
        while (PeekMessageW(&msg, main, 0, 0, PM_REMOVE))
            posts.push_back(
                {msg.message, static_cast<long long>(msg.wParam), static_cast<long long>(msg.lParam)});
        return posts;
    }
    using Posts = std::vector<std::vector<long long>>;

    COperatorApp sender;
    CSessionData session;
    HWND main = nullptr;
};

OrganizePack::MoveMemberDepartmentResp Move(bool result, int id, Msg::IDTYPE type, int target) {
    OrganizePack::MoveMemberDepartmentResp answer;
    answer.set_result(result);
    answer.set_id(id);
    answer.set_idtype(type);
    answer.set_newdepid(target);
    // Differs from the sort positions SetUp gives (1 and 5), so a handler that took this value
    // over would be noticed.
    answer.set_sortid(99);
    return answer;
}

OrganizePack::RemoveMemberDepartmentResp Remove(bool result, int id, Msg::IDTYPE type) {
    OrganizePack::RemoveMemberDepartmentResp answer;
    answer.set_result(result);
    // One field carries either kind of id; the id type decides whether it is looked up among the
    // members or the departments.
    answer.set_delid(id);
    answer.set_idtype(type);
    return answer;
}

TEST_F(AdminAnswersTest, RemovingADepartmentTakesItsWholeTreeAndAFailureNothing) {
    Feed(&OnRemoveMemberDepartmentResp, Remove(false, 200, Msg::ID_TYPE_MEM));
    EXPECT_NE(session.FindMember(200), nullptr);
    // A failure is announced as well. In the removal, move and modify notifications wParam is 1
    // for a change made and 0 for none, and lParam is the id.
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kMemberRemoved, 0, 200}}));

    // Department 2 holds member 200 and has department 4 below it with member 300, so all four go.
    // Member 400 sits in department 3, outside that tree, and stays.
    Feed(&OnRemoveMemberDepartmentResp, Remove(true, 2, Msg::ID_TYPE_DEPARTMENT));
    EXPECT_EQ(session.FindDepartment(2), nullptr);
    EXPECT_EQ(session.FindDepartment(4), nullptr);
    EXPECT_EQ(session.FindMember(200), nullptr);
    EXPECT_EQ(session.FindMember(300), nullptr);
    EXPECT_NE(session.FindMember(400), nullptr);
    // The whole tree gives a single notification, for the department named in the answer, not one
    // for each record that went with it.
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kDepartmentRemoved, 1, 2}}));
}

TEST_F(AdminAnswersTest, AnswersForRecordsThatAreGoneOrMustNotGoChangeNothing) {
    struct Case {
        const char* what;
        OrganizePack::RemoveMemberDepartmentResp answer;
        UINT message;
    };
    // Each answer reports success, so a refusal here comes from the client's own check of its
    // session and not from the server's result.
    const Case cases[] = {
        {"the company itself", Remove(true, 1, Msg::ID_TYPE_DEPARTMENT), ProgramMessage::kDepartmentRemoved},
        {"a department removed meanwhile", Remove(true, 77, Msg::ID_TYPE_DEPARTMENT),
         ProgramMessage::kDepartmentRemoved},
        {"a member that does not exist", Remove(true, 777, Msg::ID_TYPE_MEM), ProgramMessage::kMemberRemoved},
    };
    for (const Case& c : cases) {
        Feed(&OnRemoveMemberDepartmentResp, c.answer);
        // The session is shared by the cases, so a record wrongly removed by one would also fail
        // the counts of those after it.
        EXPECT_EQ(session.GetDepartments().size(), 4u) << c.what;
        EXPECT_EQ(session.GetMembers().size(), 4u) << c.what;
        // The server said true but the notification says 0: it reports what happened in the
        // session. It still carries the id that was asked for.
        EXPECT_EQ(Posted(), (Posts{{c.message, 0, c.answer.delid()}})) << c.what;
    }
}

TEST_F(AdminAnswersTest, MovesKeepTheSortPositionAndNeverMakeALoop) {
    Feed(&OnMoveMemberDepartmentResp, Move(true, 200, Msg::ID_TYPE_MEM, 3));
    EXPECT_EQ(session.FindMember(200)->DepId, 3);
    // The answer carries sort position 99, yet the member keeps the 5 it had in department 2.
    EXPECT_EQ(session.FindMember(200)->SortId, 5);
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kMemberMoved, 1, 200}}));

    // Under its own child, under itself, the company, and into a department that is gone.
    const OrganizePack::MoveMemberDepartmentResp refused[] = {
        Move(true, 2, Msg::ID_TYPE_DEPARTMENT, 4), Move(true, 2, Msg::ID_TYPE_DEPARTMENT, 2),
        Move(true, 1, Msg::ID_TYPE_DEPARTMENT, 3), Move(true, 300, Msg::ID_TYPE_MEM, 77)};
    for (const auto& answer : refused) {
        Feed(&OnMoveMemberDepartmentResp, answer);
        // Element 1 is wParam. at() throws when nothing was posted, so a silent refusal fails the
        // test too, and Posted leaves the queue empty for the next answer.
        EXPECT_EQ(Posted().at(0).at(1), 0) << answer.id() << " to " << answer.newdepid();
    }
    // Checked after all the refusals: putting 2 under 4 would have closed the loop 2 > 4 > 2, and
    // moving the company would have left the tree without its root.
    EXPECT_EQ(session.FindDepartment(2)->ParentId, 1);
    EXPECT_EQ(session.FindDepartment(1)->ParentId, 0);
    EXPECT_EQ(session.FindMember(300)->DepId, 4);

    // The permitted counterpart: 4 goes from 2 to 3. Member 300 still names department 4 and is
    // found under 3 through it, so moving a department needs no change to its members.
    Feed(&OnMoveMemberDepartmentResp, Move(true, 4, Msg::ID_TYPE_DEPARTMENT, 3));
    EXPECT_EQ(session.FindDepartment(4)->ParentId, 3);
    EXPECT_TRUE(session.IsMemberInDepartmentTree(3, 300));
}

TEST_F(AdminAnswersTest, AddedRecordsJoinOnlyUnderAKnownParentAndOnce) {
    OrganizePack::AddOrganizeDepartmentResp dep;
    dep.set_result(true);
    // Points into the answer, so the later edits through it change what the next Feed sends.
    Msg::DepartInfo* info = dep.mutable_depinfo();
    info->set_depid(5);
    info->set_parentid(4);
    info->set_sortid(2);
    // A name of 1000 characters is kept whole; the size check below would show any cut.
    info->set_depname(std::string(1000, 'x'));
    info->set_deptel("0755");
    Feed(&OnAddOrganizeDepartmentResp, dep);
    ASSERT_NE(session.FindDepartment(5), nullptr);
    EXPECT_EQ(session.FindDepartment(5)->Tel, std::wstring(L"0755"));
    EXPECT_EQ(session.FindDepartment(5)->GetName().size(), 1000u);
    // The same answer again (heard twice), and one under a parent that is gone.
    Feed(&OnAddOrganizeDepartmentResp, dep);
    info->set_depid(6);
    info->set_parentid(77);
    Feed(&OnAddOrganizeDepartmentResp, dep);
    // Four departments from SetUp plus number 5. The repeat and the one under 77 add nothing.
    EXPECT_EQ(session.GetDepartments().size(), 5u);
    // The three answers were fed before this one drain. A refused addition carries 0 as its id,
    // unlike a refused removal, which names the record.
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kDepartmentAdded, 1, 5},
                               {ProgramMessage::kDepartmentAdded, 0, 0},
                               {ProgramMessage::kDepartmentAdded, 0, 0}}));

    OrganizePack::AddOrganizeMemberResp member;
    member.set_result(true);
    member.set_memid(500);
    member.set_compid(1);
    // Department 5 exists only because the first half of this test added it; the member would
    // otherwise have no known parent.
    member.set_depid(5);
    member.set_memaccount("qianqi@1");
    member.set_memname("钱七");
    member.set_sex(Msg::female);
    member.set_sortid(3);
    member.set_authid(10001);
    member.set_job("采购");
    Feed(&OnAddOrganizeMemberResp, member);
    const COrgMemData* added = session.FindMember(500);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->DepId, 5);
    EXPECT_EQ(added->Sex, 1);
    EXPECT_EQ(*added->RealName, L"钱七");
    // One answer creates two records, the organisation's member and the administrator's view of
    // it, and both must be there.
    const CUserInfoByAdmin* view = session.FindUserInfoByAdmin(500);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->AuthId, 10001);
    EXPECT_EQ(*view->UserName, L"qianqi@1");
    EXPECT_EQ(*view->Job, L"采购");
    // A field the answer does not carry stays without a value instead of becoming an empty text.
    EXPECT_FALSE(view->Email.has_value());
    // The account was added as "qianqi@1", so the lookup ignores case.
    EXPECT_TRUE(session.HasAdminUserName(L"QianQi@1"));
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kMemberAdded, 1, 500}}));
}

TEST_F(AdminAnswersTest, RemovingTheOwnRecordLeavesNoDanglingPointer) {
    // Member 100 is the one SetUp made the own member, so the session must drop its pointer along
    // with the record.
    Feed(&OnRemoveMemberDepartmentResp, Remove(true, 100, Msg::ID_TYPE_MEM));
    EXPECT_EQ(session.GetMyMember(), nullptr);
}

TEST_F(AdminAnswersTest, ModifiedMemberTakesPresentFieldsAndLosesAbsentOnes) {
    OrganizePack::ModifyMemberInfoResp answer;
    answer.set_result(true);
    answer.set_memid(100);
    // This id names the member that is changed and announced. Member 100 in the field above is
    // left alone.
    answer.set_modifyid(200);
    answer.set_realname("新名");
    answer.set_sex(Msg::female);
    answer.set_authid(10001);
    answer.set_email("a@b.cn");
    Feed(&OnModifyMemberInfoResp, answer);
    EXPECT_EQ(*session.FindMember(200)->RealName, L"新名");
    EXPECT_EQ(session.FindMember(200)->Sex, 1);
    const CUserInfoByAdmin* view = session.FindUserInfoByAdmin(200);
    EXPECT_EQ(view->AuthId, 10001);
    EXPECT_EQ(*view->Email, L"a@b.cn");
    // SetUp gave the view "123". The answer replaces the view's details as a whole, so a field it
    // lacks is cleared, not kept.
    EXPECT_FALSE(view->WorkTel.has_value());
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kMemberModified, 1, 200}}));
}

TEST_F(AdminAnswersTest, ModifiedDepartmentClearsAbsentDetails) {
    // Both details start filled, so the test can tell one that is replaced from one that is
    // dropped because the answer lacks it.
    session.FindDepartment(2)->Address = L"old";
    session.FindDepartment(2)->Tel = L"old";
    OrganizePack::ModifyDepartmentInfoResp answer;
    answer.set_result(true);
    answer.set_memid(100);
    answer.set_depid(2);
    answer.set_depname("销售二部");
    answer.set_deptel("0755");
    Feed(&OnModifyDepartmentInfoResp, answer);
    EXPECT_EQ(session.FindDepartment(2)->GetName(), L"销售二部");
    EXPECT_FALSE(session.FindDepartment(2)->Address.has_value());
    EXPECT_EQ(*session.FindDepartment(2)->Tel, L"0755");
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kDepartmentModified, 1, 2}}));
}

TEST_F(AdminAnswersTest, DeletedAuthorityMovesItsMembersToTheDefault) {
    auto* auth = new CAuthRecord();
    auth->AuthId = 10002;
    session.AddAuthRecord(auth);
    OrganizePack::DeleteOrganizeAuthInfoResp answer;
    answer.set_result(true);
    answer.set_authid(10002);
    Feed(&OnDeleteOrganizeAuthInfoResp, answer);
    EXPECT_EQ(session.FindAuthRecord(10002), nullptr);
    // SetUp gave each view 10002, so all of them must change. The default authority has no record
    // in this session, and the move does not depend on one.
    for (const CUserInfoByAdmin* view : session.GetUserInfosByAdmin())
        EXPECT_EQ(view->AuthId, CAuthRecord::kDefaultAuthId);
}

TEST_F(AdminAnswersTest, HiddenDepartmentsAreWrittenEachWithACommaAndEmptyClears) {
    OrganizePack::ModifyDepartmentHideInfoResp answer;
    answer.set_result(true);
    answer.add_modifyid(200);
    answer.add_modifyid(300);
    // No such member exists; the id is skipped and the others are still written.
    answer.add_modifyid(999);
    answer.add_hidedep(4);
    answer.add_hidedep(9);
    Feed(&OnModifyDepartmentHideInfoResp, answer);
    // Each number is followed by a comma, the last one included: 4 and 9 give "4,9,". Department 9
    // does not exist and is written all the same.
    EXPECT_EQ(*session.FindUserInfoByAdmin(200)->DepHide, "4,9,");
    EXPECT_EQ(*session.FindUserInfoByAdmin(300)->DepHide, "4,9,");
    answer.clear_hidedep();
    Feed(&OnModifyDepartmentHideInfoResp, answer);
    // An empty set leaves the field without a value, not with an empty text.
    EXPECT_FALSE(session.FindUserInfoByAdmin(200)->DepHide.has_value());
}

// The signed-in user's own authority: its changes and its deletion reach the own rights string, which
// every rights check reads; another authority's do not.
TEST_F(AdminAnswersTest, TheOwnRightsFollowTheOwnAuthority) {
    // The user's own authority and rights are held in the user info, apart from the
    // administrator's view of member 100.
    session.MutableMyUserInfo().set_authid(10002);
    session.MutableMyUserInfo().set_authstr("000000000000000");
    // Must be in the session before 10002 is deleted, since the user's new rights are copied from
    // this record.
    auto* staff = new CAuthRecord();
    staff->AuthId = CAuthRecord::kDefaultAuthId;
    staff->SetAuthString("110000000000000");
    session.AddAuthRecord(staff);
    auto modified = [](bool result, int authId, const std::string& rights) {
        OrganizePack::ModifyOrganizeAuthInfoResp answer;
        answer.set_result(result);
        answer.mutable_authinfo()->set_authid(static_cast<uint32_t>(authId));
        answer.mutable_authinfo()->set_authstr(rights);
        answer.mutable_authinfo()->set_authname("");
        return answer;
    };
    // Neither this answer nor the next may touch the own rights: the first is for another
    // authority, the second is for the own one but failed.
    Feed(&OnModifyOrganizeAuthInfoResp, modified(true, 10003, "111111111111111"));
    Feed(&OnModifyOrganizeAuthInfoResp, modified(false, 10002, "111111111111111"));
    EXPECT_FALSE(session.HasRight(5));
    // Rights are positions in the string counted from 0, so the single 1 here is right 5.
    Feed(&OnModifyOrganizeAuthInfoResp, modified(true, 10002, "000001000000000"));
    EXPECT_TRUE(session.HasRight(5));
    // Three answers have been fed since the queue was last read, so only the last notification is
    // compared.
    EXPECT_EQ(Posted().back(), (std::vector<long long>{ProgramMessage::kAuthorityModified, 1, 10002}));

    // Deleted: the user holds the staff authority now, with the rights this client knows of it.
    OrganizePack::DeleteOrganizeAuthInfoResp deleted;
    deleted.set_result(true);
    deleted.set_authid(10002);
    Feed(&OnDeleteOrganizeAuthInfoResp, deleted);
    EXPECT_EQ(session.GetMyUserInfo().authid(), static_cast<uint32_t>(CAuthRecord::kDefaultAuthId));
    EXPECT_EQ(session.GetMyUserInfo().authstr(), "110000000000000");

    // Given an authority this client does not know: its rights come with that authority's answer.
    OrganizePack::ModifyMemberInfoResp moved;
    moved.set_result(true);
    moved.set_memid(1);
    // The signed-in user's own member number, so the new authority must reach the user info as
    // well as the administrator's view.
    moved.set_modifyid(100);
    moved.set_realname("");
    moved.set_sex(Msg::male);
    moved.set_authid(10007);
    Feed(&OnModifyMemberInfoResp, moved);
    // The number changes at once, although no record of 10007 is in the session to take rights
    // from.
    EXPECT_EQ(session.GetMyUserInfo().authid(), 10007u);
    Feed(&OnModifyOrganizeAuthInfoResp, modified(true, 10007, "000000100000000"));
    EXPECT_TRUE(session.HasRight(6));
    // The staff rights had a 1 at position 0. That it is gone shows the string is replaced and not
    // merged.
    EXPECT_FALSE(session.HasRight(0));
}

// Departments hidden from the user leave the lists with everything below them, so trees, pickers and
// searches go without them; the company and the own department never do; a new set brings back what it
// no longer names.
TEST_F(AdminAnswersTest, DepartmentsHiddenFromTheUserLeaveAndComeBack) {
    // Each call sends the complete set for the user, so a later call replaces the earlier one and
    // an empty list hides nothing.
    auto hide = [&](std::vector<int> ids) {
        OrganizePack::ModifyDepartmentHideInfoResp answer;
        answer.set_result(true);
        answer.add_modifyid(100);
        for (int id : ids)
            answer.add_hidedep(id);
        Feed(&OnModifyDepartmentHideInfoResp, answer);
    };
    // Department and member numbers do not overlap in this company, so one sorted list can stand
    // for both.
    auto shown = [&] {
        std::vector<int> ids;
        for (const COrgDepData* dep : session.GetDepartments())
            ids.push_back(dep->DepId);
        for (const COrgMemData* member : session.GetMembers())
            ids.push_back(member->MemId);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // Hiding 2 takes 4, 200 and 300 with it. 77 is unknown and 1 is the company, so neither has an
    // effect.
    hide({2, 77, 1});
    EXPECT_EQ(shown(), (std::vector<int>{1, 3, 100, 400}));
    // The stored text keeps the set as sent and in its order, with the numbers that hid nothing.
    EXPECT_EQ(session.GetMyUserInfo().dephide(), "2,77,1,");
    SearchResults found;
    SearchDepartments(session, L"d4", found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(session.FindMember(300), nullptr);

    // The new set no longer names 2, so its tree returns, while 3 goes together with member 400.
    hide({3});
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 4, 100, 200, 300}));
    std::list<COrgMemData*> members;
    // Counts 200 in department 2 and 300 in department 4, so the returned departments are linked
    // into the tree again and not merely listed.
    session.GetSubtreeMembers(2, members);
    EXPECT_EQ(members.size(), 2u);
    hide({});
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4, 100, 200, 300, 400}));
    // Hiding and showing must leave the own-member pointer on the record that the list holds.
    EXPECT_EQ(session.GetMyMember(), session.FindMember(100));
    SearchDepartments(session, L"d4", found);
    EXPECT_EQ(found.size(), 1u);

    // Changes to what is hidden apply to it: a removed hidden department does not come back, a member
    // moved out of a hidden department shows, one moved into it goes.
    hide({2});
    // Department 2 is hidden now, so these three answers work on records that are out of the
    // lists: 4 is removed with member 300, 200 leaves for the visible 3, and 400 goes into 2 and
    // disappears.
    Feed(&OnRemoveMemberDepartmentResp, Remove(true, 4, Msg::ID_TYPE_DEPARTMENT));
    Feed(&OnMoveMemberDepartmentResp, Move(true, 200, Msg::ID_TYPE_MEM, 3));
    Feed(&OnMoveMemberDepartmentResp, Move(true, 400, Msg::ID_TYPE_MEM, 2));
    EXPECT_EQ(shown(), (std::vector<int>{1, 3, 100, 200}));
    hide({});
    // With nothing hidden any more, 2 returns with 400 in it. Department 4 and member 300 stay
    // away because their removal was applied while they were hidden.
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 100, 200, 400}));

    // Another member's marks leave the user's lists alone.
    OrganizePack::ModifyDepartmentHideInfoResp other;
    other.set_result(true);
    other.add_modifyid(200);
    other.add_hidedep(3);
    Feed(&OnModifyDepartmentHideInfoResp, other);
    EXPECT_NE(session.FindDepartment(3), nullptr);
}

TEST_F(AdminAnswersTest, AdministratorListLoadsOrKeepsTheOldAuthoritiesWhenItDoesNotInflate) {
    // Stands for the authorities of an earlier load: it must survive a list that cannot be read
    // and go with one that can.
    auto* old = new CAuthRecord();
    old->AuthId = 10009;
    session.AddAuthRecord(old);
    OrganizePack::GetAllMemberByAdminResp answer;
    answer.set_result(true);
    answer.set_reldata("not a zlib stream");
    // The push settings travel outside the compressed list, so they are taken over even when the
    // list cannot be inflated.
    Msg::PushSetInfo* push = answer.mutable_pushinfo();
    push->set_compid(1);
    push->set_allocrule(2);
    push->set_tertype(0);
    Feed(&OnGetAllMemberByAdminResp, answer);
    EXPECT_NE(session.FindAuthRecord(10009), nullptr);
    EXPECT_EQ(session.GetPushSetInfo().allocrule(), 2);
    // The server's result was true; the 0 comes from the failed inflation.
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kAdminMembersLoaded, 0, 0}}));

    Msg::RepeatUserInfoByAdmin list;
    Msg::AuthStrInfo* auth = list.add_allauth();
    auth->set_authid(10000);
    auth->set_authname("管理员");
    auth->set_authstr("111111111111111");
    Msg::UserInfoByAdmin* view = list.add_allmeminfo();
    view->set_memid(200);
    view->set_username("lisi@1");
    view->set_authid(10000);
    std::string bytes;
    list.SerializeToString(&bytes);
    // Only the list is exchanged; the rest of the answer is the same as in the failed load.
    answer.set_reldata(OrganizeBody::Deflate(bytes));
    Feed(&OnGetAllMemberByAdminResp, answer);
    // A readable list replaces the authorities as a whole, so one it does not name is gone.
    EXPECT_EQ(session.FindAuthRecord(10009), nullptr);
    ASSERT_NE(session.FindAuthRecord(10000), nullptr);
    EXPECT_EQ(session.FindUserInfoByAdmin(200)->AuthId, 10000);
    // Views are not replaced that way: the list names only member 200, whose authority changes
    // from 10002 to 10000, and the other three remain.
    EXPECT_EQ(session.GetUserInfosByAdmin().size(), 4u);
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kAdminMembersLoaded, 1, 0}}));
}

TEST_F(AdminAnswersTest, APasswordAnswerIsOnlyAnnounced) {
    OrganizePack::ModifyMemberPassword_Resp answer;
    answer.set_result(false);
    answer.set_modifyid(200);
    Feed(&OnModifyMemberPasswordResp, answer);
    // A failed change is announced too, with 0 and the member's number.
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kMemberPasswordModified, 0, 200}}));
}

// Every client hears of a new logo or of its removal; a refused change leaves the logo as it was.
TEST_F(AdminAnswersTest, ALogoAnswerSetsOrClearsTheLogoAndTellsEveryWindow) {
    PushPack::UpdateCompLogoInfoResp answer;
    answer.set_result(true);
    answer.set_memheadicon("http://img.example/logos/acme.png");
    Feed(&OnUpdateCompLogoInfoResp, answer);
    EXPECT_EQ(session.GetMyCompanyInfo().logourl(), "http://img.example/logos/acme.png");
    // Here wParam 0 does not mean failure: this notification carries neither a result nor an id,
    // and a window reads the logo from the session.
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kCompanyLogoChanged, 0, 0}}));

    answer.set_result(false);
    answer.set_memheadicon("http://img.example/logos/other.png");
    Feed(&OnUpdateCompLogoInfoResp, answer);
    EXPECT_EQ(session.GetMyCompanyInfo().logourl(), "http://img.example/logos/acme.png");
    // A refused logo is not announced at all, unlike the other failed answers tested here.
    EXPECT_TRUE(Posted().empty());

    answer.set_result(true);
    // Success without an address means the logo was removed. The session then holds no address at
    // all, not an empty one.
    answer.clear_memheadicon();
    Feed(&OnUpdateCompLogoInfoResp, answer);
    EXPECT_FALSE(session.GetMyCompanyInfo().has_logourl());
    EXPECT_EQ(Posted(), (Posts{{ProgramMessage::kCompanyLogoChanged, 0, 0}}));
}

}  // namespace
