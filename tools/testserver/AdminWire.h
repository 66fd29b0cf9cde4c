// What the server sides of the administrator's requests share: the body of an answer, whether a
// rights string grants a right, and how many characters a UTF-8 text holds.
#pragma once

#include <google/protobuf/message_lite.h>

#include <algorithm>
#include <string>

namespace testserver {

inline std::string Body(const google::protobuf::MessageLite& m) {
    std::string body;
    m.SerializePartialToString(&body);
    return body;
}

inline bool Grants(const std::string& rights, unsigned index) {
    return rights.size() > index && rights[index] == '1';
}

inline size_t Utf8Chars(const std::string& text) {
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

}  // namespace testserver
