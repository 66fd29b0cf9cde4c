/*
 * Applies web-visitor messages to state the caller owns and returns what changed or what should
 * follow, announcing nothing itself. Both ApplyVisitorStates forms go through ApplyOne, which
 * writes through the pointer the slot callback supplies.
 */
#include "proto/TempVisitorRules.h"

#include "WebserverMsg.pb.h"

namespace {

bool ApplyOne(int32_t tempId, int32_t state, const VisitorStateSlot& slot) {
    int32_t* stored = slot(tempId);
    if (stored == nullptr || *stored == state) {
        return false;
    }
    *stored = state;
    return true;
}

}  // namespace

std::vector<int32_t> ApplyVisitorStates(const WebserverMsgPack::TempStateNotifyS2c& notice,
                                        const VisitorStateSlot& slot) {
    std::vector<int32_t> changed;
    if (ApplyOne(notice.tempid(), notice.tempstate(), slot)) {
        changed.push_back(notice.tempid());
    }
    return changed;
}

std::vector<int32_t> ApplyVisitorStates(const WebserverMsgPack::GetTempUserInfoResponse& answer,
                                        const VisitorStateSlot& slot) {
    std::vector<int32_t> changed;
    // Each entry is compared with the state left by those before it, so a TempId listed twice with
    // two new states is returned twice.
    for (const WebserverMsgPack::TempUserState& entry : answer.tempuser()) {
        // An absent TempState reads as the enumeration's first value, state_online.
        if (ApplyOne(entry.tempid(), entry.tempstate(), slot)) {
            changed.push_back(entry.tempid());
        }
    }
    return changed;
}

ShieldOutcome ShieldOutcomeFor(const WebserverMsgPack::ShieldTempUserMsgResponse& answer, int32_t ownMemId) {
    ShieldOutcome outcome;
    if (answer.memid() != ownMemId) {
        return outcome;
    }
    outcome.announce = true;
    // A false result is still announced but leaves the recent contacts alone.
    outcome.removeRecent = answer.result();
    return outcome;
}

// On false the output keeps its old content.
bool FirstContactName(const WebserverMsgPack::TempMessageW2c& message, std::string* utf8Name) {
    if (!message.has_sendname() || message.sendname().empty()) {
        return false;
    }
    *utf8Name = message.sendname();
    return true;
}
