// The server side of the signed-in period's profile traffic: business cards (1012 -> 1013) and the
// own profile, head picture and signature changes (1014, 1016, 1029 -> 1015, 1017, 1030), and the
// control that drops a connection on a chosen request.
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
        case Msg::Member_Info_Request: {
            LoginMsgPack::MemberInfoRequest request;
            if (!request.ParseFromString(body)) {
                BadInput(c, "member info");
                return true;
            }
            LoginMsgPack::MemberInfoResponse answer;
            answer.set_reqid(request.reqid());
            const FixtureMember* member = fixture_.FindMember(request.reqid());
            answer.set_result(member != nullptr);
            if (member != nullptr) {
                answer.set_companyname(fixture_.companyName);
                answer.set_isauth(true);
                answer.set_worktel("0755-1000" + std::to_string(member->id % 1000));
                answer.set_privateauth(Msg::attr_protected);
            }
            Send(c, Msg::Member_Info_Response, answer.SerializeAsString());
            return true;
        }
        case Msg::Update_My_Info: {
            LoginMsgPack::UpdateMyInfo request;
            if (!request.ParseFromString(body) || request.updateinfo().memid() != c.memberId) {
                BadInput(c, "update my info");
                return true;
            }
            LoginMsgPack::UpdateMyInfoResp answer;
            answer.set_result(true);
            *answer.mutable_updateinfo() = request.updateinfo();
            Send(c, Msg::Update_My_Info_Resp, answer.SerializeAsString());
            return true;
        }
        case Msg::Update_My_HeadIcon: {
            LoginMsgPack::UpdateMyHeadIcon request;
            if (!request.ParseFromString(body) || request.memid() != c.memberId) {
                BadInput(c, "update head icon");
                return true;
            }
            LoginMsgPack::UpdateMyHeadIconResp answer;
            answer.set_result(true);
            answer.set_memheadicon(request.memheadicon());
            Send(c, Msg::Update_My_HeadIcon_Resp, answer.SerializeAsString());
            return true;
        }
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
