/*
 * Turns the text that pages pass into ids, times and a quotation record, and builds the person
 * items sent back. Wide text is converted to UTF-8 first, then split on the fixed separators, and
 * every number goes through LeadingNumber. Bad input raises no error: it gives 0, an empty set or
 * an unset field. No state is kept between calls.
 */
#include "foundation/CWebBridgeRules.h"

#include <cctype>
#include <cstdlib>
#include <ctime>

#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"
#include "foundation/TextSplit.h"
#include "foundation/TimeText.h"

int CWebBridgeRules::TextAsNumber(const std::wstring& text) {
    return LeadingNumber(WideToUtf8String(text));
}

// Stops at the first character that is not a digit: " -42x" gives -42 and "x42" gives 0.
int CWebBridgeRules::LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    constexpr long long kLimit = 2147483648LL;  // the magnitude of the smallest int
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Tested after each digit, so a long run of digits ends here before the 64-bit value can
        // overflow.
        if (magnitude > kLimit)
            return 0;
    }
    // The limit itself fits only as a negative: "-2147483648" is kept, "2147483648" gives 0.
    if (!negative && magnitude == kLimit)
        return 0;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::set<int> CWebBridgeRules::ListedIds(const std::wstring& list) {
    std::set<int> ids;
    if (list.empty())
        return ids;
    std::set<std::string> items;
    SplitStringToSet(WideToUtf8String(list), kItemSeparator, items, false);
    for (const std::string& item : items) {
        std::vector<std::string> parts;
        SplitStringA(item, kFieldSeparator, parts, false);
        // "7{|}Ann{0}8" gives only 7, since "8" has one part. An id without digits still adds 0.
        if (parts.size() == 2)
            ids.insert(LeadingNumber(parts[0]));
    }
    return ids;
}

int CWebBridgeRules::ApproverId(const std::wstring& text) {
    if (text.empty())
        return 0;
    std::vector<std::string> parts;
    SplitStringA(WideToUtf8String(text), kFieldSeparator, parts, false);
    const int id = parts.size() == 2 ? LeadingNumber(parts[0]) : 0;
    return id > 0 ? id : 0;
}

std::set<int> CWebBridgeRules::BarSeparatedIds(const std::wstring& ids) {
    std::set<int> out;
    if (ids.empty())
        return out;
    std::set<std::string> parts;
    SplitStringToSet(WideToUtf8String(ids), kIdSeparator, parts, false);
    for (const std::string& part : parts)
        out.insert(LeadingNumber(part));
    return out;
}

std::wstring CWebBridgeRules::PersonItem(int memId, const std::wstring& realName) {
    return std::to_wstring(memId) + L"{|}" + realName;
}

std::wstring CWebBridgeRules::PersonList(const std::set<int>& memIds,
                                         const std::function<std::wstring(int)>& nameOf) {
    std::wstring list;
    for (int id : memIds) {
        if (!list.empty())
            list += L"{0}";
        // Ids 9 and 3 give "3{|}Ann{0}9{|}Bob"; without a name function the part after "{|}" is
        // empty.
        list += PersonItem(id, nameOf ? nameOf(id) : std::wstring());
    }
    return list;
}

int32_t CWebBridgeRules::RequestTime(const std::string& text) {
    tm parsed{};
    if (ParseTime(text.c_str(), kRequestTimeFormat, &parsed) == nullptr)
        return 0;
    // A negative value lets the runtime work out daylight saving for that date; 0 would claim
    // standard time.
    parsed.tm_isdst = -1;
    const __time64_t seconds = _mktime64(&parsed);
    // The runtime reports failure as -1, which becomes 0 like an unreadable text.
    return seconds < 0 ? 0 : static_cast<int32_t>(seconds);
}

BridgeQuotation CWebBridgeRules::Quotation(const std::vector<std::wstring>& texts) {
    // Sized to all fourteen places at once, so the fixed indexes below stay valid for a shorter
    // list; extra texts are ignored.
    std::vector<std::string> t(kQuotationArguments);
    for (size_t i = 0; i < kQuotationArguments && i < texts.size(); ++i)
        t[i] = WideToUtf8String(TrimSpaces(texts[i].c_str()));
    // Keeps "not given" apart from a value for the optional fields.
    auto unlessEmpty = [](const std::string& text) {
        return text.empty() ? std::optional<std::string>() : std::optional<std::string>(text);
    };
    BridgeQuotation q;
    q.contact = t[0];
    q.tel = unlessEmpty(t[1]);
    q.qq = unlessEmpty(t[2]);
    q.email = unlessEmpty(t[3]);
    q.terType = LeadingNumber(t[4]);
    q.icModel = t[5];
    q.count = unlessEmpty(t[6]);
    q.other = unlessEmpty(t[7]);
    q.brand = unlessEmpty(t[8]);
    q.package = unlessEmpty(t[9]);
    q.batch = unlessEmpty(t[10]);
    q.id = LeadingNumber(t[11]);
    q.reqTime = RequestTime(t[12]);
    // An empty text leaves the member id untouched, while one without digits sets it to 0.
    if (!t[13].empty())
        q.reqMemId = LeadingNumber(t[13]);
    return q;
}
