// Comma lists of decimal ids, the form `string` fields of the protocol use for sets of members,
// communities, groups and departments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The ids of a list, in the order written. Empty pieces (",,", a leading or trailing ",") carry no id;
// a piece that is not a plain decimal number in the 32-bit range is skipped rather than read as 0,
// because an id 0 would name nobody yet still count as a member.
std::vector<int64_t> ParseIdList(const std::string& text);

// "1,2,3," : every id followed by "," (the department-hide lists).
std::string FormatIdListTrailing(const std::vector<int64_t>& ids);

// ",1,2,3," : a "," before the first id and after every id, ids ascending and each once (the member list
// of the push settings).
std::string FormatIdListEnclosed(std::vector<int64_t> ids);
