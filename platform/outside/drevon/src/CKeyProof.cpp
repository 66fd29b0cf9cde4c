/*
 * Lets two ends of a connected socket show each other that they hold the same key. The constructor
 * derives a proof key, and Challenge on one end and Answer on the other exchange random challenges
 * and HMACs made by Mac with it. The two methods mirror each other, so message sizes, role letters
 * and the order of the challenges must change in both together. Neither closes the socket.
 */
#include "CKeyProof.h"

#include <sodium.h>

#include <cstring>

namespace {

constexpr char kGreeting[4] = {'D', 'R', 'V', '2'};
// Different labels give unrelated values of one key: a meeting server's name never helps to a proof.
constexpr char kProofLabel[] = "Drevon transfer proof";
constexpr char kMeetingLabel[] = "Drevon meeting name";

void Derive(const char* label, const std::string& key, unsigned char* out, size_t size) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, size);
    // The label's terminating zero is hashed too. It marks where the label ends, so no other split
    // of label and key gives the same input.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(label), std::strlen(label) + 1);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_generichash_final(&state, out, size);
}

bool ReadWithin(int fd, void* data, size_t size, const CSocketLink::StopFlag& stop,
                int timeoutMs = CKeyProof::kProofTimeoutMs) {
    return CSocketLink::RecvAll(fd, data, size, stop, timeoutMs);
}

}  // namespace

// The key is not kept, only what is derived from it. Usable also needs sodium_init to succeed,
// since the challenges come from its random generator.
CKeyProof::CKeyProof(const std::string& key) : m_usable(!key.empty() && sodium_init() >= 0) {
    if (m_usable) {
        Derive(kProofLabel, key, m_proofKey, sizeof m_proofKey);
    }
}

CKeyProof::~CKeyProof() {
    // A plain memset of a dying object may be optimised away; sodium_memzero is not.
    sodium_memzero(m_proofKey, sizeof m_proofKey);
}

std::string CKeyProof::MeetingName(const std::string& key) {
    unsigned char name[32];
    Derive(kMeetingLabel, key, name, sizeof name);
    char hex[2 * sizeof name + 1];
    sodium_bin2hex(hex, sizeof hex, name, sizeof name);
    return hex;
}

// Authenticates 65 bytes, the role and two challenges of fixed size, and writes 32 to out. The
// role keeps one side's HMAC from being valid when sent back as the other's.
void CKeyProof::Mac(char role, const unsigned char* first, const unsigned char* second,
                    unsigned char* out) const {
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, m_proofKey, sizeof m_proofKey);
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(&role), 1);
    crypto_auth_hmacsha256_update(&state, first, kChallengeBytes);
    crypto_auth_hmacsha256_update(&state, second, kChallengeBytes);
    crypto_auth_hmacsha256_final(&state, out);
}

bool CKeyProof::Challenge(int fd, const CSocketLink::StopFlag& stop) const {
    if (!m_usable) {
        return false;
    }
    unsigned char greeting[kGreetingBytes];
    std::memcpy(greeting, kGreeting, sizeof kGreeting);
    unsigned char* mine = greeting + sizeof kGreeting;
    randombytes_buf(mine, kChallengeBytes);
    unsigned char answer[kAnswerBytes];
    if (!CSocketLink::SendAll(fd, greeting, sizeof greeting, stop) ||
        !ReadWithin(fd, answer, sizeof answer, stop)) {
        return false;
    }
    // The 64 bytes hold the receiver's challenge in the first 32 and its HMAC in the rest.
    const unsigned char* theirs = answer;
    unsigned char expected[kMacBytes];
    Mac('R', mine, theirs, expected);
    // Compared in constant time, so timing does not tell how many bytes matched. The sender's own
    // HMAC goes out only after this, so an end that fails gets none.
    if (crypto_verify_32(expected, answer + kChallengeBytes) != 0) {
        return false;
    }
    unsigned char reply[kMacBytes];
    Mac('S', theirs, mine, reply);
    return CSocketLink::SendAll(fd, reply, sizeof reply, stop);
}

bool CKeyProof::Answer(int fd, const CSocketLink::StopFlag& stop) const {
    if (!m_usable) {
        return false;
    }
    unsigned char greeting[kGreetingBytes];
    if (!ReadWithin(fd, greeting, sizeof greeting, stop, kGreetingTimeoutMs) ||
        std::memcmp(greeting, kGreeting, sizeof kGreeting) != 0) {
        return false;
    }
    const unsigned char* theirs = greeting + sizeof kGreeting;
    unsigned char answer[kAnswerBytes];
    unsigned char* mine = answer;
    randombytes_buf(mine, kChallengeBytes);
    Mac('R', theirs, mine, answer + kChallengeBytes);
    unsigned char reply[kMacBytes];
    unsigned char expected[kMacBytes];
    if (!CSocketLink::SendAll(fd, answer, sizeof answer, stop) ||
        !ReadWithin(fd, reply, sizeof reply, stop)) {
        return false;
    }
    // The challenges are swapped against the first HMAC: the maker of each puts the other side's
    // challenge first, so Challenge and Answer must name them in the same order.
    Mac('S', mine, theirs, expected);
    return crypto_verify_32(expected, reply) == 0;
}
