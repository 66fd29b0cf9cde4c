/*
 * Turns one queued write into a flat run of bytes and back. EncodeQueuedRecord appends the fixed
 * numbers, the statement text and the parameters through the Put helpers, and DecodeQueuedRecord
 * takes them off in the same order through Reader, which checks each read against the bytes left.
 * Apart from the type byte of each parameter the bytes carry no field markers, so a change of
 * order or width has to be made on both sides.
 */
#include "recordstore/QueuedRecord.h"

namespace pellith {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Shifting sends the low byte first whatever the host's own byte order: 0x01020304 becomes 04
    // 03 02 01.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void PutBytes(std::vector<uint8_t>& out, const std::string& s) {
    PutU32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// A cursor over bytes it does not own, so the buffer must outlive it. data_ and left_ move
// together, and a read that asks for more than left_ fails without moving either.
class Reader {
public:
    Reader(const uint8_t* data, size_t length) : data_(data), left_(length) {}
    bool U32(uint32_t& v) {
        uint64_t wide = 0;
        if (!Read(4, wide)) {
            return false;
        }
        v = static_cast<uint32_t>(wide);
        return true;
    }
    bool U64(uint64_t& v) { return Read(8, v); }
    bool U8(uint8_t& v) {
        uint64_t wide = 0;
        if (!Read(1, wide)) {
            return false;
        }
        v = static_cast<uint8_t>(wide);
        return true;
    }
    bool Bytes(std::string& s) {
        uint32_t n = 0;
        // U32 has already taken the four length bytes off left_, so n is compared with the text
        // bytes that can really follow.
        if (!U32(n) || n > left_) {
            return false;
        }
        s.assign(reinterpret_cast<const char*>(data_), n);
        data_ += n;
        left_ -= n;
        return true;
    }
    bool AtEnd() const { return left_ == 0; }

private:
    bool Read(size_t n, uint64_t& v) {
        if (n > left_) {
            return false;
        }
        v = 0;
        for (size_t i = 0; i < n; ++i) {
            // Widened before the shift, because the eighth byte moves up by 56 bits, more than an
            // int can hold.
            v |= static_cast<uint64_t>(data_[i]) << (8 * i);
        }
        data_ += n;
        left_ -= n;
        return true;
    }
    const uint8_t* data_;
    size_t left_;
};

}  // namespace

void EncodeQueuedRecord(int32_t kind, int32_t peerId, uint32_t generation, const std::string& sql,
                        const SqlParams& params, std::vector<uint8_t>& out) {
    out.clear();
    PutU32(out, static_cast<uint32_t>(kind));
    PutU32(out, static_cast<uint32_t>(peerId));
    PutU32(out, generation);
    PutBytes(out, sql);
    PutU32(out, static_cast<uint32_t>(params.size()));
    for (const SqlValue& value : params) {
        out.push_back(static_cast<uint8_t>(value.type));
        if (value.type == SqlValue::Type::Int) {
            PutU64(out, static_cast<uint64_t>(value.number));
        } else if (value.type == SqlValue::Type::Text) {
            PutBytes(out, value.text);
        }
    }
}

bool DecodeQueuedRecord(const uint8_t* data, size_t length, QueuedRecord& record) {
    Reader in(data, length);
    uint32_t kind = 0, peer = 0, count = 0;
    // Each parameter takes at least its type byte, so a count above the whole length cannot be
    // genuine; refusing it here keeps resize from a huge allocation.
    if (!in.U32(kind) || !in.U32(peer) || !in.U32(record.generation) || !in.Bytes(record.sql) ||
        !in.U32(count) || count > length) {
        return false;
    }
    record.kind = static_cast<int32_t>(kind);
    record.peerId = static_cast<int32_t>(peer);
    // The executor reuses its records: values are assigned in place to keep their storage.
    record.params.resize(count);
    for (SqlValue& value : record.params) {
        uint8_t type = 0;
        if (!in.U8(type)) {
            return false;
        }
        // A reused slot may still hold its former value, so both members are reset before the type
        // decides which one is filled.
        value.number = 0;
        value.text.clear();
        if (type == static_cast<uint8_t>(SqlValue::Type::Int)) {
            uint64_t n = 0;
            if (!in.U64(n)) {
                return false;
            }
            value.type = SqlValue::Type::Int;
            value.number = static_cast<int64_t>(n);
        } else if (type == static_cast<uint8_t>(SqlValue::Type::Text)) {
            value.type = SqlValue::Type::Text;
            if (!in.Bytes(value.text)) {
                return false;
            }
        } else if (type == static_cast<uint8_t>(SqlValue::Type::Null)) {
            value.type = SqlValue::Type::Null;
        } else {
            return false;
        }
    }
    // Leftover bytes also count as failure. On false the record may already be partly overwritten.
    return in.AtEnd();
}

}  // namespace pellith
