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

    // What a page's call can carry into the form it fills, in characters. Longer texts are cut there
    // before any work, so a page cannot make the program handle more than its forms show.
    // The inquiry row's edits: model, then brand, package and batch.
    static constexpr size_t kInquiryModelChars = 64;
    static constexpr size_t kInquiryFieldChars = 128;
    // The contact edits of the inquiry and quotation windows: contact and telephone, then e-mail and QQ.
    static constexpr size_t kContactChars = 32;
    static constexpr size_t kContactAddressChars = 64;
    static constexpr size_t kInquiryCountChars = 9;
    // A decimal number of 32 bits with its sign and some room for blanks around it.
    static constexpr size_t kNumberChars = 16;
    static constexpr size_t kRequestTimeChars = 32;
    // The longest address the system's URL functions take; a longer one is refused, never cut.
    static constexpr size_t kMaxAddressChars = 2083;
    // The longest mail address a mail server takes.
    static constexpr size_t kMaxMailChars = 254;
    static constexpr size_t kQQNumberChars = 64;
    // A person item ("id{|}name") and a list of them: the people of a large company.
    static constexpr size_t kPersonItemChars = 256;
    static constexpr size_t kPeopleListChars = 256 * 1024;
    static constexpr size_t kDocumentNameChars = 260;

    // UTF-8 read as atoi reads it: an optional sign and leading decimal digits, 0 when there are none,
    // and 0 for a value beyond 32 bits (atoi's result would be undefined there).
    static int TextAsNumber(const std::wstring& text);
    static int LeadingNumber(const std::string& text);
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
