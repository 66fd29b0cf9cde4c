// The web service's pages for the embedded browser: the signed-in entry addresses of the approvals,
// stock and supplier-centre pages (each a sign-in step that moves on to the page itself, as the real
// service does), the pages, whose script calls the program's page-script bridge, a delivery note the
// stock page has printed, and a model page for the page fetch. Served over HTTP on loopback by libmicrohttpd.
// Posts (the stock upload) go to the file server's handler pages when one is given, as the service's own site
// takes them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace testserver {

class FileServer;

struct WebPageOptions {
    uint16_t port = 0;  // 0 picks a free one
    // Calls every page's script makes once it has loaded: "name:arg,arg".
    std::vector<std::string> autoCalls;
    // Script every page runs once it has loaded, after those calls (for pages that call in ways the
    // calls above cannot say: huge texts, answers kept for a test to read).
    std::string autoScript;
    // Where the sign-in step sends the browser: empty for the host it was asked under, else another
    // host name for the same port (a different origin, as a foreign site would be).
    std::string pageHost;
    // The file server whose upload and handler pages answer the posts made here; none: posts are refused.
    FileServer* uploads = nullptr;
    // When set, every shown page frames a page of this host (another origin) whose script tries the
    // page bridge every way a frame can reach it, then asks for "/frame/tried".
    std::string framedHost;
};

class WebPageServer {
public:
    explicit WebPageServer(WebPageOptions options);
    ~WebPageServer();
    WebPageServer(const WebPageServer&) = delete;
    WebPageServer& operator=(const WebPageServer&) = delete;

    bool Start(std::string* error);
    uint16_t Port() const { return m_port; }
    FileServer* Uploads() const { return m_options.uploads; }
    // How often the framed page has said it tried the bridge.
    int FrameTries() const { return m_frameTries.load(); }

    // The page for a path (query left out) asked under host; false for an unknown path.
    bool Page(const std::string& path, const std::string& host, const std::string& query, std::string* body,
              std::string* contentType) const;

private:
    std::string AutoCallScript() const;
    std::string SignInStep(const std::string& host, const std::string& page, const std::string& query) const;

    WebPageOptions m_options;
    mutable std::atomic<int> m_frameTries{0};
    MHD_Daemon* m_daemon = nullptr;
    uint16_t m_port = 0;
};

}  // namespace testserver
