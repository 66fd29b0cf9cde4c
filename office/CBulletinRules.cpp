/*
 * Stateless helpers that turn bulletin data into texts, counts and page ranges. MemberString
 * writes the comma list of receivers that CountReceipts later takes apart with SplitIds and
 * compares with the confirmed ids. Turn relies on PageCount for the last page, and FillTemplate
 * puts finished texts into the export page.
 */
#include "office/CBulletinRules.h"

#include <algorithm>
#include <ctime>
#include <cwchar>

namespace {

// The search resumes behind the inserted text, so a replacement that contains the placeholder is
// not expanded again. The placeholder must not be empty, or the loop would not end.
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::wstring::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x3000;
}

std::tm LocalTm(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

}  // namespace

// An id present in both sets is written twice; SplitIds merges it again.
std::string CBulletinRules::MemberString(const std::set<int>& inside, const std::set<int>& outside) {
    std::string text;
    for (const std::set<int>* ids : {&inside, &outside}) {
        for (int id : *ids) {
            text += std::to_string(id) + ",";
        }
    }
    return text;
}

std::set<std::string> CBulletinRules::SplitIds(const std::string& commaList) {
    std::set<std::string> ids;
    size_t start = 0;
    // A trailing comma leads to one more pass with an empty part, which is skipped: "12,3," gives
    // "12" and "3".
    while (start <= commaList.size()) {
        size_t comma = commaList.find(',', start);
        if (comma == std::string::npos) {
            comma = commaList.size();
        }
        if (comma > start) {
            ids.insert(commaList.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return ids;
}

CBulletinRules::Tally CBulletinRules::CountReceipts(const std::string& memStr,
                                                    const std::string& confirmedList) {
    const std::set<std::string> all = SplitIds(memStr);
    const std::set<std::string> confirmed = SplitIds(confirmedList);
    Tally tally;
    tally.confirmed.assign(confirmed.begin(), confirmed.end());
    for (const std::string& id : all) {
        if (confirmed.count(id) == 0) {
            tally.unconfirmed.push_back(id);
        }
    }
    // Widened before multiplying and rounded down: 3 of 8 gives 37. Without receivers it is 0,
    // which avoids a division by zero, and confirmations from non-receivers can push it above 100.
    const long long percent =
        all.empty() ? 0 : static_cast<long long>(confirmed.size()) * 100 / static_cast<long long>(all.size());
    tally.countText = std::to_wstring(confirmed.size()) + L"/" + std::to_wstring(all.size()) + L" (" +
                      std::to_wstring(percent) + L"%)";
    return tally;
}

int CBulletinRules::PageCount(int total) {
    // Rounds up, so 50 records make one page and 51 make two.
    return total <= 0 ? 0 : (total + kPageSize - 1) / kPageSize;
}

// Pages count from 1 and the range is half-open. Check acts before using the rest: Previous on
// page 1 still fills in a first of -50.
CBulletinRules::PageLoad CBulletinRules::Turn(PageButton button, int total, int page) {
    PageLoad load;
    const int pages = PageCount(total);
    if (total <= 0) {
        return load;
    }
    switch (button) {
        case PageButton::First:
            load = {page != 1, 0, std::min(total, kPageSize), 1};
            break;
        case PageButton::Previous:
            load = {page >= 2, page * kPageSize - 2 * kPageSize, page * kPageSize - kPageSize, page - 1};
            break;
        case PageButton::Next:
            // With 120 records on page 2, this loads 100 up to 120 as page 3, the end being cut to
            // the total.
            load = {pages >= page + 1, page * kPageSize, std::min(total, page * kPageSize + kPageSize),
                    page + 1};
            break;
        case PageButton::Last:
            load = {true, (pages - 1) * kPageSize, std::min(total, pages * kPageSize), pages};
            break;
    }
    return load;
}

std::wstring CBulletinRules::ShortTime(int64_t sendTime) {
    const std::tm t = LocalTm(sendTime);
    wchar_t text[64];
    std::swprintf(text, 64, L"%04d-%02d-%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min);
    return text;
}

std::wstring CBulletinRules::LongTime(int64_t sendTime) {
    static const wchar_t* const kWeekdays[] = {L"星期天", L"星期一", L"星期二", L"星期三",
                                               L"星期四", L"星期五", L"星期六"};
    const std::tm t = LocalTm(sendTime);
    wchar_t text[96];
    // tm_wday starts at 0 for Sunday, matching the order of the table.
    std::swprintf(text, 96, L"%04d年%d月%d日  %ls  %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  kWeekdays[t.tm_wday % 7], t.tm_hour, t.tm_min);
    return text;
}

std::wstring CBulletinRules::TrimSpaces(const std::wstring& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    // Stops at begin, so a text of blanks alone becomes empty.
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::wstring CBulletinRules::FillTemplate(std::wstring page, const std::wstring& title,
                                          const std::wstring& sender, const std::wstring& time,
                                          const std::wstring& receivers, const std::wstring& content) {
    ReplaceAll(page, L"{\"title\"}", title);
    ReplaceAll(page, L"{\"sender\"}", sender);
    ReplaceAll(page, L"{\"timer\"}", time);
    ReplaceAll(page, L"{\"recver\"}", receivers);
    // Content goes in last, so placeholder text inside it stays as written, whereas placeholders
    // in the earlier values are still filled by later steps.
    ReplaceAll(page, L"{\"content\"}", content);
    return page;
}
