/*
 * Decides by address what a page may do. Every http or https address is first reduced to one
 * normal form, both when the list is stored and when an address is asked about, so the check is
 * plain equality of strings. Local files take a second path that compares the folder prefix. The
 * list and folder are shared by all callers without a lock, and until they are set every question
 * is answered with false.
 */
#include "foundation/CPageOrigin.h"

#include <algorithm>
#include <cwctype>

namespace {

std::vector<std::wstring> g_origins;
std::wstring g_htmlFolder;

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

bool IsHostCharacter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'[' ||
           c == L']' || c == L':';
}

}  // namespace

void CPageOrigin::SetTrusted(const std::vector<std::wstring>& origins, const std::wstring& htmlFolder) {
    g_origins.clear();
    for (const std::wstring& origin : origins) {
        // An entry that does not parse is dropped here, so an empty string never enters the list.
        std::wstring normal = OriginOf(origin);
        if (!normal.empty())
            g_origins.push_back(normal);
    }
    g_htmlFolder = htmlFolder;
}

std::wstring CPageOrigin::OriginOf(const std::wstring& url) {
    const std::wstring lower = Lower(url);
    std::wstring scheme;
    if (lower.compare(0, 7, L"http://") == 0)
        scheme = L"http";
    else if (lower.compare(0, 8, L"https://") == 0)
        scheme = L"https";
    else
        return std::wstring();
    const size_t start = scheme.size() + 3;
    size_t end = lower.find_first_of(L"/?#", start);
    if (end == std::wstring::npos)
        end = lower.size();
    std::wstring authority = lower.substr(start, end - start);
    // User information could make "trusted.host@elsewhere" look trusted.
    if (authority.empty() || authority.find(L'@') != std::wstring::npos ||
        authority.find(L'\\') != std::wstring::npos)
        return std::wstring();
    if (!std::all_of(authority.begin(), authority.end(), IsHostCharacter))
        return std::wstring();
    // The last colon starts a port only when no bracket closes after it: "[::1]" is kept whole,
    // while "[::1]:8080" has port 8080.
    const size_t colon = authority.rfind(L':');
    if (colon != std::wstring::npos && authority.find(L']', colon) == std::wstring::npos) {
        const std::wstring port = authority.substr(colon + 1);
        // Five digits at most also keeps std::stoi within int, so it cannot throw.
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), iswdigit))
            return std::wstring();
        const int number = std::stoi(port);
        if (number <= 0 || number > 65535)
            return std::wstring();
        const bool usual = (scheme == L"http" && number == 80) || (scheme == L"https" && number == 443);
        authority = authority.substr(0, colon) + (usual ? L"" : L":" + std::to_wstring(number));
    }
    if (authority.empty() || authority[0] == L':')
        return std::wstring();
    return scheme + L"://" + authority;
}

bool CPageOrigin::MayFetch(const std::wstring& url) {
    const std::wstring origin = OriginOf(url);
    return !origin.empty() && std::find(g_origins.begin(), g_origins.end(), origin) != g_origins.end();
}

bool CPageOrigin::MayUseBridge(const std::wstring& url) {
    if (MayFetch(url))
        return true;
    const std::wstring prefix = L"file://";
    if (g_htmlFolder.empty() || Lower(url.substr(0, prefix.size())) != prefix)
        return false;
    std::wstring path = url.substr(prefix.size());
    path = path.substr(0, path.find_first_of(L"?#"));
    // Escapes and parent steps could lead out of the folder; our own pages need neither.
    if (path.find(L'%') != std::wstring::npos || path.find(L"/..") != std::wstring::npos ||
        path.find(L'\\') != std::wstring::npos)
        return false;
    // Case counts here, since only the scheme was lowered. The folder's closing '/' matters:
    // "/app/html/" does not match "/app/html2/a.htm".
    return path.compare(0, g_htmlFolder.size(), g_htmlFolder) == 0;
}
