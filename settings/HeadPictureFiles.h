// Where head pictures are found: the two built-in ones by name, and copies of uploaded ones in the
// user's picture folder, named by the last part of their address reduced to a safe file name.
#pragma once

#include <string>

class HeadPictureFiles {
public:
    static constexpr const wchar_t* kManHead = L"head_man.png";
    static constexpr const wchar_t* kWomanHead = L"head_women.png";

    static bool IsBuiltIn(const std::wstring& reference) {
        return reference == kManHead || reference == kWomanHead;
    }
    // A reference with a "/" names an uploaded picture by its address.
    static bool IsAddress(const std::wstring& reference) {
        return reference.find(L'/') != std::wstring::npos;
    }
    // The built-in picture a reference without "/" stands for.
    static const wchar_t* BuiltInName(const std::wstring& reference) {
        return reference == kManHead ? kManHead : kWomanHead;
    }
    // The local copy of an address in the signed-in user's picture folder; empty when the address has no
    // usable name or no user is signed in.
    static std::wstring LocalPath(const std::wstring& address);
};
