// A person outside the own organisation: an external contact, or a member of another company met in
// a community or discussion group.
#pragma once

#include <optional>
#include <string>

#include "core/session/Presence.h"

class CUserBriefData {
public:
    explicit CUserBriefData(int memId) : MemId(memId) {}

    void SetRealName(const std::wstring& name) { RealName = name; }
    void SetUserName(const std::wstring& name) { UserName = name; }
    void SetLoginState(int loginMode, int userState) {
        ApplyLoginState(loginMode, userState, DeskState, MobileState);
    }
    // From the protocol record (Msg::LoginInfo).
    template <typename LoginInfo>
    void SetLoginState(const LoginInfo& info) {
        SetLoginState(info.loginmode(), info.userstate());
    }
    bool IsOnline() const { return IsPresenceOnline(DeskState, MobileState); }

    int MemId = 0;
    std::optional<std::wstring> RealName;
    std::optional<std::wstring> UserName;
    int Sex = 0;
    int DeskState = kStateOffline;
    int MobileState = kStateOffline;
};
