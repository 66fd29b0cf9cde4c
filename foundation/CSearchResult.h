// One search hit; allocated with new and owned by the caller's result list.
#pragma once

#include <string>

struct CSearchResult {
    // What was found.
    static constexpr int kOrgMember = 0;
    static constexpr int kDepartment = 1;
    static constexpr int kExternalContact = 2;
    static constexpr int kInternalContact = 3;
    static constexpr int kCommunity = 4;
    static constexpr int kDiscGroup = 5;
    static constexpr int kContactBookEntry = 10;

    int Id = 0;
    int Kind = 0;
    int Position = 0;  // index of the first matching character in the name
    std::wstring MatchedText;
    std::wstring Name;
};
