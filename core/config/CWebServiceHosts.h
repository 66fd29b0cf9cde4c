// The company's web-service hosts that the embedded pages come from: the web ERP (approvals, stock),
// the company site (buy-IC page, stock upload, home page) and the supplier centre, and the three outside
// sites of the workspace. Read from the "WebService" element of "Config\ZIRadode.dll" (attributes erp,
// site, supplier, each "host" or "host:port"; ticket, parcel, news, each a whole http or https address);
// without them every host is the test server's web port on this machine and the sites are the built-in
// addresses.
#pragma once

#include <string>
#include <vector>

struct CWebServiceHostsDefaults {
    static constexpr const wchar_t* kTicketSite = L"https://tickets.example.com/";
    static constexpr const wchar_t* kParcelSite = L"https://parcels.example.com/";
    static constexpr const wchar_t* kNewsSite = L"https://news.example.com/";
};

struct WebServiceHosts {
    std::wstring erp;
    std::wstring site;
    std::wstring supplier;
    // The workspace's 订票, 快递查询 and 行业资讯: opened in the user's browser, never in a page of ours.
    std::wstring ticket = CWebServiceHostsDefaults::kTicketSite;
    std::wstring parcel = CWebServiceHostsDefaults::kParcelSite;
    std::wstring news = CWebServiceHostsDefaults::kNewsSite;

    // "http://" + host for each, as the origins the page-script bridge trusts.
    std::vector<std::wstring> Origins() const;
};

class CWebServiceHosts {
public:
    static constexpr const wchar_t* kBuiltInHost = L"127.0.0.1:8090";

    // A host value may hold letters, digits, '.', '-' and one ":port"; a site is an http or https address
    // without blanks or control characters. Anything else takes the default.
    static WebServiceHosts Parse(const std::string& text);
    static WebServiceHosts Load(const std::wstring& path);

    // The hosts the program uses now (set at start-up from the program folder's file).
    static const WebServiceHosts& Current();
    static void SetCurrent(const WebServiceHosts& hosts);
};
