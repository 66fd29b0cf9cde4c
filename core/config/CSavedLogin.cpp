/*
 * Wipes a login record's password and fills its fixed-width text fields.
 */
#include "core/config/CSavedLogin.h"

#include <cstring>

CSavedLogin::~CSavedLogin() {
    volatile char* password = UserPwd;
    for (size_t i = 0; i < kUserPwdBytes; ++i) {
        password[i] = 0;
    }
}

void CSavedLogin::CopyField(char* field, size_t capacity, const std::string& text) {
    if (capacity == 0) {
        return;
    }
    // With capacity 33, a 40-byte text keeps 32 bytes, or fewer if byte 32 continues a character.
    size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    if (length < text.size()) {
        // Back off continuation bytes so the cut never splits a character.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(field, text.data(), length);
    // Zeroing the rest also removes the tail of a longer old value.
    std::memset(field + length, 0, capacity - length);
}
