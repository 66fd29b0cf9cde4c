// The push settings as the wire carries them: the member text ",1,5,9," of the chosen members in
// ascending order, the chosen members read back from a stored text, and the names the page shows.
// Work is linear in the length of the text, however many members it names.
#pragma once

#include <functional>
#include <set>
#include <string>

class CPushSetRules {
public:
    static constexpr size_t kMaxMembers = 20;
    static constexpr const wchar_t* kTooManyText = L"最多可设置20位接收推送信息的成员";

    // "," followed by each member number in ascending order, each followed by ","; "," for none.
    static std::string MemberStr(const std::set<int>& members);
    // The members a stored text names, split at ",": empty parts, parts that are not plain decimal
    // numbers and numbers `known` does not accept are dropped.
    static std::set<int> MembersOf(const std::string& memberStr, const std::function<bool(int)>& known);
    // The names of the members `nameOf` knows (it returns false for the others), in ascending member
    // number, separated by ",".
    static std::wstring Names(const std::set<int>& members,
                              const std::function<bool(int, std::wstring&)>& nameOf);
};
