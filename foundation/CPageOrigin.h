// Which pages may use the page-script bridge (the program's own "html" folder and the configured
// web-service hosts, nothing else), and which addresses a page's fetch may reach inside this machine
// and its network (those hosts). Set at start-up from
// the configuration; read on the UI thread.
#pragma once

#include <string>
#include <vector>

class CPageOrigin {
public:
    // Origins as "http://host" or "https://host:port"; the folder as an absolute path ending in '/'.
    static void SetTrusted(const std::vector<std::wstring>& origins, const std::wstring& htmlFolder);

    // "scheme://host[:port]" of an http or https address, lower case, the default port left out;
    // empty for any other address or one that does not parse.
    static std::wstring OriginOf(const std::wstring& url);
    // A page at url may call the bridge: on a trusted host, or a file inside the html folder.
    static bool MayUseBridge(const std::wstring& url);
    // An http or https address on a trusted host: a fetch a page asks for may reach this machine and
    // its network only there (elsewhere it connects to public addresses alone).
    static bool MayFetch(const std::wstring& url);
};
