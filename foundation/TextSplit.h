// Splitting texts at a separator, comma lists of ids and numbers, and the hot-key texts of the settings.
#pragma once

#include <set>
#include <string>
#include <vector>

// The splitters empty the output first and return the number of items in it (distinct items for the
// set); 0 when the text or the separator is empty. Empty parts are kept only with keepEmpty, and a
// trailing empty part is never added.
int SplitStringA(const std::string& text, const std::string& separator, std::vector<std::string>& out,
                 bool keepEmpty);
int SplitStringW(std::vector<std::wstring>& out, const std::wstring& text, const std::wstring& separator,
                 bool keepEmpty);
int SplitStringToSet(const std::string& text, const std::string& separator, std::set<std::string>& out,
                     bool keepEmpty);

// Splits at ","; a text of 15 bytes or more that gives fewer than two items is split at the full-width
// comma instead.
int SplitByCommas(const std::string& text, std::set<std::string>& out);
// True when every item (split at "," or, failing that, at the full-width comma) is 6 to 11 digits.
bool IsNumberList(const std::string& text);

// Parses texts such as "Ctrl + Alt + A" (parts joined by " + "; "无" or empty for no hot key). Returns
// the number of parts; "Ctrl", "Shift" and "Alt" (exact case) set their flags, any other part is the key.
int ParseHotkeyText(const std::wstring& text, bool* ctrl, bool* shift, bool* alt, bool* hasKey,
                    std::wstring& key);
