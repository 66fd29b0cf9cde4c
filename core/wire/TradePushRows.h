// The store rows the trade pushes become: which received inquiry, quotation, sent inquiry or outside
// purchase a push stands for, and whether it is meant for this user at all. Pure: the receive handlers
// store what these give, and tests read them column by column.
#pragma once

#include <string>

#include "recordstore/RecordTypes.h"

namespace PushPack {
class XunjiaInfo_s2c;
class ThirdPartXunjiaInfo_s2c;
class ThirdPartBomFile_s2c;
class BaojiaInfo_s2c;
class XunjiaInfo_c2s_resp;
class QqBuyInfoBase;
}  // namespace PushPack

class TradePushRows {
public:
    // The model a BOM-file push is stored under.
    static constexpr const char* kBomModel = "BOM";
    static constexpr int kWebSiteTerType = 2;
    static constexpr int kBomInquiryType = 1;

    // A colleague's or a trader's inquiry; false when it is the user's own (nothing is stored then).
    static bool FromInquiry(const PushPack::XunjiaInfo_s2c& push, int ownMemId, st_RecvXunjia& row);
    // The row of an inquiry, whoever sent it.
    static void RowOfInquiry(const PushPack::XunjiaInfo_s2c& push, st_RecvXunjia& row);
    // Inquiries from the company's web sites; false when they are addressed to another company.
    static bool FromWebInquiry(const PushPack::ThirdPartXunjiaInfo_s2c& push, int ownCompId,
                               st_RecvXunjia& row);
    static bool FromWebBomFile(const PushPack::ThirdPartBomFile_s2c& push, int ownCompId, st_RecvXunjia& row);
    // A quotation for one of the user's inquiries.
    static void FromQuotation(const PushPack::BaojiaInfo_s2c& push, int ownMemId, st_Baojia& row);
    // The server's answer to one inquired model, as the sent inquiry it confirms. The count travels in
    // the answer and is kept: the sent-inquiry lists show it.
    static void FromSentAnswer(const PushPack::XunjiaInfo_c2s_resp& answer, st_SendXunjia& row);
    static void FromPurchase(const PushPack::QqBuyInfoBase& push, st_QqXunjiaInfo& row);

    // The web side writes ids as decimal text: leading blanks, a sign and digits, 0 for anything else.
    static int IdFromText(const std::string& text);

    // Storing the rows these give.
    static bool Store(st_RecvXunjia& row);
    static bool Store(st_Baojia& row);
    static bool Store(st_SendXunjia& row, bool important);
    static bool Store(st_QqXunjiaInfo& row);
};
