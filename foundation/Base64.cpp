/*
 * Turns bytes into Base64 text and back by way of a 24-bit group, which holds three bytes or four
 * 6-bit values. The encoder looks characters up in kAlphabet and the decoder reverses that with
 * SextetOf, so the two must agree on the order of the characters. In both directions full groups
 * go through the loop and an incomplete last group is handled after it.
 */
#include "foundation/Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';

int SextetOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

}  // namespace

std::string Base64Encode(const char* data, int length) {
    std::string out;
    if (data == nullptr || length <= 0) {
        return out;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    int i = 0;
    for (; i + 2 < length; i += 3) {
        unsigned group = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 0x3F];
        out += kAlphabet[(group >> 12) & 0x3F];
        out += kAlphabet[(group >> 6) & 0x3F];
        out += kAlphabet[group & 0x3F];
    }
    int left = length - i;
    if (left > 0) {
        // Missing bytes count as zero bits. The single byte 'M' (0x4D) gives the group 0x4D0000,
        // whose first two sextets are 19 and 16, so the result is "TQ==".
        unsigned group = unsigned(bytes[i]) << 16;
        if (left == 2) {
            group |= unsigned(bytes[i + 1]) << 8;
        }
        out += kAlphabet[(group >> 18) & 0x3F];
        out += kAlphabet[(group >> 12) & 0x3F];
        out += left == 2 ? kAlphabet[(group >> 6) & 0x3F] : kPad;
        out += kPad;
    }
    return out;
}

std::string Base64Decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned group = 0;
    int held = 0;
    for (unsigned char c : text) {
        int sextet = SextetOf(c);
        if (sextet < 0) {
            break;  // '=' or a character outside the alphabet ends the data
        }
        group = (group << 6) | unsigned(sextet);
        if (++held == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            held = 0;
        }
    }
    // Two sextets hold 12 bits, one byte and 4 fill bits: "TQ" gives 19 * 64 + 16 = 1232, and 1232
    // >> 4 = 77, which is 'M'. Three sextets hold two bytes and 2 fill bits.
    if (held == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (held == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}
