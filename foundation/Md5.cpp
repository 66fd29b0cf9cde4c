/*
 * Computes MD5 over input fed in pieces of any length. Init sets the chaining state, Update turns
 * each full 64-byte block into state through Transform and keeps the rest in the context's buffer,
 * and Final pads, appends the length and reads the digest out of the state. A context must go
 * through Init again after Final, which leaves it zeroed.
 */
#include "foundation/Md5.h"

#include <cstring>

namespace {

constexpr int kDigestBytes = 16;
constexpr int kBlockBytes = 64;

// Per-step shift amounts and sine-derived constants of the four rounds.
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must be 1 to 31, as a shift by 32 is undefined; the table's shifts run from 4 to 23.
uint32_t RotateLeft(uint32_t x, uint32_t n) {
    return (x << n) | (x >> (32 - n));
}

}  // namespace

void Md5Init(MD5_CTX* context) {
    context->count[0] = context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void Md5Transform(const unsigned char block[64], MD5_CTX* context) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Words are assembled low byte first, so the result doesn't depend on the machine's byte
        // order or on the block's alignment.
        x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) |
               (uint32_t(block[i * 4 + 2]) << 16) | (uint32_t(block[i * 4 + 3]) << 24);
    }
    uint32_t a = context->state[0], b = context->state[1], c = context->state[2], d = context->state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // The rounds differ in the order they read the words: step 16 takes word 81 % 16 = 1,
            // step 17 word 86 % 16 = 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        uint32_t rotated = RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    context->state[0] += a;
    context->state[1] += b;
    context->state[2] += c;
    context->state[3] += d;
}

void Md5Update(MD5_CTX* context, const char* bytes, unsigned count) {
    const unsigned char* input = reinterpret_cast<const unsigned char*>(bytes);
    // Bytes already waiting in the buffer: the bit count divided by 8, modulo 64. It must be read
    // before the count is raised.
    unsigned index = (context->count[0] >> 3) & 0x3F;
    uint32_t bits = uint32_t(count) << 3;
    context->count[0] += bits;
    // A sum smaller than its addend means the low word wrapped, so one is carried.
    if (context->count[0] < bits) {
        ++context->count[1];
    }
    // The three bits lost by the shift above: a count of 0x20000000 adds 0 to the low word and 1
    // here.
    context->count[1] += uint32_t(count) >> 29;

    unsigned partLen = kBlockBytes - index;
    unsigned i = 0;
    if (count >= partLen) {
        std::memcpy(&context->buffer[index], input, partLen);
        Md5Transform(context->buffer, context);
        // With 60 bytes waiting and 100 given, 4 complete the buffer, one block is taken straight
        // from the input, and the last 32 bytes are stored at the buffer's start.
        for (i = partLen; i + kBlockBytes - 1 < count; i += kBlockBytes) {
            Md5Transform(&input[i], context);
        }
        index = 0;
    }
    if (count > i) {
        std::memcpy(&context->buffer[index], &input[i], count - i);
    }
}

void Md5Final(unsigned char digest[16], MD5_CTX* context) {
    // The length is saved first, because the padding also goes through Md5Update and raises the
    // count.
    unsigned char lengthBytes[8];
    for (int i = 0; i < 8; ++i) {
        lengthBytes[i] = static_cast<unsigned char>(context->count[i / 4] >> ((i % 4) * 8));
    }
    static const char kPadding[kBlockBytes] = {static_cast<char>(0x80)};
    unsigned index = (context->count[0] >> 3) & 0x3F;
    // Pads to 56 modulo 64, leaving room for the 8 length bytes, with at least one byte added: 55
    // waiting gives 1, 56 gives 64.
    unsigned padLen = index < 56 ? 56 - index : 120 - index;
    Md5Update(context, kPadding, padLen);
    Md5Update(context, reinterpret_cast<const char*>(lengthBytes), 8);
    for (int i = 0; i < kDigestBytes; ++i) {
        digest[i] = static_cast<unsigned char>(context->state[i / 4] >> ((i % 4) * 8));
    }
    std::memset(context, 0, sizeof(*context));
}

const char* Md5HexUpper(const char* text) {
    static char hexText[kDigestBytes * 2 + 1];
    static const char kHexDigits[] = "0123456789ABCDEF";
    MD5_CTX context;
    Md5Init(&context);
    // A null text gives the same digest as an empty one.
    if (text != nullptr) {
        Md5Update(&context, text, static_cast<unsigned>(std::strlen(text)));
    }
    unsigned char digest[kDigestBytes];
    Md5Final(digest, &context);
    for (int i = 0; i < kDigestBytes; ++i) {
        hexText[i * 2] = kHexDigits[digest[i] >> 4];
        hexText[i * 2 + 1] = kHexDigits[digest[i] & 0x0F];
    }
    hexText[kDigestBytes * 2] = '\0';
    return hexText;
}
