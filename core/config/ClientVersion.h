// The client's own version and the rule that decides whether the server offers a newer one.
#pragma once

#include <string>

class ClientVersion {
public:
    static constexpr const char* kVersion = "5.5.3.001";

    // True only when both texts are dotted numbers and the offered one is numerically greater, part by
    // part ("5.5.10" is newer than "5.5.9"; a missing part counts as 0). Anything unreadable is not
    // newer, so a damaged answer never pushes an update.
    static bool IsNewer(const std::string& offered, const std::string& current = kVersion);
    // The About window's label: "版本" and the version after its first "." ("5.5.3.001" reads
    // 版本5.3.001); the whole text when it has no ".".
    static std::wstring AboutLabel(const std::string& version = kVersion);
};
