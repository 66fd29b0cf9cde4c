/*
 * Turns the chosen members into the wire's text and back, and into the line of names. Nothing is
 * kept between calls, and what is known of a member comes in through the callbacks.
 */
#include "organisation/manage/CPushSetRules.h"

#include <limits>

std::string CPushSetRules::MemberStr(const std::set<int>& members) {
    std::string text = ",";
    for (int id : members)
        text += std::to_string(id) + ",";
    return text;
}

std::set<int> CPushSetRules::MembersOf(const std::string& memberStr, const std::function<bool(int)>& known) {
    std::set<int> members;
    size_t at = 0;
    // The last part ends at the text's size, which puts `at` one past it and ends the loop, even
    // for an empty text.
    while (at <= memberStr.size()) {
        size_t end = memberStr.find(',', at);
        if (end == std::string::npos)
            end = memberStr.size();
        long long value = 0;
        bool number = end > at;
        for (size_t i = at; i < end && number; ++i) {
            const char c = memberStr[i];
            number = c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
            // Checked after each digit, so the long long cannot overflow however long the part is.
            // 2147483647 passes; 2147483648 is dropped.
            if (value > std::numeric_limits<int>::max())
                number = false;
        }
        if (number && known(static_cast<int>(value)))
            members.insert(static_cast<int>(value));
        at = end + 1;
    }
    return members;
}

std::wstring CPushSetRules::Names(const std::set<int>& members,
                                  const std::function<bool(int, std::wstring&)>& nameOf) {
    std::wstring names;
    std::wstring name;
    for (int id : members) {
        name.clear();
        if (!nameOf(id, name))
            continue;
        if (!names.empty())
            names += L",";
        names += name;
    }
    return names;
}
