// A web visitor who chats through the company's web site.
#pragma once

#include <optional>
#include <string>

#include "core/session/Presence.h"

class CTempUserData {
public:
    explicit CTempUserData(int tempId) : TempId(tempId) {}

    void SetState(const int& state) { State = state; }
    void SetName(const std::wstring& name) { Name = name; }
    void ReleaseName() { Name.reset(); }

    int TempId = 0;
    std::optional<std::wstring> Name;
    int State = kStateOffline;
};
