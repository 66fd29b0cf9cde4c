// The row lists: recent conversations with their kinds, picker rows, moving to the top, refreshing
// and removing rows; the community and group lists; the community record's strict id lists.
#include <gtest/gtest.h>

#include "ListFixtures.h"
#include "Msg.pb.h"
#include "contacts/CCommunityGroupList.h"
#include "contacts/CRowList.h"
#include "contacts/CommunityRecord.h"

using namespace lists_test;

namespace {

// Checks the markup that CRowList and CCommunityGroupList put into their rows, and how
// community_record turns a protocol message into a community record. A row's text is a gap, a
// picture, a gap and the escaped name. Depending on the call, that name comes from the caller or
// from the session, and a row is told from others by id and kind together. Session objects must be
// in place before a row is added or updated, because the text is made at that moment.
std::wstring Text(DuiLib::CListUI& list, int index) {
    return list.GetItemAt(index)->GetText().GetData();
}

// Gives the ids in row order without their kinds, so two rows of different kind can show the same
// number.
std::vector<int> Ids(CRowList& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i) {
        ids.push_back(CRowList::ItemOf(list.GetItemAt(i))->GetId());
    }
    return ids;
}

class RowListTest : public ::testing::Test {
protected:
    void SetUp() override {
        SmallCompany();
        AddOutsider(2001, L"陈七", 1, 1, 3);
        auto* visitor = new CTempUserData(77);
        // The < in the name is there for the visitor's update later, which must double it.
        visitor->SetName(L"访客<b>");
        visitor->SetState(0);
        CSessionData::Instance().AddTempUser(visitor);
    }
    void TearDown() override { ClearSession(); }
    CRowList list{nullptr};
};

// Rows are added with a stored name as the fallback. An unknown person keeps that name with the
// man_offline picture, but the unknown visitor 78 gets neither name nor picture. Visitor 77 is
// known, yet shows the stored name and takes only the picture from the session.
TEST_F(RowListTest, RecentRowsByKind) {
    struct Case {
        int id;
        int kind;
        std::wstring name;
        std::wstring text;
    } cases[] = {
        {5001, CRowList::kCommunity, L"现货群", L"<x 4><i Community.png><x 4>现货群"},
        {6001, CRowList::kDiscGroup, L"报价", L"<x 4><i QGroup.png><x 4>报价"},
        {1001, CRowList::kPerson, L"张三", L"<x 4><i man_online.png><x 4>张三"},
        {2001, CRowList::kPerson, L"陈七", L"<x 4><i women_leave.png><x 4>陈七"},
        {4242, CRowList::kPerson, L"走了", L"<x 4><i man_offline.png><x 4>走了"},
        {77, CRowList::kWebVisitor, L"存名", L"<x 4><i web_online.png><x 4>存名"},
        {78, CRowList::kWebVisitor, L"无人", L"<x 4><x 4>"},
        // A user of another company: the stored name and a neutral picture.
        {3001, CRowList::kOtherCompanyUser, L"外司用户", L"<x 4><i person_other.png><x 4>外司用户"},
        {1, CRowList::kPerson, L"<i x.png>{a}", L"<x 4><i man_offline.png><x 4><<i x.png>{{a}"},
    };
    // Serves as insert position and as the number of rows so far, so each call appends at exactly
    // the current count, which AddRow accepts.
    int index = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(list.AddRow(c.id, c.kind, c.name, index));
        EXPECT_EQ(Text(list, index), c.text) << c.id;
        EXPECT_EQ(list.GetItemAt(index)->GetFixedHeight(), 28);
        // The link between row and item must hold both ways: ItemOf leads from the row to its
        // item, GetRow back to the same row.
        EXPECT_EQ(CRowList::ItemOf(list.GetItemAt(index))->GetRow(), list.GetItemAt(index));
        ++index;
    }
    EXPECT_FALSE(list.AddRow(1, CRowList::kPerson, L"x", -1));
    // A position beyond the end is refused and not cut down to the end. The count afterwards shows
    // that neither refused call left a row.
    EXPECT_FALSE(list.AddRow(1, CRowList::kPerson, L"x", 1000));
    EXPECT_EQ(list.GetCount(), index);
}

// Types 1 to 5 each have a row kind. The neighbours 0 and 6 give -1, which a caller has to check
// before adding a row.
TEST(RowListKinds, ConversationTypesMapToRowKinds) {
    const std::pair<int, int> cases[] = {{1, CRowList::kPerson},
                                         {2, CRowList::kDiscGroup},
                                         {3, CRowList::kCommunity},
                                         {4, CRowList::kWebVisitor},
                                         {5, CRowList::kOtherCompanyUser},
                                         {0, -1},
                                         {6, -1}};
    for (const auto& [type, kind] : cases) {
        EXPECT_EQ(CRowList::KindOfConversationType(type), kind) << type;
    }
}

// These rows are added without a name, so an unknown id has no fallback: department 999 keeps its
// picture with an empty name, and external contact 999 loses the picture too.
TEST_F(RowListTest, PickerRowsAreNamedFromTheSession) {
    ASSERT_TRUE(list.AddPickerRow(1, CRowList::kCompany, 0));
    ASSERT_TRUE(list.AddPickerRow(2, CRowList::kDepartment, 1));
    ASSERT_TRUE(list.AddPickerRow(123, CRowList::kAllInternal, 2));
    ASSERT_TRUE(list.AddPickerRow(1002, CRowList::kInternalContact, 3));
    ASSERT_TRUE(list.AddPickerRow(999, CRowList::kDepartment, 4));
    ASSERT_TRUE(list.AddPickerRow(999, CRowList::kExternalContact, 5));
    EXPECT_EQ(Text(list, 0), L"<x 4><i Corp.png><x 4>华芯电子");
    EXPECT_EQ(Text(list, 1), L"<x 4><i Department.png><x 4>销售部");
    EXPECT_EQ(Text(list, 2), L"<x 4><i group_inner.png><x 4>内部联系人");
    EXPECT_EQ(Text(list, 3), L"<x 4><i women_offline.png><x 4>李四");
    EXPECT_EQ(Text(list, 4), L"<x 4><i Department.png><x 4>");
    EXPECT_EQ(Text(list, 5), L"<x 4><x 4>");
}

TEST_F(RowListTest, MoveToTopKeepsTheRestInOrder) {
    for (int id = 1; id <= 5; ++id) {
        ASSERT_TRUE(list.AddRow(id, CRowList::kPerson, L"人" + std::to_wstring(id), id - 1));
    }
    // The row exists, so it is moved and the name passed in is ignored. With 3 taken out, 1, 2, 4
    // and 5 keep their order behind it.
    list.MoveToTop(3, CRowList::kPerson, L"新名字");
    EXPECT_EQ(Ids(list), (std::vector<int>{3, 1, 2, 4, 5}));
    EXPECT_EQ(Text(list, 0), L"<x 4><i man_offline.png><x 4>人3");  // keeps its old text
    // No row has this id and kind, so one is created at the top, and this time the name passed in
    // is used.
    list.MoveToTop(9, CRowList::kDiscGroup, L"新组");
    EXPECT_EQ(Ids(list), (std::vector<int>{9, 3, 1, 2, 4, 5}));
    // A row matches only if id and kind both agree. The group 9 therefore stays where it is, and a
    // person 9 is put above it.
    list.MoveToTop(9, CRowList::kPerson, L"同号不同类");
    EXPECT_EQ(Ids(list), (std::vector<int>{9, 9, 3, 1, 2, 4, 5}));
}

TEST_F(RowListTest, UpdatesAndRemovals) {
    ASSERT_TRUE(list.AddRow(1001, CRowList::kPerson, L"旧名", 0));
    ASSERT_TRUE(list.AddRow(77, CRowList::kWebVisitor, L"访客", 1));
    CSessionData::Instance().FindMember(1001)->SetRealName(L"张三丰");
    CSessionData::Instance().FindMember(1001)->DeskState = 3;
    // Makes the text again from the session, so the new name and the offline picture for desk
    // state 3 appear together.
    list.UpdateMemberRow(1001);
    EXPECT_EQ(Text(list, 0), L"<x 4><i man_offline.png><x 4>张三丰");
    CSessionData::Instance().FindTempUser(77)->SetState(3);
    // Unlike AddRow, the update takes the visitor's name from the session: the stored 访客 gives way
    // to 访客<b>, escaped.
    list.UpdateVisitorRow(77);
    EXPECT_EQ(Text(list, 1), L"<x 4><i web_offline.png><x 4>访客<<b>");
    list.UpdateMemberRow(4242);             // unknown: nothing
    list.RemoveRow(77, CRowList::kPerson);  // wrong kind: nothing
    EXPECT_EQ(list.GetCount(), 2);
    list.RemoveRow(77, CRowList::kWebVisitor);
    EXPECT_EQ(Ids(list), (std::vector<int>{1001}));
    DuiLib::CListContainerElementUI container;
    // An element of a foreign class is refused. Ids and the lookups by id and kind read an item
    // from each row, which such an element would not bring.
    EXPECT_FALSE(list.Add(&container));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(RowListTest, CommunityAndGroupListsInSessionOrder) {
    auto* community = new CCommunityData();
    community->SetFromInfo(5001, 1001, 2, 0, "现货<交流>群", nullptr, nullptr, nullptr);
    CSessionData::Instance().AddCommunity(community);
    auto* group = new CDiscGroupData();
    group->SetFromNotify(6001, 1002, nullptr, {1001, 1002});
    group->Name = L"报价讨论";
    CSessionData::Instance().AddDiscGroup(group);
    CCommunityGroupList communities{nullptr};
    // The flag chooses the source: true lists the session's communities, false its discussion
    // groups.
    communities.Rebuild(true);
    ASSERT_EQ(communities.GetCount(), 1);
    // The gap before the picture is 8 here, against 4 in the recent and picker rows.
    EXPECT_EQ(Text(communities, 0), L"<x 8><i Community.png><x 4>现货<<交流>群");
    // The id is kept in the row's tag, which is unsigned, hence the suffix on the number.
    EXPECT_EQ(communities.GetItemAt(0)->GetTag(), 5001u);
    CCommunityGroupList groups{nullptr};
    groups.Rebuild(false);
    EXPECT_EQ(Text(groups, 0), L"<x 8><i QGroup.png><x 4>报价讨论");
    EXPECT_TRUE(groups.SelectById(6001));
    EXPECT_FALSE(groups.SelectById(1));
    EXPECT_FALSE(groups.AddItem(false, L"x", 1, -1));
}

TEST(CommunityRecord, IdListsSkipWhatIsNotANumber) {
    // An empty piece between commas is passed over without being counted; any other piece that is
    // no id counts as skipped. In the second list blanks around 7 are accepted, while abc, 12x and
    // -3 make the 3. 4294967295 still fits 32 unsigned bits and is stored as the int -1, but
    // 4294967296 does not fit and is skipped.
    struct Case {
        std::string list;
        std::set<int> ids;
        int skipped;
    } cases[] = {
        {"5,,7,", {5, 7}, 0},
        {"5, 7 ,abc,12x,,-3", {5, 7}, 3},
        {"4294967295,4294967296,99999999999999999999", {-1}, 2},
        {"", {}, 0},
        {",,,", {}, 0},
    };
    for (const Case& c : cases) {
        // A fresh set for each case, because InsertIds adds to what the set already holds.
        std::set<int> ids;
        EXPECT_EQ(community_record::InsertIds(c.list, ids), c.skipped) << c.list;
        EXPECT_EQ(ids, c.ids) << c.list;
    }
}

TEST(CommunityRecord, FillFromInfo) {
    Msg::CommunityInfo info;
    info.set_cid(5001);
    info.set_createid(1001);
    info.set_member("1001,x,1002,");
    info.set_attribute(Msg::CommunityAttr(2));
    info.set_communityname("现货交流群");
    info.set_issilenced(1);
    // A notice that is set but empty must stay apart from no notice at all, so the record ends up
    // with a value that is an empty string.
    info.set_notify("");
    CCommunityData record;
    community_record::FillFromInfo(info, record);
    EXPECT_EQ(record.CId, 5001);
    EXPECT_EQ(record.Name, L"现货交流群");
    EXPECT_TRUE(record.AdminIds.empty());  // no Admins: the creator is admin only through CreateId
    EXPECT_EQ(record.MemberIds, (std::set<int>{1001, 1002}));
    ASSERT_TRUE(record.Notice.has_value());
    EXPECT_TRUE(record.Notice->empty());
    EXPECT_EQ(record.IsSilenced, 1);
    EXPECT_EQ(record.Attribute, 2);
    info.set_admins("1002");
    community_record::FillFromInfo(info, record);
    // Leaving the community also ends the admin role: 1002 goes from both sets, and 1001 remains.
    record.RemoveMember(1002);
    EXPECT_TRUE(record.AdminIds.empty());
    EXPECT_EQ(record.MemberIds, (std::set<int>{1001}));
    // Here an empty notice text removes the notice, whereas FillFromInfo kept it as an empty
    // value.
    record.UpdateInfo(1, "新名", "");
    EXPECT_FALSE(record.Notice.has_value());
    // Bytes that are not UTF-8 become replacement characters; a name too long for the record
    // leaves the name empty.
    info.set_communityname(
        std::string("\xff\xfe\x80"
                    "abc"));
    community_record::FillFromInfo(info, record);
    // Each of the three bad bytes becomes one U+FFFD. The literal is split because a hex escape
    // takes in all hex digits that follow, and a, b and c are such digits.
    EXPECT_EQ(record.Name,
              L"\xfffd\xfffd\xfffd"
              L"abc");
    // These are 6141 plain letters. The name is neither cut to fit nor left at the value of the
    // fill before.
    info.set_communityname(std::string(3 * 2047, 'a'));
    community_record::FillFromInfo(info, record);
    EXPECT_TRUE(record.Name.empty());
}

}  // namespace
