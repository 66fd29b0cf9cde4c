// Receipt identifiers of bulletins and the time stamps messages carry.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace ChatMsgPack {
class GetNotifyReceiptResp;
}

// The identifier an author gives a bulletin that asks for read receipts: its member id followed by the
// local send time as yyyyMMddhhmmss. The date and time fields are written at fixed width, so that two
// dates never run together into the same digits (2015-01-11 and 2015-11-01).
std::string MakeReceiptStr(int32_t memId, const std::tm& localTime);

// Member ids of the recipients who have confirmed; an answer without memstr means nobody yet.
std::vector<int64_t> ConfirmedMembers(const ChatMsgPack::GetNotifyReceiptResp& answer);

// What an int32 time field carries of a 64-bit time stamp: its low 32 bits.
int32_t Int32TimeField(int64_t seconds);
