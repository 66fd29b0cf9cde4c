// Reading a peer signal out of a received 1021: who sent it, its type word and its message. The chat
// window acts on the types it knows (the answers 107 and 111 among them) and ignores the rest.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <google/protobuf/message.h>

struct PeerSignal {
    int senderId = 0;
    int receiverId = 0;
    uint32_t type = 0;
    std::unique_ptr<google::protobuf::Message> body;  // the DuplexMsg message of the type
};

class PeerSignalReader {
public:
    // False, signal untouched, when the 1021 body does not parse, its MsgCtn is shorter than the
    // signal header, the type is not one this client acts on, or the signal's body does not parse as
    // that type's message. Nothing past the received bytes is read.
    static bool Read(const std::string& fullDuplexBody, PeerSignal* signal);
};
