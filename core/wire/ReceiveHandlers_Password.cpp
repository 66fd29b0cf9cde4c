// The answer to a password change (1417): every open window hears it as 2033 with the server's result
// and the member whose password it was; the window that asked decides whether it is its answer.
#include "OrganizeMsg.pb.h"
#include "core/wire/ReceiveHandlers.h"
#include "foundation/ProgramMessages.h"

void OnModifyMemberPasswordResp(ReceiveContext& context, const std::string& body) {
    OrganizePack::ModifyMemberPassword_Resp answer;
    if (!ReceiveContext::Parse(body, answer)) {
        return;
    }
    context.PostAndBroadcast(ProgramMessage::kMemberPasswordModified, answer.result() ? 1 : 0,
                             static_cast<LPARAM>(answer.modifyid()));
}
