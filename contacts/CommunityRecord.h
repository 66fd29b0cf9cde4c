// A community record filled from the protocol's CommunityInfo, with the id lists read strictly: a
// part that is not a whole decimal number, or one past 32 bits, is skipped rather than stored as the
// id atoi would make of it (0 for text), so a malformed list cannot make member 0 or a wrapped id a
// member or administrator.
#pragma once

#include <set>
#include <string>

class CCommunityData;
namespace Msg {
class CommunityInfo;
}

namespace community_record {

// Inserts every well-formed id of the comma list; returns how many parts were skipped.
int InsertIds(const std::string& commaList, std::set<int>& ids);
// Fills a new record from the message (name, notice, numbers, administrators and members).
void FillFromInfo(const Msg::CommunityInfo& info, CCommunityData& record);

}  // namespace community_record
