// The company's web-service hosts that the embedded pages come from: the web ERP (approvals, stock),
// the company site (buy-IC page, stock upload, home page) and the supplier centre. Read from the
// "WebService" element of "Config\ZIRadode.dll" (attributes erp, site, supplier, each "host" or
// "host:port"); without it every host is the test server's web port on this machine.
#pragma once

#include <string>
#include <vector>

struct WebServiceHosts {
    std::wstring erp;
    std::wstring site;
    std::wstring supplier;

    // "http://" + host for each, as the origins the page-script bridge trusts.
    std::vector<std::wstring> Origins() const;
};

class CWebServiceHosts {
public:
    static constexpr const wchar_t* kBuiltInHost = L"127.0.0.1:8090";

    // A host value may hold letters, digits, '.', '-' and one ":port"; anything else takes the default.
    static WebServiceHosts Parse(const std::string& text);
    static WebServiceHosts Load(const std::wstring& path);

    // The hosts the program uses now (set at start-up from the program folder's file).
    static const WebServiceHosts& Current();
    static void SetCurrent(const WebServiceHosts& hosts);
};
