// Which pages may use the page-script bridge and which addresses the program fetches for them: the
// program's own "html" folder and the configured web-service hosts, nothing else. Set at start-up from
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
    // An address the program may fetch for a page: http or https on a trusted host.
    static bool MayFetch(const std::wstring& url);
};
