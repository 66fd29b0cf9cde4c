/*
 * Reads the web-service hosts and the outside sites from the XML file and keeps the set now in use
 * for the whole process. Load feeds Parse, which checks each attribute by itself, so one bad value
 * falls back without touching the others. The set is not put to use by parsing: a caller passes it
 * to SetCurrent, and Current then hands it out.
 */
#include "core/config/CWebServiceHosts.h"

#include <tinyxml2.h>

#include <algorithm>

#include "core/config/ConfigFileText.h"
#include "foundation/TextConvert.h"

namespace {

// Only the three hosts are listed; the site members take the default initialisers of the struct.
// Current therefore has usable values before SetCurrent is called.
WebServiceHosts g_current{CWebServiceHosts::kBuiltInHost, CWebServiceHosts::kBuiltInHost,
                          CWebServiceHosts::kBuiltInHost};

bool IsHostText(const std::string& text) {
    if (text.empty() || text.size() > 255 || text[0] == ':' || std::count(text.begin(), text.end(), ':') > 1)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == ':';
    });
}

std::wstring HostAttribute(const tinyxml2::XMLElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    if (!value || !IsHostText(value))
        return CWebServiceHosts::kBuiltInHost;
    const std::string text = value;
    // Widening byte by byte is correct only because IsHostText lets nothing but ASCII through.
    return std::wstring(text.begin(), text.end());
}

bool IsSiteText(const std::string& text) {
    constexpr size_t kLongestSite = 2048;
    const auto starts = [&](const char* scheme) { return text.rfind(scheme, 0) == 0; };
    const size_t scheme = starts("http://") ? 7 : starts("https://") ? 8 : 0;
    if (scheme == 0 || text.size() <= scheme || text.size() > kLongestSite)
        return false;
    // One address as it stands: the shell gets no blanks, quotes or control characters to split on.
    return std::none_of(text.begin(), text.end(), [](char c) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative and would be refused as if
        // it were a control character.
        const unsigned char u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f || c == '"';
    });
}

std::wstring SiteAttribute(const tinyxml2::XMLElement* element, const char* name, const wchar_t* fallback) {
    const char* value = element ? element->Attribute(name) : nullptr;
    if (!value || !IsSiteText(value))
        return fallback;
    return Utf8ToWideString(value);
}

}  // namespace

std::vector<std::wstring> WebServiceHosts::Origins() const {
    return {L"http://" + erp, L"http://" + site, L"http://" + supplier};
}

WebServiceHosts CWebServiceHosts::Parse(const std::string& text) {
    tinyxml2::XMLDocument document;
    // Stays null when the text does not parse or lacks the element; both attribute helpers take
    // null and return their defaults.
    const tinyxml2::XMLElement* web = nullptr;
    if (!text.empty() && document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS &&
        document.RootElement())
        web = document.RootElement()->FirstChildElement("WebService");
    WebServiceHosts hosts{HostAttribute(web, "erp"), HostAttribute(web, "site"),
                          HostAttribute(web, "supplier")};
    hosts.ticket = SiteAttribute(web, "ticket", CWebServiceHostsDefaults::kTicketSite);
    hosts.parcel = SiteAttribute(web, "parcel", CWebServiceHostsDefaults::kParcelSite);
    hosts.news = SiteAttribute(web, "news", CWebServiceHostsDefaults::kNewsSite);
    return hosts;
}

WebServiceHosts CWebServiceHosts::Load(const std::wstring& path) {
    std::string text;
    ReadConfigFileText(path, text);
    return Parse(text);
}

const WebServiceHosts& CWebServiceHosts::Current() {
    return g_current;
}

// Overwrites the shared set in place, so a reference obtained earlier from Current shows the new
// values.
void CWebServiceHosts::SetCurrent(const WebServiceHosts& hosts) {
    g_current = hosts;
}
