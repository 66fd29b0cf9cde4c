// A UTF-8 text field of a received record as the records keep it: converted through the handlers'
// field buffer, and false (the field left as it is) when the conversion yields no characters.
#pragma once

#include <string>

#include "foundation/TextConvert.h"

inline bool ReceivedFieldText(const std::string& utf8, std::wstring& out) {
    wchar_t buffer[kFieldBufferChars];
    if (Utf8ToWideBuffer(utf8.c_str(), buffer, kFieldBufferChars) <= 1) {
        return false;
    }
    out = buffer;
    return true;
}
