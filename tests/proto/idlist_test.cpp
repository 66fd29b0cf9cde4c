// Comma lists of ids.

#include <gtest/gtest.h>

#include "proto/IdList.h"

namespace {

TEST(IdList, ReadingSkipsEmptyAndUnreadablePieces) {
    struct Case {
        const char* text;
        std::vector<int64_t> ids;
    };
    // Ids from -2147483648 to 4294967295 are accepted. A piece with a plus sign, a leading space
    // or trailing letters is dropped whole, so 5x does not become 5.
    const Case cases[] = {
        {"", {}},
        {",,,", {}},
        {"12,,15,", {12, 15}},
        {",3,1,2,", {3, 1, 2}},
        {"7", {7}},
        {"4294967295,-2147483648", {4294967295LL, -2147483648LL}},
        {"4294967296,abc,5x,-,+6, 8,9", {9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIdList(c.text), c.ids) << c.text;
    }
}

TEST(IdList, WritingForms) {
    EXPECT_EQ(FormatIdListTrailing({5, 3}), "5,3,");
    EXPECT_EQ(FormatIdListTrailing({}), "");
    // The enclosed form sorts and removes duplicates, whereas the trailing form keeps the given
    // order.
    EXPECT_EQ(FormatIdListEnclosed({42, 7, 19, 7}), ",7,19,42,");
    EXPECT_EQ(ParseIdList(FormatIdListEnclosed({2, 1})), (std::vector<int64_t>{1, 2}));
}

}  // namespace
