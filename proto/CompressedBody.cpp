/*
 * Turns UTF-8 text into the bytes and flag a message carries, and back. The setters go through
 * FillContent to PackContent, which tries Compress only above the plain limit; the readers go
 * through UnpackContent, which hands flagged bytes to InflateBounded. No state is kept between
 * calls.
 */
#include "proto/CompressedBody.h"

#include <zlib.h>

#include "ChatMsg.pb.h"

namespace {

constexpr size_t kInflateChunkBytes = 64 * 1024;

bool Compress(const std::string& in, std::string* out) {
    // compressBound gives the worst case for this input length. size goes into compress as the
    // buffer's capacity and comes back as the bytes really written, hence the second resize.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::string buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (compress(reinterpret_cast<Bytef*>(&buffer[0]), &size, reinterpret_cast<const Bytef*>(in.data()),
                 static_cast<uLong>(in.size())) != Z_OK) {
        return false;
    }
    buffer.resize(size);
    *out = std::move(buffer);
    return true;
}

template <typename Message>
bool FillContent(Message* message, const std::string& utf8) {
    PackedContent packed;
    if (!PackContent(utf8, &packed)) {
        return false;
    }
    // Set only after packing succeeded, and both fields together, since the flag decides how the
    // bytes are read.
    message->set_msgctn(std::move(packed.bytes));
    message->set_msgiscomp(packed.isCompressed);
    return true;
}

}  // namespace

bool PackContent(const std::string& utf8, PackedContent* packed) {
    if (utf8.size() > kMaxContentBytes) {
        return false;
    }
    // Exactly 500 bytes stay plain; 501 are tried compressed. A failed Compress has not assigned
    // bytes, so control falls through to the plain form.
    if (utf8.size() > kPlainContentLimitBytes && Compress(utf8, &packed->bytes)) {
        packed->isCompressed = kContentCompressed;
        return true;
    }
    packed->bytes = utf8;
    packed->isCompressed = kContentPlain;
    return true;
}

std::string UnpackContent(const std::string& msgCtn, int32_t msgIsComp) {
    if (msgIsComp != kContentCompressed) {
        return msgCtn;
    }
    std::string text;
    // The result needs no check: on failure InflateBounded leaves text empty.
    InflateBounded(msgCtn, kMaxContentBytes, &text);
    return text;
}

// Streams into a growing buffer instead of allocating the whole limit up front: most bodies are small
// and the limits run to megabytes.
bool InflateBounded(const std::string& stream, size_t limit, std::string* out) {
    out->clear();
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    // A stream whose input ends early stops with Z_BUF_ERROR, a corrupt one with Z_DATA_ERROR.
    int status = Z_OK;
    char chunk[kInflateChunkBytes];
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof(chunk);
        status = inflate(&z, Z_NO_FLUSH);
        const size_t produced = sizeof(chunk) - z.avail_out;
        // Tested before the append, so out never exceeds limit, though it may reach it exactly:
        // with 2097152, 32 full chunks fit and one more byte fails. The status is overwritten
        // because this same call may have returned Z_STREAM_END, which would pass as success
        // below.
        if (out->size() + produced > limit) {
            status = Z_BUF_ERROR;
            break;
        }
        out->append(chunk, produced);
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) {
        out->clear();
        return false;
    }
    return true;
}

bool SetPackedContent(ChatMsgPack::ChatMessageInfo* message, const std::string& utf8) {
    return FillContent(message, utf8);
}

bool SetPackedContent(ChatMsgPack::WebNotifyMsg_c2s* message, const std::string& utf8) {
    return FillContent(message, utf8);
}

std::string ReadContent(const ChatMsgPack::ChatMessageInfo& message) {
    return UnpackContent(message.msgctn(), message.msgiscomp());
}

std::string ReadContent(const ChatMsgPack::WebNotifyMsg_s2c& message) {
    return UnpackContent(message.msgctn(), message.msgiscomp());
}
