// Meeting the other side through the server under a name derived from the transfer key (the key itself
// stays with the two clients, CKeyProof).
//   relay:      "DRVF", role ('S' or 'R'), name length (u8), name; then the server pipes the two sockets.
//   rendezvous: "DRVP", role, name length, name; the sender adds its listening port (u16 little-endian),
//               address length (u8) and dotted address. When both sides are there the server answers the
//               sender one byte 1 and the receiver address length, address and port; the receiver then
//               connects straight to the sender, when that address passes the program's rule.
#pragma once

#include <string>

#include "CSocketLink.h"

class CMeetingPoint {
public:
    // How long the direct path of a peer-to-peer transfer may take to open before the transfer fails
    // (and the chat falls back to the relay).
    static constexpr int kDirectOpenTimeoutMs = 5000;
    static constexpr int kServerTimeoutMs = 10000;

    static int JoinRelay(const std::string& host, int port, const std::string& key, char role,
                         const CSocketLink::StopFlag& stop);
    // The sender listens on listener (at localAddress:listenPort) and accepts, after the meeting, the
    // first connection that passes the vetting.
    static int MeetAsSender(const std::string& host, int port, const std::string& key,
                            const std::string& localAddress, int listener, int listenPort,
                            const CSocketLink::StopFlag& stop, const CSocketLink::Vetting& vetting);
    static int MeetAsReceiver(const std::string& host, int port, const std::string& key,
                              const CSocketLink::StopFlag& stop);

private:
    static int Hello(const std::string& host, int port, const char* magic, char role, const std::string& key,
                     const std::string& extra, const CSocketLink::StopFlag& stop);
};
