// A member of the own organisation with the presence of its desktop and mobile terminals.
#pragma once

#include <optional>
#include <string>

#include "core/session/COrginazeData.h"
#include "core/session/Presence.h"

class COrgMemData : public COrginazeData {
public:
    COrgMemData() : COrginazeData(kTypeMember) {}

    std::wstring GetName() const override { return RealName ? *RealName : std::wstring(); }

    void SetRealName(const std::wstring& name) { RealName = name; }
    void SetUserName(const std::wstring& name) { UserName = name; }
    // One terminal's presence: a PC or Mac login sets the desktop state, any other the mobile state.
    void UpdateState(int loginMode, int userState) {
        ApplyLoginState(loginMode, userState, DeskState, MobileState);
    }
    bool IsOnline() const { return IsPresenceOnline(DeskState, MobileState); }

    // Keys of the session data's indexes: once listed, the department changes only through
    // CSessionData::MoveMember and the id never.
    int MemId = 0;
    int DepId = 0;
    int SortId = 0;
    std::optional<std::wstring> RealName;
    std::optional<std::wstring> UserName;
    int Sex = 0;
    int DeskState = kStateOffline;
    int MobileState = kStateOffline;
};
