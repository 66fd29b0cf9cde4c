// The registry's model and its hive files (shared by the registry's sources only).
#pragma once

#include <cwctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win32/registry.h"

namespace win32 {
namespace registry {

// Key and value names compare without regard to case.
struct NameLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i) {
            wint_t x = std::towlower(static_cast<wint_t>(a[i]));
            wint_t y = std::towlower(static_cast<wint_t>(b[i]));
            if (x != y) {
                return x < y;
            }
        }
        return a.size() < b.size();
    }
};

struct Value {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct Key {
    std::map<std::wstring, std::unique_ptr<Key>, NameLess> children;
    std::map<std::wstring, Value, NameLess> values;  // "" is the default value
};

// The hive as text, and back; Parse is false for text that is not a hive.
std::string SerializeHive(const Key& root, const wchar_t* hiveName);
bool ParseHive(const std::string& text, Key* root);

}  // namespace registry
}  // namespace win32
