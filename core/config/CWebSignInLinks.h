// The addresses of the web-service pages shown inside the program, signed in for the user: account,
// password digest and signature values that the web service recomputes. The one place that fixes
// hosts, paths and query keys; the windows that show the pages build their link here every time.
#pragma once

#include <cstdint>
#include <string>

struct WebLinkValues {
    std::wstring account;    // the own member record's account name
    std::string password;    // as kept for the saved login; empty when none
    int64_t serverTime = 0;  // the server-synchronised clock, seconds since 1970
    unsigned vipType = 0;
    int erpType = 0;
    bool authorised = false;
    bool firstRun = false;  // the main window's first-sign-in flag
    int page = 0;           // the supplier centre's page
    std::wstring erpHost;
    std::wstring siteHost;
    std::wstring supplierHost;
};

class CWebSignInLinks {
public:
    // Prefixes the web service knows as well.
    static constexpr const char* kSitePrefix = "zesite";
    static constexpr const char* kApprovalsPrefix = "zeappr";
    static constexpr const char* kStockPrefix = "zestock";
    static constexpr size_t kStampBufferBytes = 260;

    static std::wstring Approvals(const WebLinkValues& values);
    static std::wstring BuyIc(const WebLinkValues& values);
    // Ends with "&frun=1" when the first-run flag is set; the caller then clears it.
    static std::wstring Stock(const WebLinkValues& values);
    static std::wstring SupplierCentre(const WebLinkValues& values);
    // The upload handler's path and query, without a leading "/" (the host goes separately).
    static std::wstring UploadHandlerPath(const WebLinkValues& values);

    // Md5HexUpper of prefix + the local date of the server time as "YYYY-MM-DD".
    static std::wstring DateSignature(const char* prefix, int64_t serverTime);
    // Md5HexUpper of the site prefix + the number in decimal.
    static std::wstring CompanySignature(long long number);
    // UTF-8 with every byte but letters, digits and "-._~" as %XX.
    static std::wstring Encode(const std::wstring& value);
};
