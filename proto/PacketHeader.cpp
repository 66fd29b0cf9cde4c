/*
 * Writes and reads the packet header and joins it to serialized protobuf bodies. Both builders
 * fill a PacketHeader, append it to an empty string, and add a body only where there is one.
 */
#include "proto/PacketHeader.h"

#include <google/protobuf/message_lite.h>

#include "Msg.pb.h"

void AppendPacketHeader(const PacketHeader& header, std::string* out) {
    AppendHeaderWords(header.msgType, header.receiptId, header.reserved, out);
}

bool ReadPacketHeader(const void* data, size_t size, PacketHeader* header) {
    // On refusal header keeps its former values.
    if (data == nullptr || size < kPacketHeaderBytes) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    header->msgType = ReadLe32(bytes);
    header->receiptId = ReadLe32(bytes + 4);
    header->reserved = ReadLe32(bytes + 8);
    return true;
}

std::string SerializeBody(const google::protobuf::MessageLite& body) {
    std::string bytes;
    body.SerializePartialToString(&bytes);
    return bytes;
}

std::string BuildPacket(uint32_t msgType, const google::protobuf::MessageLite& body) {
    PacketHeader header;
    header.msgType = msgType;
    std::string packet;
    AppendPacketHeader(header, &packet);
    // Appending keeps the 12 header bytes already in packet; a SerializeTo call would replace
    // them.
    body.AppendPartialToString(&packet);
    return packet;
}

std::string BuildReceiptPacket(uint32_t receiptId) {
    PacketHeader header;
    header.msgType = Msg::C2S_Receipte_Msg;
    // The id goes back in the header's second word, so no body is needed and the packet ends after
    // 12 bytes.
    header.receiptId = receiptId;
    std::string packet;
    AppendPacketHeader(header, &packet);
    return packet;
}
