// The three-step name match of the search box: plain substring, then the initials of the
// ideographs, then the full pinyin from a syllable start.
#pragma once

#include <string>

#include "foundation/CSearchResult.h"

// Matches one name; fills position and matched text of `hit` and returns true on a match.
bool MatchSearchName(const std::wstring& name, const std::wstring& query, CSearchResult& hit);
