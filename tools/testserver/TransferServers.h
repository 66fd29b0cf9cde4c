// The server side of file transfers beside the protocol peer: the relay and rendezvous ports and the
// HTTP file server, with files kept under a data folder of the server's own. The fault switch
// RefuseDirect refuses every direct path: offers of a direct connection reach the receiver with an
// unusable port, and the rendezvous gives none, so transfers end on the relay.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "tools/testserver/FileServer.h"
#include "tools/testserver/MeetingServer.h"

namespace testserver {

class TransferServers {
public:
    static constexpr const char* kUploadPage = "upload_file.php";

    TransferServers() = default;
    ~TransferServers();

    // dataFolder empty: a fresh folder under /tmp, removed with the server.
    bool Start(const std::string& host, const std::string& dataFolder, uint16_t filePort = 0,
               uint16_t relayPort = 0, uint16_t rendezvousPort = 0);
    void Stop();

    uint16_t FilePort() const { return files_.Port(); }
    uint16_t RelayPort() const { return meeting_.RelayPort(); }
    uint16_t RendezvousPort() const { return meeting_.RendezvousPort(); }
    FileServer& Files() { return files_; }
    MeetingServer& Meeting() { return meeting_; }
    void RefuseDirect(bool refuse);
    // The lines of the program's server file that name these servers.
    std::string ServerFileLines() const;
    // A peer signal on its way to the receiver, changed by the fault switch.
    std::string PassSignal(const std::string& msgCtn) const;

private:
    std::string host_;
    std::string folder_;
    bool ownFolder_ = false;
    std::atomic<bool> refuseDirect_{false};
    MeetingServer meeting_;
    FileServer files_;
};

}  // namespace testserver
