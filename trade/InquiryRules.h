// The checks and texts of the inquiry and quotation windows and of the business reminders: what a
// typed form may send, how an inquiry reads in its labels, and the queries of the local pages that
// show inquiries and quotations. Pure: the windows apply them, tests call them.
#pragma once

#include <cstdint>
#include <string>

namespace PushPack {
class IcInfo;
class XunjiaInfo_s2c;
class BaojiaInfo_s2c;
class ThirdPartXunjiaInfo_s2c;
class ThirdPartBomFile_s2c;
class ClickQQInfo_s2c;
}  // namespace PushPack

class InquiryRules {
public:
    static constexpr int kMaxRows = 6;
    static constexpr size_t kMaxModelChars = 64;
    static constexpr size_t kMaxFieldChars = 128;
    static constexpr int64_t kQuotableSeconds = 604801;  // seven days and one second
    static constexpr size_t kMaxQuotationChars = 128;

    // Letters, digits and "-_.~" stay; every other byte of the UTF-8 text becomes %XX.
    static std::string PercentEncode(const std::string& utf8);

    // The inquiry window's contact part: the refusal to show, empty when it may be sent.
    static std::wstring CheckInquiryContact(const std::wstring& contact, const std::wstring& email,
                                            const std::wstring& phone);
    // One typed row as the model it asks for; the refusal when it cannot be sent, empty otherwise. An
    // empty model leaves the row out (`skip`).
    static std::wstring ReadInquiryRow(const std::wstring& model, const std::wstring& brand,
                                       const std::wstring& package, const std::wstring& batch,
                                       const std::wstring& count, const std::wstring& required,
                                       bool important, PushPack::IcInfo& ic, bool& skip);

    // The quotation window's checks after the inquiry is stored: the refusal, empty when it may go.
    static std::wstring CheckQuotation(const std::string& contact, const std::string& email,
                                       const std::string& phone, const std::string& qq,
                                       const std::wstring& quotation, const std::wstring& placeholder);
    // The refusal of ShowBaojiaDialog for an inquiry this old, empty when it may be quoted.
    static bool IsExpired(int64_t requestTime, int64_t now) { return now - requestTime >= kQuotableSeconds; }

    // A buyer's file address is opened only as a web address: http or https, nothing else.
    static bool IsOpenableFileAddress(const std::string& address);

    // The quotation window's labels.
    static std::wstring RequiredText(const PushPack::XunjiaInfo_s2c& inquiry);
    static std::wstring ContactText(const PushPack::XunjiaInfo_s2c& inquiry);
    static std::wstring TimeText(int64_t requestTime);

    // The local pages of the reminders: the query after "html/xunjia.html?" or "html/baojia.html?"
    // without its random last key.
    static std::string InquiryQuery(const PushPack::XunjiaInfo_s2c& push);
    static std::string WebInquiryQuery(const PushPack::ThirdPartXunjiaInfo_s2c& push);
    static std::string BomFileQuery(const PushPack::ThirdPartBomFile_s2c& push);
    static std::string QuotationQuery(const PushPack::BaojiaInfo_s2c& push);
    // The visitor-click page's query (after "html/xunjiatip.html?"), without its random last key.
    static std::string ClickQuery(const PushPack::ClickQQInfo_s2c& click);
};
