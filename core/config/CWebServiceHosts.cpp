#include "core/config/CWebServiceHosts.h"

#include <tinyxml2.h>

#include <algorithm>

#include "core/config/ConfigFileText.h"

namespace {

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
    return std::wstring(text.begin(), text.end());
}

}  // namespace

std::vector<std::wstring> WebServiceHosts::Origins() const {
    return {L"http://" + erp, L"http://" + site, L"http://" + supplier};
}

WebServiceHosts CWebServiceHosts::Parse(const std::string& text) {
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* web = nullptr;
    if (!text.empty() && document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS &&
        document.RootElement())
        web = document.RootElement()->FirstChildElement("WebService");
    return WebServiceHosts{HostAttribute(web, "erp"), HostAttribute(web, "site"),
                           HostAttribute(web, "supplier")};
}

WebServiceHosts CWebServiceHosts::Load(const std::wstring& path) {
    std::string text;
    ReadConfigFileText(path, text);
    return Parse(text);
}

const WebServiceHosts& CWebServiceHosts::Current() {
    return g_current;
}

void CWebServiceHosts::SetCurrent(const WebServiceHosts& hosts) {
    g_current = hosts;
}
