// The 12-byte header in front of every packet body: three little-endian words {MsgType code,
// receipt id, 0}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "proto/WireWords.h"

namespace google {
namespace protobuf {
class MessageLite;
}
}  // namespace google

constexpr size_t kPacketHeaderBytes = kHeaderWordsBytes;

struct PacketHeader {
    uint32_t msgType = 0;
    uint32_t receiptId = 0;  // non-zero asks the receiver for a C2S_Receipte_Msg naming it
    uint32_t reserved = 0;
};

void AppendPacketHeader(const PacketHeader& header, std::string* out);

// False when fewer than 12 bytes are there; nothing past `size` is read.
bool ReadPacketHeader(const void* data, size_t size, PacketHeader* header);

// The wire form of a body. Required fields are not checked: some senders must send a message whose
// required field is absent, and the peer's parse is what judges it.
std::string SerializeBody(const google::protobuf::MessageLite& body);

// {code, 0, 0} followed by the body, as the client sends every request.
std::string BuildPacket(uint32_t msgType, const google::protobuf::MessageLite& body);

// The header-only acknowledgement {C2S_Receipte_Msg, receipt id, 0}.
std::string BuildReceiptPacket(uint32_t receiptId);
