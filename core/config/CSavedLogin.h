// One account of the login page, as the saved-login database keeps it: fixed-width UTF-8 fields, each
// NUL-terminated; a longer text is cut at a character boundary so it never overruns its field.
#pragma once

#include <cstddef>
#include <string>

struct CSavedLogin {
    static constexpr size_t kUserNameBytes = 41;
    static constexpr size_t kUserPwdBytes = 33;
    static constexpr size_t kRealNameBytes = 33;
    static constexpr size_t kCompNameBytes = 200;
    static constexpr size_t kLogoUrlBytes = 200;

    int UserID = 0;
    char UserName[kUserNameBytes] = {};
    char UserPwd[kUserPwdBytes] = {};
    unsigned char RemeberPwd = 0;
    unsigned char AutoLogin = 0;
    char RealName[kRealNameBytes] = {};
    int CompId = 0;
    char CompName[kCompNameBytes] = {};
    char LogoUrl[kLogoUrlBytes] = {};

    // The password is wiped when the record goes.
    ~CSavedLogin();

    // Copies text into a field of `capacity` bytes (terminator included), cut at a UTF-8 boundary.
    static void CopyField(char* field, size_t capacity, const std::string& text);
    template <size_t N>
    static void Copy(char (&field)[N], const std::string& text) {
        CopyField(field, N, text);
    }
};
