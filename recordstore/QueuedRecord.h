// The bytes of one queued write: kind and peer id (little-endian), then the database generation it
// was queued for, the statement text and its parameter values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordstore/SqlValue.h"

namespace pellith {

// Record kinds, fixed by the producers and by the worker.
enum QueuedKind : int32_t {
    kKindMemberMsg = 0,
    kKindCommMsg = 1,
    kKindGroupMsg = 2,
    kKindRecentContact = 3,
    kKindTempUserMsg = 4,
    kKindTwinklingDelete = 100,
};

struct QueuedRecord {
    int32_t kind = 0;
    int32_t peerId = 0;
    uint32_t generation = 0;
    std::string sql;
    SqlParams params;
};

// Appends the encoding of the record to out (cleared first).
void EncodeQueuedRecord(int32_t kind, int32_t peerId, uint32_t generation, const std::string& sql,
                        const SqlParams& params, std::vector<uint8_t>& out);
// False when the bytes are not a whole record.
bool DecodeQueuedRecord(const uint8_t* data, size_t length, QueuedRecord& record);

}  // namespace pellith
