/*
 * Fills a discussion group from a list record or a new-group notice; an absent name is replaced
 * only on the list path, and only when the group has members.
 */
#include "core/session/CDiscGroupData.h"

#include "core/session/CSessionData.h"
#include "core/session/RecordText.h"

void CDiscGroupData::SetFromInfo(int did, int createId, const std::string* memberList,
                                 const std::string* nameUtf8) {
    DId = did;
    CreateId = createId;
    if (memberList) {
        InsertIdList(*memberList, MemberIds);
    }
    if (nameUtf8) {
        Name = NameFromUtf8(*nameUtf8);
    } else if (!MemberIds.empty()) {
        // The own member record must be loaded by now; a user named Ann gives "Ann...".
        const COrgMemData* own = CSessionData::Instance().GetMyMember();
        if (own) {
            Name = own->GetName() + L"...";
        }
    }
}

void CDiscGroupData::SetFromNotify(int did, int createId, const std::string* nameUtf8,
                                   const std::vector<int>& members) {
    DId = did;
    CreateId = createId;
    if (nameUtf8) {
        Name = NameFromUtf8(*nameUtf8);
    }
    MemberIds.insert(members.begin(), members.end());
}
