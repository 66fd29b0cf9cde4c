/*
 * Builds page addresses that carry the user's sign-in in the query. Each public link function
 * picks a host, a path and a date prefix for SignedStart, which adds the account, the password
 * digest and the date signature; some then append company signatures or page values. The functions
 * keep no state, but a link depends on the server time passed in, so one built before local
 * midnight differs from one built after it.
 */
#include "core/config/CWebSignInLinks.h"

#include <cstdio>
#include <ctime>

#include "foundation/Md5.h"
#include "foundation/TextConvert.h"

namespace {

std::wstring Widen(const char* ascii) {
    std::wstring out;
    // The step through unsigned char keeps a byte above 0x7F from being sign-extended into a
    // different wide character. A null pointer gives an empty string.
    for (const char* c = ascii; c && *c; ++c)
        out += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return out;
}

std::wstring PasswordDigest(const WebLinkValues& values) {
    // An empty password is hashed like any other, so the pwd key is never left out.
    return Widen(Md5HexUpper(values.password.c_str()));
}

// "?user=" account "&pwd=" digest "&sn=" date signature: the start every link shares.
std::wstring SignedStart(const std::wstring& host, const wchar_t* path, const char* datePrefix,
                         const WebLinkValues& values) {
    // The host goes in unencoded because it may hold a port: Encode would turn its ':' into %3A.
    return L"http://" + host + path + L"?user=" + CWebSignInLinks::Encode(values.account) + L"&pwd=" +
           CWebSignInLinks::Encode(PasswordDigest(values)) + L"&sn=" +
           CWebSignInLinks::Encode(CWebSignInLinks::DateSignature(datePrefix, values.serverTime));
}

// vipType goes into sn2 and erpType into sn3; swapping them would still give a well-formed link,
// but with the signatures under the wrong keys.
std::wstring CompanyKeys(const WebLinkValues& values) {
    return L"&sn2=" + CWebSignInLinks::Encode(CWebSignInLinks::CompanySignature(values.vipType)) + L"&sn3=" +
           CWebSignInLinks::Encode(CWebSignInLinks::CompanySignature(values.erpType));
}

}  // namespace

std::wstring CWebSignInLinks::Encode(const std::wstring& value) {
    std::string utf8;
    // Encoding works on UTF-8 bytes, so one character can give several groups: é is the bytes C3
    // A9 and becomes %C3%A9.
    WideToUtf8(value.c_str(), utf8);
    static const char kHex[] = "0123456789ABCDEF";
    std::wstring out;
    // Unsigned, because c >> 4 is an index into kHex and a negative char would reach outside it.
    for (unsigned char c : utf8) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<wchar_t>(c);
        } else {
            out += L'%';
            out += static_cast<wchar_t>(kHex[c >> 4]);
            out += static_cast<wchar_t>(kHex[c & 0xF]);
        }
    }
    return out;
}

std::wstring CWebSignInLinks::DateSignature(const char* prefix, int64_t serverTime) {
    const time_t seconds = static_cast<time_t>(serverTime);
    tm local{};
    localtime_r(&seconds, &local);
    char stamp[kStampBufferBytes] = {};
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 prints as 03. The zero padding
    // is part of the hashed text; a change in it changes the whole signature.
    std::snprintf(stamp, sizeof stamp, "%s%04d-%02d-%02d", prefix, local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return Widen(Md5HexUpper(stamp));
}

// The number 15 hashes "zesite15". The long long parameter takes both the unsigned vipType and the
// int erpType without changing their value.
std::wstring CWebSignInLinks::CompanySignature(long long number) {
    char stamp[kStampBufferBytes] = {};
    std::snprintf(stamp, sizeof stamp, "%s%lld", kSitePrefix, number);
    return Widen(Md5HexUpper(stamp));
}

std::wstring CWebSignInLinks::Approvals(const WebLinkValues& values) {
    return SignedStart(values.erpHost, L"/work/approvemgn.aspx", kApprovalsPrefix, values) +
           CompanyKeys(values);
}

std::wstring CWebSignInLinks::BuyIc(const WebLinkValues& values) {
    return SignedStart(values.siteHost, L"/zebuyer.aspx", kSitePrefix, values);
}

std::wstring CWebSignInLinks::Stock(const WebLinkValues& values) {
    // The flags follow the signed part as plain 1 or 0 and enter no signature.
    return SignedStart(values.erpHost, L"/default.aspx", kStockPrefix, values) + CompanyKeys(values) +
           L"&sn4=" + (values.authorised ? L"1" : L"0") + (values.firstRun ? L"&frun=1" : L"&frun=0");
}

std::wstring CWebSignInLinks::SupplierCentre(const WebLinkValues& values) {
    return SignedStart(values.supplierHost, L"/suplier_im/supcenter_im.aspx", kSitePrefix, values) +
           L"&page=" + std::to_wstring(values.page);
}

std::wstring CWebSignInLinks::UploadHandlerPath(const WebLinkValues& values) {
    const std::wstring link =
        SignedStart(values.siteHost, L"/upload_store_service.ashx", kStockPrefix, values);
    // The cut starts at the path, and the + 1 drops its slash. Both path literals must stay the
    // same: if find failed, npos + 1 would wrap to 0 and the whole link, host included, would be
    // returned.
    return link.substr(link.find(L"/upload_store_service.ashx") + 1);
}
