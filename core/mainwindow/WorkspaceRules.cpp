/*
 * Holds the checks behind the workspace's shortcuts and server applications, each a function of
 * its arguments with no stored state. Texts from the server are reduced to a file name or sorted
 * into a kind of command. Entries typed by the user are answered with a refusal text or an empty
 * string.
 */
#include "core/mainwindow/WorkspaceRules.h"

#include <cwctype>

#include "foundation/FileSystemHelper.h"

namespace {

constexpr const wchar_t* kHttp = L"http://";
constexpr const wchar_t* kHttps = L"https://";
// The program's own tools a server application may name: they stand in the program folder.
constexpr const wchar_t* kOwnTools[] = {L"Ostrel", L"korvane-screenshot"};

// The length is tested before the character is read, so a text shorter than the prefix returns
// false instead of being read past its end.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    for (size_t i = 0; prefix[i] != 0; ++i) {
        if (i >= text.size() || std::towlower(text[i]) != std::towlower(prefix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// An address ending in "/img/tool" gives "tool.png", and one ending in "/" gives an empty name.
// The clean-up runs last, so it also covers the added extension.
std::wstring WorkspaceRules::IconFileName(const std::wstring& imageUrl) {
    const size_t slash = imageUrl.rfind(L'/');
    if (slash == std::wstring::npos) {
        return std::wstring();
    }
    std::wstring name = imageUrl.substr(slash + 1);
    if (name.empty()) {
        return std::wstring();
    }
    if (name.find(L'.') == std::wstring::npos) {
        name += L".png";
    }
    return SafeFileNameComponent(name);
}

WorkspaceRules::Command WorkspaceRules::ClassifyServerCommand(const std::wstring& command) {
    if (StartsWithNoCase(command, kHttp) || StartsWithNoCase(command, kHttps)) {
        return Command::WebAddress;
    }
    for (const wchar_t* tool : kOwnTools) {
        // Tool names must match whole and in exact case, unlike the address prefixes: "ostrel" or
        // a name followed by arguments is Other.
        if (command == tool) {
            return Command::OwnTool;
        }
    }
    return Command::Other;
}

std::wstring WorkspaceRules::CheckProgram(const std::wstring& name, const std::wstring& path) {
    return name.empty() || path.empty() ? L"请输入应用名称和应用位置" : std::wstring();
}

std::wstring WorkspaceRules::CheckWebAddress(const std::wstring& name, const std::wstring& address) {
    if (name.empty()) {
        return L"请输入网址名称";
    }
    const std::wstring prefix = kHttp;
    // The size test refuses a bare prefix with no host after it.
    if (address.size() <= prefix.size() || address.compare(0, prefix.size(), prefix) != 0) {
        return L"请输入正确的网址";
    }
    return std::wstring();
}

bool WorkspaceRules::InRemoveCorner(const RECT& button, POINT point) {
    // Left and top edges count, right and bottom do not. For a button with right 100 and top 10,
    // the corner covers x 79 to 99 and y 10 to 30.
    return point.x >= button.right - kRemoveCornerPx && point.x < button.right && point.y >= button.top &&
           point.y < button.top + kRemoveCornerPx;
}
