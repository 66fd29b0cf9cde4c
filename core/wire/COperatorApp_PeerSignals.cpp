// The peer-signal senders: each fills its DuplexMsg body, puts the 12-byte signal header in front and
// sends the whole as MsgCtn of a 1020 to the receiver, which the server passes on untouched.
#include <cstdint>
#include <limits>

#include "DuplexMsg.pb.h"
#include "core/wire/COperatorApp.h"
#include "proto/PeerSignal.h"

namespace {

// The signal carries sizes and ports as 32-bit unsigned numbers: a value outside that range would
// reach the peer as another number, so such a signal is not sent.
bool FitsU32(int64_t value) {
    return value >= 0 && value <= std::numeric_limits<uint32_t>::max();
}

constexpr int kMaxPort = 65535;

}  // namespace

bool COperatorApp::SendDuplexSendFileByTCP(int recvId, const std::string& address, int port,
                                           const std::string& guid, const std::string& fileName,
                                           int64_t fileSize) {
    if (port < 0 || port > kMaxPort || !FitsU32(fileSize)) {
        return false;
    }
    DuplexMsg::DuplexSendFileByTCP body;
    body.set_strip(address);
    body.set_port(static_cast<uint32_t>(port));
    body.set_guid(guid);
    body.set_filename(fileName);
    body.set_filesize(static_cast<uint32_t>(fileSize));
    return SendFullDuplex(recvId, BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_TCP, body));
}

bool COperatorApp::SendDuplexSendFileByTCPFailed(int recvId, const std::string& guid) {
    DuplexMsg::DuplexSendFileByTCPFailed body;
    body.set_guid(guid);
    return SendFullDuplex(recvId, BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_TCP_Failed, body));
}

bool COperatorApp::SendDuplexSendFileByP2p(int recvId, const std::string& guid, const std::string& fileName,
                                           int64_t fileSize) {
    if (!FitsU32(fileSize)) {
        return false;
    }
    DuplexMsg::DuplexSendFileByP2p body;
    body.set_guid(guid);
    body.set_filename(fileName);
    body.set_filesize(static_cast<uint32_t>(fileSize));
    return SendFullDuplex(recvId, BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_P2p, body));
}

bool COperatorApp::SendDuplexSendFileByP2pStart(int recvId, const std::string& guid) {
    DuplexMsg::DuplexSendFileByP2pStart body;
    body.set_guid(guid);
    return SendFullDuplex(recvId, BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_P2p_Start, body));
}

bool COperatorApp::SendDuplexSendFileByFaw(int recvId, const std::string& guid, const std::string& fileName) {
    DuplexMsg::DuplexSendFileByFaw body;
    body.set_guid(guid);
    body.set_filename(fileName);
    return SendFullDuplex(recvId, BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_Faw, body));
}

bool COperatorApp::SendDuplexSendFileCancel(int recvId, const std::string& guid) {
    DuplexMsg::DuplexSendFileCancel body;
    body.set_guid(guid);
    return SendFullDuplex(recvId, BuildPeerSignal(DuplexMsg::Duplex_Send_File_Cancel, body));
}

bool COperatorApp::SendDuplexRecvFileCancel(int recvId, const std::string& guid) {
    DuplexMsg::DuplexRecvFileCancel body;
    body.set_guid(guid);
    return SendFullDuplex(recvId, BuildPeerSignal(DuplexMsg::Duplex_Recv_File_Cancel, body));
}

// The file name comes before the address among the arguments, while the body numbers the address 1.
bool COperatorApp::SendDuplexSendFileByOffline(int recvId, const std::string& fileName,
                                               const std::string& fileUrl, int64_t fileSize) {
    if (!FitsU32(fileSize)) {
        return false;
    }
    DuplexMsg::DuplexSendFileByOffline body;
    body.set_fileurl(fileUrl);
    body.set_filename(fileName);
    body.set_filesize(static_cast<uint32_t>(fileSize));
    return SendFullDuplex(recvId, BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_Offline, body));
}

bool COperatorApp::SendDuplexSendFileCancelByOffline(int recvId, const std::string& guid) {
    DuplexMsg::DuplexSendFileCancelByOffline body;
    body.set_guid(guid);
    return SendFullDuplex(recvId, BuildPeerSignal(DuplexMsg::Duplex_Send_File_Cancel_By_Offline, body));
}
