// Receive handlers of bulletins: a bulletin for the user, and the receipts of one the user sent.
#include "ChatMsg.pb.h"
#include "core/interfaces/IOfficeWindows.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/wire/ReceiveHandlers.h"

// Every bulletin brings up the bulletin window, which stores it and lists it at the top, unread.
void OnWebNotifyMsgS2c(ReceiveContext& context, const std::string& body) {
    ChatMsgPack::WebNotifyMsg_s2c message;
    if (!ReceiveContext::Parse(body, message)) {
        return;
    }
    if (MainWindowCalls* window = context.window) {
        window->OnWebNotifyArrived(message);
    }
}

// The receipts a sent bulletin has collected, for the receipt viewer when it is open.
void OnGetNotifyReceiptResp(ReceiveContext&, const std::string& body) {
    ChatMsgPack::GetNotifyReceiptResp answer;
    if (!ReceiveContext::Parse(body, answer)) {
        return;
    }
    if (IOfficeWindows* office = IOfficeWindows::Installed()) {
        office->OnNotifyReceiptAnswer(answer);
    }
}
