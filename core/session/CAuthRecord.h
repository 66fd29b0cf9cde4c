// One authority of the company: a role with a display name and its rights string ('0'/'1' per right).
#pragma once

#include <optional>
#include <string>

namespace Msg {
class AuthStrInfo;
}

class CAuthRecord {
public:
    // The service's own authorities: never changed or deleted here; a deleted authority's members move
    // to kDefaultAuthId.
    static constexpr int kBuiltInAuthId = 10000;
    static constexpr int kDefaultAuthId = 10001;

    void FromProto(const Msg::AuthStrInfo& info);
    void SetAuthString(const std::string& rights) { AuthStr = rights; }
    // True only when the rights string reaches the index and holds '1' there.
    bool HasRight(unsigned index) const;

    int AuthId = 0;
    std::optional<std::wstring> AuthName;
    std::optional<std::string> AuthStr;
};

// The rights rule shared by authorities and the signed-in user's own rights string.
bool RightsStringGrants(const std::string* rights, unsigned index);
