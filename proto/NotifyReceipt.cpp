/*
 * Stateless conversions for bulletin receipts and for time stamps narrowed to 32 bits.
 */
#include "proto/NotifyReceipt.h"

#include <cstdio>

#include "ChatMsg.pb.h"
#include "proto/IdList.h"

std::string MakeReceiptStr(int32_t memId, const std::tm& localTime) {
    char text[96];
    // tm_year counts from 1900 and tm_mon from 0. Member 7 at 2015-01-11 09:05:03 gives
    // "720150111090503".
    std::snprintf(text, sizeof(text), "%d%04d%02d%02d%02d%02d%02d", memId, localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    return text;
}

std::vector<int64_t> ConfirmedMembers(const ChatMsgPack::GetNotifyReceiptResp& answer) {
    return ParseIdList(answer.memstr());
}

int32_t Int32TimeField(int64_t seconds) {
    // Higher bits are dropped, so 4294967297 becomes 1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seconds) & 0xFFFFFFFFu));
}
