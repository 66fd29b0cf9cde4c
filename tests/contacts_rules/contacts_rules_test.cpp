// The add-contact checks and the address book's CSV reading, case by case.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <unordered_set>

#include "contacts/AddContactRules.h"
#include "contacts/ContactBookCsv.h"
#include "contacts/ContactBookOrder.h"
#include "recordstore/RecordTypes.h"

namespace {

using R = AddContactRules::Refusal;

// The rows follow the order of the checks: account, then group, then room, where 199 members still
// leave a place and 200 do not. An internal account gets the own server number 1 added, so lisi is
// sent as lisi@1, while lisi@7 names another server and is refused. An at sign in first place does
// not separate name and number, so @lisi becomes @lisi@1. An external account needs both a name
// and a number.
TEST(AddContactRules, AccountsGroupsAndFullGroups) {
    struct Case {
        const char* typed;
        bool internal;
        int groupId;
        size_t members;
        R refusal;
        const char* sent;
    } cases[] = {
        {"", true, 2, 0, R::kNoAccount, ""},        {"lisi", true, 0, 0, R::kNoGroup, ""},
        {"lisi", true, 2, 200, R::kGroupFull, ""},  {"lisi", true, 2, 199, R::kNone, "lisi@1"},
        {"lisi@1", true, 2, 0, R::kNone, "lisi@1"}, {"lisi@7", true, 2, 0, R::kNoInternalContact, ""},
        {"@lisi", true, 2, 0, R::kNone, "@lisi@1"}, {"chen", false, 1, 0, R::kNoContact, ""},
        {"@7", false, 1, 0, R::kNoContact, ""},     {"chen@7", false, 1, 0, R::kNone, "chen@7"},
    };
    for (const Case& c : cases) {
        std::string sent;
        EXPECT_EQ(AddContactRules::Check(c.typed, c.internal, c.groupId, c.members, 1, sent), c.refusal)
            << c.typed;
        // The text to send is compared only for accepted input; after a refusal the test makes no
        // demand on it.
        if (c.refusal == R::kNone) {
            EXPECT_EQ(sent, c.sent) << c.typed;
        }
    }
}

TEST(ContactBookCsv, HeaderQuotesEncodingsAndDuplicates) {
    // The book already holds a person with this name and no mail or phone. The row with just that
    // name must give the same key, so missing columns have to read as empty ones.
    std::unordered_set<std::string> present{ContactBookCsv::EntryKey("old", "", "")};
    // The byte order mark and the header line give no entry, and the blank line is not even
    // counted as skipped. The quoted row keeps its comma, its line break and one quote of each
    // doubled pair, and its fourth column is dropped. A field one byte over the limit costs the
    // whole row.
    const std::string text =
        "\xEF\xBB\xBFname,mail,phone\r\n"
        "only\n"
        ",a@b.cn\n"
        "\n"
        "\"Li, \"\"Wu\"\"\nline\",x@y.cn,138,ignored\r\n"
        "old\n"
        "only\n" +
        std::string("long,") + std::string(ContactBookCsv::kMaxFieldBytes + 1, 'x') + "\n";
    const ContactBookCsv::Result result = ContactBookCsv::Parse(text, present);
    ASSERT_EQ(result.entries.size(), 3u);
    EXPECT_EQ(result.entries[0].name, "only");
    EXPECT_EQ(result.entries[1].name, "");
    EXPECT_EQ(result.entries[1].email, "a@b.cn");
    EXPECT_EQ(result.entries[2].name, "Li, \"Wu\"\nline");
    EXPECT_EQ(result.entries[2].phone, "138");
    EXPECT_EQ(result.skipped, 3u);  // already in the book, twice in the file, over-long

    // A sheet saved in GBK reads as the same names.
    std::unordered_set<std::string> none;
    const ContactBookCsv::Result gbk = ContactBookCsv::Parse("h\n\xD5\xC5\xC8\xFD,,\n", none);
    ASSERT_EQ(gbk.entries.size(), 1u);
    EXPECT_EQ(gbk.entries[0].name, "张三");
}

// A file in a form the book does not read is reported whole, never read past its end or half-guessed.
TEST(ContactBookCsv, ByteOrderMarksNameTheFormAndOtherBytesAreRefused) {
    // The length is given because the text is full of zero bytes, and a string built from the bare
    // literal would end at the first one. The sixteen bytes are the mark, seven two-byte units: h,
    // line feed, 5F20, 4E09, two commas and a line feed.
    const std::string utf16le(
        "\xFF\xFE"
        "h\0\n\0\x20\x5F\x09\x4E,\0,\0\n\0",
        16);  // 张三
    const std::string utf16be(
        "\xFE\xFF"
        "\0h\0\n\x5F\x20\x4E\x09\0,\0,\0\n",
        16);
    // A mark with nothing behind it is a known form with no rows, so it is not an error. A byte
    // 0x81 followed by a space is no GBK pair, and the last case ends on a lead byte whose second
    // half is absent. Both are refused without any entry, even though the last file also holds one
    // complete character.
    const struct {
        const char* what;
        std::string bytes;
        bool unknown;
        const char* name;  // of the one entry, when one is read
    } cases[] = {
        {"UTF-16LE", utf16le, false, "张三"},
        {"UTF-16BE", utf16be, false, "张三"},
        {"UTF-16 mark alone", "\xFF\xFE", false, nullptr},
        {"one byte 0xFF", "\xFF", true, nullptr},
        {"no GBK pair", "h\n\x81\x20,,\n", true, nullptr},
        {"GBK cut short", "h\n\xD5\xC5\xC8", true, nullptr},
    };
    for (const auto& c : cases) {
        std::unordered_set<std::string> none;
        const ContactBookCsv::Result result = ContactBookCsv::Parse(c.bytes, none);
        EXPECT_EQ(result.unknownEncoding, c.unknown) << c.what;
        // Fatal, because the next check reads entry 0.
        ASSERT_EQ(result.entries.size(), c.name != nullptr ? 1u : 0u) << c.what;
        if (c.name != nullptr) {
            EXPECT_EQ(result.entries[0].name, c.name) << c.what;
        }
    }
}

TEST(ContactBookOrder, LettersGroupIdeographsByPinyinAndEqualLettersById) {
    const char* names[] = {"赵六", "apple", "张三", "", "Zoe", "王五"};
    std::list<st_ContactBook*> book;
    // Ids count down while the list is filled, so they run against the insertion order. A sort
    // that merely kept equal letters in place would show Zhao before Zhang and fail.
    int id = 10;
    for (const char* name : names) {
        auto* entry = new st_ContactBook;
        entry->Id = id--;
        entry->ContName = name;
        book.push_back(entry);
    }
    ContactBookOrder::Sort(book);
    std::string shown;
    // Headers and entries come in one flat sequence. A header carries the key of its group and is
    // written in brackets; the key is narrowed character by character, which is enough for the
    // plain letters used here.
    for (const ContactBookOrder::Row& row : ContactBookOrder::Rows(book)) {
        if (row.header)
            shown += "[" + std::string(row.key.begin(), row.key.end()) + "]";
        else
            shown += row.entry->ContName + ";";
    }
    // Zhang (8), Zoe (6) and Zhao (10) share one Z header, by ascending id; the empty name comes first.
    EXPECT_EQ(shown, "[];[a]apple;[w]王五;[z]Zoe;张三;赵六;");
    // Sort rearranges the pointers in the caller's list, so the records are still the test's to
    // free.
    for (st_ContactBook* entry : book)
        delete entry;
}

}  // namespace
