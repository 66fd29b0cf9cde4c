// The contact-list answers on their own, over a session of the test's own: what each answer changes in
// the contact groups, when the list is rebuilt, the tips, and the notifications for the add dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContactMsg.pb.h"
#include "Msg.pb.h"
#include "core/session/CContactGroupData.h"
#include "core/wire/COperatorApp.h"
#include "core/session/CPendingContactRequests.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/wire/ReceiveHandlers.h"
#include "foundation/ProgramMessages.h"

namespace {

// What the handlers ask of the main window.
class RecordingWindow : public MainWindowCalls {
public:
    void EnterMainPanel() override {}
    void RebuildOrganizeList() override {}
    // Counted rather than flagged, so a test can also prove that an answer caused no further
    // rebuild.
    void RebuildContactList() override { ++rebuilds; }
    void RebuildCommunityList() override {}
    void RebuildDiscGroupList() override {}
    void StartOfflineRequestTimer() override {}
    void ShowWorkSign() override {}
    void ShowTip(const std::wstring& text) override { tips.push_back(text); }
    void OnLoadingFailed() override {}
    void OnGetAppInfoResponse(const LoginMsgPack::GetAppInfoResponse&) override {}
    void OnShakeReceived(int) override {}
    void AddRecentConversation(int, int) override {}
    // Reports the dialog as shown without opening one, so no test here waits on a user.
    bool ShowRequestAddContactDialog(const PendingContactRequest&) override { return true; }

    int rebuilds = 0;
    std::vector<std::wstring> tips;
};

// Googletest builds a new fixture object for each test, so groups, tips and the rebuild count
// start empty every time and add up only within one test.
class ContactAnswersTest : public ::testing::Test {
protected:
    // Signs user 10 into the session and creates a real window for posted notifications. From the
    // second test in a process on, RegisterClassW fails because the class exists; the result is
    // ignored and CreateWindowExW uses the class already registered.
    void SetUp() override {
        Msg::UserInfo me;
        me.set_memid(10);
        session.SetMyUserInfo(me);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"ContactAnswersMain";
        RegisterClassW(&wc);
        main = CreateWindowExW(0, L"ContactAnswersMain", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(main); }
    // Puts a group into the session as if the server had answered an add: Group(3, 1, {8, 9}) is
    // group 3 of type 1, named "g3", holding 8 and 9. Type 0 is the internal kind, type 1 the
    // external one.
    CContactGroupData* Group(int id, int type, std::vector<int> members = {}) {
        auto* group = new CContactGroupData();
        group->SetFromAddResponse(id, type, "g" + std::to_string(id));
        for (int m : members)
            group->AddMember(m);
        session.AddContactGroup(group);
        return group;
    }
    // Serializes the message and calls the handler directly, on the test's own thread, so its
    // effects can be checked on the next line.
    template <typename M>
    void Feed(void (*handler)(ReceiveContext&, const std::string&), const M& message) {
        ReceiveContext context{sender, session, main, &window};
        // The partial form skips protobuf's check for required fields, so a test may set just the
        // fields it is about.
        handler(context, message.SerializePartialAsString());
    }
    // The notifications posted to the main window, in order.
    std::vector<MSG> Posted() {
        std::vector<MSG> posts;
        MSG msg;
        // Takes messages off the queue without dispatching them, so the window procedure doesn't
        // see them and a second call returns only what was posted since.
        while (PeekMessageW(&msg, main, 0, 0, PM_REMOVE))
            posts.push_back(msg);
        return posts;
    }

    COperatorApp sender;  // never started: what the handlers send is dropped
    CSessionData session;
    RecordingWindow window;
    HWND main = nullptr;
};

// The rebuild count runs through the whole test: two adds make 2, the rename of group 20 makes 3,
// its deletion makes 4. The rename of group 99, the refused deletion and the broken body add
// nothing.
TEST_F(ContactAnswersTest, GroupsAreCreatedRenamedAndDeleted) {
    ContactPack::AddContactGroupResponse add;
    add.set_result(true);
    add.set_groupid(20);
    add.set_type(Msg::GroupType(1));
    add.set_groupname("客户");
    Feed(OnAddContactGroupResponse, add);
    ASSERT_NE(session.FindContactGroup(20), nullptr);
    EXPECT_EQ(session.FindContactGroup(20)->GroupType, 1);
    EXPECT_EQ(session.FindContactGroup(20)->GetGroupName(), L"客户");
    // The same id again keeps the first group, and still rebuilds.
    add.set_groupname("别的");
    Feed(OnAddContactGroupResponse, add);
    EXPECT_EQ(session.FindContactGroup(20)->GetGroupName(), L"客户");
    EXPECT_EQ(session.GetContactGroups().size(), 1u);
    EXPECT_EQ(window.rebuilds, 2);

    ContactPack::ModifyContactGroupName_Resp rename;
    rename.set_result(true);
    rename.set_groupid(20);
    // An empty name clears the optional GroupName instead of storing an empty string.
    rename.set_groupname("");
    Feed(OnModifyContactGroupNameResp, rename);
    EXPECT_FALSE(session.FindContactGroup(20)->GroupName.has_value());
    rename.set_groupid(99);  // not the user's: nothing
    Feed(OnModifyContactGroupNameResp, rename);
    EXPECT_EQ(window.rebuilds, 3);

    ContactPack::DeleteContactGroupResp del;
    del.set_result(false);
    del.set_memid(10);
    del.set_groupid(20);
    Feed(OnDeleteContactGroupResp, del);
    EXPECT_NE(session.FindContactGroup(20), nullptr);
    del.set_result(true);
    Feed(OnDeleteContactGroupResp, del);
    EXPECT_EQ(session.FindContactGroup(20), nullptr);
    EXPECT_EQ(window.rebuilds, 4);

    // A body that does not parse changes nothing.
    ReceiveContext context{sender, session, main, &window};
    // Every 0xff byte announces another byte of the same number, so the field tag is cut off and
    // parsing fails. Feed can't produce this, as it serializes a well-formed message. The length
    // is given explicitly.
    OnAddContactGroupResponse(context, std::string("\xff\xff\xff", 3));
    EXPECT_EQ(window.rebuilds, 4);
}

TEST_F(ContactAnswersTest, MembersMoveBetweenKnownGroupsOnly) {
    Group(1, 0, {5});
    Group(2, 0);
    ContactPack::MoveContactToGroupResp move;
    move.set_result(true);
    move.set_memid(10);
    // The removal goes by the old group's id, so group 1 keeps contact 5 although group 2 gains
    // it.
    move.set_oldgroupid(77);  // deleted meanwhile
    move.set_newgroupid(2);
    move.set_movememid(5);
    Feed(OnMoveContactToGroupResp, move);
    EXPECT_TRUE(session.FindContactGroup(1)->HasMember(5));
    EXPECT_TRUE(session.FindContactGroup(2)->HasMember(5));

    ContactPack::AddMemberToInternalGroupResp add;
    add.set_result(true);
    add.set_memid(10);
    add.set_groupid(2);
    for (int id : {6, 7})
        add.add_contacts(id);
    Feed(OnAddMemberToInternalGroupResp, add);
    EXPECT_TRUE(session.FindContactGroup(2)->HasMember(6));
    EXPECT_TRUE(session.FindContactGroup(2)->HasMember(7));

    ContactPack::DeleteContactResponse_s2src del;
    del.set_result(true);
    del.set_delid(6);
    del.set_groupid(2);
    Feed(OnDeleteContactResponseS2src, del);
    EXPECT_FALSE(session.FindContactGroup(2)->HasMember(6));
}

// Contact 8 sits in all three groups and disappears from the two of type 1; contact 9 shows that
// the rest of a group's members stay.
TEST_F(ContactAnswersTest, RemovedByAPeerLeavesInternalGroupsAlone) {
    Group(1, 0, {8});
    Group(2, 1, {8});
    Group(3, 1, {8, 9});
    ContactPack::DeleteContactResponse_s2dest notice;
    // The notice names the peer but no group, so one answer has to reach several groups.
    notice.set_reqid(8);
    Feed(OnDeleteContactResponseS2dest, notice);
    EXPECT_TRUE(session.FindContactGroup(1)->HasMember(8));
    EXPECT_FALSE(session.FindContactGroup(2)->HasMember(8));
    EXPECT_FALSE(session.FindContactGroup(3)->HasMember(8));
    EXPECT_TRUE(session.FindContactGroup(3)->HasMember(9));
}

TEST_F(ContactAnswersTest, AnswersToTheUsersOwnRequestShowTheirTips) {
    Group(2, 1);
    // Makes person 30 known beforehand, so the agreement can rebuild the list at once; 31 below
    // has no such entry.
    session.AddUserBrief(new CUserBriefData(30));

    ContactPack::AddExternalContactResponse_s2dest answer;
    answer.set_reqgroupid(2);
    answer.set_responseaccount("lisi");
    answer.set_reqsul(Msg::res_refuse);
    answer.set_responseid(30);
    Feed(OnAddExternalContactResponseS2dest, answer);
    EXPECT_FALSE(session.FindContactGroup(2)->HasMember(30));

    answer.set_reqsul(Msg::res_agree);
    Feed(OnAddExternalContactResponseS2dest, answer);
    EXPECT_TRUE(session.FindContactGroup(2)->HasMember(30));

    // The answer is still an agreement; only the missing group keeps it from showing a third tip
    // or rebuilding.
    answer.set_reqgroupid(55);  // deleted meanwhile: no tip
    Feed(OnAddExternalContactResponseS2dest, answer);
    EXPECT_EQ(window.tips, (std::vector<std::wstring>{L"【lisi】拒绝添加你为联系人。",
                                                      L"【lisi】已同意添加你为联系人。"}));
    EXPECT_EQ(window.rebuilds, 1);

    // Accepted by the user: an unknown person is asked of the server, not shown yet.
    ContactPack::AddExternalContactResponse_s2src accepted;
    accepted.set_result(true);
    accepted.set_reqid(31);
    accepted.set_respgroupid(2);
    Feed(OnAddExternalContactResponseS2src, accepted);
    EXPECT_TRUE(session.FindContactGroup(2)->HasMember(31));
    // Still the one rebuild from 30's agreement: 31 is a member already, but the list waits for
    // the person's data.
    EXPECT_EQ(window.rebuilds, 1);
}

// The dialogs are told of failure as well as success: wParam carries the result as 0 or 1, while
// membership changes on success only.
TEST_F(ContactAnswersTest, TheAddDialogsLearnTheOutcome) {
    Group(1, 0);
    ContactPack::AddToInternalGroupByAccountResp byAccount;
    byAccount.set_result(false);
    byAccount.set_groupid(1);
    byAccount.set_contactsacc("wang");
    byAccount.set_contactsid(12);
    Feed(OnAddTOInternalGroupByAccountResp, byAccount);
    EXPECT_FALSE(session.FindContactGroup(1)->HasMember(12));
    byAccount.set_result(true);
    Feed(OnAddTOInternalGroupByAccountResp, byAccount);
    EXPECT_TRUE(session.FindContactGroup(1)->HasMember(12));

    ContactPack::AddExternalContactRequest_s2src sent;
    sent.set_result(true);
    sent.set_externalaccount("zhao");
    Feed(OnAddExternalContactRequestS2src, sent);

    const std::vector<MSG> posts = Posted();
    // Stops the test here on a wrong count, since the lines below index the posts.
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].message, ProgramMessage::kAddContactByAccount);
    EXPECT_EQ(posts[0].wParam, 0u);
    EXPECT_EQ(posts[1].message, ProgramMessage::kAddContactByAccount);
    EXPECT_EQ(posts[1].wParam, 1u);
    EXPECT_EQ(posts[2].message, ProgramMessage::kAddContactRequestSent);
    EXPECT_EQ(posts[2].wParam, 1u);
}

// An open request blocks a second one from the same memId until Close. Requester 41 is independent
// of 40, and closing 40 lets that id open again.
TEST(PendingContactRequests, OneDialogPerRequester) {
    CPendingContactRequests pending;
    PendingContactRequest request;
    request.memId = 40;
    // A very long name must not affect whether the request opens.
    request.realName = std::wstring(10000, L'长');
    EXPECT_TRUE(pending.Open(request));
    request.note = L"again";
    EXPECT_FALSE(pending.Open(request));
    EXPECT_EQ(pending.Count(), 1u);
    // The refused request must not overwrite the first: its note "again" is dropped and the stored
    // note stays empty.
    EXPECT_TRUE(pending.Find(40)->note.empty());
    request.memId = 41;
    EXPECT_TRUE(pending.Open(request));
    pending.Close(40);
    request.memId = 40;
    EXPECT_TRUE(pending.Open(request));
}

}  // namespace
