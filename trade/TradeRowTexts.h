// The texts and heights of the rows of the sent-inquiry list (with the quotations received) and of the
// received-inquiry list (with the user's own quotations). Record texts are UTF-8 and, where a row shows
// them with mark-up, are escaped: a buyer's text is shown as text, never as mark-up.
#pragma once

#include <string>

#include "recordstore/RecordTypes.h"

class TradeRowTexts {
public:
    static constexpr int kQuotationRowPx = 74;
    static constexpr int kSentRowBasePx = 35;
    static constexpr int kSentRowEmptyPx = 50;
    static constexpr int kQuotationLinePx = 22;
    static constexpr int kReceivedRowBasePx = 52;
    static constexpr int kReceivedRowEmptyPx = 66;
    static constexpr const wchar_t* kBomModelText = L"BOM配单,单击下载BOM文件";

    static std::wstring SentMore(const st_SendXunjia& row);
    static int SentRowHeight(int quotations) {
        return quotations > 0 ? quotations * kQuotationRowPx + kSentRowBasePx : kSentRowEmptyPx;
    }
    static std::wstring QuotationMore(const st_Baojia& row);
    // The "【商家报价】" line of a quotation received.
    static std::wstring QuotationLine(const st_Baojia& row);

    static std::wstring ReceivedModel(const st_RecvXunjia& row);
    static std::wstring ReceivedMore(const st_RecvXunjia& row);
    static std::wstring ReceivedContact(const st_RecvXunjia& row);
    static std::wstring ReceivedCompany(const st_RecvXunjia& row);
    // The picture of the source mark: null when the mark is hidden, empty for a mark without one.
    static const wchar_t* SourcePicture(const st_RecvXunjia& row);
    // Whether the row offers its quote button when nothing was quoted yet.
    static bool OffersQuote(const st_RecvXunjia& row) { return row.reqFrom == 0 && row.XunjiaType == 0; }
    static int ReceivedRowHeight(int ownQuotations) {
        return ownQuotations > 0 ? ownQuotations * kQuotationLinePx + kReceivedRowBasePx
                                 : kReceivedRowEmptyPx;
    }
    // The "【我的报价】" line of the user's own quotation.
    static std::wstring OwnQuotationLine(int64_t time, const std::string& text);
};
