// The search matchers of the search box over the session data. Each runs the three-step name match
// (foundation/SearchMatch.h) over one kind of object of the session given and appends one hit per
// matching object to the caller's results.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "foundation/CSearchResult.h"

class CSessionData;
struct st_ContactBook;

using SearchResults = std::vector<CSearchResult>;

void SearchOrgMembers(const CSessionData& session, const std::wstring& query, SearchResults& results);
void SearchDepartments(const CSessionData& session, const std::wstring& query, SearchResults& results);
// groupType -1 searches every contact group.
void SearchContacts(const CSessionData& session, const std::wstring& query, SearchResults& results,
                    int groupType);
void SearchCommunities(const CSessionData& session, const std::wstring& query, SearchResults& results);
void SearchDiscGroups(const CSessionData& session, const std::wstring& query, SearchResults& results);
void SearchCommunityMembers(const CSessionData& session, int communityId, const std::wstring& query,
                            SearchResults& results);
void SearchContactBook(const std::wstring& query, SearchResults& results,
                       const std::list<st_ContactBook*>& addressBook);
