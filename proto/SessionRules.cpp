/*
 * Answers sign-in and presence questions from the arguments alone, keeping no state.
 */
#include "proto/SessionRules.h"

#include "Msg.pb.h"
#include "proto/TextPieces.h"

bool ReleaseAccepted(const std::string& serverVersion, const std::string& clientVersion) {
    const std::vector<std::string> server = SplitNonEmpty(serverVersion, '.');
    const std::vector<std::string> client = SplitNonEmpty(clientVersion, '.');
    return !server.empty() && !client.empty() && server.front() == client.front();
}

uint16_t LoginServerPort(uint32_t port) {
    // Higher bits are dropped, not rejected: 70000 becomes 4464.
    return static_cast<uint16_t>(port & 0xFFFFu);
}

bool IsDesktopLoginMode(int32_t loginMode) {
    return loginMode == Msg::login_pc || loginMode == Msg::login_mac;
}

bool ContactDetailsVisible(int32_t privateAuth, bool sameOrganisation) {
    return privateAuth == Msg::attr_public || (privateAuth == Msg::attr_protected && sameOrganisation);
}
