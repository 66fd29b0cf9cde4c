// The search matchers of the search box over the session data. Each runs the three-step name match
// (foundation/SearchMatch.h) over one kind of object and appends one hit per matching object to the
// caller's list, which owns the hits.
#pragma once

#include <list>
#include <string>

#include "foundation/CSearchResult.h"

struct st_ContactBook;

void SearchOrgMembers(std::wstring query, std::list<CSearchResult*>& results);
void SearchDepartments(std::wstring query, std::list<CSearchResult*>& results);
// groupType -1 searches every contact group.
void SearchContacts(std::wstring query, std::list<CSearchResult*>& results, int groupType);
void SearchCommunities(std::wstring query, std::list<CSearchResult*>& results);
void SearchDiscGroups(std::wstring query, std::list<CSearchResult*>& results);
void SearchCommunityMembers(int communityId, std::wstring query, std::list<CSearchResult*>& results);
void SearchContactBook(std::wstring query, std::list<CSearchResult*>& results,
                       const std::list<st_ContactBook*>& addressBook);
