// The server side of the signature change (1029 -> 1030) and the control that drops a connection on a
// chosen request; the profile, picture, password and card exchanges are TestServer_Profile.cpp.
#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

void TestServer::DropOnRequest(uint32_t type) {
    dropOnRequest_ = type;
}

bool TestServer::HandleLifeRequest(Connection& c, uint32_t type, const std::string& body) {
    if (type != 0 && type == dropOnRequest_.load()) {
        Close(c.id);
        return true;
    }
    switch (type) {
        case Msg::Update_My_Work_Sign: {
            LoginMsgPack::UpdateMyWorkSign request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "update work sign");
                return true;
            }
            LoginMsgPack::UpdateMyWorkSignResp answer;
            answer.set_result(true);
            if (request.has_worksign()) {
                answer.set_worksign(request.worksign());
            }
            Send(c, Msg::Update_My_Work_Sign_Resp, answer.SerializeAsString());
            return true;
        }
        default:
            return false;
    }
}

}  // namespace testserver
