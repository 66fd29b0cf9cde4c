// The search popup: what each search finds (name, account, initials, full pinyin), the row texts
// with their highlight and escaping, the web rows and addresses, and the popup in a headless window
// driven by the keyboard messages and a pick.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>
#include <win32/shell.h>

#include "ListFixtures.h"
#include "contacts/CChatSearchPopup.h"
#include "contacts/CSearchDialog.h"
#include "contacts/CPinyinNameCache.h"
#include "contacts/CSearchList.h"
#include "foundation/SearchMatch.h"
#include "contacts/SearchQuery.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordTypes.h"

#include <list>
#include <tuple>

using namespace lists_test;

namespace {

struct Hit {
    int kind;
    int id;
    bool operator==(const Hit& o) const { return kind == o.kind && id == o.id; }
};

std::vector<Hit> Find(search_query::Search search, const std::wstring& query) {
    std::vector<Hit> hits;
    for (const CSearchResult& r :
         search_query::Results(CSessionData::Instance(), {search, query, 0, nullptr})) {
        hits.push_back({r.Kind, r.Id});
    }
    return hits;
}

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseSourceSkins();
        SmallCompany();
        AddOutsider(2001, L"张伟", 0, 0, 3);
        AddContactGroup(1, 1, L"供应商", {2001});
        AddContactGroup(2, 0, L"同事", {1001});
    }
    void TearDown() override { ClearSession(); }
};

TEST_F(SearchTest, MembersByNameAccountInitialsAndFullPinyin) {
    using S = search_query::Search;
    EXPECT_EQ(Find(S::People, L"张"), (std::vector<Hit>{{0, 1001}}));
    EXPECT_EQ(Find(S::People, L"zs"), (std::vector<Hit>{{0, 1001}}));
    EXPECT_EQ(Find(S::People, L"ZS"), (std::vector<Hit>{{0, 1001}}));
    EXPECT_EQ(Find(S::People, L"zhangsan"), (std::vector<Hit>{{0, 1001}}));
    EXPECT_EQ(Find(S::People, L"admin"), (std::vector<Hit>{{0, 1004}}));  // by account
    EXPECT_EQ(Find(S::People, L"xiao"), (std::vector<Hit>{{1, 2}}));      // 销售部
    // The main box: members, departments, external contacts only, then the web rows.
    EXPECT_EQ(Find(S::WithWeb, L"张"), (std::vector<Hit>{{0, 1001}, {2, 2001}, {7, 0}}));
    EXPECT_EQ(Find(S::ContactGroups, L"张"), (std::vector<Hit>{{2, 2001}, {3, 1001}}));
    EXPECT_TRUE(Find(S::People, L"没有这个人").empty());
}

TEST_F(SearchTest, WebRowsNeedFourCharactersForTheSiteRow) {
    std::vector<CSearchResult> rows;
    search_query::AppendWebRows(L"LM3", rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().Kind, search_query::kWebEngineKind);
    EXPECT_EQ(rows.front().Name, L"到百度搜索\"LM3\"");
    EXPECT_EQ(search_query::RowText(CSessionData::Instance(), rows.front()),
              L"<x 8><i Baidu.png><x 4><c #3e3e3e >到百度搜索\"</c><c #ff0000 >LM3</c><c #3e3e3e >\"</c>");
    search_query::AppendWebRows(L"LM35", rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].Kind, search_query::kWebSiteKind);
}

TEST_F(SearchTest, RowTextsHighlightTheMatchedCharactersAndEscapeTheRest) {
    const CSessionData& session = CSessionData::Instance();
    const auto results = search_query::Results(session, {search_query::Search::People, L"zs", 0, nullptr});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(search_query::RowText(session, results.front()),
              L"<x 8><i man_online.png><x 4><c #3e3e3e ></c><c #ff0000 >张三</c><c #3e3e3e ></c>");
    CSearchResult hostile;
    hostile.Kind = CSearchResult::kDepartment;
    hostile.Name = L"<i x.png>部";
    hostile.Position = 9;
    hostile.MatchedText = L"部";
    EXPECT_EQ(search_query::RowText(session, hostile),
              L"<x 8><i Department.png><x 4><c #3e3e3e ><<i x.png></c><c #ff0000 >部</c><c #3e3e3e ></c>");
    hostile.Position = 20;  // past the end: the plain name
    EXPECT_EQ(search_query::RowText(session, hostile), L"<x 8><i Department.png><x 4><<i x.png>部");
}

TEST(SearchAddress, QueriesArePercentEncodedUtf8) {
    EXPECT_EQ(search_query::WebAddress(search_query::kWebEngineKind, L"张 a&b=c#"),
              L"https://www.baidu.com/s?wd=%E5%BC%A0%20a%26b%3Dc%23");
    EXPECT_EQ(search_query::WebAddress(search_query::kWebSiteKind, L"LM358"),
              L"https://www.korvane.com/searchic.aspx?ser=LM358");
    EXPECT_EQ(search_query::WebAddress(3, L"x"), L"");
}

// The opener: records what the popup posts to it.
class Opener : public DuiLib::WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return L"SearchOpener"; }
    DuiLib::CDuiString GetSkinFolder() override { return L"" KORVANE_SOURCE_DIR "/skin/"; }
    DuiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"300,400\"><VerticalLayout /></Window>";
    }
    void OnFinalMessage(HWND) override {}
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override {
        if (msg >= 1143 && msg <= 1226) {
            messages.push_back({msg, int(wParam), int(lParam)});
            handled = TRUE;
            return 0;
        }
        return WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
    }
    struct Message {
        UINT msg;
        int wParam;
        int lParam;
        bool operator==(const Message& o) const {
            return msg == o.msg && wParam == o.wParam && lParam == o.lParam;
        }
    };
    std::vector<Message> messages;
};

class SearchPopupTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        opener = std::make_unique<Opener>();
        ASSERT_NE(opener->Create(nullptr, L"opener", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400), nullptr);
        popup = new CSearchDialog(*opener, *opener);
        CSearchDialog::Instance() = popup;
        ASSERT_NE(popup->Create(*opener, L"search_dlg", WS_OVERLAPPEDWINDOW,
                                WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, 0, 30, 260, 320),
                  nullptr);
    }
    void TearDown() override {
        if (CSearchDialog::Instance()) {
            ::DestroyWindow(*CSearchDialog::Instance());
        }
        DuiLib::testing::Pump();
        ::DestroyWindow(*opener);
        DuiLib::testing::Pump();
        SearchTest::TearDown();
    }
    void Key(WPARAM key) {
        ::PostMessageW(*popup, ProgramMessage::kSearchKey, key, 0);
        DuiLib::testing::Pump();
    }
    std::unique_ptr<Opener> opener;
    CSearchDialog* popup = nullptr;
};

TEST_F(SearchPopupTest, TypingFillsTheListAndTheKeysMoveAndPick) {
    popup->SearchWithWeb(L"zs", *opener);
    DuiLib::testing::Pump();
    ASSERT_EQ(popup->List()->GetCount(), 2);  // 张三 and the web engine row
    EXPECT_EQ(popup->List()->GetCurSel(), 0);
    EXPECT_EQ(opener->messages.front(), (Opener::Message{1143, 0, 0}));
    Key(CSearchDialog::kKeyUp);  // stays on the first row
    EXPECT_EQ(popup->List()->GetCurSel(), 0);
    Key(CSearchDialog::kKeyDown);
    Key(CSearchDialog::kKeyDown);  // stays on the last row
    EXPECT_EQ(popup->List()->GetCurSel(), 1);
    Key(CSearchDialog::kKeyUp);
    opener->messages.clear();
    Key(CSearchDialog::kKeyReturn);
    EXPECT_EQ(opener->messages, (std::vector<Opener::Message>{{1225, 1001, 0}, {1226, 0, 0}}));
    EXPECT_EQ(CSearchDialog::Instance(), nullptr);  // closed and gone
}

TEST_F(SearchPopupTest, PickingAWebRowOpensTheEncodedAddressAndStillReports) {
    win32::testing::ClearShellCalls();
    popup->SearchWithWeb(L"张三丰", nullptr);
    DuiLib::testing::Pump();
    const int last = popup->List()->GetCount() - 1;
    ASSERT_GE(last, 0);
    popup->List()->SelectItem(last, false);
    Key(CSearchDialog::kKeyReturn);
    ASSERT_FALSE(win32::testing::ShellCalls().empty());
    EXPECT_EQ(win32::testing::ShellCalls().back().file,
              L"https://www.baidu.com/s?wd=%E5%BC%A0%E4%B8%89%E4%B8%B0");
    EXPECT_EQ(opener->messages.front(), (Opener::Message{1225, 0, search_query::kWebEngineKind}));
}

TEST_F(SearchPopupTest, AutoHeightFollowsTheRowsAndReturnWithoutRowsDoesNothing) {
    popup->SetAutoHeight(true);
    popup->SearchPeople(L"没有", nullptr);
    DuiLib::testing::Pump();
    RECT rc{};
    ::GetWindowRect(*popup, &rc);
    EXPECT_EQ(rc.bottom - rc.top, 2);
    Key(CSearchDialog::kKeyReturn);
    EXPECT_TRUE(opener->messages.empty());
    EXPECT_NE(CSearchDialog::Instance(), nullptr);
    popup->SearchPeople(L"z", nullptr);  // 张三, 赵六, 销售部 ...
    DuiLib::testing::Pump();
    ::GetWindowRect(*popup, &rc);
    EXPECT_EQ(rc.bottom - rc.top, popup->List()->GetCount() * 28 + 2);
    EXPECT_EQ(rc.top, 30);
}

// A company where one search finds hundreds: the popup builds only the rows it shows, and the rest
// as the view scrolls or the selection keys move past them.
class LargeSearchPopupTest : public SearchPopupTest {
protected:
    static constexpr int kStaff = 300;
    void SetUp() override {
        SearchPopupTest::SetUp();
        for (int i = 0; i < kStaff; ++i) {
            AddMember(5000 + i, 2, 10 + i, L"员工" + std::to_wstring(i), 0, 3, 3,
                      L"staff" + std::to_wstring(i));
        }
        popup->SearchPeople(L"staff", nullptr);
        Settle();
        list = popup->List();
    }
    void Settle() {
        DuiLib::testing::Pump();
        DuiLib::testing::PaintNow(*popup);
        DuiLib::testing::Pump();
    }
    // The most rows the list can show at once, a part-row at each end included.
    int RowsInView() const { return list->GetHeight() / CSearchList::kRowHeight + 2; }
    int IdAt(int index) const { return CSearchList::ResultOf(list->GetItemAt(index))->Id; }
    bool InView(int index) const {
        const RECT row = list->GetItemAt(index)->GetPos();
        const RECT body = list->GetList()->GetPos();
        return row.top >= body.top && row.bottom <= body.bottom;
    }
    CSearchList* list = nullptr;
};

TEST_F(LargeSearchPopupTest, OnlyTheRowsInViewAreBuiltAndTheCountHoldsEveryHit) {
    EXPECT_EQ(list->ResultCount(), kStaff);
    EXPECT_GT(list->GetCount(), list->GetHeight() / CSearchList::kRowHeight);
    EXPECT_LE(list->GetCount(), RowsInView());
    EXPECT_EQ(list->GetCurSel(), 0);
    // A new search replaces every row and kept hit, and starts at the top again.
    popup->SearchPeople(L"staff29", nullptr);  // staff29 and staff290 to staff299
    Settle();
    EXPECT_EQ(list->ResultCount(), 11);
    EXPECT_EQ(list->GetCount(), 11);
    EXPECT_EQ(IdAt(10), 5299);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
}

TEST_F(LargeSearchPopupTest, TheSelectionKeysCrossTheBuiltRowsAndReturnPicksTheRowReached) {
    const int built = list->GetCount();
    for (int i = 0; i < built + 5; ++i) {
        Key(CSearchDialog::kKeyDown);
    }
    Settle();
    ASSERT_EQ(list->GetCurSel(), built + 5);
    EXPECT_EQ(IdAt(built + 5), 5000 + built + 5);
    EXPECT_TRUE(InView(built + 5)) << "the selection scrolls into view";
    EXPECT_LE(list->GetCount(), built + 5 + RowsInView());
    Key(CSearchDialog::kKeyUp);
    EXPECT_EQ(list->GetCurSel(), built + 4);
    opener->messages.clear();
    Key(CSearchDialog::kKeyReturn);
    EXPECT_EQ(opener->messages, (std::vector<Opener::Message>{{1225, 5000 + built + 4, 0}, {1226, 0, 0}}));
}

TEST_F(LargeSearchPopupTest, ScrollingBuildsTheRowsComingIntoViewUpToTheLastHit) {
    // The wheel moves the list; the scroll bar moves its body alone: both bring rows.
    for (const bool byScrollBar : {false, true}) {
        SCOPED_TRACE(byScrollBar ? "scroll bar" : "wheel");
        popup->SearchPeople(L"staff", nullptr);
        Settle();
        int steps = 0;
        while (list->GetCount() < list->ResultCount() && steps++ < kStaff) {
            const SIZE to{0, list->GetScrollRange().cy};
            if (byScrollBar) {
                list->GetList()->SetScrollPos(to);
            } else {
                list->SetScrollPos(to);
            }
            Settle();
        }
        ASSERT_EQ(list->GetCount(), kStaff);
        EXPECT_EQ(IdAt(kStaff - 1), 5000 + kStaff - 1);
        Settle();  // the last rows built are placed
        list->SetScrollPos(SIZE{0, list->GetScrollRange().cy});
        Settle();
        EXPECT_TRUE(InView(kStaff - 1));
        EXPECT_NE(std::wstring(list->GetItemAt(kStaff - 1)->GetText().GetData()).find(L"员工299"),
                  std::wstring::npos);
    }
}

// Each scope the windows' search boxes name reaches its own search of the popup through the
// process-wide interface: "张" finds the member and the external contact in the main box, the member
// alone among people, both contacts of every group, and nobody among the members of an unknown
// community.
TEST_F(SearchPopupTest, EachScopeOfTheInterfaceRunsItsSearch) {
    using Scope = IChatSearchPopup::Scope;
    struct Case {
        Scope scope;
        int rows;
    };
    const Case cases[] = {
        {Scope::kWithWeb, 3},          {Scope::kAll, 2}, {Scope::kPeople, 1}, {Scope::kContactGroups, 2},
        {Scope::kCommunityMembers, 0},
    };
    for (const Case& c : cases) {
        CChatSearchPopup::Instance().SearchIn(c.scope, L"张", nullptr, 424242);
        DuiLib::testing::Pump();
        EXPECT_EQ(popup->List()->GetCount(), c.rows) << static_cast<int>(c.scope);
    }
}

}  // namespace

namespace {

TEST(PinyinNameCache, MatchesExactlyAsTheMatcherDoes) {
    const std::wstring names[] = {L"张三",      L"李四", L"欧阳娜娜", L"王小明",
                                  L"Zhang Wei", L"A张b", L"销售部",   L"长安"};
    const std::wstring queries[] = {L"张",  L"zs",     L"ZS",      L"zhang", L"san", L"ang",
                                    L"oyn", L"yangna", L"xiao",    L"ming",  L"wei", L"b",
                                    L"xsb", L"chang",  L"zhangan", L"q",     L""};
    CPinyinNameCache cache;
    for (const auto& name : names) {
        for (const auto& query : queries) {
            CSearchResult expected;
            CSearchResult got;
            const bool match = MatchSearchName(name, query, expected);
            ASSERT_EQ(cache.Match(name, query, got), match) << name.size() << " " << query.size();
            if (match) {
                EXPECT_EQ(got.Position, expected.Position);
                EXPECT_EQ(got.MatchedText, expected.MatchedText);
            }
        }
    }
}

}  // namespace

namespace {

// The address book's search over its prepared tables finds, keystroke after keystroke (typing on,
// deleting back, starting again), exactly what the matcher finds name by name.
TEST(PinyinNameCache, TheAddressBookFindsWhatTheMatcherFindsAsTheQueryChanges) {
    const char* const names[] = {"张三",    "李四", "欧阳娜娜", "王小明",   "Zhang Wei", "A张b",
                                 "客户9号", "长安", "",         "ＡＢ客户", "zhao客户",  "赵客户19"};
    std::list<st_ContactBook*> book;
    for (const char* name : names) {
        auto* entry = new st_ContactBook;
        entry->Id = int(book.size()) + 1;
        entry->ContName = name;
        book.push_back(entry);
    }
    const std::wstring typed[] = {L"z",     L"zh",    L"zha", L"zhao", L"zhao客", L"zha", L"客",  L"客户",
                                  L"客户9", L"客户1", L"Z",   L"ZS",   L"Ａ",     L"b",   L"oyn", L""};
    CSessionData session;
    CPinyinNameCache::Instance().AddressBookChanged();
    for (const std::wstring& query : typed) {
        search_query::Hits hits;
        search_query::Run(session, {search_query::Search::AddressBook, query, 0, &book}, hits);
        std::vector<std::tuple<int, int, int>> got;
        for (const search_query::Hit& hit : hits.hits) {
            got.emplace_back(hit.id, hit.position, hit.length);
        }
        std::vector<std::tuple<int, int, int>> expected;
        for (const st_ContactBook* entry : book) {
            CSearchResult match;
            const std::wstring name = Utf8ToWideString(entry->ContName);
            if (MatchSearchName(name, query, match)) {
                expected.emplace_back(entry->Id, match.Position, int(match.MatchedText.size()));
            }
        }
        EXPECT_EQ(got, expected) << query.size();
    }
    for (st_ContactBook* entry : book) {
        delete entry;
    }
}

}  // namespace

namespace {

// The organisation's forms are made on the worker from a copy of the names: a search after that finds
// exactly what the matcher finds, also for a name changed, a member gone and one added since the copy
// or between keystrokes, and after a second copy replaced the first before the worker took it.
TEST(PinyinNameCache, FormsMadeOnTheWorkerFindWhatTheMatcherFinds) {
    const wchar_t* const surnames[] = {L"张", L"王", L"李", L"赵", L"欧阳", L"长", L"Lee "};
    CSessionData session;
    for (int i = 0; i < 3000; ++i) {
        auto* member = new COrgMemData;
        member->MemId = 1 + i;
        member->DepId = 1;
        const wchar_t* given = i % 3 == 0 ? L"小明" : L"安";
        member->RealName = std::wstring(surnames[i % 7]) + given + std::to_wstring(i);
        session.AddMember(member);
    }
    auto* unnamed = new COrgMemData;
    unnamed->MemId = 9000;
    session.AddMember(unnamed);
    CPinyinNameCache cache;
    cache.PrepareOrganisation(session);
    cache.PrepareOrganisation(session);
    session.FindMember(5)->RealName = L"钱多多";
    session.RemoveMember(7);
    auto* late = new COrgMemData;
    late->MemId = 9001;
    late->RealName = L"孙悟空";
    session.AddMember(late);
    const std::wstring queries[] = {L"zxm", L"xiaoming", L"qdd", L"swk", L"chang",
                                    L"an1", L"Lee",      L"oy",  L"q"};
    for (int round = 0; round < 2; ++round) {
        for (const std::wstring& query : queries) {
            // Members come and go between keystrokes.
            if (query == L"chang") {
                session.RemoveMember(20 + round);
                auto* joined = new COrgMemData;
                joined->MemId = 9100 + round;
                joined->RealName = L"长孙" + std::to_wstring(round);
                session.AddMember(joined);
            }
            search_query::Hits hits;
            cache.SearchOrgMembers(session, query, hits);
            std::vector<std::tuple<int, int, int>> got;
            for (const search_query::Hit& hit : hits.hits)
                got.emplace_back(hit.id, hit.position, hit.length);
            std::vector<std::tuple<int, int, int>> expected;
            for (const COrgMemData* member : session.GetMembers()) {
                CSearchResult match;
                if (member->RealName && MatchSearchName(*member->RealName, query, match))
                    expected.emplace_back(member->MemId, match.Position, int(match.MatchedText.size()));
            }
            ASSERT_FALSE(expected.empty()) << round << " " << query.size();
            EXPECT_EQ(got, expected) << round << " " << query.size();
        }
        // Forgotten while the worker may be on a new copy: the next search makes what it needs.
        cache.PrepareOrganisation(session);
        cache.Clear();
    }
}

}  // namespace
