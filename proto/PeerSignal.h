// Peer signals of a file transfer: a 12-byte signal header {DuplexType, 0, 0} followed by the DuplexMsg
// message of that type, carried as MsgCtn of FullDuplex_c2s / FullDuplex_s2c.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "DuplexMsg.pb.h"

constexpr size_t kSignalHeaderBytes = 12;

// The bytes of one signal, ready to be MsgCtn.
std::string BuildPeerSignal(DuplexMsg::DuplexType type, const google::protobuf::MessageLite& body);

// Splits a received MsgCtn into its type word and message bytes. False when it is shorter than the
// header; the two zero words are not looked at.
bool SplitPeerSignal(const std::string& msgCtn, uint32_t* type, std::string* body);

// A fresh message of the class a type word names, or null for a type without one (100, 113 and on).
std::unique_ptr<google::protobuf::Message> NewDuplexMessage(uint32_t type);

// The types this client acts on: 101 to 112, except 105, which no client of ours sends.
bool IsHandledDuplexType(uint32_t type);

// The message of a received signal, or null when the signal is to be ignored: shorter than its header,
// of a type this client does not act on, or with a body that does not parse as that type's message.
std::unique_ptr<google::protobuf::Message> ReadPeerSignal(const std::string& msgCtn, uint32_t* type);

// A GUID as the protocol writes it (transfer ids, visitor message ids): 36 characters, upper-case
// hexadecimal groups of 8-4-4-4-12 joined by "-".
bool IsGuidText(const std::string& guid);
