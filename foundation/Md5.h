// MD5 (RFC 1321): the password digest the server expects and the stamps of the web sign-in addresses.
#pragma once

#include <cstdint>

struct MD5_CTX {
    uint32_t state[4];
    uint32_t count[2];  // message length in bits, low word first
    unsigned char buffer[64];
};

void Md5Init(MD5_CTX* context);
void Md5Update(MD5_CTX* context, const char* bytes, unsigned count);
// Writes the digest and zeroes the context, so no trace of the input stays behind.
void Md5Final(unsigned char digest[16], MD5_CTX* context);
void Md5Transform(const unsigned char block[64], MD5_CTX* context);

// The digest of the NUL-terminated text as 32 upper-case hexadecimal characters. The text lives in one
// static buffer that the next call overwrites: callers copy it at once (they all run on the UI thread).
const char* Md5HexUpper(const char* text);
