/*
 * Fills a contact group from a list record or an add answer; names pass through NameFromUtf8, and
 * member lists go through InsertIdList into MemberIds.
 */
#include "core/session/CContactGroupData.h"

#include "core/session/RecordText.h"

void CContactGroupData::SetFromInfo(int groupId, int type, const std::string* memberList,
                                    const std::string& nameUtf8) {
    GroupId = groupId;
    GroupType = type;
    // MemberIds is not cleared first, so an object is meant to be filled once.
    if (memberList) {
        InsertMembers(*memberList);
    }
    SetName(nameUtf8);
}

void CContactGroupData::SetFromAddResponse(int groupId, int type, const std::string& nameUtf8) {
    GroupId = groupId;
    GroupType = type;
    SetName(nameUtf8);
}

void CContactGroupData::SetName(const std::string& nameUtf8) {
    GroupName = NameFromUtf8(nameUtf8);
}

void CContactGroupData::InsertMembers(const std::string& commaList) {
    InsertIdList(commaList, MemberIds);
}
