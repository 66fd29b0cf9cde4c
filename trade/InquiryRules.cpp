/*
 * Checks what the inquiry and quotation forms may send and builds the label texts and page queries
 * from the pushed messages. The checks run in a fixed order and return the first refusal as text
 * to show, with an empty string meaning passed. The query builders share the helpers at the top,
 * which pass every value through PercentEncode, so a new key should go through AddKey as well.
 * Nothing here keeps state between calls.
 */
#include "trade/InquiryRules.h"

#include <cwctype>
#include <ctime>
#include <cstring>
#include <strings.h>

#include "PushMsg.pb.h"
#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"
#include "foundation/TextSplit.h"

namespace {

constexpr size_t kMinModelChars = 4;
// Indexed by tm_wday, which counts from 0 for Sunday, so the order must stay.
constexpr const wchar_t* kWeekdays[] = {L"星期天", L"星期一", L"星期二", L"星期三",
                                        L"星期四", L"星期五", L"星期六"};

// Changes only a to z, whatever the locale; digits, Chinese text and full-width letters stay as
// typed.
std::wstring UpperAscii(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

// One key of a page query: "&key=" (or "key=" first) and the encoded value.
void AddKey(std::string& query, const char* key, const std::string& value) {
    // The separator depends on the query being empty, so builders start from an empty string:
    // "xh=LM358" followed by key "sl" and value "1k" becomes "xh=LM358&sl=1k".
    if (!query.empty())
        query += '&';
    query += key;
    query += '=';
    query += InquiryRules::PercentEncode(value);
}

void AddQq(std::string& query, bool present, const std::string& qq) {
    // A value that is not a number list is left out of the query instead of reaching the page.
    if (present && IsNumberList(qq))
        AddKey(query, "qq", qq);
}

// The model's keys of an inquiry's part.
void AddIcKeys(std::string& q, const PushPack::IcInfo& ic) {
    AddKey(q, "xh", ic.icmodel());
    if (ic.has_icbrank())
        AddKey(q, "pp", ic.icbrank());
    if (ic.has_icpackage())
        AddKey(q, "fz", ic.icpackage());
    if (ic.has_count())
        AddKey(q, "sl", ic.count());
    if (ic.has_other())
        AddKey(q, "yq", ic.other());
}

// The asker's keys, which the inquiries of every kind carry under the same field names.
template <class Push>
void AddAskerKeys(std::string& q, const Push& p) {
    AddKey(q, "cont", p.contact());
    if (p.has_email())
        AddKey(q, "email", p.email());
    if (p.has_tel())
        AddKey(q, "tel", p.tel());
    AddQq(q, p.has_qq(), p.qq());
    if (p.has_reqcity())
        AddKey(q, "city", p.reqcity());
    if (p.has_compname())
        AddKey(q, "comp", p.compname());
    if (p.has_wechat())
        AddKey(q, "wechat", p.wechat());
}

}  // namespace

std::string InquiryRules::PercentEncode(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three output bytes for each input byte is the worst case, so the string does not grow again
    // in the loop.
    out.reserve(utf8.size() * 3);
    // The byte must be unsigned: a negative char would make c >> 4 a negative index into kHex. The
    // character 中 is the bytes E4 B8 AD and becomes "%E4%B8%AD".
    for (unsigned char c : utf8) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

bool InquiryRules::IsOpenableFileAddress(const std::string& address) {
    auto starts = [&](const char* scheme) {
        return strncasecmp(address.c_str(), scheme, strlen(scheme)) == 0;
    };
    const size_t afterScheme = starts("http://") ? 7 : starts("https://") ? 8 : 0;
    if (afterScheme == 0 || address.size() <= afterScheme)
        return false;
    // No blanks or control characters: the shell gets one address, as it stands.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f)
            return false;
    return true;
}

std::wstring InquiryRules::CheckInquiryContact(const std::wstring& contact, const std::wstring& email,
                                               const std::wstring& phone) {
    // Missing fields are reported before malformed ones, so an empty phone gets the request to
    // fill in the form, not the one about a wrong number.
    if (contact.empty() || email.empty() || phone.empty())
        return L"请输入联系人，邮箱，电话";
    if (!IsValidPhoneText(WideToUtf8String(phone)))
        return L"请输入正确的联系电话";
    if (!IsEmailAddress(WideToUtf8String(email)))
        return L"请输入正确的联系邮箱";
    return std::wstring();
}

std::wstring InquiryRules::ReadInquiryRow(const std::wstring& modelText, const std::wstring& brand,
                                          const std::wstring& package, const std::wstring& batch,
                                          const std::wstring& countText, const std::wstring& required,
                                          bool important, PushPack::IcInfo& ic, bool& skip) {
    const std::wstring model = UpperAscii(TrimSpaces(modelText.c_str()));
    const std::wstring count = TrimSpaces(countText.c_str());
    // Set before any refusal, so the caller can tell the two empty results apart: skip true means
    // a row to leave out, skip false means ic is filled. Other fields typed in a row without a
    // model are not checked.
    skip = model.empty();
    if (skip)
        return std::wstring();
    // Length is measured after trimming and upper-casing: " lm35 " counts as 4 characters and
    // passes as "LM35", while "lm3" is refused.
    if (model.size() < kMinModelChars)
        return L"IC型号最少需要4个字符";
    if (model.size() > kMaxModelChars)
        return L"IC型号最多64个字符";
    if (count.empty())
        return L"请输入询价数量";
    // Traders write quantities as they speak them ("1k", "1,000"): the text goes as typed, only bounded.
    if (count.size() > kMaxFieldChars)
        return L"询价数量最多128个字符";
    if (brand.size() > kMaxFieldChars || package.size() > kMaxFieldChars || batch.size() > kMaxFieldChars ||
        required.size() > kMaxFieldChars)
        return L"品牌、封装、批号和要求最多128个字符";
    // Reached only when every check has passed, so a refused or skipped row leaves the caller's ic
    // untouched. Clearing removes values from an earlier use, since the optional fields below are
    // set only when they hold text.
    ic.Clear();
    ic.set_icmodel(WideToUtf8String(model));
    if (!brand.empty())
        ic.set_icbrank(WideToUtf8String(brand));
    if (!batch.empty())
        ic.set_icbatch(WideToUtf8String(batch));
    if (!package.empty())
        ic.set_icpackage(WideToUtf8String(package));
    ic.set_count(WideToUtf8String(count));
    if (!required.empty())
        ic.set_other(WideToUtf8String(required));
    ic.set_isimportant(important);
    return std::wstring();
}

std::wstring InquiryRules::CheckQuotation(const std::string& contact, const std::string& email,
                                          const std::string& phone, const std::string& qq,
                                          const std::wstring& quotation, const std::wstring& placeholder) {
    if (contact.empty() || email.empty() || phone.empty())
        return L"为了方便联系，请输入联系人，邮箱，电话等";
    // The placeholder is the hint text in the edit box, so finding it unchanged counts as nothing
    // typed.
    if (quotation.empty() || quotation == placeholder)
        return L"请输入报价信息";
    if (quotation.size() > kMaxQuotationChars)
        return L"报价信息最多128个字符";
    if (!IsValidPhoneText(phone))
        return L"请输入正确的联系电话";
    if (!IsEmailAddress(email))
        return L"请输入正确的联系邮箱";
    // Unlike the other contact fields this one is optional, but when given it must be a number
    // list.
    if (!qq.empty() && !IsNumberList(qq))
        return L"请输入正确的联系QQ";
    return std::wstring();
}

std::wstring InquiryRules::RequiredText(const PushPack::XunjiaInfo_s2c& inquiry) {
    const PushPack::IcInfo& ic = inquiry.ic();
    std::wstring text;
    auto part = [&](bool present, const wchar_t* label, const std::string& value) {
        if (present)
            text += label + Utf8ToWideString(value) + L", ";
    };
    part(ic.has_count(), L"数量：", ic.count());
    part(ic.has_icbrank(), L"品牌：", ic.icbrank());
    part(ic.has_icbatch(), L"批号：", ic.icbatch());
    part(ic.has_icpackage(), L"封装：", ic.icpackage());
    part(ic.has_other(), L"要求：", ic.other());
    part(inquiry.has_reqcity(), L"来自：", inquiry.reqcity());
    // Each part ends in ", ", so the last two characters are cut. A count of 100 and a batch of 21
    // read "数量：100, 批号：21"; with no part present the text stays empty.
    if (text.size() > 2)
        text.resize(text.size() - 2);
    return text;
}

std::wstring InquiryRules::ContactText(const PushPack::XunjiaInfo_s2c& inquiry) {
    std::wstring text = L"联系人：" + Utf8ToWideString(inquiry.contact());
    const std::wstring account = Utf8ToWideString(inquiry.ze());
    // The bracketed part appears only for values longer than two characters.
    if (account.size() > 2)
        text += L"(" + account + L")";
    return text;
}

std::wstring InquiryRules::TimeText(int64_t requestTime) {
    const time_t when = static_cast<time_t>(requestTime);
    struct tm local {};
    localtime_r(&when, &local);
    wchar_t buffer[96];
    // The tm fields count years from 1900 and months from 0, hence the additions. Month and day
    // are not padded but the clock is, so tm_mon 2 prints as 3 and minute 7 as 07.
    swprintf(buffer, sizeof buffer / sizeof buffer[0], L"时间：%04d年%d月%d日  %ls  %02d:%02d",
             local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, kWeekdays[local.tm_wday % 7],
             local.tm_hour, local.tm_min);
    return buffer;
}

std::string InquiryRules::InquiryQuery(const PushPack::XunjiaInfo_s2c& p) {
    const PushPack::IcInfo& ic = p.ic();
    std::string q;
    AddIcKeys(q, ic);
    // The file key is added only for bomtype 1; with another type the address is ignored even if
    // it is set.
    if (ic.has_bomtype() && ic.bomtype() == 1)
        AddKey(q, "bomfile", ic.bomfileurl());
    AddAskerKeys(q, p);
    return q;
}

std::string InquiryRules::WebInquiryQuery(const PushPack::ThirdPartXunjiaInfo_s2c& p) {
    std::string q;
    AddIcKeys(q, p.ic());
    AddAskerKeys(q, p);
    return q;
}

std::string InquiryRules::BomFileQuery(const PushPack::ThirdPartBomFile_s2c& p) {
    std::string q;
    AddKey(q, "bomfile", p.fileurl());
    if (p.has_other())
        AddKey(q, "yq", p.other());
    AddAskerKeys(q, p);
    return q;
}

std::string InquiryRules::QuotationQuery(const PushPack::BaojiaInfo_s2c& p) {
    std::string q;
    AddKey(q, "xh", p.ic().icmodel());
    AddKey(q, "name", p.compname());
    AddKey(q, "ctn", p.strcont());
    AddKey(q, "cont", p.contact());
    if (p.has_email())
        AddKey(q, "email", p.email());
    if (p.has_tel())
        AddKey(q, "tel", p.tel());
    AddQq(q, p.has_qq(), p.qq());
    return q;
}

std::string InquiryRules::ClickQuery(const PushPack::ClickQQInfo_s2c& c) {
    std::string first = "来自IP为 " + c.ip();
    // Sizes are in UTF-8 bytes, so a value of one byte or none counts as absent here and for p2
    // and p3 below, while a single Chinese character passes.
    if (c.has_city() && c.city().size() > 1)
        first += "[" + c.city() + "]";
    first += " 的访客于 " + c.clicktime() + " 点击了你的 " + c.qq();
    std::string q;
    // The whole sentence is one value, so its spaces, brackets and Chinese text are all encoded
    // together.
    AddKey(q, "p1", first);
    if (c.has_model() && c.model().size() > 1)
        AddKey(q, "p2", c.model());
    if (c.has_clickpage() && c.clickpage().size() > 1)
        AddKey(q, "p3", c.clickpage());
    return q;
}
