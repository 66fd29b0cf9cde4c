/*
 * Turns sign-in codes, version strings, account names and picture addresses into what the login
 * page shows, stores or opens. The functions keep no state between calls, so they can be called in
 * any order. LocalPicturePath takes its name from LogoFileName, so a picture is stored and looked
 * up under the same rule.
 */
#include "core/mainwindow/LoginPageRules.h"

#include <cwctype>

#include "foundation/FileSystemHelper.h"
#include "foundation/TextConvert.h"

namespace LoginPageRules {

namespace {

constexpr const wchar_t* kTimeoutText = L"登录超时，请检查您的网络或者本机防火墙设置!";

struct CodeText {
    int code;
    ResultText result;
};

// Code 1 shows nothing, and 5 is the only entry that sets openDownload.
constexpr CodeText kCodeTexts[] = {
    {1, {nullptr, false}},
    {2, {kTimeoutText, false}},
    {3, {kTimeoutText, false}},
    {4, {L"登录失败，用户名或密码错误!", false}},
    {5, {L"当前客户端版本太低，请下载最新版本后登录!", true}},
};

// The bounds need at least one character before the dot: "1.2.3" has it at 1 and yields "2.3",
// while ".5" is refused.
constexpr size_t kVersionDotFirst = 1;
constexpr size_t kVersionDotLast = 99;

// Only the text is lowered, so the prefix must be passed in lower case.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    size_t i = 0;
    for (; prefix[i] != L'\0'; ++i) {
        if (i >= text.size() || static_cast<wchar_t>(std::towlower(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

ResultText TextForCode(int errorCode) {
    for (const CodeText& entry : kCodeTexts) {
        if (entry.code == errorCode) {
            return entry.result;
        }
    }
    return {kTimeoutText, false};
}

bool VersionLabel(const std::string& clientVersion, std::wstring* label) {
    const size_t dot = clientVersion.find('.');
    if (dot == std::string::npos || dot < kVersionDotFirst || dot > kVersionDotLast) {
        return false;
    }
    std::wstring rest;
    Utf8ToWide(clientVersion.substr(dot + 1).c_str(), rest);
    *label = L"当前版本：" + rest;
    return true;
}

std::wstring AccountLabel(const std::string& utf8Account) {
    std::wstring wide;
    Utf8ToWide(utf8Account.c_str(), wide);
    std::wstring label;
    for (wchar_t c : wide) {
        // Counts the characters kept so far; dropped control characters do not use up the limit.
        if (label.size() >= kAccountLabelChars) {
            break;
        }
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            continue;
        }
        label.push_back(c);
    }
    return label;
}

std::wstring LogoFileName(const std::wstring& logoUrl) {
    // A server's "logo.png?v=3" names the file logo.png; what follows '?' or '#' is no part of a name.
    const std::wstring path = logoUrl.substr(0, logoUrl.find_first_of(L"?#"));
    // The query is already cut off, so a "/" inside it cannot pass for the last separator.
    // "/img/logo?v=3" becomes "/img/logo", then "logo", and ends as "logo.png".
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) {
        return std::wstring();
    }
    std::wstring name = SafeFileNameComponent(path.substr(slash + 1));
    if (name.empty()) {
        return std::wstring();
    }
    if (name.find(L'.') == std::wstring::npos) {
        name += L".png";
    }
    return name;
}

std::wstring LocalPicturePath(const std::wstring& folder, const std::wstring& address) {
    const std::wstring name = LogoFileName(address);
    if (folder.empty() || name.empty()) {
        return std::wstring();
    }
    // back() needs a non-empty folder, which the check above ensures; either kind of slash counts
    // as a separator.
    const bool separated = folder.back() == L'/' || folder.back() == L'\\';
    return folder + (separated ? L"" : L"/") + name;
}

bool IsWebAddress(const std::wstring& address) {
    return StartsWithNoCase(address, L"http://") || StartsWithNoCase(address, L"https://");
}

}  // namespace LoginPageRules
