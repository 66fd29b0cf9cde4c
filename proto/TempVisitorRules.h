// How the client applies the web-visitor messages to the visitors it knows. The session data owns the
// visitor records; these rules only decide, so the application core can act on the result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WebserverMsgPack {
class TempStateNotifyS2c;
class GetTempUserInfoResponse;
class ShieldTempUserMsgResponse;
class TempMessageW2c;
}  // namespace WebserverMsgPack

// The stored state of a known visitor, or null when the session does not know that TempId.
using VisitorStateSlot = std::function<int32_t*(int32_t tempId)>;

// Applies the state changes and returns, in order, the TempIds whose stored state changed (each is
// announced to the windows); unknown visitors are skipped and unchanged states announce nothing. An entry
// without TempState counts as state_online.
std::vector<int32_t> ApplyVisitorStates(const WebserverMsgPack::TempStateNotifyS2c& notice,
                                        const VisitorStateSlot& slot);
std::vector<int32_t> ApplyVisitorStates(const WebserverMsgPack::GetTempUserInfoResponse& answer,
                                        const VisitorStateSlot& slot);

struct ShieldOutcome {
    bool announce = false;      // tell the windows: wParam ShieldTempId, lParam the result
    bool removeRecent = false;  // the visitor leaves the recent contacts
};

// Answers addressed to another member are ignored.
ShieldOutcome ShieldOutcomeFor(const WebserverMsgPack::ShieldTempUserMsgResponse& answer, int32_t ownMemId);

// The name a visitor met for the first time gets: SendName when it is present and not empty.
bool FirstContactName(const WebserverMsgPack::TempMessageW2c& message, std::string* utf8Name);
