// Text from outside (names of people, groups and visitors) placed into a show-html row: the
// toolkit's tag openers are doubled so that the text shows as it is and never adds a picture, a
// link or a colour.
#pragma once

#include <string>

std::wstring EscapeShowHtml(const std::wstring& text);
