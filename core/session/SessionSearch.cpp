#include "core/session/SessionSearch.h"

#include "core/session/CSessionData.h"
#include "foundation/SearchMatch.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordTypes.h"

namespace {

// Appends a hit when the name matches; a missing or empty name never does.
void Offer(const std::wstring* name, const std::wstring& query, int id, int kind,
           std::list<CSearchResult*>& results) {
    if (!name || name->empty()) {
        return;
    }
    CSearchResult hit;
    if (!MatchSearchName(*name, query, hit)) {
        return;
    }
    hit.Id = id;
    hit.Kind = kind;
    hit.Name = *name;
    results.push_back(new CSearchResult(std::move(hit)));
}

}  // namespace

void SearchOrgMembers(std::wstring query, std::list<CSearchResult*>& results) {
    for (const COrgMemData* member : CSessionData::Instance().GetMembers()) {
        Offer(member->RealName ? &*member->RealName : nullptr, query, member->MemId,
              CSearchResult::kOrgMember, results);
    }
}

void SearchDepartments(std::wstring query, std::list<CSearchResult*>& results) {
    for (const COrgDepData* department : CSessionData::Instance().GetDepartments()) {
        Offer(department->Name ? &*department->Name : nullptr, query, department->DepId,
              CSearchResult::kDepartment, results);
    }
}

void SearchContacts(std::wstring query, std::list<CSearchResult*>& results, int groupType) {
    const CSessionData& session = CSessionData::Instance();
    for (const CContactGroupData* group : session.GetContactGroups()) {
        if (groupType != -1 && group->GroupType != groupType) {
            continue;
        }
        int kind = group->GroupType == CContactGroupData::kExternal ? CSearchResult::kExternalContact
                                                                    : CSearchResult::kInternalContact;
        for (int memId : group->MemberIds) {
            Offer(session.FindPersonName(memId), query, memId, kind, results);
        }
    }
}

void SearchCommunities(std::wstring query, std::list<CSearchResult*>& results) {
    for (const CCommunityData* community : CSessionData::Instance().GetCommunities()) {
        Offer(&community->Name, query, community->CId, CSearchResult::kCommunity, results);
    }
}

void SearchDiscGroups(std::wstring query, std::list<CSearchResult*>& results) {
    for (const CDiscGroupData* group : CSessionData::Instance().GetDiscGroups()) {
        Offer(group->Name ? &*group->Name : nullptr, query, group->DId, CSearchResult::kDiscGroup, results);
    }
}

void SearchCommunityMembers(int communityId, std::wstring query, std::list<CSearchResult*>& results) {
    const CSessionData& session = CSessionData::Instance();
    const CCommunityData* community = session.FindCommunity(communityId);
    if (!community) {
        return;
    }
    for (int memId : community->MemberIds) {
        Offer(session.FindPersonName(memId), query, memId, CSearchResult::kOrgMember, results);
    }
}

void SearchContactBook(std::wstring query, std::list<CSearchResult*>& results,
                       const std::list<st_ContactBook*>& addressBook) {
    for (const st_ContactBook* entry : addressBook) {
        std::wstring name;
        if (entry && Utf8ToWide(entry->ContName.c_str(), name)) {
            Offer(&name, query, entry->Id, CSearchResult::kContactBookEntry, results);
        }
    }
}
