/*
 * Copies a protocol message into a session record in two steps: the single values go through the
 * record's own setter, then the administrator and member sets are rebuilt from comma-separated
 * text. InsertIds splits that text and ParseId judges each part, so a bad part costs only itself.
 * InsertIds adds to the set it is given, which is why FillFromInfo empties both sets first.
 */
#include "contacts/CommunityRecord.h"

#include <cstdint>

#include "Msg.pb.h"
#include "core/session/CCommunityData.h"

namespace community_record {

namespace {
// One part: digits with optional spaces around them; anything else is not an id. Ids past 31 bits
// keep the bit pattern of the unsigned 32-bit wire value; past 32 bits they are refused.
bool ParseId(const std::string& part, int* id) {
    size_t i = 0;
    while (i < part.size() && part[i] == ' ') {
        ++i;
    }
    int64_t value = 0;
    size_t digits = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (part[i] - '0');
        // Testing after each digit keeps the value small enough that a digit string of any length
        // cannot overflow the 64 bits. 4294967295 still passes and is stored as -1.
        if (value > int64_t(UINT32_MAX)) {
            return false;
        }
    }
    while (i < part.size() && part[i] == ' ') {
        ++i;
    }
    // Refuses parts without a digit, such as a lone space, and parts where something follows the
    // number, such as "12a" or "1 2".
    if (digits == 0 || i != part.size()) {
        return false;
    }
    *id = int(uint32_t(value));
    return true;
}
}  // namespace

int InsertIds(const std::string& commaList, std::set<int>& ids) {
    int skipped = 0;
    size_t start = 0;
    // The loop also runs with start equal to the size, which covers an empty part after a final
    // comma. "1,,x" inserts 1, passes over the empty part uncounted and returns 1 for the "x".
    while (start <= commaList.size()) {
        size_t end = commaList.find(',', start);
        if (end == std::string::npos) {
            end = commaList.size();
        }
        const std::string part = commaList.substr(start, end - start);
        int id = 0;
        if (!part.empty()) {
            if (ParseId(part, &id)) {
                ids.insert(id);
            } else {
                ++skipped;
            }
        }
        start = end + 1;
    }
    return skipped;
}

void FillFromInfo(const Msg::CommunityInfo& info, CCommunityData& record) {
    const std::string notice = info.notify();
    // A null notice tells the setter that the message carries none, as distinct from an empty one.
    record.SetFromInfo(int(info.cid()), int(info.createid()), int(info.attribute()), int(info.issilenced()),
                       info.communityname(), info.has_notify() ? &notice : nullptr, nullptr, nullptr);
    record.AdminIds.clear();
    record.MemberIds.clear();
    if (info.has_admins()) {
        InsertIds(info.admins(), record.AdminIds);
    }
    if (info.has_member()) {
        InsertIds(info.member(), record.MemberIds);
    }
}

}  // namespace community_record
