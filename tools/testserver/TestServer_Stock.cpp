// The server side of the stock refresh: every 1608 is counted and answered (1609) as refreshed; the
// stock upload handler page on the file server is the stock desk's.
#include "Msg.pb.h"
#include "PushMsg.pb.h"
#include "tools/testserver/TestServer.h"

namespace testserver {

void TestServer::OpenStockDesk() {
    transfers_.Files().SetAnsweredPage(StockDesk::kUploadPage,
                                       [this](const std::string& path) { return stock_.AnswerUpload(path); });
}

bool TestServer::HandleStockRequest(Connection& c, uint32_t type, const std::string& body) {
    if (type != Msg::IC_Ku_Refresh_Request)
        return false;
    PushPack::IcKuRefreshRequest request;
    if (!request.ParseFromString(body)) {
        BadInput(c, "stock refresh");
        return true;
    }
    stock_.CountRefresh();
    PushPack::IcKuRefreshResp answer;
    answer.set_result(true);
    answer.set_errcode(0);
    answer.set_iscanrefresh(true);
    Send(c, Msg::IC_Ku_Refresh_Resp, answer.SerializeAsString());
    return true;
}

}  // namespace testserver
