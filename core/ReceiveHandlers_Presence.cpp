// Receive handlers of presence and the own profile.
#include "LoginMsg.pb.h"
#include "core/COperatorApp.h"
#include "core/ReceiveHandlers.h"

// Signed in elsewhere: the main window ends this session as a lost connection of its own kind.
void OnKickMemberNotify(ReceiveContext& context, const std::string& body) {
    LoginMsgPack::KickMemberNotify notify;
    if (!ReceiveContext::Parse(body, notify)) {
        return;
    }
    context.PostAndBroadcast(kMsgConnectionLost, 1, 0);
}
