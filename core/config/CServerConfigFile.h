// "Config\ZIRadode.dll": the server endpoints, read only. Children of the root element (any name) by
// name: Server ip/port, FileServer ip/port/file, ImageServer ip/port/file, P2pServer ip/p2pport/fawport.
#pragma once

#include <functional>
#include <string>

struct HttpEndpoint {
    bool present = false;  // the element exists
    std::wstring host;
    int port = 0;
    std::wstring page;
};

struct ServerEndpoints {
    std::string accessHost;
    int accessPort = 0;
    HttpEndpoint fileServer;
    HttpEndpoint imageServer;
    bool p2pPresent = false;
    std::wstring p2pHost;
    int p2pPort = 0;
    int relayPort = 0;
};

class CServerConfigFile {
public:
    // Host name in, first IPv4 address in dotted form out, empty on failure.
    using Resolver = std::function<std::string(const std::string&)>;

    // Every built-in endpoint is the test server's machine; the shipped file names the real ones.
    static constexpr const char* kBuiltInHost = "127.0.0.1";
    static constexpr int kDefaultAccessPort = 7656;
    static constexpr int kDefaultHttpPort = 8080;
    static constexpr const wchar_t* kDefaultUploadPage = L"upload_file.php";
    static constexpr int kDefaultP2pPort = 7687;
    static constexpr int kDefaultRelayPort = 7688;

    // A missing, empty or malformed text gives the built-in access endpoint and no other element.
    // A port that is missing, 0, negative or above 65535 takes the element's default.
    static ServerEndpoints Parse(const std::string& text, const Resolver& resolve);
    static ServerEndpoints Load(const std::wstring& path, const Resolver& resolve);

    // Four dotted pieces are used as they stand; anything else is resolved as a host name, and a
    // failed resolution gives the built-in address.
    static std::string ApplyHostRule(const std::string& ip, const Resolver& resolve);
};
