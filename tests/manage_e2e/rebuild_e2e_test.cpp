// The management centre of a company larger than one slice of rows, in the real program against the test
// server: organisation changes another administrator makes while the centre is open reach both of its
// trees, a change that comes while the trees are still being rebuilt for the one before is not lost, the
// administrator's chosen member stays chosen, and a centre closed mid-rebuild opens again whole.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tools/testserver/TestServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::Member;
using programtest::Fields;

constexpr const char* kMain = "ZEGuiMainFrame";
constexpr const char* kCentre = "ManageDialog";
constexpr const char* kSmallDialog = "AddDepartDialog";
// More rows than one slice of the trees' fill: the head office, 120 departments and 6,000 members.
constexpr int kMembers = 6000;
constexpr int kAdminId = 1000;
constexpr int kHeadOffice = 1;
constexpr int kChosenId = 1007;
// The last department of the company: its rows are made last.
constexpr int kLastDepartment = 121;
constexpr const char* kLastDepartmentName = "Department 121";

struct Row {
    bool visible;
    std::string text;
};

std::vector<Row> Rows(Member& m, const char* list) {
    const Fields f = m.program->Ask("rows\t" + std::string(kCentre) + "\t" + list);
    std::vector<Row> rows;
    for (size_t i = 1; i + 1 < f.size(); i += 2)
        rows.push_back({f[i] == "1", f[i + 1]});
    return rows;
}

// The row whose text ends in the name ("Member 7", not "Member 70"), -1 when none.
int IndexOf(const std::vector<Row>& rows, const std::string& name) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& text = rows[i].text;
        if (text.size() > name.size() && text.compare(text.size() - name.size(), name.size(), name) == 0 &&
            (text[text.size() - name.size() - 1] == '>' || text[text.size() - name.size() - 1] == '|'))
            return static_cast<int>(i);
    }
    return -1;
}

bool Loading(Member& m) {
    const Fields state = m.program->Ask("state\t" + std::string(kCentre) + "\tverLoading");
    return IsOk(state) && state[1] == "1";
}

bool Settled(Member& m) {
    return apptest::WaitFor([&] { return !Loading(m); }, 60s);
}

bool FormShows(Member& m, const std::string& name) {
    return m.program->AskUntil(
        "text\t" + std::string(kCentre) + "\tedtRealName",
        [&](const Fields& f) { return f.size() == 2 && f[1] == name; }, 60s);
}

// What the server tells every signed-in member when another administrator adds a department under
// the head office, first among its children.
std::string DepartmentAdded(int id, const std::string& name) {
    OrganizePack::AddOrganizeDepartmentResp added;
    added.set_result(true);
    Msg::DepartInfo* info = added.mutable_depinfo();
    info->set_depid(id);
    info->set_depname(name);
    info->set_parentid(kHeadOffice);
    info->set_sortid(0);
    std::string body;
    added.SerializeToString(&body);
    return body;
}

// What the server tells when another administrator moves a member to a department.
std::string MemberMoved(int memberId, int depId) {
    OrganizePack::MoveMemberDepartmentResp moved;
    moved.set_result(true);
    moved.set_id(memberId);
    moved.set_idtype(Msg::ID_TYPE_MEM);
    moved.set_newdepid(depId);
    moved.set_sortid(0);
    std::string body;
    moved.SerializeToString(&body);
    return body;
}

// Adds departments until one of them is seen being rebuilt into the trees (the loading mark shows
// while they refill); true when one was. The caller's next change then meets a rebuild under way.
bool AddUntilARebuildIsCaught(testserver::TestServer& server, Member& m, int* nextId,
                              std::vector<std::string>* added) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string name = "变更" + std::to_string(*nextId);
        if (!server.InjectPacket(kAdminId, Msg::Add_Organize_Department_Resp, DepartmentAdded(*nextId, name)))
            return false;
        ++*nextId;
        added->push_back(name);
        if (apptest::WaitFor([&] { return Loading(m); }, 2s))
            return true;
        if (!Settled(m))
            return false;
    }
    return false;
}

class CentreRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        testserver::Fixture company = testserver::MakeGeneratedFixture(kMembers);
        company.members[0].authString = "111111111111111";
        server = std::make_unique<testserver::TestServer>(company);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        admin = std::make_unique<Member>("manage-rebuild", server->AccessPort());
        ASSERT_TRUE(admin->Start() && admin->SignIn("user0", "pass0", "Member 0"));
        OpenCentre();
    }
    void TearDown() override {
        admin.reset();
        if (server)
            server->Stop();
    }
    void OpenCentre() {
        ASSERT_TRUE(IsOk(admin->program->Ask("clicklater\t" + std::string(kMain) + "\tmgnlayout")));
        ASSERT_FALSE(admin->WaitWindow(kCentre, 30s).empty());
        ASSERT_TRUE(FormShows(*admin, "Member 0"));
        ASSERT_TRUE(Settled(*admin));
    }

    std::unique_ptr<testserver::TestServer> server;
    std::unique_ptr<Member> admin;
};

TEST_F(CentreRebuild, ChangesDuringARebuildLandInBothTreesAndTheChosenMemberStaysChosen) {
    Member& m = *admin;
    const std::string centre = kCentre;
    const int chosen = IndexOf(Rows(m, "allinfolist"), "Member 7");
    ASSERT_GE(chosen, 0);
    ASSERT_TRUE(IsOk(m.program->Ask("select\t" + centre + "\tallinfolist\t" + std::to_string(chosen))));
    ASSERT_TRUE(FormShows(m, "Member 7"));

    // A department added, and while the trees take it the chosen member is moved to the last department.
    int nextId = 90000;
    std::vector<std::string> added;
    // The program answers its channel between the rebuild's slices, so the rebuild is seen under way.
    ASSERT_TRUE(AddUntilARebuildIsCaught(*server, m, &nextId, &added));
    ASSERT_TRUE(server->InjectPacket(kAdminId, Msg::Move_Member_Department_Resp,
                                     MemberMoved(kChosenId, kLastDepartment)));
    // The member chosen before the changes is the one a new password goes to, also when its button is
    // clicked while the trees refill and the member has no row.
    ASSERT_TRUE(
        apptest::WaitFor([&] { return Loading(m) && IndexOf(Rows(m, "allinfolist"), "Member 7") < 0; }, 30s));
    server->ClearReceived();
    ASSERT_TRUE(IsOk(m.program->Ask("clicklater\t" + centre + "\tbtnresetpwd")));
    ASSERT_FALSE(m.WaitWindow(kSmallDialog).empty());
    ASSERT_TRUE(IsOk(m.program->Ask("type\t" + std::string(kSmallDialog) + "\tedtMemPwd\tnewpass99")));
    ASSERT_TRUE(IsOk(m.program->Ask("click\t" + std::string(kSmallDialog) + "\tokbtn")));
    const auto reset = server->WaitForPacket(Msg::Modify_Member_Password, kAdminId, 10s);
    ASSERT_TRUE(reset.has_value());
    OrganizePack::ModifyMemberPassword password;
    ASSERT_TRUE(password.ParseFromString(reset->body));
    EXPECT_EQ(password.modifyid(), kChosenId);
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            const std::vector<Row> rows = Rows(m, "allinfolist");
            const int dep = IndexOf(rows, kLastDepartmentName);
            return !Loading(m) && dep >= 0 && IndexOf(rows, "Member 7") == dep + 1;
        },
        60s));

    // The organisation tree: every added department under the company, the moved member first in its
    // new department, shown, the department opened for it; the form still shows the member.
    const std::vector<Row> tree = Rows(m, "allinfolist");
    ASSERT_EQ(tree.size(), 1u + 120u + added.size() + kMembers);
    for (const std::string& name : added) {
        const int at = IndexOf(tree, name);
        ASSERT_GE(at, 0) << name;
        EXPECT_TRUE(tree[at].visible) << name;
    }
    EXPECT_TRUE(tree[IndexOf(tree, "Member 7")].visible);
    EXPECT_EQ(m.program->Ask("text\t" + centre + "\tedtRealName").at(1), "Member 7");

    // The hidden-departments page: the source tree and the department tree hold the same.
    const std::vector<Row> sources = Rows(m, "orghidesrclist");
    ASSERT_EQ(sources.size(), tree.size());
    EXPECT_EQ(IndexOf(sources, "Member 7"), IndexOf(sources, kLastDepartmentName) + 1);
    const std::vector<Row> departments = Rows(m, "orghidedestlist");
    for (const std::string& name : added) {
        EXPECT_GE(IndexOf(sources, name), 0) << name;
        EXPECT_GE(IndexOf(departments, name), 0) << name;
    }
}

TEST_F(CentreRebuild, ACentreClosedMidRebuildOpensAgainWhole) {
    Member& m = *admin;
    int nextId = 91000;
    std::vector<std::string> added;
    ASSERT_TRUE(AddUntilARebuildIsCaught(*server, m, &nextId, &added));
    ASSERT_TRUE(IsOk(m.program->Ask("close\t" + std::string(kCentre))));
    ASSERT_TRUE(apptest::WaitFor([&] { return m.program->VisibleWindow(kCentre).empty(); }, 10s));

    OpenCentre();
    const std::vector<Row> tree = Rows(m, "allinfolist");
    EXPECT_EQ(tree.size(), 1u + 120u + added.size() + kMembers);
    EXPECT_TRUE(tree[IndexOf(tree, "Member 0")].visible);
    for (const std::string& name : added) {
        EXPECT_GE(IndexOf(tree, name), 0) << name;
        EXPECT_GE(IndexOf(Rows(m, "orghidesrclist"), name), 0) << name;
    }
}

}  // namespace
