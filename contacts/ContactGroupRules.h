// The contact-group dialogs' rules over the session data: which names are taken, the id of a new
// group, and which groups a person can be moved or added to.
#pragma once

#include <string>
#include <vector>

class CSessionData;
class CContactGroupData;

class ContactGroupRules {
public:
    // Exactly, case-sensitively, the name of any contact group of either type.
    static bool NameTaken(const CSessionData& session, const std::wstring& name);
    // One above the largest group id, which counts as at least 100.
    static int NewGroupId(const CSessionData& session);
    // The groups a person can move to: those of the person's kind (internal for an organisation
    // member, external otherwise) that do not hold the person, in the session's order. currentGroupId
    // becomes the last group holding the person, -1 when none does.
    static std::vector<const CContactGroupData*> MoveTargets(const CSessionData& session, int personId,
                                                             int& currentGroupId);
    // Every internal group, for adding an organisation member.
    static std::vector<const CContactGroupData*> AddTargets(const CSessionData& session);
    // Every group of the type (0 internal, 1 external), in the session's order.
    static std::vector<const CContactGroupData*> GroupsOfType(const CSessionData& session, int groupType);
};
