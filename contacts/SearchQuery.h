// What the search popup finds and shows, without a window: the six searches over the session data,
// the two web-search rows, the text of a result row and the web address a web row opens.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "foundation/CSearchResult.h"

class CSessionData;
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

// One hit as a search keeps it. A search can find every member of a large company, so members and
// departments are kept small: by id, with where the highlight lies; their result is made, with the
// record's name, only when it is shown. The few hits of the other kinds are kept whole.
struct Hit {
    int id = 0;
    int kind = 0;
    int position = 0;
    int length = 0;  // of the highlight, in characters
    int whole = -1;  // index into Hits::whole, or -1
};
struct Hits {
    // The records the hits kept by id are named from when shown; set by Run.
    const CSessionData* session = nullptr;
    std::vector<Hit> hits;
    std::vector<CSearchResult> whole;

    size_t size() const { return hits.size(); }
    void AddRecord(int id, int kind, int position, size_t length) {
        hits.push_back(Hit{id, kind, position, int(length), -1});
    }
    void AddWhole(CSearchResult&& result);
    // The result of hit `index`; a whole one is moved out, so each is asked for once.
    CSearchResult Take(size_t index);
};

// Appends every hit of the request over the session in the matchers' order.
void Run(const CSessionData& session, const Request& request, Hits& results);
// The same, each hit a whole result.
std::vector<CSearchResult> Results(const CSessionData& session, const Request& request);
// The web rows of the main search box: the IC site for a query of 4 characters or more, then the
// web engine.
void AppendWebRows(const std::wstring& query, std::vector<CSearchResult>& results);
// The show-html text of a result's row: indent, the kind's picture, the name with the matched
// characters in red (escaped, so that a name cannot add mark-up). A person's picture shows the state
// the session has for them.
std::wstring RowText(const CSessionData& session, const CSearchResult& result);
// The address a web row opens: the query percent-encoded as UTF-8. Empty for other kinds.
std::wstring WebAddress(int kind, const std::wstring& query);
// Percent-encoding of UTF-8 for a query value (unreserved characters stay).
std::string PercentEncode(const std::string& utf8);

}  // namespace search_query
