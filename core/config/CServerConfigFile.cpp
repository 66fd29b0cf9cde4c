/*
 * Turns the XML text of the server file into endpoints, with a fallback for each value so that the
 * access host and port are filled whatever the text holds. Load reads the text and passes it to
 * Parse, which picks elements below the root. A configured ip goes through ApplyHostRule, which
 * may call the resolver, so a parse can take as long as the name lookups do. Nothing is kept
 * between calls.
 */
#include "core/config/CServerConfigFile.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>

#include "core/config/ConfigFileText.h"
#include "foundation/TextConvert.h"

namespace {

constexpr int kMaxPort = 65535;
constexpr int kDottedPieces = 4;
// A resolved address shorter than this is a failed resolution.
constexpr size_t kMinResolvedChars = 2;

// Reads with atoi, so "80abc" gives 80 and "abc" gives 0, which then becomes the fallback.
int ReadPort(const tinyxml2::XMLElement* element, const char* name, int fallback) {
    const char* text = element->Attribute(name);
    if (text == nullptr) {
        return fallback;
    }
    const int port = std::atoi(text);
    return (port <= 0 || port > kMaxPort) ? fallback : port;
}

// A null text, as from a missing attribute, and a failed conversion both give the fallback.
std::wstring WideFromUtf8(const char* text, const wchar_t* fallback) {
    std::wstring wide;
    if (text == nullptr || !Utf8ToWide(text, wide)) {
        return fallback;
    }
    return wide;
}

// A missing ip is passed on as empty text, which counts no pieces and is not resolved, so the
// element still gets the built-in host.
std::wstring HostOf(const tinyxml2::XMLElement* element, const CServerConfigFile::Resolver& resolve) {
    const char* ip = element->Attribute("ip");
    const std::string host = CServerConfigFile::ApplyHostRule(ip != nullptr ? ip : "", resolve);
    return WideFromUtf8(host.c_str(), L"");
}

HttpEndpoint ReadHttpEndpoint(const tinyxml2::XMLElement* root, const char* name,
                              const CServerConfigFile::Resolver& resolve) {
    HttpEndpoint endpoint;
    const tinyxml2::XMLElement* element = root->FirstChildElement(name);
    if (element == nullptr) {
        // An absent element keeps present false and port 0; the HTTP defaults apply only to an
        // element that exists.
        return endpoint;
    }
    endpoint.present = true;
    endpoint.host = HostOf(element, resolve);
    endpoint.port = ReadPort(element, "port", CServerConfigFile::kDefaultHttpPort);
    endpoint.page = WideFromUtf8(element->Attribute("file"), CServerConfigFile::kDefaultUploadPage);
    return endpoint;
}

}  // namespace

std::string CServerConfigFile::ApplyHostRule(const std::string& ip, const Resolver& resolve) {
    int pieces = 0;
    size_t start = 0;
    while (start <= ip.size()) {
        // Without a further dot, find gives npos, which is cut to the text's size. The last piece
        // then ends there, and start becomes size + 1, which ends the loop.
        const size_t dot = std::min(ip.find('.', start), ip.size());
        if (dot > start) {
            ++pieces;
        }
        start = dot + 1;
    }
    if (pieces == kDottedPieces) {
        return ip;
    }
    // An empty std::function would throw when called, so a missing resolver is treated like a
    // failed lookup.
    const std::string resolved = (resolve && !ip.empty()) ? resolve(ip) : std::string();
    return resolved.size() < kMinResolvedChars ? std::string(kBuiltInHost) : resolved;
}

ServerEndpoints CServerConfigFile::Parse(const std::string& text, const Resolver& resolve) {
    ServerEndpoints endpoints;
    // Set before parsing, so that each early return below already carries the built-in access
    // endpoint.
    endpoints.accessHost = kBuiltInHost;
    endpoints.accessPort = kDefaultAccessPort;
    tinyxml2::XMLDocument document;
    if (text.empty() || document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        return endpoints;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr) {
        return endpoints;
    }
    if (const tinyxml2::XMLElement* server = root->FirstChildElement("Server")) {
        // Without an ip the built-in host stays, but the port is still read from the same element.
        if (const char* ip = server->Attribute("ip")) {
            endpoints.accessHost = ApplyHostRule(ip, resolve);
        }
        endpoints.accessPort = ReadPort(server, "port", kDefaultAccessPort);
    }
    endpoints.fileServer = ReadHttpEndpoint(root, "FileServer", resolve);
    endpoints.imageServer = ReadHttpEndpoint(root, "ImageServer", resolve);
    if (const tinyxml2::XMLElement* p2p = root->FirstChildElement("P2pServer")) {
        // The p2p and relay ports have separate defaults, so one bad port does not disturb the
        // other. Without the element both stay 0.
        endpoints.p2pPresent = true;
        endpoints.p2pHost = HostOf(p2p, resolve);
        endpoints.p2pPort = ReadPort(p2p, "p2pport", kDefaultP2pPort);
        endpoints.relayPort = ReadPort(p2p, "fawport", kDefaultRelayPort);
    }
    return endpoints;
}

ServerEndpoints CServerConfigFile::Load(const std::wstring& path, const Resolver& resolve) {
    std::string text;
    // The result can be ignored: a file that does not open leaves the text empty, and Parse
    // answers that with the defaults.
    ReadConfigFileText(path, text);
    return Parse(text, resolve);
}
