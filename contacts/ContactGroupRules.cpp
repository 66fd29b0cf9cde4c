/*
 * Answers each question from the session's current contact groups and changes none of them. The
 * vectors hold pointers to the session's own group objects, so they are usable only while those
 * groups exist.
 */
#include "contacts/ContactGroupRules.h"

#include "core/session/CContactGroupData.h"
#include "core/session/CSessionData.h"

bool ContactGroupRules::NameTaken(const CSessionData& session, const std::wstring& name) {
    for (const CContactGroupData* group : session.GetContactGroups()) {
        if (group->GetGroupName() == name) {
            return true;
        }
    }
    return false;
}

int ContactGroupRules::NewGroupId(const CSessionData& session) {
    // While no group has an id above 100 the result is 101.
    return session.GetMaxContactGroupId() + 1;
}

std::vector<const CContactGroupData*> ContactGroupRules::MoveTargets(const CSessionData& session,
                                                                     int personId, int& currentGroupId) {
    const int kind = session.IsMember(personId) ? CContactGroupData::kInternal : CContactGroupData::kExternal;
    std::vector<const CContactGroupData*> targets;
    // Reset first, so a value left over from an earlier call cannot pass for a group.
    currentGroupId = -1;
    for (const CContactGroupData* group : session.GetContactGroups()) {
        // Groups of the other kind are left out before the membership test, so one that holds the
        // person does not affect currentGroupId.
        if (group->GroupType != kind) {
            continue;
        }
        // A person in groups 101 and 103 of this kind gets neither as a target, and currentGroupId
        // ends as 103 if that comes later.
        if (group->HasMember(personId)) {
            currentGroupId = group->GroupId;
        } else {
            targets.push_back(group);
        }
    }
    return targets;
}

std::vector<const CContactGroupData*> ContactGroupRules::AddTargets(const CSessionData& session) {
    return GroupsOfType(session, CContactGroupData::kInternal);
}

std::vector<const CContactGroupData*> ContactGroupRules::GroupsOfType(const CSessionData& session,
                                                                      int groupType) {
    std::vector<const CContactGroupData*> groups;
    for (const CContactGroupData* group : session.GetContactGroups()) {
        if (group->GroupType == groupType)
            groups.push_back(group);
    }
    return groups;
}
