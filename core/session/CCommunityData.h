// One community (group chat) of the signed-in user.
#pragma once

#include <optional>
#include <set>
#include <string>

class CCommunityData {
public:
    // Fills a new record from a community description: absent optional fields are null. A notice
    // that is present but empty gives an empty notice.
    void SetFromInfo(int cid, int createId, int attribute, int isSilenced, const std::string& nameUtf8,
                     const std::string* noticeUtf8, const std::string* adminList,
                     const std::string* memberList);
    // The same from the protocol record (Msg::CommunityInfo).
    template <typename CommunityInfo>
    void SetFromInfo(const CommunityInfo& info) {
        SetFromInfo(static_cast<int>(info.cid()), static_cast<int>(info.createid()),
                    static_cast<int>(info.attribute()), static_cast<int>(info.issilenced()),
                    info.communityname(), info.has_notify() ? &info.notify() : nullptr,
                    info.has_admins() ? &info.admins() : nullptr, &info.member());
    }
    void AddAdmin(int memId) { AdminIds.insert(memId); }
    void RemoveAdmin(int memId) { AdminIds.erase(memId); }
    // A member who leaves also stops being an administrator.
    void RemoveMember(int memId) {
        MemberIds.erase(memId);
        AdminIds.erase(memId);
    }
    // Name and visibility always change; an empty notice removes the notice.
    void UpdateInfo(int attribute, const std::string& nameUtf8, const std::string& noticeUtf8);

    int CId = 0;
    int CreateId = 0;
    int IsSilenced = 0;
    int Attribute = 0;
    std::set<int> AdminIds;
    std::set<int> MemberIds;
    std::wstring Name;
    std::optional<std::wstring> Notice;
};
