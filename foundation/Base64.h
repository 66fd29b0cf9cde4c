// Standard Base64 (RFC 4648 alphabet, '=' fill): lets serialised protocol messages be kept as text.
#pragma once

#include <string>

// One line, no line breaks.
std::string Base64Encode(const char* data, int length);
// Decodes up to the first '=' or the first character outside the alphabet; a lone last character is dropped.
std::string Base64Decode(const std::string& text);
