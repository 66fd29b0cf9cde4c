// Where the toolkit tests find their skins.
#pragma once

#include <UIlib.h>

#include <string>

inline DuiLib::CDuiString DuiFixturesDir() {
    std::string s = KORVANE_FIXTURES_DIR "/duilib/";
    return DuiLib::CDuiString(std::wstring(s.begin(), s.end()));
}
