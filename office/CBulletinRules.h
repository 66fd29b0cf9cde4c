// The rules of bulletins that need no window: who a bulletin went to, how its read receipts add up,
// the pages of the sent records, the time texts, the HTML a written text becomes and the export file.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CBulletinRules {
public:
    static constexpr int kPageSize = 50;
    // Content of this many characters or more is refused before anything is stored.
    static constexpr size_t kMaxContentChars = 0x200000;
    // The export template must be smaller than this.
    static constexpr long long kMaxTemplateBytes = 0x80000;

    // Every inside id ascending, then every outside id ascending, each followed by ",".
    static std::string MemberString(const std::set<int>& inside, const std::set<int>& outside);
    // The ids of a comma list as texts: empty parts skipped, repeats once, in text order.
    static std::set<std::string> SplitIds(const std::string& commaList);

    struct Tally {
        std::vector<std::string> confirmed;    // ids in text order
        std::vector<std::string> unconfirmed;  // receivers without a receipt, in text order
        std::wstring countText;                // "3/8 (37%)"
    };
    // The receivers of the sent record against the ids the server collected receipts from. An id that
    // confirmed without being a receiver still counts as confirmed.
    static Tally CountReceipts(const std::string& memStr, const std::string& confirmedList);

    // Paging of the sent records: what a page button loads, when it acts.
    struct PageLoad {
        bool acts = false;
        int first = 0;
        int end = 0;
        int page = 1;
    };
    enum class PageButton { First, Previous, Next, Last };
    static int PageCount(int total);
    static PageLoad Turn(PageButton button, int total, int page);

    // "%04d-%02d-%02d %02d:%02d" and "%04d年%d月%d日  星期X  %02d:%02d" of a send time in local time.
    static std::wstring ShortTime(int64_t sendTime);
    static std::wstring LongTime(int64_t sendTime);

    // The leading and trailing blanks, ASCII and ideographic, taken off.
    static std::wstring TrimSpaces(const std::wstring& text);

    // The export template with each placeholder replaced everywhere, in the fixed order.
    static std::wstring FillTemplate(std::wstring page, const std::wstring& title, const std::wstring& sender,
                                     const std::wstring& time, const std::wstring& receivers,
                                     const std::wstring& content);
};
