// The search matchers of the search box. Each runs the same three-step match (plain substring, then
// the initials of the ideographs, then the full pinyin from a syllable start) over one kind of object
// and appends one hit per matching object to the caller's list, which owns the hits.
#pragma once

#include <list>
#include <string>

#include "foundation/CSearchResult.h"

struct st_ContactBook;

// Matches one name; fills position and matched text of `hit` and returns true on a match.
bool MatchSearchName(const std::wstring& name, const std::wstring& query, CSearchResult& hit);

void SearchOrgMembers(std::wstring query, std::list<CSearchResult*>& results);
void SearchDepartments(std::wstring query, std::list<CSearchResult*>& results);
// groupType -1 searches every contact group.
void SearchContacts(std::wstring query, std::list<CSearchResult*>& results, int groupType);
void SearchCommunities(std::wstring query, std::list<CSearchResult*>& results);
void SearchDiscGroups(std::wstring query, std::list<CSearchResult*>& results);
void SearchCommunityMembers(int communityId, std::wstring query, std::list<CSearchResult*>& results);
void SearchContactBook(std::wstring query, std::list<CSearchResult*>& results,
                       const std::list<st_ContactBook*>& addressBook);
