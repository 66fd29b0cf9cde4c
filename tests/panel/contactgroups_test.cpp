// The contact-group dialogs the contact and organisation menus open (1133, 1134, 1239, 1136), in the
// real main window signed in against the test server: naming a new group, a name already taken, and
// moving a contact into the new group; and the rules that choose the groups offered.
#include "ContactMsg.pb.h"
#include "Msg.pb.h"
#include "contacts/CContactDialogs.h"
#include "contacts/ContactGroupRules.h"
#include "core/session/CContactGroupData.h"
#include "core/interfaces/IContactDialogs.h"
#include "tests/panel/SignedInPanelTest.h"

namespace {

namespace ui = DuiLib::testing;

class ContactGroupsTest : public SignedInPanelTest {
protected:
    void SetUp() override {
        SignedInPanelTest::SetUp();
        IContactDialogs::Install(&CContactDialogs::Instance());
    }
    void TearDown() override {
        IContactDialogs::Install(nullptr);
        SignedInPanelTest::TearDown();
    }
    bool HasGroup(const std::wstring& name) {
        for (const CContactGroupData* group : CSessionData::Instance().GetContactGroups())
            if (group->GetGroupName() == name)
                return true;
        return false;
    }
};

TEST_F(ContactGroupsTest, ANewGroupIsNamedATakenNameRefusedAndAContactMovedIntoIt) {
    SignInAsZhangsan();
    ASSERT_TRUE(PumpUntil([&] { return HasGroup(L"同事"); }));
    const HWND main = frame->GetHWND();

    // A name any group has already is refused, and the dialog stays open until cancelled.
    std::wstring refusal;
    bool stayedOpen = false;
    ui::OnNextModal([&](DuiLib::CWindowWnd* dialog) {
        ui::OnNextModal([&](DuiLib::CWindowWnd* box) {
            refusal = ui::FindControl(box->GetHWND(), L"TipMsg")->GetText().GetData();
            ui::EndModal(box, 1);
        });
        ui::TypeText(ui::FindControl(dialog->GetHWND(), L"edit_group_name"), L"同事");
        ui::Click(dialog->GetHWND(), L"applybtn");
        stayedOpen = IsWindow(dialog->GetHWND());
        ui::Click(dialog->GetHWND(), L"cancelbtn");
    });
    SendMessageW(main, 1133, 0, 0);
    EXPECT_EQ(refusal, L"该组已经存在");
    EXPECT_TRUE(stayedOpen);

    // A new internal group gets the id after the largest (at least 100) and comes back from the server.
    server->ClearReceived();
    std::wstring title;
    ui::OnNextModal([&](DuiLib::CWindowWnd* dialog) {
        title = ui::FindControl(dialog->GetHWND(), L"dlg_title")->GetText().GetData();
        ui::TypeText(ui::FindControl(dialog->GetHWND(), L"edit_group_name"), L"客户");
        ui::Click(dialog->GetHWND(), L"applybtn");
    });
    SendMessageW(main, 1133, 0, 0);
    EXPECT_EQ(title, L"创建新组");
    const auto request = server->WaitForPacket(Msg::Add_Contact_Group_Request, 1001, std::chrono::seconds(5));
    ASSERT_TRUE(request);
    ContactPack::AddContactGroupReq added;
    ASSERT_TRUE(added.ParseFromString(request->body));
    EXPECT_EQ(added.groupid(), 101);
    EXPECT_EQ(added.type(), Msg::group_internal);
    ASSERT_TRUE(PumpUntil([&] { return HasGroup(L"客户"); }));

    // 李四 of 同事 (group 2) is offered the new group only, and moved there.
    int offered = -1;
    ui::OnNextModal([&](DuiLib::CWindowWnd* dialog) {
        auto* combo = static_cast<DuiLib::CComboUI*>(ui::FindControl(dialog->GetHWND(), L"combo_group_name"));
        offered = combo->GetCount();
        ui::Click(dialog->GetHWND(), L"applybtn");
    });
    SendMessageW(main, 1239, 1002, 0);
    EXPECT_EQ(offered, 1);
    const auto move = server->WaitForPacket(Msg::Move_Contact_To_Group, 1001, std::chrono::seconds(5));
    ASSERT_TRUE(move);
    ContactPack::MoveContactToGroup moved;
    ASSERT_TRUE(moved.ParseFromString(move->body));
    EXPECT_EQ(moved.oldgroupid(), 2);
    EXPECT_EQ(moved.newgroupid(), 101);
    EXPECT_EQ(moved.movememid(), 1002);
}

}  // namespace
