// A group of the user's contact list: colleagues (internal) or outside persons (external).
#pragma once

#include <optional>
#include <set>
#include <string>

class CContactGroupData {
public:
    static constexpr int kInternal = 0;
    static constexpr int kExternal = 1;

    // A group as the contact list describes it; a null member list leaves the set empty.
    void SetFromInfo(int groupId, int type, const std::string* memberList, const std::string& nameUtf8);
    // The same from the protocol record (Msg::ContactGroup); a template so that this record needs no
    // protocol library of its own.
    template <typename ContactGroup>
    void SetFromInfo(const ContactGroup& info) {
        SetFromInfo(static_cast<int>(info.groupid()), static_cast<int>(info.type()),
                    info.has_members() ? &info.members() : nullptr, info.groupname());
    }
    // A new group as the add answer describes it.
    void SetFromAddResponse(int groupId, int type, const std::string& nameUtf8);
    // An empty or unconvertible name leaves the group without a name.
    void SetName(const std::string& nameUtf8);
    std::wstring GetGroupName() const { return GroupName ? *GroupName : std::wstring(); }
    void InsertMembers(const std::string& commaList);

    void AddMember(int id) { MemberIds.insert(id); }
    void RemoveMember(int id) { MemberIds.erase(id); }
    bool HasMember(int id) const { return MemberIds.count(id) != 0; }

    int GroupId = 0;
    int GroupType = kInternal;
    std::set<int> MemberIds;
    std::optional<std::wstring> GroupName;
};
