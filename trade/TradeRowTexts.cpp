/*
 * Turns stored inquiry and quotation records into the marked-up strings that the two lists show.
 * Record text goes through Shown, which widens the UTF-8 and escapes it, before it is joined to
 * fixed labels and colour tags, so the mark-up in a result comes from the literals here. The
 * functions keep no state between calls.
 */
#include "trade/TradeRowTexts.h"

#include "foundation/ShowHtmlEscape.h"
#include "foundation/TextConvert.h"
#include "foundation/TimeText.h"

namespace {

// A record's text as a row shows it: as text, whatever tags it holds.
std::wstring Shown(const std::string& utf8) {
    return EscapeShowHtml(Utf8ToWideString(utf8));
}

// The label brings its own leading spaces or comma, so an empty value leaves no stray separator
// behind.
void Part(std::wstring& text, const wchar_t* label, const std::string& value) {
    if (!value.empty())
        text += label + Shown(value);
}

// The lead goes in without escaping and must therefore be a literal; the text is escaped here, so
// callers pass it raw.
std::wstring MarkedLine(const wchar_t* lead, int64_t time, const std::string& text) {
    return std::wstring(L"{c #4c6905}") + lead + L"{/c}{x 3}{c #a8a8a8}[" + RelativeTimeText(time) +
           L"]{/c}{x 5}{c #4c6905}" + Shown(text) + L"{/c}";
}

}  // namespace

std::wstring TradeRowTexts::SentMore(const st_SendXunjia& row) {
    std::wstring text;
    Part(text, L"  品牌：", row.IcBrank);
    Part(text, L"  批号：", row.IcBatch);
    Part(text, L"  封装：", row.IcPackage);
    Part(text, L"  数量：", row.IcCount);
    if (!row.Other.empty())
        text += L"(" + Shown(row.Other) + L")";
    return text;
}

std::wstring TradeRowTexts::QuotationMore(const st_Baojia& row) {
    std::wstring text;
    Part(text, L"联系人：", row.Contact);
    Part(text, L", 电话：", row.Tel);
    Part(text, L", 邮箱：", row.Email);
    Part(text, L", ZE：", row.ZE);
    return text;
}

std::wstring TradeRowTexts::QuotationLine(const st_Baojia& row) {
    return MarkedLine(L"【商家报价】", row.RespTime, row.BaojiaCtn);
}

std::wstring TradeRowTexts::ReceivedModel(const st_RecvXunjia& row) {
    // Type 0 shows the record's own model and type 1 the fixed BOM text; a further type gives an
    // empty string.
    if (row.XunjiaType == 0)
        return Shown(row.IcModel);
    return row.XunjiaType == 1 ? kBomModelText : std::wstring();
}

std::wstring TradeRowTexts::ReceivedMore(const st_RecvXunjia& row) {
    std::wstring text;
    Part(text, L"  品牌：", row.IcBrank);
    Part(text, L"  批号：", row.IcBatch);
    Part(text, L"  封装：", row.IcPackage);
    Part(text, L"  数量：", row.IcCount);
    // The note is bracketed for type 0 and labelled for type 1; for other types it is left out.
    if (!row.Other.empty() && row.XunjiaType == 0)
        text += L"(" + Shown(row.Other) + L")";
    else if (!row.Other.empty() && row.XunjiaType == 1)
        text += L"BOM配单要求：" + Shown(row.Other);
    Part(text, L"  来自：", row.City);
    return text;
}

std::wstring TradeRowTexts::ReceivedContact(const st_RecvXunjia& row) {
    std::wstring text = Shown(row.Contact);
    Part(text, L", 电话：", row.Tel);
    Part(text, L", 邮箱：", row.Email);
    Part(text, L", ZE：", row.ZE);
    return text;
}

std::wstring TradeRowTexts::ReceivedCompany(const st_RecvXunjia& row) {
    std::wstring text = Shown(row.CompName);
    Part(text, L", 微信：", row.Wechat);
    return text;
}

const wchar_t* TradeRowTexts::SourcePicture(const st_RecvXunjia& row) {
    static const wchar_t* const kSources[] = {L"official.png", L"mall.png", L"store.png"};
    // A non-zero reqFrom decides alone: 2 reads index 1, mall.png, while 4 or -1 gives the empty
    // string. TerType counts only when reqFrom is 0.
    if (row.reqFrom != 0)
        return row.reqFrom >= 1 && row.reqFrom <= 3 ? kSources[row.reqFrom - 1] : L"";
    return row.TerType == 1 ? L"terminal.png" : nullptr;
}

std::wstring TradeRowTexts::OwnQuotationLine(int64_t time, const std::string& text) {
    return MarkedLine(L"【我的报价】", time, text);
}
