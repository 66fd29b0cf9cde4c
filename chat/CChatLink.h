// A file link written into a chat box: the character range of its text and what a click does.
#pragma once

#include <string>

struct CChatLink {
    static constexpr int kOpenFile = 0;
    static constexpr int kShowInFolder = 1;

    std::wstring path;
    int kind = kOpenFile;
    int first = 0;  // first character of the link text
    int end = 0;    // one past its last character
};
