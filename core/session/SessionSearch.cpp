/*
 * Each search walks one kind of session object, or the address book, and hands every candidate's
 * name, id and kind to Offer, which alone decides what becomes a hit. Hits are only appended, in
 * the order of the walk, so a caller can run several searches into one results vector. The session
 * is read and never changed.
 */
#include "core/session/SessionSearch.h"

#include "core/session/CSessionData.h"
#include "foundation/SearchMatch.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordTypes.h"

namespace {

// Appends a hit when the name matches; a missing or empty name never does.
void Offer(const std::wstring* name, const std::wstring& query, int id, int kind, SearchResults& results) {
    if (!name || name->empty()) {
        return;
    }
    // MatchSearchName is given the hit as well, so the remaining fields are filled in only once
    // the match has succeeded.
    CSearchResult hit;
    if (!MatchSearchName(*name, query, hit)) {
        return;
    }
    hit.Id = id;
    hit.Kind = kind;
    hit.Name = *name;
    results.push_back(std::move(hit));
}

}  // namespace

void SearchOrgMembers(const CSessionData& session, const std::wstring& query, SearchResults& results) {
    for (const COrgMemData* member : session.GetMembers()) {
        // An absent optional becomes a null pointer, which Offer treats like an empty name.
        Offer(member->RealName ? &*member->RealName : nullptr, query, member->MemId,
              CSearchResult::kOrgMember, results);
    }
}

void SearchDepartments(const CSessionData& session, const std::wstring& query, SearchResults& results) {
    for (const COrgDepData* department : session.GetDepartments()) {
        Offer(department->Name ? &*department->Name : nullptr, query, department->DepId,
              CSearchResult::kDepartment, results);
    }
}

void SearchContacts(const CSessionData& session, const std::wstring& query, SearchResults& results,
                    int groupType) {
    for (const CContactGroupData* group : session.GetContactGroups()) {
        if (groupType != -1 && group->GroupType != groupType) {
            continue;
        }
        // The kind comes from the group, not the person, so it is settled once for all members of
        // that group.
        int kind = group->GroupType == CContactGroupData::kExternal ? CSearchResult::kExternalContact
                                                                    : CSearchResult::kInternalContact;
        for (int memId : group->MemberIds) {
            // Groups hold only ids; the name is looked up here, and Offer skips a null result.
            Offer(session.FindPersonName(memId), query, memId, kind, results);
        }
    }
}

void SearchCommunities(const CSessionData& session, const std::wstring& query, SearchResults& results) {
    for (const CCommunityData* community : session.GetCommunities()) {
        Offer(&community->Name, query, community->CId, CSearchResult::kCommunity, results);
    }
}

void SearchDiscGroups(const CSessionData& session, const std::wstring& query, SearchResults& results) {
    for (const CDiscGroupData* group : session.GetDiscGroups()) {
        Offer(group->Name ? &*group->Name : nullptr, query, group->DId, CSearchResult::kDiscGroup, results);
    }
}

void SearchCommunityMembers(const CSessionData& session, int communityId, const std::wstring& query,
                            SearchResults& results) {
    // An unknown community leaves the results as they were.
    const CCommunityData* community = session.FindCommunity(communityId);
    if (!community) {
        return;
    }
    for (int memId : community->MemberIds) {
        // These hits carry the same kind as those of SearchOrgMembers, and the community is not
        // recorded in them.
        Offer(session.FindPersonName(memId), query, memId, CSearchResult::kOrgMember, results);
    }
}

void SearchContactBook(const std::wstring& query, SearchResults& results,
                       const std::list<st_ContactBook*>& addressBook) {
    for (const st_ContactBook* entry : addressBook) {
        std::wstring name;
        // Null entries and names that fail to convert are passed over. Offer copies the name, so
        // passing the address of this local is fine.
        if (entry && Utf8ToWide(entry->ContName.c_str(), name)) {
            Offer(&name, query, entry->Id, CSearchResult::kContactBookEntry, results);
        }
    }
}
