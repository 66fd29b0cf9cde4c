/*
 * Translates between three views of one choice: checked tree nodes, rows of the chosen list, and
 * the people those rows mean. RowKindOfNode leads from node to row and NodeKindOfRow back, Expand
 * turns rows into a set of inside ids and a set of outside ids, and PickRefusal judges two such
 * sets against the opener's options. Everything is looked up in the session at the time of the
 * call, so the same rows can give other people later.
 */
#include "contacts/MemberChoiceRules.h"

#include <list>

#include "contacts/CRowList.h"
#include "core/session/CContactGroupData.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "organisation/CCheckRowList.h"

namespace member_choice {

int RowKindOfNode(int nodeKind, bool top, bool companyDepartment) {
    switch (nodeKind) {
        case CCheckRowList::kMember:
            return CRowList::kPerson;
        case CCheckRowList::kDepartment:
            // Both conditions are needed: a department that is top without being a company
            // department stays an ordinary department row, so Expand takes its subtree and not the
            // whole organisation.
            return top && companyDepartment ? CRowList::kCompany : CRowList::kDepartment;
        case CCheckRowList::kInternalContact:
            return CRowList::kInternalContact;
        case CCheckRowList::kExternalContact:
            return CRowList::kExternalContact;
        case CCheckRowList::kInternalGroup:
            // A top group node becomes the row kind that Expand resolves over all groups of that
            // kind, without using the entry's id.
            return top ? CRowList::kAllInternal : CRowList::kInternalGroup;
        case CCheckRowList::kExternalGroup:
            return top ? CRowList::kAllExternal : CRowList::kExternalGroup;
        default:
            return -1;
    }
}

// Not a full inverse of RowKindOfNode: a company and a department give the same node kind, as do a
// single group and the row for all groups. A caller that must tell them apart needs more than the
// returned kind.
int NodeKindOfRow(int rowKind) {
    switch (rowKind) {
        case CRowList::kPerson:
            return CCheckRowList::kMember;
        case CRowList::kInternalContact:
            return CCheckRowList::kInternalContact;
        case CRowList::kExternalContact:
            return CCheckRowList::kExternalContact;
        case CRowList::kCompany:
        case CRowList::kDepartment:
            return CCheckRowList::kDepartment;
        case CRowList::kInternalGroup:
        case CRowList::kAllInternal:
            return CCheckRowList::kInternalGroup;
        case CRowList::kExternalGroup:
        case CRowList::kAllExternal:
            return CCheckRowList::kExternalGroup;
        default:
            return -1;
    }
}

namespace {

void GroupPeople(const CSessionData& session, const CContactGroupData& group, bool colleagues,
                 std::set<int>& into) {
    for (int id : group.MemberIds) {
        // Group ids are checked one by one, against the organisation for colleagues and against
        // the known persons otherwise, so an id the session cannot resolve is left out.
        if (colleagues ? session.FindMember(id) != nullptr : session.FindUserBrief(id) != nullptr) {
            into.insert(id);
        }
    }
}

}  // namespace

// Adds to both sets without clearing them, so the caller decides whether calls accumulate.
// Overlapping rows do no harm: person 7 chosen alone and again through a department is in the set
// once.
void Expand(const CSessionData& session, const std::vector<Entry>& entries, std::set<int>& inside,
            std::set<int>& outside) {
    for (const Entry& entry : entries) {
        switch (entry.kind) {
            case CRowList::kPerson:
            case CRowList::kInternalContact:
                inside.insert(entry.id);
                break;
            case CRowList::kExternalContact:
                outside.insert(entry.id);
                break;
            case CRowList::kCompany:
                // The entry's id plays no part here: a company row takes in all members.
                session.GetAllMemberIds(inside);
                break;
            case CRowList::kDepartment: {
                std::list<COrgMemData*> members;
                session.GetSubtreeMembers(entry.id, members);
                for (const COrgMemData* member : members) {
                    inside.insert(member->MemId);
                }
                break;
            }
            case CRowList::kInternalGroup:
            case CRowList::kExternalGroup:
                if (const CContactGroupData* group = session.FindContactGroup(entry.id)) {
                    // One flag picks both the lookup and the target set, so people checked as
                    // colleagues go inside and the others outside.
                    const bool internal = entry.kind == CRowList::kInternalGroup;
                    GroupPeople(session, *group, internal, internal ? inside : outside);
                }
                break;
            case CRowList::kAllInternal:
            case CRowList::kAllExternal: {
                const bool internal = entry.kind == CRowList::kAllInternal;
                for (const CContactGroupData* group : session.GetContactGroups()) {
                    // Compares two yes-or-no answers: the internal row takes groups of the
                    // internal type, the external row takes groups of any other type.
                    if ((group->GroupType == CContactGroupData::kInternal) == internal) {
                        GroupPeople(session, *group, internal, internal ? inside : outside);
                    }
                }
                break;
            }
            default:
                break;
        }
    }
}

std::wstring EntryName(const CSessionData& session, const Entry& entry) {
    switch (entry.kind) {
        case CRowList::kPerson:
        case CRowList::kInternalContact:
        case CRowList::kExternalContact:
            // The organisation is asked first for all three kinds, so an external contact who is
            // also a member appears under the member name. The brief data serves as fallback, with
            // an empty text when it has no real name.
            if (const COrgMemData* member = session.FindMember(entry.id)) {
                return member->GetName();
            }
            if (const CUserBriefData* person = session.FindUserBrief(entry.id)) {
                return person->RealName.value_or(std::wstring());
            }
            return std::wstring();
        case CRowList::kCompany:
        case CRowList::kDepartment: {
            // A company row is named through the department lookup as well, so its id has to be
            // that of a department.
            const COrgDepData* department = session.FindDepartment(entry.id);
            return department ? department->GetName() : std::wstring();
        }
        case CRowList::kInternalGroup:
        case CRowList::kExternalGroup: {
            const CContactGroupData* group = session.FindContactGroup(entry.id);
            return group ? group->GetGroupName() : std::wstring();
        }
        // These rows stand for no single group, so their text is fixed and the id is ignored.
        case CRowList::kAllInternal:
            return L"内部联系人";
        case CRowList::kAllExternal:
            return L"外部联系人";
        default:
            return std::wstring();
    }
}

namespace {

Refusal NamedRefusal(const CSessionData& session, int memId, const wchar_t* after) {
    // Marked as refused before the lookup, so a person who cannot be found still blocks the
    // choice, only without a text.
    Refusal refusal{true, std::wstring()};
    if (const COrgMemData* member = session.FindMember(memId)) {
        refusal.text = member->GetName() + after;
    }
    return refusal;
}

}  // namespace

// The first rule that fails gives the message: copy-to rules, then approver rules, then the size
// limit. The two modes are tested separately, so both sets of rules apply if both are on.
// Outsiders matter only for the size limit; an empty choice passes every rule.
Refusal PickRefusal(const CSessionData& session, const IPeoplePicker::Options& options,
                    const std::set<int>& members, const std::set<int>& outsiders, int ownId) {
    if (options.copyToMode) {
        // An approverId of 0 means that no approver is set, so it is never looked up among the
        // members.
        if (options.approverId != 0 && members.count(options.approverId) != 0) {
            return NamedRefusal(session, options.approverId, L" 已经为审批人，不可以设为抄送人了。");
        }
        if (members.count(ownId) != 0) {
            return Refusal{true, L"抄送人不能为自已！"};
        }
    }
    if (options.approverMode) {
        if (members.size() > 1) {
            return Refusal{true, L"只能有一个审批人！"};
        }
        if (members.count(ownId) != 0) {
            return Refusal{true, L"审批人不能为自已！"};
        }
        // Sees at most one id, because larger choices were refused above; the message therefore
        // names the only person chosen.
        for (int id : members) {
            if (options.excludedIds.count(id) != 0) {
                return NamedRefusal(session, id, L" 已经为抄送人或已经审批过，不可以设为审批人。");
            }
        }
    }
    // A maximum of 0 means no limit. With 5, three members and two outsiders pass, and one more
    // person of either sort is refused.
    if (options.maxPeople != 0 && members.size() + outsiders.size() > options.maxPeople) {
        return Refusal{true, L"选择的人数不能多于" + std::to_wstring(options.maxPeople) + L"人"};
    }
    return Refusal();
}

std::wstring SearchText(const std::wstring& typed) {
    return typed.size() > kMaxSearchChars ? typed.substr(0, kMaxSearchChars) : typed;
}

}  // namespace member_choice
