// One face of the emoticon table.
#pragma once

#include <string>

struct CFaceItem {
    int id = -1;        // the number of the face tokens "[!id]" and "/f"
    int number = -1;    // the picture file's title as a number, -1 when it is not all digits
    std::wstring tip;   // tooltip text; the table file has none
    std::wstring path;  // the picture file
};
