/*
 * Unwraps two layers: the outer FullDuplex_s2c, then the typed message that ReadPeerSignal builds
 * from its msgctn.
 */
#include "core/wire/PeerSignalReader.h"

#include "ChatMsg.pb.h"
#include "proto/PeerSignal.h"

bool PeerSignalReader::Read(const std::string& fullDuplexBody, PeerSignal* signal) {
    ChatMsgPack::FullDuplex_s2c outer;
    if (!signal || !outer.ParseFromString(fullDuplexBody)) {
        return false;
    }
    uint32_t type = 0;
    std::unique_ptr<google::protobuf::Message> body = ReadPeerSignal(outer.msgctn(), &type);
    if (!body) {
        return false;
    }
    // Filled only after both layers are read, so no failure leaves it half written.
    signal->senderId = outer.sendid();
    signal->receiverId = outer.recvid();
    signal->type = type;
    signal->body = std::move(body);
    return true;
}
