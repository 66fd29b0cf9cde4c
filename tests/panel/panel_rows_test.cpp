// The main panel signed in to the demo company through the test server, driven by control name: the
// recent list, locating a chosen peer, the rows' double clicks and right clicks, and the search box
// with its popup. The chat windows are a recording stand-in, so what the panel opens is seen without
// any chat window being made.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ContactMsg.pb.h"
#include "Msg.pb.h"
#include "contacts/CCommunityGroupList.h"
#include "contacts/CContactList.h"
#include "contacts/CRowList.h"
#include "contacts/CSearchDialog.h"
#include "contacts/CSearchList.h"
#include "core/config/CClientConfig.h"
#include "core/session/CContactGroupData.h"
#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "foundation/TextConvert.h"
#include "core/interfaces/IChatWindows.h"
#include "core/mainwindow/MainFrame.h"
#include "organisation/COrganizeList.h"
#include "recordstore/CRecordDB.h"
#include "recordstore/RecordStore.h"
#include "tests/panel/SignedInPanelTest.h"

namespace {

namespace ui = DuiLib::testing;

constexpr UINT kPeerChosen = 1225;
constexpr UINT kRemoveRecent = 1240;
constexpr UINT kLocateMyself = 1241;

// Records every window the panel asks for and makes none.
class RecordingChatWindows : public IChatWindows {
public:
    HWND OpenChatWindow(int peerId, int kind) override {
        opened.emplace_back(peerId, kind);
        return nullptr;
    }
    HWND FindChatWindow(int, int) const override { return nullptr; }
    bool DeliverChatMessage(const ChatMsgPack::ChatMessageInfo&) override { return false; }
    bool DeliverDuplexMessage(const ChatMsgPack::FullDuplex_s2c&) override { return false; }
    bool DeliverTempMessage(const WebserverMsgPack::TempMessageW2c&) override { return false; }

    std::vector<std::pair<int, int>> opened;
};

using Opened = std::vector<std::pair<int, int>>;

class PanelRowsTest : public SignedInPanelTest {
protected:
    void SetUp() override {
        SignedInPanelTest::SetUp();
        IChatWindows::Install(&chats);
    }
    void TearDown() override {
        IChatWindows::Install(nullptr);
        if (storeOpen)
            ReleaseRecordDb();
        SignedInPanelTest::TearDown();
    }
    // Signs in and waits until every list has its rows. The store holds one web visitor from an
    // earlier session, so its row shows when the recent list has been read.
    void SignInAndLoad() {
        ASSERT_TRUE(InitRecordDb());
        storeOpen = true;
        const std::filesystem::path folder = std::filesystem::path(dir.Path()) / "UserData" / "1001";
        std::filesystem::create_directories(folder);
        std::string store = (folder / "plugs.dll").string();
        ASSERT_TRUE(OpenRecordTabel(store));
        std::string visitor = "网站访客";
        AddRecentContact(9001, visitor, 100, 4);
        pellith::RecordStore().WaitForQueue();
        SignInAsZhangsan();
        const CSessionData& session = CSessionData::Instance();
        ASSERT_TRUE(PumpUntil([&] {
            return organize() != nullptr && organize()->Tree().FindMember(1003) != nullptr &&
                   session.FindContactGroup(2) != nullptr && session.FindUserBrief(2001) != nullptr &&
                   session.FindCommunity(5001) != nullptr && session.FindDiscGroup(6001) != nullptr &&
                   contacts()->GetCount() > 2 && recent()->FindRow(9001, CRowList::kWebVisitor) >= 0;
        }));
    }
    HWND Hwnd() const { return frame->GetHWND(); }
    template <typename List>
    List* Named(const wchar_t* name) {
        return dynamic_cast<List*>(ui::FindControl(Hwnd(), name));
    }
    COrganizeList* organize() { return Named<COrganizeList>(L"organize"); }
    CContactList* contacts() { return Named<CContactList>(L"contact"); }
    CRowList* recent() { return Named<CRowList>(L"recent"); }
    int Tab() { return static_cast<DuiLib::CTabLayoutUI*>(ui::FindControl(Hwnd(), L"tabs"))->GetCurSel(); }
    bool Visible(const wchar_t* name) {
        DuiLib::CControlUI* control = ui::FindControl(Hwnd(), name);
        return control != nullptr && control->IsVisible();
    }
    void Post(UINT message, WPARAM wParam, LPARAM lParam) {
        PostMessageW(Hwnd(), message, wParam, lParam);
        ui::Pump();
    }
    DuiLib::CControlUI* ContactRow(int kind, int id) {
        CContactList* list = contacts();
        for (int i = 0; i < list->GetCount(); ++i) {
            CListTreeNode* node = list->NodeAt(i);
            if (node != nullptr && list->KindOf(node) == kind && list->IdOf(node) == id)
                return node->GetRowControl();
        }
        return nullptr;
    }
    // The text of the next message box, which is answered at once.
    std::wstring* AnswerNextBox() {
        auto* text = new std::wstring();
        boxTexts.emplace_back(text);
        ui::OnNextModal([text](DuiLib::CWindowWnd* box) {
            DuiLib::CControlUI* tip = ui::FindControl(box->GetHWND(), L"TipMsg");
            *text = tip != nullptr ? tip->GetText().GetData() : L"";
            ui::EndModal(box, 1);
        });
        return text;
    }

    RecordingChatWindows chats;
    bool storeOpen = false;
    std::vector<std::unique_ptr<std::wstring>> boxTexts;
};

TEST_F(PanelRowsTest, ConversationsComeToTheTopOfTheRecentListAndLeaveIt) {
    SignInAndLoad();
    CRowList* list = recent();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsVisible());

    frame->AddRecentConversation(1002, 1);
    frame->AddRecentConversation(6001, 2);
    frame->AddRecentConversation(5001, 3);
    frame->AddRecentConversation(2001, 1);    // a person of another company
    frame->AddRecentConversation(1002, 1);    // said again: back to the top
    frame->AddRecentConversation(424242, 1);  // nobody known by that id
    frame->AddRecentConversation(5001, 9);    // a type the list has no row for
    ASSERT_TRUE(ui::Click(Hwnd(), L"recentbtn"));
    EXPECT_EQ(list->GetCount(), 5);
    EXPECT_EQ(list->FindRow(1002, CRowList::kPerson), 0);
    EXPECT_EQ(list->FindRow(2001, CRowList::kPerson), 1);
    EXPECT_EQ(list->FindRow(5001, CRowList::kCommunity), 2);
    EXPECT_EQ(list->FindRow(6001, CRowList::kDiscGroup), 3);
    EXPECT_EQ(list->FindRow(9001, CRowList::kWebVisitor), 4);
    // The visitor of an earlier session shows under its stored name.
    const std::wstring visitorRow = list->GetItemAt(4)->GetText().GetData();
    EXPECT_NE(visitorRow.find(L"网站访客"), std::wstring::npos);
    EXPECT_TRUE(list->IsVisible());
    EXPECT_FALSE(Visible(L"no_recent_tip"));
    if (const char* folder = std::getenv("KORVANE_SNAPSHOT_DIR")) {
        ui::Pump();
        const std::string path = std::string(folder) + "/recent_list.png";
        EXPECT_TRUE(ui::SaveWindowPng(Hwnd(), std::wstring(path.begin(), path.end())));
    }

    // The store keeps one entry per conversation, under the name shown.
    pellith::RecordStore().WaitForQueue();
    std::list<st_RecentMsg*> stored;
    GetRecentContact(stored);
    std::map<std::pair<int, int>, std::string> entries;
    for (st_RecentMsg* entry : stored) {
        entries[{entry->CId, entry->CType}] = entry->CName;
        delete entry;
    }
    const std::map<std::pair<int, int>, std::string> expected = {{{1002, 1}, "李四"},
                                                                 {{2001, 1}, "陈七"},
                                                                 {{5001, 3}, "现货交流群"},
                                                                 {{6001, 2}, "报价讨论"},
                                                                 {{9001, 4}, "网站访客"}};
    EXPECT_EQ(entries, expected);

    // The recent menu's removals: one row, then all of them.
    Post(kRemoveRecent, 2001, 1);
    EXPECT_EQ(list->FindRow(2001, CRowList::kPerson), -1);
    EXPECT_EQ(list->GetCount(), 4);
    Post(kRemoveRecent, 0, 0);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_TRUE(Visible(L"no_recent_tip"));
    stored.clear();
    GetRecentContact(stored);
    EXPECT_TRUE(stored.empty());
}

TEST_F(PanelRowsTest, AChosenPeerIsLocatedOnItsTabAndItsConversationOpens) {
    SignInAndLoad();
    ASSERT_TRUE(ui::Click(Hwnd(), L"recentbtn"));
    ASSERT_EQ(Tab(), 3);

    // A colleague in a closed department: the tab switches, the department opens, the row is chosen.
    ASSERT_FALSE(organize()->Tree().FindDepartment(3)->IsExpanded());
    Post(kPeerChosen, 1003, 0);
    EXPECT_EQ(Tab(), 0);
    EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(ui::FindControl(Hwnd(), L"organizebtn"))->IsSelected());
    EXPECT_TRUE(organize()->Tree().FindDepartment(3)->IsExpanded());
    int id = 0;
    bool department = true;
    ASSERT_TRUE(organize()->GetSelectedItem(&id, &department));
    EXPECT_EQ(id, 1003);
    EXPECT_FALSE(department);
    EXPECT_EQ(chats.opened, (Opened{{1003, IChatWindows::kMember}}));

    // The organisation menu's "find myself": located, nothing opened.
    Post(kLocateMyself, 0, 0);
    ASSERT_TRUE(organize()->GetSelectedItem(&id, &department));
    EXPECT_EQ(id, 1001);
    EXPECT_EQ(chats.opened.size(), 1u);

    // An outside contact: the contact tab, its closed group opened, the row selected.
    Post(kPeerChosen, 2001, 3);
    EXPECT_EQ(Tab(), 1);
    CContactList* list = contacts();
    ASSERT_GE(list->GetCurSel(), 0);
    EXPECT_EQ(list->IdOf(list->NodeAt(list->GetCurSel())), 2001);
    EXPECT_TRUE(ContactRow(CContactList::kExternalPerson, 2001)->IsVisible());
    EXPECT_EQ(chats.opened.back(), std::make_pair(2001, IChatWindows::kMember));

    // A discussion group: the groups tab on its second page, its row selected.
    Post(kPeerChosen, 6001, 5);
    EXPECT_EQ(Tab(), 2);
    EXPECT_EQ(static_cast<DuiLib::CTabLayoutUI*>(ui::FindControl(Hwnd(), L"groupswitch"))->GetCurSel(), 1);
    auto* groups = Named<CCommunityGroupList>(L"groups");
    ASSERT_GE(groups->GetCurSel(), 0);
    EXPECT_EQ(groups->GetItemAt(groups->GetCurSel())->GetTag(), 6001u);

    // Kinds 6 and 7 do nothing at all.
    const size_t before = chats.opened.size();
    Post(kPeerChosen, 1002, 6);
    Post(kPeerChosen, 1002, 7);
    EXPECT_EQ(Tab(), 2);
    EXPECT_EQ(chats.opened.size(), before);
}

TEST_F(PanelRowsTest, DoubleClicksOpenTheConversationOfTheRowOrFoldIt) {
    SignInAndLoad();
    CListTreeNode* sales = organize()->Tree().FindDepartment(2);
    ASSERT_FALSE(sales->IsExpanded());
    ASSERT_TRUE(ui::DoubleClick(sales->GetRowControl()));
    EXPECT_TRUE(sales->IsExpanded());
    ASSERT_TRUE(ui::DoubleClick(organize()->Tree().FindMember(1002)->GetRowControl()));
    ASSERT_TRUE(ui::DoubleClick(organize()->Tree().FindMember(1001)->GetRowControl()));  // the own row
    EXPECT_EQ(chats.opened, (Opened{{1002, IChatWindows::kMember}}));
    ASSERT_TRUE(ui::DoubleClick(sales->GetRowControl()));
    EXPECT_FALSE(sales->IsExpanded());

    // One click on a department's expander folds it; one click beside it only selects the row.
    CListTreeNode* buying = organize()->Tree().FindDepartment(3);
    ASSERT_FALSE(buying->IsExpanded());
    const RECT rowAt = buying->GetRowControl()->GetPos();
    const int onExpander = rowAt.left + organize()->GetExpanderXRange(buying).first + 4;
    const int middle = (rowAt.top + rowAt.bottom) / 2;
    ASSERT_TRUE(win32::testing::Click(Hwnd(), onExpander, middle));
    ui::Pump();
    EXPECT_TRUE(buying->IsExpanded());
    ASSERT_TRUE(win32::testing::Click(Hwnd(), rowAt.left + 120, middle));
    ui::Pump();
    EXPECT_TRUE(buying->IsExpanded());

    // Contacts: a group row folds, a person row opens.
    ASSERT_TRUE(ui::Click(Hwnd(), L"contactbtn"));
    DuiLib::CControlUI* colleagues = ContactRow(CContactList::kInternalGroup, 2);
    ASSERT_NE(colleagues, nullptr);
    ASSERT_TRUE(ui::DoubleClick(colleagues));
    ASSERT_TRUE(ui::DoubleClick(ContactRow(CContactList::kInternalPerson, 1003)));
    EXPECT_EQ(chats.opened.back(), std::make_pair(1003, IChatWindows::kMember));

    // Recent rows: a web visitor opens its window; a person or community no longer known says so.
    frame->ShowRecentOnTop(7777, 1, L"离职同事");
    frame->ShowRecentOnTop(5999, 3, L"旧群");
    ASSERT_TRUE(ui::Click(Hwnd(), L"recentbtn"));
    CRowList* list = recent();
    ASSERT_TRUE(ui::DoubleClick(list->GetItemAt(list->FindRow(9001, CRowList::kWebVisitor))));
    EXPECT_EQ(chats.opened.back(), std::make_pair(9001, IChatWindows::kWebVisitor));
    const size_t before = chats.opened.size();
    std::wstring* gone = AnswerNextBox();
    ASSERT_TRUE(ui::DoubleClick(list->GetItemAt(list->FindRow(7777, CRowList::kPerson))));
    EXPECT_EQ(*gone, L"该用户已不在你的组织列表或联系人列表内了!");
    std::wstring* left = AnswerNextBox();
    ASSERT_TRUE(ui::DoubleClick(list->GetItemAt(list->FindRow(5999, CRowList::kCommunity))));
    EXPECT_EQ(*left, L"您已不是该群成员了！");
    EXPECT_EQ(chats.opened.size(), before);

    // The buttons of a selected colleague's row: send a message to the row's member.
    ASSERT_TRUE(ui::Click(Hwnd(), L"organizebtn"));
    organize()->LocateMember(1003);
    ui::Pump();
    DuiLib::CControlUI* row = organize()->Tree().FindMember(1003)->GetRowControl();
    auto* send = static_cast<DuiLib::CContainerUI*>(row)->FindSubControl(L"btnOrgeleSendMsg");
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(ui::Click(send));
    EXPECT_EQ(chats.opened.back(), std::make_pair(1003, IChatWindows::kMember));
}

TEST_F(PanelRowsTest, RightClickOpensTheMenuOfTheRowsKind) {
    SignInAndLoad();
    struct MenuCase {
        const char* what;
        std::function<DuiLib::CControlUI*()> row;
        const wchar_t* tab;
        const wchar_t* item;  // an item only that menu has
    };
    const std::vector<MenuCase> cases = {
        {"department", [&] { return organize()->Tree().FindDepartment(2)->GetRowControl(); }, L"organizebtn",
         L"menu_dep_card"},
        {"contact group", [&] { return ContactRow(CContactList::kInternalGroup, 2); }, L"contactbtn",
         L"menu_group_rename"},
        {"contact root", [&] { return ContactRow(CContactList::kExternalRoot, 0); }, L"contactbtn",
         L"menu_send_notify"},
        {"community", [&] { return Named<CCommunityGroupList>(L"community")->GetItemAt(0); },
         L"grouporcommbtn", L"menu_disband"},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ui::Click(Hwnd(), c.tab));
        DuiLib::CControlUI* row = c.row();
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(ui::RightClick(row));
        HWND menu = ui::FindWindowHandle(L"MenuWnd");
        ASSERT_NE(menu, nullptr);
        EXPECT_NE(ui::FindControl(menu, c.item), nullptr);
        DestroyWindow(menu);
        ui::Pump();
    }
    // Below the last row there is no row: no menu, not even the one of the row selected before.
    auto* communities = Named<CCommunityGroupList>(L"community");
    const RECT area = communities->GetPos();
    const RECT lastRow = communities->GetItemAt(communities->GetCount() - 1)->GetPos();
    ASSERT_GT(area.bottom - 4, lastRow.bottom);
    ASSERT_TRUE(win32::testing::Click(Hwnd(), (area.left + area.right) / 2, area.bottom - 4,
                                      win32::testing::Button::Right));
    ui::Pump();
    EXPECT_EQ(ui::FindWindowHandle(L"MenuWnd"), nullptr);
    // The own row's menu offers no conversation with oneself.
    ASSERT_TRUE(ui::Click(Hwnd(), L"organizebtn"));
    organize()->ExpandNode(organize()->Tree().FindDepartment(2), true);
    ui::Pump();
    ASSERT_TRUE(ui::RightClick(organize()->Tree().FindMember(1001)->GetRowControl()));
    HWND menu = ui::FindWindowHandle(L"MenuWnd");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(ui::FindControl(menu, L"menu_msg")->IsEnabled());
    DestroyWindow(menu);
}

TEST_F(PanelRowsTest, SearchPopupHangsUnderTheBoxFollowsTheTextAndTheKeys) {
    SignInAndLoad();
    // A search typed elsewhere before (a chat window's) reopens at once, under the box shown the first
    // time.
    CClientConfig::Instance().lastSearchText = L"wang";
    ASSERT_TRUE(ui::Click(Hwnd(), L"search_tip"));
    DuiLib::CControlUI* edit = ui::FindControl(Hwnd(), L"search_edit");
    ui::Pump();
    {
        HWND reopened = ui::FindWindowHandle(L"SearchDialog");
        ASSERT_NE(reopened, nullptr);
        const RECT box = edit->GetPos();
        POINT corner{box.left, box.bottom};
        ClientToScreen(Hwnd(), &corner);
        RECT at{};
        GetWindowRect(reopened, &at);
        EXPECT_EQ(at.left, corner.x);
        EXPECT_EQ(at.top, corner.y + 1);
        EXPECT_EQ(at.right - at.left, box.right - box.left + 24);
        DestroyWindow(reopened);
        ui::Pump();
    }
    CClientConfig::Instance().lastSearchText.clear();
    ASSERT_TRUE(edit->IsVisible());
    EXPECT_TRUE(Visible(L"searchclose"));
    EXPECT_FALSE(Visible(L"searchokbtn"));
    EXPECT_EQ(ui::FindWindowHandle(L"SearchDialog"), nullptr);

    ASSERT_TRUE(ui::TypeText(edit, L"l"));
    HWND popup = ui::FindWindowHandle(L"SearchDialog");
    ASSERT_NE(popup, nullptr);
    // Under the box's lower-left corner, 24 wider than the box, down to 37 above the window's bottom.
    const RECT box = edit->GetPos();
    POINT corner{box.left, box.bottom};
    ClientToScreen(Hwnd(), &corner);
    RECT main{}, at{};
    GetWindowRect(Hwnd(), &main);
    GetWindowRect(popup, &at);
    EXPECT_EQ(at.left, corner.x);
    EXPECT_EQ(at.top, corner.y + 1);
    EXPECT_EQ(at.right - at.left, box.right - box.left + 24);
    EXPECT_EQ(at.bottom - at.top, main.bottom - main.top - box.bottom - 37);
    EXPECT_EQ(GetWindowLongW(popup, GWL_EXSTYLE) & WS_EX_NOACTIVATE, WS_EX_NOACTIVATE);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), Hwnd());
    EXPECT_TRUE(edit->IsFocused()) << "the popup never takes the focus";

    // Pictures of the box and its popup for people to look at, kept when KORVANE_SNAPSHOT_DIR names a
    // folder.
    if (const char* folder = std::getenv("KORVANE_SNAPSHOT_DIR")) {
        const std::string base(folder);
        EXPECT_TRUE(ui::SaveWindowPng(Hwnd(), std::wstring(base.begin(), base.end()) + L"/search_box.png"));
        EXPECT_TRUE(ui::SaveWindowPng(popup, std::wstring(base.begin(), base.end()) + L"/search_popup.png"));
    }

    // Further typing refreshes the same popup; the text is remembered.
    ASSERT_TRUE(ui::TypeText(edit, L"s"));
    EXPECT_EQ(ui::FindWindowHandle(L"SearchDialog"), popup);
    EXPECT_EQ(CSearchDialog::Instance()->Query(), L"ls");
    EXPECT_EQ(CClientConfig::Instance().lastSearchText, L"ls");

    // Down and Up move the popup's choice; Return picks it and the popup goes.
    CSearchList* hits = CSearchDialog::Instance()->List();
    ASSERT_GE(hits->GetCount(), 2);
    ASSERT_EQ(hits->GetCurSel(), 0);
    ASSERT_TRUE(ui::PressKey(Hwnd(), VK_DOWN));
    EXPECT_EQ(hits->GetCurSel(), 1);
    ASSERT_TRUE(ui::PressKey(Hwnd(), VK_UP));
    EXPECT_EQ(hits->GetCurSel(), 0);
    const CSearchResult first = *CSearchList::ResultOf(hits->GetItemAt(0));
    ASSERT_TRUE(ui::PressKey(Hwnd(), VK_RETURN));
    ui::Pump();
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(first.Id, 1002) << "李四 (lisi) comes first";
    EXPECT_EQ(chats.opened, (Opened{{1002, IChatWindows::kMember}}));
    EXPECT_EQ(Tab(), 0);
    // The closed popup hands the focus away: the box gives way to its prompt again.
    EXPECT_FALSE(edit->IsVisible());
    EXPECT_TRUE(Visible(L"search_tip"));
    EXPECT_TRUE(Visible(L"searchokbtn"));
    EXPECT_FALSE(Visible(L"searchclose"));

    // Opening the box again searches the last text at once.
    ASSERT_TRUE(ui::Click(Hwnd(), L"search_tip"));
    HWND again = ui::FindWindowHandle(L"SearchDialog");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(CSearchDialog::Instance()->Query(), L"ls");
    // A press on the window's frame takes the focus out of the box, which closes the popup.
    ASSERT_TRUE(edit->IsFocused());
    Post(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    EXPECT_FALSE(edit->IsVisible());
    EXPECT_FALSE(IsWindow(again));
}

// Answers for groups the user does not have change nothing; names full of mark-up, control
// characters and ten thousand characters show as text.
TEST_F(PanelRowsTest, HostileTextsAndAnswersForUnknownGroupsLeaveThePanelConsistent) {
    SignInAndLoad();
    const std::string hostile = "<i x.png><a http://evil>\x01\x7f" + std::string(10000, 'x');
    std::wstring wideHostile;
    Utf8ToWide(hostile.c_str(), wideHostile);

    ContactPack::ModifyContactGroupName_Resp renamed;
    renamed.set_result(true);
    renamed.set_groupid(99);
    renamed.set_groupname(hostile);
    ContactPack::AddMemberToInternalGroupResp added;
    added.set_result(true);
    added.set_memid(1001);
    added.set_groupid(99);
    added.add_contacts(1004);
    ContactPack::DeleteContactResponse_s2src deleted;
    deleted.set_result(true);
    deleted.set_delid(1002);
    deleted.set_groupid(98);
    ContactPack::MoveContactToGroupResp moved;
    moved.set_result(true);
    moved.set_memid(1001);
    moved.set_oldgroupid(98);
    moved.set_newgroupid(99);
    moved.set_movememid(1003);
    ContactPack::AddContactGroupResponse created;
    created.set_result(true);
    created.set_groupid(7);
    created.set_type(Msg::group_internal);
    created.set_groupname(hostile);
    const std::pair<uint32_t, const google::protobuf::MessageLite*> answers[] = {
        {Msg::Modify_Contact_Group_Name_Resp, &renamed}, {Msg::Add_Member_To_Internal_Group_Resp, &added},
        {Msg::Delete_Contact_Response_s2src, &deleted},  {Msg::Move_Contact_To_Group_Resp, &moved},
        {Msg::Add_Contact_Group_Response, &created},
    };
    for (const auto& [type, body] : answers)
        ASSERT_TRUE(server->InjectPacket(1001, type, body->SerializePartialAsString()));
    const CSessionData& session = CSessionData::Instance();
    ASSERT_TRUE(PumpUntil([&] { return ContactRow(CContactList::kInternalGroup, 7) != nullptr; }));
    EXPECT_EQ(session.FindContactGroup(99), nullptr);
    EXPECT_EQ(session.FindContactGroup(98), nullptr);
    EXPECT_TRUE(session.FindContactGroup(2)->HasMember(1002));
    EXPECT_TRUE(session.FindContactGroup(2)->HasMember(1003));
    EXPECT_NE(ContactRow(CContactList::kInternalGroup, 2), nullptr);
    EXPECT_NE(ContactRow(CContactList::kInternalPerson, 1003), nullptr);

    // The own name and signature, and a recent row under that name.
    COrgMemData* me = session.FindMember(1001);
    ASSERT_NE(me, nullptr);
    me->SetRealName(wideHostile);
    Post(WM_USER + 1015, 1001, 0);  // 2039: the own member changed
    EXPECT_TRUE(ui::FindControl(Hwnd(), L"mainMemName")->GetText().GetData() == wideHostile);
    CSessionData::Instance().MutableMyUserInfo().set_worksign(hostile);
    frame->ShowWorkSign();
    EXPECT_TRUE(ui::FindControl(Hwnd(), L"signaturetip")->GetText().GetData() == wideHostile);
    session.FindMember(1002)->SetRealName(wideHostile);
    frame->AddRecentConversation(1002, 1);
    EXPECT_EQ(recent()->FindRow(1002, CRowList::kPerson), 0);
    ASSERT_TRUE(ui::Click(Hwnd(), L"recentbtn"));
    ui::Pump();
    EXPECT_TRUE(recent()->IsVisible());

    // The company's short name after a change of the company's information (2051).
    CSessionData::Instance().MutableMyCompanyInfo().set_simpname(hostile);
    Post(WM_USER + 1027, 0, 0);
    EXPECT_EQ(std::wstring(ui::FindControl(Hwnd(), L"lbcompsimple")->GetText().GetData()), L"华芯电子");
    Post(WM_USER + 1027, 1, 0);
    EXPECT_TRUE(ui::FindControl(Hwnd(), L"lbcompsimple")->GetText().GetData() == wideHostile);
}

}  // namespace
