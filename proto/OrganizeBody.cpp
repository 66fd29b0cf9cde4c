/*
 * Inflates organisation bodies and parses them into protobuf messages, with a status telling which
 * of the two steps failed. Both parse methods share InflateAndParse and differ only in where the
 * stream comes from; Deflate produces such a stream.
 */
#include "proto/OrganizeBody.h"

#include <zlib.h>

#include <new>

#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "proto/CompressedBody.h"

namespace {

template <typename Message>
OrganizeBody::Status InflateAndParse(const std::string& stream, size_t maxBytes, Message* out) {
    std::string plain;
    try {
        // Growing the output can throw even below maxBytes, so running out of memory is reported
        // like a stream that did not inflate. Until this step succeeds, out is not touched.
        if (!InflateBounded(stream, maxBytes, &plain)) {
            return OrganizeBody::Status::NotInflated;
        }
    } catch (const std::bad_alloc&) {
        return OrganizeBody::Status::NotInflated;
    }
    return out->ParseFromString(plain) ? OrganizeBody::Status::Ok : OrganizeBody::Status::BadMessage;
}

}  // namespace

OrganizeBody::Status OrganizeBody::ParseOrganizeResponse(const std::string& body,
                                                         OrganizePack::OrganizeResponse* out,
                                                         size_t maxBytes) {
    return InflateAndParse(body, maxBytes, out);
}

OrganizeBody::Status OrganizeBody::ParseAdminMemberList(const OrganizePack::GetAllMemberByAdminResp& resp,
                                                        Msg::RepeatUserInfoByAdmin* out, size_t maxBytes) {
    return InflateAndParse(resp.reldata(), maxBytes, out);
}

std::string OrganizeBody::Deflate(const std::string& raw) {
    std::string packed;
    // packedSize is the capacity going in and the real length coming out. Even empty input yields
    // a few bytes of zlib framing, so an empty result can only mean failure.
    uLongf packedSize = compressBound(raw.size());
    try {
        packed.resize(packedSize);
    } catch (const std::bad_alloc&) {
        return std::string();
    }
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), raw.size(), Z_DEFAULT_COMPRESSION) != Z_OK) {
        return std::string();
    }
    packed.resize(packedSize);
    return packed;
}
