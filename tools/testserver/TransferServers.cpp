/*
 * Runs the relay, rendezvous and file servers as one unit over a shared data folder, and rewrites
 * direct-connection offers while the refusal switch is on. Start settles the folder before the
 * servers, and Stop ends the servers before deleting a folder made here. The ports in the server
 * file lines are read from the running servers, so those lines are to be built after Start.
 */
#include "tools/testserver/TransferServers.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "proto/PeerSignal.h"

namespace testserver {

namespace {
// Below the ports a receiver connects to, so the direct offer is refused there.
constexpr uint32_t kRefusedPort = 1;
}  // namespace

TransferServers::~TransferServers() {
    Stop();
}

bool TransferServers::Start(const std::string& host, const std::string& dataFolder, uint16_t filePort,
                            uint16_t relayPort, uint16_t rendezvousPort) {
    host_ = host;
    folder_ = dataFolder;
    if (folder_.empty()) {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(temp != nullptr && temp[0] != '\0' ? temp : "/tmp") + "/korvane-fileserver-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated
        // copy.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) {
            return false;
        }
        folder_ = buffer.data();
        ownFolder_ = true;
    }
    // A failure of the first server skips the second; whatever did start runs on until Stop or the
    // destructor.
    return meeting_.Start(host, relayPort, rendezvousPort) &&
           files_.Start(host, filePort, folder_, kUploadPage);
}

void TransferServers::Stop() {
    files_.Stop();
    meeting_.Stop();
    // A folder given by the caller is kept. Clearing the flag makes a second Stop harmless to the
    // folder.
    if (ownFolder_) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        ownFolder_ = false;
    }
}

void TransferServers::RefuseDirect(bool refuse) {
    refuseDirect_ = refuse;
    meeting_.RefuseDirect(refuse);
}

std::string TransferServers::ServerFileLines() const {
    return "    <FileServer ip=\"" + host_ + "\" port=\"" + std::to_string(FilePort()) + "\" file=\"" +
           kUploadPage + "\"/>\n    <P2pServer ip=\"" + host_ + "\" p2pport=\"" +
           std::to_string(RendezvousPort()) + "\" fawport=\"" + std::to_string(RelayPort()) + "\"/>\n";
}

// Anything but a readable TCP offer passes through unchanged, as does everything while the switch
// is off.
std::string TransferServers::PassSignal(const std::string& msgCtn) const {
    uint32_t type = 0;
    std::string body;
    if (!refuseDirect_.load() || !SplitPeerSignal(msgCtn, &type, &body) ||
        type != DuplexMsg::Duplex_Send_File_By_TCP) {
        return msgCtn;
    }
    DuplexMsg::DuplexSendFileByTCP offer;
    if (!offer.ParseFromString(body)) {
        return msgCtn;
    }
    offer.set_port(kRefusedPort);
    return BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_TCP, offer);
}

}  // namespace testserver
