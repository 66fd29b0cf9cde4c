/*
 * Turns a typed protobuf message into the bytes of a peer signal and back. Sending needs only
 * BuildPeerSignal. Receiving runs through ReadPeerSignal, which splits off the header, drops types
 * that are not acted on, creates an empty message of the matching class and parses the body into
 * it. IsGuidText stands apart and checks text only.
 */
#include "proto/PeerSignal.h"

#include "proto/WireWords.h"

static_assert(kSignalHeaderBytes == kHeaderWordsBytes, "the signal header is three words");

std::string BuildPeerSignal(DuplexMsg::DuplexType type, const google::protobuf::MessageLite& body) {
    std::string signal;
    AppendHeaderWords(static_cast<uint32_t>(type), 0, 0, &signal);
    // The partial form does not check required fields, so a body lacking one is still written;
    // ParseFromString in ReadPeerSignal does check and rejects it.
    body.AppendPartialToString(&signal);
    return signal;
}

bool SplitPeerSignal(const std::string& msgCtn, uint32_t* type, std::string* body) {
    // Exactly 12 bytes pass and give an empty body. On false neither output is touched.
    if (msgCtn.size() < kSignalHeaderBytes) {
        return false;
    }
    *type = ReadLe32(reinterpret_cast<const unsigned char*>(msgCtn.data()));
    body->assign(msgCtn, kSignalHeaderBytes, std::string::npos);
    return true;
}

std::unique_ptr<google::protobuf::Message> NewDuplexMessage(uint32_t type) {
    using namespace DuplexMsg;
    switch (type) {
        case Duplex_Send_File_By_TCP:
            return std::make_unique<DuplexSendFileByTCP>();
        case Duplex_Send_File_By_TCP_Failed:
            return std::make_unique<DuplexSendFileByTCPFailed>();
        case Duplex_Send_File_By_P2p:
            return std::make_unique<DuplexSendFileByP2p>();
        case Duplex_Send_File_By_P2p_Start:
            return std::make_unique<DuplexSendFileByP2pStart>();
        case Duplex_Send_File_By_p2p_Failed:
            return std::make_unique<DuplexSendFileByp2pFailed>();
        case Duplex_Send_File_By_Faw:
            return std::make_unique<DuplexSendFileByFaw>();
        case Duplex_Send_File_By_Faw_Failed:
            return std::make_unique<DuplexSendFileByFawFailed>();
        case Duplex_Send_File_Cancel:
            return std::make_unique<DuplexSendFileCancel>();
        case Duplex_Recv_File_Cancel:
            return std::make_unique<DuplexRecvFileCancel>();
        case Duplex_Send_File_By_Offline:
            return std::make_unique<DuplexSendFileByOffline>();
        case Duplex_Send_File_By_Offline_Resp:
            return std::make_unique<DuplexSendFileByOfflineResp>();
        case Duplex_Send_File_Cancel_By_Offline:
            return std::make_unique<DuplexSendFileCancelByOffline>();
        default:
            return nullptr;
    }
}

// NewDuplexMessage can still build the excluded type, so this check is what stops it in
// ReadPeerSignal.
bool IsHandledDuplexType(uint32_t type) {
    return type >= DuplexMsg::Duplex_Send_File_By_TCP &&
           type <= DuplexMsg::Duplex_Send_File_Cancel_By_Offline &&
           type != DuplexMsg::Duplex_Send_File_By_p2p_Failed;
}

std::unique_ptr<google::protobuf::Message> ReadPeerSignal(const std::string& msgCtn, uint32_t* type) {
    std::string body;
    // The type word is stored before it is judged, so the caller can see an unhandled type despite
    // the null result.
    if (!SplitPeerSignal(msgCtn, type, &body) || !IsHandledDuplexType(*type)) {
        return nullptr;
    }
    std::unique_ptr<google::protobuf::Message> message = NewDuplexMessage(*type);
    if (!message || !message->ParseFromString(body)) {
        return nullptr;
    }
    return message;
}

bool IsGuidText(const std::string& guid) {
    constexpr size_t kGuidChars = 36;
    if (guid.size() != kGuidChars) {
        return false;
    }
    for (size_t i = 0; i < guid.size(); ++i) {
        const char c = guid[i];
        // Each dash follows its group: 8 digits fill 0 to 7, then 8 + 1 + 4 gives 13, and likewise
        // 18 and 23.
        const bool dashPosition = i == 8 || i == 13 || i == 18 || i == 23;
        if (dashPosition ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}
