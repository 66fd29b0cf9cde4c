// Proof that the other end of a transfer's connection holds the transfer's key, before any byte of the
// file moves. The key itself never travels here: each side shows an HMAC, under a key derived from the
// transfer's key, of both sides' fresh random challenges.
//   sender:   "DRV2", its challenge (32 bytes)
//   receiver: its challenge (32 bytes), HMAC("R", sender's challenge, receiver's challenge)
//   sender:   HMAC("S", receiver's challenge, sender's challenge)
// The sender speaks first on every path, so a listener shows a stranger nothing but its challenge. The
// meeting servers are told only a name derived from the key, from which the proof cannot be made.
#pragma once

#include <cstddef>
#include <string>

#include "CSocketLink.h"

class CKeyProof {
public:
    static constexpr size_t kChallengeBytes = 32;
    static constexpr size_t kMacBytes = 32;
    static constexpr size_t kGreetingBytes = 4 + kChallengeBytes;
    static constexpr size_t kAnswerBytes = kChallengeBytes + kMacBytes;
    // How long one connection may take to prove itself; a stranger that stalls is dropped after it.
    static constexpr int kProofTimeoutMs = 3000;
    // How long a receiver waits for the sender's greeting, as for any silence of the sender: a listener
    // serves one connection at a time, so it may first be dropping strangers, and at the relay the
    // sender may come later.
    static constexpr int kGreetingTimeoutMs = CSocketLink::kIdleLimitMs;

    // Empty keys make no proof: Usable is false and every exchange fails.
    explicit CKeyProof(const std::string& key);
    ~CKeyProof();
    CKeyProof(const CKeyProof&) = delete;
    CKeyProof& operator=(const CKeyProof&) = delete;
    bool Usable() const { return m_usable; }

    // The sender's side on a connected socket: true when the other end proved the key.
    bool Challenge(int fd, const CSocketLink::StopFlag& stop) const;
    // The receiver's side: true when it proved the key and the sender proved it back.
    bool Answer(int fd, const CSocketLink::StopFlag& stop) const;

    // The name both sides give a meeting server for the transfer: 64 hex digits.
    static std::string MeetingName(const std::string& key);

private:
    void Mac(char role, const unsigned char* first, const unsigned char* second, unsigned char* out) const;

    unsigned char m_proofKey[32] = {};
    bool m_usable = false;
};
