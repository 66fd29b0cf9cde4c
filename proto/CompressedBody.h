// The compressed-body rule shared by chat messages and bulletins, and the bounded inflation that every
// zlib-compressed body or field of the protocol goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ChatMsgPack {
class ChatMessageInfo;
class WebNotifyMsg_c2s;
class WebNotifyMsg_s2c;
}  // namespace ChatMsgPack

// Content longer than this travels as a zlib stream.
constexpr size_t kPlainContentLimitBytes = 500;
// Content longer than this is not sent, and receivers inflate into no more than this.
constexpr size_t kMaxContentBytes = 2097152;
// The organisation answers have their own, larger limit (OrganizeBody::kMaxInflatedBytes).

// MsgIsComp values.
constexpr int32_t kContentPlain = 0;
constexpr int32_t kContentCompressed = 1;

struct PackedContent {
    std::string bytes;  // what goes into MsgCtn
    int32_t isCompressed = kContentPlain;
};

// Packs UTF-8 content for sending. False when the content is over kMaxContentBytes: nothing may be sent.
// Above kPlainContentLimitBytes the content is compressed even when that does not make it shorter; should
// compression fail, the content goes plain.
bool PackContent(const std::string& utf8, PackedContent* packed);

// The text a receiver shows: MsgCtn inflated when MsgIsComp is exactly 1, taken as it stands for any
// other value. A stream that is corrupt or inflates to more than kMaxContentBytes gives an empty text.
std::string UnpackContent(const std::string& msgCtn, int32_t msgIsComp);

// Inflates one zlib stream (RFC 1950) into at most `limit` bytes. False, with *out cleared, when the
// stream is corrupt, truncated, or would inflate past the limit.
bool InflateBounded(const std::string& stream, size_t limit, std::string* out);

// Fill MsgCtn and MsgIsComp by the packing rule; false (message untouched) when the content is too long.
bool SetPackedContent(ChatMsgPack::ChatMessageInfo* message, const std::string& utf8);
bool SetPackedContent(ChatMsgPack::WebNotifyMsg_c2s* message, const std::string& utf8);

// The readable content of a received chat message or bulletin.
std::string ReadContent(const ChatMsgPack::ChatMessageInfo& message);
std::string ReadContent(const ChatMsgPack::WebNotifyMsg_s2c& message);
