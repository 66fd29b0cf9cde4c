// Chat history of the four peer kinds, through the same table of cases.
#include <climits>

#include "StoreFixture.h"

namespace {

using PageFn = bool (*)(int, int, int, std::list<st_MsgContent*>&);
using SearchCountFn = int (*)(int, std::string&, int);
using SearchPageFn = bool (*)(int, std::string&, int, int, int, std::list<st_MsgContent*>&);

// The function pointers let one test body run against all four kinds. The add member hides the
// differing argument lists of the real functions, and the lambdas that fill it capture nothing,
// which is what lets them convert to plain pointers.
struct PeerKind {
    const char* name;
    const char* tablePrefix;
    bool (*add)(int peer, const std::string& text, int time);
    int (*count)(int);
    PageFn page;
    SearchCountFn searchCount;
    SearchPageFn searchPage;
    void (*clear)(int);
};

// Each field set here is non-zero, so a value lost on the way to the table would differ from a
// zero default. The size 12 also differs from the 9 expected for web visitors.
st_TextFormat TestFont() {
    st_TextFormat font;
    font.FontFam = 2;
    font.FontSz = 12;
    font.FontWei = 1;
    font.FontLine = 1;
    font.FontItalic = 1;
    font.FontColor = 0x00336699;
    return font;
}

const PeerKind kKinds[] = {
    {"member", "ze_rcd_member_",
     [](int peer, const std::string& text, int time) {
         st_TextFormat font = TestFont();
         return AddMemberMsgToTabel(peer, "王五", 9, text, time, "/tmp/f.txt", 1, &font);
     },
     GetMemberMsgCount, GetMemberMsgById, GetSearchCountByMemberId, GetSearchMemberMsgById,
     ClearAllMsgByMemberId},
    {"web visitor", "ze_rcd_temp_user_",
     [](int peer, const std::string& text, int time) {
         // This call takes no font, file path or message type, which is why the expectations for
         // web visitors differ in RecordsCarryWhatEachTableHolds.
         return AddTempUserMsgToTabel(peer, "uuid-1", "王五", 9, text, time, 0);
     },
     GetTempUserMsgCount, GetTempUserMsgById, GetSearchCountByTempUserId, GetSearchTempUserMsgById,
     ClearAllMsgByTempUserId},
    {"community", "ze_rcd_comm_",
     [](int peer, const std::string& text, int time) {
         st_TextFormat font = TestFont();
         return AddCommMsgToTabel(peer, "王五", 9, text, time, &font);
     },
     GetCommunityMsgCount, GetCommMsgById, GetSearchCountByCommId, GetSearchCommMsgById, ClearAllMsgByCommId},
    {"discussion group", "ze_rcd_group_",
     [](int peer, const std::string& text, int time) {
         st_TextFormat font = TestFont();
         return AddGroupMsgToTabel(peer, "王五", 9, text, time, &font);
     },
     GetGroupMsgCount, GetGroupMsgById, GetSearchCountByGroupId, GetSearchGroupMsgById, ClearAllMsgByGroupId},
};

// One id serves all kinds because the table prefix keeps them apart, as in ze_rcd_member_500 and
// ze_rcd_comm_500. The fixture's fresh folder keeps tests from seeing each other's rows.
constexpr int kPeer = 500;

// Texts of the page, newest first.
std::vector<std::string> Texts(const OwnedList<st_MsgContent>& page, size_t from = 0) {
    std::vector<std::string> texts;
    for (size_t i = from; i < page.size(); ++i) {
        texts.push_back(page.at(i).MsgCtn);
    }
    return texts;
}

}  // namespace

class HistoryTest : public StoreTest {
protected:
    // Rows get the times 1000, 1001 and so on in the order given, which the searches by time rely
    // on. The adds only queue their rows, so the Flush is needed before a test reads them back. A
    // failed ASSERT leaves this helper only, not the test that called it.
    void AddAll(const PeerKind& kind, const std::vector<std::string>& texts) {
        int time = 1000;
        for (const auto& text : texts) {
            ASSERT_TRUE(kind.add(kPeer, text, time++));
        }
        Flush();
    }
};

TEST_F(HistoryTest, PagesCountFromTheNewestRow) {
    for (const PeerKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        AddAll(kind, {"m0", "m1", "m2", "m3", "m4"});
        EXPECT_EQ(kind.count(kPeer), 5);

        struct Window {
            int start, end;
            std::vector<std::string> texts;
        };
        // A window skips start rows and returns end minus start of them, so 2..5 skips m4 and m3
        // and gives three. The width is taken from the start as given: -3..2 is five rows wide and
        // returns all five, not two. INT_MIN..INT_MAX is 4294967295 wide, which an int cannot
        // hold. With INT_MAX as start everything is skipped, limit or not.
        for (const Window& w :
             {Window{0, 2, {"m4", "m3"}}, Window{2, 5, {"m2", "m1", "m0"}}, Window{3, 3, {}},
              Window{9, 12, {}}, Window{3, 1, {"m1", "m0"}} /* end below start: no limit */,
              // Extreme windows: the width does not fit an int.
              Window{INT_MIN, INT_MAX, {"m4", "m3", "m2", "m1", "m0"}},
              Window{0, INT_MAX, {"m4", "m3", "m2", "m1", "m0"}}, Window{INT_MAX, INT_MIN, {}},
              Window{1, INT_MIN, {"m3", "m2", "m1", "m0"}},
              Window{-3, 2, {"m4", "m3", "m2", "m1", "m0"}} /* a negative start skips nothing */}) {
            OwnedList<st_MsgContent> page;
            // A window past the last row is still a success with an empty page; false is kept for
            // a peer without a table.
            EXPECT_TRUE(kind.page(kPeer, w.start, w.end, page.items));
            EXPECT_EQ(Texts(page), w.texts) << w.start << ".." << w.end;
        }

        // A page is appended behind what the list already holds.
        OwnedList<st_MsgContent> list;
        // The list owns this record like the ones read into it, so it must come from new.
        list.items.push_back(new st_MsgContent());
        list.items.front()->MsgCtn = "kept";
        EXPECT_TRUE(kind.page(kPeer, 0, 1, list.items));
        EXPECT_EQ(Texts(list), (std::vector<std::string>{"kept", "m4"}));
    }
}

TEST_F(HistoryTest, RecordsCarryWhatEachTableHolds) {
    for (const PeerKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        AddAll(kind, {"x"});
        OwnedList<st_MsgContent> page;
        ASSERT_TRUE(kind.page(kPeer, 0, 1, page.items));
        ASSERT_EQ(page.size(), 1u);
        const st_MsgContent& m = page.at(0);
        EXPECT_EQ(m.SendName, "王五");
        EXPECT_EQ(m.SendId, 9);
        EXPECT_EQ(m.MsgTime, 1000);
        // The copy into a std::string makes the comparisons below compare text; two const char
        // pointers would be compared by address.
        const std::string name = kind.name;
        if (name == "member") {
            EXPECT_EQ(m.FilePath, "/tmp/f.txt");
            EXPECT_EQ(m.MsgType, 1);
        } else {
            EXPECT_EQ(m.FilePath, "");
        }
        if (name == "web visitor") {
            EXPECT_EQ(m.FontSz, 9);
            EXPECT_EQ(m.FontFam + m.FontWei + m.FontLine + m.FontItalic + m.FontColor, 0);
        } else {
            EXPECT_EQ(m.FontSz, 12);
            EXPECT_EQ(m.FontColor, 0x00336699);
            EXPECT_EQ(m.FontItalic, 1);
        }
    }
}

TEST_F(HistoryTest, SearchMatchesTextLiterallyAndCountAgreesWithPages) {
    const std::vector<std::string> texts = {"price 50% off",  "price 500 units", "a_b",         "axb",
                                            "It's \"HELLO\"", "你好世界",        "back\\slash", "old hello"};
    struct Search {
        std::string text;
        int since;
        std::vector<std::string> found;  // newest first
    };
    // The rows are chosen so that a wildcard would give itself away: "50%" as a pattern would also
    // find "price 500 units", and "_" would match every row. The HELLO row is the fifth and has
    // time 1004, so since 1004 keeps it and 1005 leaves only "old hello" at 1007.
    const std::vector<Search> searches = {
        {"50%", 0, {"price 50% off"}},  // "%" is a plain character
        {"_", 0, {"a_b"}},
        {"hello", 0, {"old hello", "It's \"HELLO\""}},     // ASCII letters in any case
        {"hello", 1004, {"old hello", "It's \"HELLO\""}},  // since is inclusive (times run 1000, 1001, ...)
        {"hello", 1005, {"old hello"}},
        {"'s \"", 0, {"It's \"HELLO\""}},
        {"好世", 0, {"你好世界"}},
        {"\\", 0, {"back\\slash"}},
        {"hello", 2000, {}},
    };
    for (const PeerKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        AddAll(kind, texts);
        for (const Search& s : searches) {
            // The search functions take a non-const reference, so each gets a copy, which is
            // compared afterwards to show that the search text was not altered.
            std::string text = s.text;
            EXPECT_EQ(kind.searchCount(kPeer, text, s.since), static_cast<int>(s.found.size())) << s.text;
            OwnedList<st_MsgContent> page;
            // The window of 50 is wider than the eight rows, so the page holds every match and can
            // be held against the count.
            EXPECT_TRUE(kind.searchPage(kPeer, text, s.since, 0, 50, page.items));
            EXPECT_EQ(Texts(page), s.found) << s.text;
            EXPECT_EQ(text, s.text);
        }
        // Stored byte for byte.
        OwnedList<st_MsgContent> all;
        // An end of -1 lies below the start, which means no limit. The page comes newest first, so
        // the expected texts are read in reverse.
        ASSERT_TRUE(kind.page(kPeer, 0, -1, all.items));
        EXPECT_EQ(std::vector<std::string>(texts.rbegin(), texts.rend()), Texts(all));
    }
}

TEST_F(HistoryTest, ASearchOfAnyLengthFindsOnlyTextThatHoldsIt) {
    const std::string nulByte("nul\0byte", 8);
    // The second unit takes several bytes in UTF-8, so the same number of characters makes a much
    // longer byte string, and a limit counted in bytes would fall elsewhere.
    for (const std::string unit : {"a", "报"}) {
        auto run = [&unit](size_t n) {
            std::string text;
            for (size_t i = 0; i < n; ++i) {
                text += unit;
            }
            return text;
        };
        const std::string stored = "head " + run(1200) + " tail";
        struct Search {
            std::string text;
            std::vector<std::string> found;  // newest first
        };
        // The stored run is exactly 1200 units long, so 1518 units must find nothing even though
        // their first thousand would match, and 999 units followed by "x" fail because " tail"
        // follows the run. A search for "nul\0x" that stopped at the NUL would wrongly find both
        // "nul" rows.
        const std::vector<Search> searches = {
            {run(1518), {}},  // longer than the run it would match on its first thousand
            {run(999) + "x", {}},
            {run(60000), {}},
            {run(1200), {stored}},
            {stored, {stored}},
            {"HEAD " + run(1200), {stored}},
            {nulByte, {nulByte}},  // the NUL is matched, not the end of the text
            {std::string("nul\0x", 5), {}},
            {"nul", {"nul", nulByte}},
        };
        for (const PeerKind& kind : kKinds) {
            AddAll(kind, {stored, nulByte, "nul", "other"});
            for (size_t i = 0; i < searches.size(); ++i) {
                // The trace gives the search's index rather than its text, which can be 60000
                // units long.
                SCOPED_TRACE(std::string(kind.name) + " " + unit + " search " + std::to_string(i));
                std::string text = searches[i].text;
                EXPECT_EQ(kind.searchCount(kPeer, text, 0), static_cast<int>(searches[i].found.size()));
                OwnedList<st_MsgContent> page;
                EXPECT_TRUE(kind.searchPage(kPeer, text, 0, 0, 10, page.items));
                EXPECT_EQ(Texts(page), searches[i].found);
                EXPECT_EQ(text, searches[i].text);
            }
            // The second unit uses the same peer and adds the "nul" rows again, so without this
            // clear its searches would find the rows of both rounds.
            kind.clear(kPeer);
        }
    }
}

TEST_F(HistoryTest, APeerWithoutHistoryHasNoTable) {
    for (const PeerKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        for (int peer : {kPeer + 1, -5}) {
            if (peer < 0) {
                // The name a negative id gives is refused: nothing is created, the read fails.
                ASSERT_TRUE(kind.add(peer, "never stored", 1));
                Flush();
            }
            std::string text = "x";
            OwnedList<st_MsgContent> list;
            // The record placed in the list beforehand shows that a failed page neither empties
            // the list nor adds to it.
            list.items.push_back(new st_MsgContent());
            EXPECT_EQ(kind.count(peer), 0);
            EXPECT_FALSE(kind.page(peer, 0, 50, list.items));
            EXPECT_EQ(kind.searchCount(peer, text, 0), 0);
            EXPECT_FALSE(kind.searchPage(peer, text, 0, 0, 50, list.items));
            EXPECT_EQ(list.size(), 1u);
            kind.clear(peer);
        }
        // This also covers the clear, which returns nothing: neither it nor the reads may create a
        // table. Count gives -1 when no row comes back, so 0 proves that the query itself ran.
        EXPECT_EQ(
            Count(std::string("select count(*) from sqlite_master where name like '") + kind.tablePrefix +
                  "%' and name <> '" + kind.tablePrefix + std::to_string(kPeer) + "'"),
            0);
    }
}

TEST_F(HistoryTest, ClearingKeepsTheTableAndNeverReusesIds) {
    for (const PeerKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        AddAll(kind, {"a", "b"});
        const std::string table = kind.tablePrefix + std::to_string(kPeer);
        // The highest id has to be read before the clear, while there are still rows to take it
        // from. If it is 2, the row added later must get 3 or more; numbering that started again
        // would give 1.
        const int lastId = Count("select max(MsgId) from " + table);
        kind.clear(kPeer);
        // No Flush stands between the clear and this count, so the clear must already be visible
        // to the next read.
        EXPECT_EQ(kind.count(kPeer), 0);
        AddAll(kind, {"c"});
        EXPECT_GT(Count("select max(MsgId) from " + table), lastId);
        EXPECT_EQ(kind.count(kPeer), 1);
    }
}
