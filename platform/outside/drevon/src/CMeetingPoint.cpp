/*
 * Brings two clients together through a server. Hello connects and sends the opening message for
 * every path. For a relay that same socket goes on to carry the transfer; for a direct connection
 * the server is only asked about the peer and closed, after which the sender accepts on its
 * listener and the receiver connects to the address it was told.
 */
#include "CMeetingPoint.h"

#include "CDrevonRules.h"
#include "CKeyProof.h"
#include "Drevon.h"

int CMeetingPoint::Hello(const std::string& host, int port, const char* magic, char role,
                         const std::string& key, const std::string& extra,
                         const CSocketLink::StopFlag& stop) {
    if (key.empty() || key.size() > DrevonWire::kMaxKeyBytes) {
        return -1;
    }
    int fd = CSocketLink::Connect(host, port, stop, kServerTimeoutMs);
    if (fd < 0) {
        return -1;
    }
    const std::string name = CKeyProof::MeetingName(key);
    std::string hello(magic, 4);
    hello += role;
    // The length travels as one byte; the name is 64 hex digits, so it fits. Without extra the
    // message is 4 + 1 + 1 + 64 = 70 bytes.
    hello += static_cast<char>(name.size());
    hello += name;
    hello += extra;
    if (!CSocketLink::SendAll(fd, hello.data(), hello.size(), stop)) {
        CSocketLink::Close(fd);
    }
    return fd;
}

int CMeetingPoint::JoinRelay(const std::string& host, int port, const std::string& key, char role,
                             const CSocketLink::StopFlag& stop) {
    return Hello(host, port, DrevonWire::kRelayHello, role, key, std::string(), stop);
}

int CMeetingPoint::MeetAsSender(const std::string& host, int port, const std::string& key,
                                const std::string& localAddress, int listener, int listenPort,
                                const CSocketLink::StopFlag& stop, const CSocketLink::Vetting& vetting) {
    // The address length is sent as one byte, so a longer address would announce a wrong length.
    if (localAddress.size() > 255) {
        return -1;
    }
    std::string extra;
    // Low byte first: port 8080 is 0x1F90 and goes out as 0x90, 0x1F.
    extra += static_cast<char>(listenPort & 0xFF);
    extra += static_cast<char>((listenPort >> 8) & 0xFF);
    extra += static_cast<char>(localAddress.size());
    extra += localAddress;
    int server = Hello(host, port, DrevonWire::kRendezvousHello, DrevonWire::kSenderRole, key, extra, stop);
    if (server < 0) {
        return -1;
    }
    char paired = 0;
    // Accepting waits for this byte, so the short limit for the direct path starts only when the
    // receiver is there too, not while it is awaited.
    const bool met = CSocketLink::RecvAll(server, &paired, 1, stop) && paired == 1;
    CSocketLink::Close(server);
    return met ? CSocketLink::Accept(listener, stop, kDirectOpenTimeoutMs, vetting) : -1;
}

int CMeetingPoint::MeetAsReceiver(const std::string& host, int port, const std::string& key,
                                  const CSocketLink::StopFlag& stop) {
    int server =
        Hello(host, port, DrevonWire::kRendezvousHello, DrevonWire::kReceiverRole, key, std::string(), stop);
    if (server < 0) {
        return -1;
    }
    unsigned char length = 0;
    std::string address;
    unsigned char portBytes[2] = {};
    bool met = CSocketLink::RecvAll(server, &length, 1, stop);
    if (met) {
        // The buffer is sized from the length byte before reading, so at most 255 bytes are taken,
        // and the port is read only if the address arrived.
        address.resize(length);
        met = CSocketLink::RecvAll(server, address.data(), length, stop) &&
              CSocketLink::RecvAll(server, portBytes, 2, stop);
    }
    CSocketLink::Close(server);
    // Undoes the sender's split: 0x90 and 0x1F give 0x90 + 0x1F00 = 8080. After a failed read the
    // value means nothing, and met is tested before it is used.
    const int peerPort = portBytes[0] | (portBytes[1] << 8);
    // The sender reports its own address through the server: it passes the rule a direct offer does.
    if (!met || !CDrevonRules::MayConnect(address, peerPort)) {
        return -1;
    }
    return CSocketLink::Connect(address, peerPort, stop, kDirectOpenTimeoutMs);
}
