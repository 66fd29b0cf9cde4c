#pragma once

#include <cstddef>
#include <string>

namespace Msg {
class RepeatUserInfoByAdmin;
}
namespace OrganizePack {
class OrganizeResponse;
class GetAllMemberByAdminResp;
}  // namespace OrganizePack

// The two zlib-compressed bodies of the organisation traffic: the whole body of
// Organize_Response (1004) and the RelData field of Get_All_Member_By_Admin_Resp (1419).
// No length travels with either stream. A fixed output buffer of a few MiB would stop the
// sign-in of a large company, so the output grows as it inflates, bounded only by
// kMaxInflatedBytes so that a broken or hostile stream cannot exhaust memory.
class OrganizeBody {
public:
    enum class Status {
        Ok,
        NotInflated,  // not a zlib stream, damaged, cut short, empty, or larger than allowed
        BadMessage,   // inflated, but not a valid message of the expected type
    };

    static constexpr size_t kMaxInflatedBytes = 64u * 1024u * 1024u;

    // The body of a 1004 packet (everything after the packet header).
    static Status ParseOrganizeResponse(const std::string& body, OrganizePack::OrganizeResponse* out,
                                        size_t maxBytes = kMaxInflatedBytes);

    // The administrator's member and authority list carried in a parsed 1419 answer.
    // An absent RelData is the empty stream and does not inflate.
    static Status ParseAdminMemberList(const OrganizePack::GetAllMemberByAdminResp& resp,
                                       Msg::RepeatUserInfoByAdmin* out, size_t maxBytes = kMaxInflatedBytes);

    // One-call zlib compression, the form in which the server sends these bodies.
    // Empty on failure.
    static std::string Deflate(const std::string& raw);
};
