// The page-script bridge's readings of what pages pass: the people lists of the approval pages, the
// person items it answers with, and the inquiry a quotation page describes. Pure.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/IWebBridgeHost.h"

class CWebBridgeRules {
public:
    static constexpr const char* kItemSeparator = "{0}";
    static constexpr const char* kFieldSeparator = "{|}";
    static constexpr const char* kIdSeparator = "|";
    static constexpr const char* kRequestTimeFormat = "%Y/%m/%d %H:%M:%S";
    static constexpr size_t kQuotationArguments = 14;

    // UTF-8 read by atoi: an optional sign and leading digits, 0 when there are none.
    static int TextAsNumber(const std::wstring& text);
    // "id{|}name" items joined by "{0}": the ids of the items with exactly two parts.
    static std::set<int> ListedIds(const std::wstring& list);
    // "id{|}name": the id when the text has exactly two parts and it is above 0, else 0.
    static int ApproverId(const std::wstring& text);
    // Ids joined by "|", empty parts dropped.
    static std::set<int> BarSeparatedIds(const std::wstring& ids);
    static std::wstring PersonItem(int memId, const std::wstring& realName);
    // One person item per id in ascending order, joined by "{0}".
    static std::wstring PersonList(const std::set<int>& memIds,
                                   const std::function<std::wstring(int)>& nameOf);
    // The fourteen texts of a quotation page, trimmed, as the record's fields. Fewer texts count as empty.
    static BridgeQuotation Quotation(const std::vector<std::wstring>& texts);
    // "YYYY/MM/DD hh:mm:ss" as local time in seconds since 1970; 0 when the text does not match.
    static int32_t RequestTime(const std::string& text);
};
