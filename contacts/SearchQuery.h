// What the search popup finds and shows, without a window: the six searches over the session data,
// the two web-search rows, the text of a result row and the web address a web row opens.
#pragma once

#include <list>
#include <string>

#include "foundation/CSearchResult.h"

struct st_ContactBook;

namespace search_query {

constexpr int kWebSiteKind = 6;    // search the company's IC site
constexpr int kWebEngineKind = 7;  // search with a public web search engine
constexpr int kWebSiteMinQueryChars = 4;

enum class Search { WithWeb, All, People, ContactGroups, CommunityMembers, AddressBook };

struct Request {
    Search search = Search::WithWeb;
    std::wstring query;
    int communityId = 0;                               // CommunityMembers
    const std::list<st_ContactBook*>* book = nullptr;  // AddressBook
};

// Appends every hit of the request in the matchers' order (the caller owns them).
void Run(const Request& request, std::list<CSearchResult*>& results);
// Members whose account contains the query (any case) and whose name did not match already: the
// name is shown without a highlight.
void SearchMemberAccounts(const std::wstring& query, std::list<CSearchResult*>& results);
// The web rows of the main search box: the IC site for a query of 4 characters or more, then the
// web engine.
void AppendWebRows(const std::wstring& query, std::list<CSearchResult*>& results);
// The show-html text of a result's row: indent, the kind's picture, the name with the matched
// characters in red (escaped, so that a name cannot add mark-up).
std::wstring RowText(const CSearchResult& result);
// The address a web row opens: the query percent-encoded as UTF-8. Empty for other kinds.
std::wstring WebAddress(int kind, const std::wstring& query);
// Percent-encoding of UTF-8 for a query value (unreserved characters stay).
std::string PercentEncode(const std::string& utf8);

}  // namespace search_query
