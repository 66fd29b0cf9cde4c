// Receive handlers of trade, approval and bulletin pushes.
#include "ChatMsg.pb.h"
#include "PushMsg.pb.h"
#include "core/wire/ReceiveHandlers.h"

// The server's acknowledgement of a sent bulletin: nothing to show.
void OnWebNotifyMsgC2sResp(ReceiveContext&, const std::string& body) {
    ChatMsgPack::WebNotifyMsg_c2s_resp answer;
    ReceiveContext::Parse(body, answer);
}

// The stock-refresh answer: the refresh itself is all that was asked.
void OnIcKuRefreshResp(ReceiveContext&, const std::string& body) {
    PushPack::IcKuRefreshResp answer;
    ReceiveContext::Parse(body, answer);
}
