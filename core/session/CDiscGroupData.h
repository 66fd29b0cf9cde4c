// A discussion group the user belongs to.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

class CDiscGroupData {
public:
    // From the group list: without a name of its own, a group with members is named after the
    // signed-in user followed by "..." (no name when the own member record is unknown).
    void SetFromInfo(int did, int createId, const std::string* memberList, const std::string* nameUtf8);
    // From a notice of a new group: no substitute name.
    void SetFromNotify(int did, int createId, const std::string* nameUtf8, const std::vector<int>& members);
    // The same from the protocol records (Msg::DiscGroup, DiscGroupPack::AddDiscGroupNotify).
    template <typename DiscGroup>
    void SetFromInfo(const DiscGroup& info) {
        SetFromInfo(info.did(), info.createid(), info.has_members() ? &info.members() : nullptr,
                    info.has_distname() ? &info.distname() : nullptr);
    }
    template <typename AddDiscGroupNotify>
    void SetFromNotify(const AddDiscGroupNotify& notify) {
        SetFromNotify(notify.did(), notify.createid(), notify.has_distname() ? &notify.distname() : nullptr,
                      std::vector<int>(notify.member().begin(), notify.member().end()));
    }
    void RemoveMember(int memId) { MemberIds.erase(memId); }
    std::wstring GetName() const { return Name ? *Name : std::wstring(); }

    int DId = 0;
    std::set<int> MemberIds;
    std::optional<std::wstring> Name;
    int CreateId = 0;
};
