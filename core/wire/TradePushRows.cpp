/*
 * Turns decoded trade pushes into store rows and writes those rows out. Each conversion resets its
 * row before filling it, so one row object can serve several pushes. The three that return bool
 * compare an id first and leave the row untouched when they return false. The Store overloads then
 * pass a row's fields to the record store's insert calls and return their result.
 */
#include "core/wire/TradePushRows.h"

#include <cctype>
#include <climits>

#include "PushMsg.pb.h"
#include "recordstore/RecordStore.h"

namespace {

// Leaves out the BOM type and file address that also travel in the ic block; RowOfInquiry takes
// those itself, and a web inquiry keeps the defaults for them.
void CopyInquiredModel(const PushPack::IcInfo& ic, st_RecvXunjia& row) {
    row.IcModel = ic.icmodel();
    row.IcBrank = ic.icbrank();
    row.IcBatch = ic.icbatch();
    row.IcPackage = ic.icpackage();
    row.IcCount = ic.count();
    row.Other = ic.other();
    row.IsImporttant = ic.isimportant() ? 1 : 0;
}

// Who asked through the web site, when and from where: the same fields in its inquiry and BOM pushes.
template <class WebPush>
void CopyWebAsker(const WebPush& push, st_RecvXunjia& row) {
    // XunjiaId, reqMemId and ZE are not set here, so the caller has to reset the row first or they
    // would keep old values.
    row.XunjiaTime = push.reqtime();
    row.Contact = push.contact();
    row.Email = push.email();
    row.QQ = push.qq();
    row.Tel = push.tel();
    row.TerType = TradePushRows::kWebSiteTerType;
    row.City = push.reqcity();
    row.reqFrom = TradePushRows::IdFromText(push.reqfrom());
    row.CompName = push.compname();
    row.Wechat = push.wechat();
}

}  // namespace

// Reading stops at the first character that is not a digit: " -7" gives -7, "12abc" gives 12, and
// "abc" or empty text gives 0.
int TradePushRows::IdFromText(const std::string& text) {
    size_t at = 0;
    // The cast matters for bytes above 127: where char is signed they would be negative, which
    // isspace and isdigit do not accept.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // Wider than int so that a step past the limit can be seen: the value is at most 2147483647
    // before a digit is added, and ten times that still fits. The limit is tested before the sign
    // is applied, so "-2147483648" gives 0 as well.
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > INT_MAX)
            return 0;  // no company has such an id: the push is not ours
    }
    return static_cast<int>(negative ? -value : value);
}

bool TradePushRows::FromInquiry(const PushPack::XunjiaInfo_s2c& push, int ownMemId, st_RecvXunjia& row) {
    // A push without a sender id is compared as 0.
    if ((push.has_reqmemid() ? push.reqmemid() : 0) == ownMemId)
        return false;
    RowOfInquiry(push, row);
    return true;
}

void TradePushRows::RowOfInquiry(const PushPack::XunjiaInfo_s2c& push, st_RecvXunjia& row) {
    // Clears what the push does not supply: IsRead and reqFrom are not assigned below and must not
    // carry over from an earlier row.
    row = st_RecvXunjia();
    CopyInquiredModel(push.ic(), row);
    row.XunjiaTime = push.reqtime();
    row.XunjiaId = push.id();
    row.Contact = push.contact();
    row.Email = push.email();
    row.QQ = push.qq();
    row.Tel = push.tel();
    row.ZE = push.ze();
    row.TerType = push.tertype();
    row.reqMemId = push.has_reqmemid() ? push.reqmemid() : 0;
    row.City = push.reqcity();
    row.XunjiaType = push.ic().bomtype();
    row.BomFileUrl = push.ic().bomfileurl();
    row.CompName = push.compname();
    row.Wechat = push.wechat();
}

bool TradePushRows::FromWebInquiry(const PushPack::ThirdPartXunjiaInfo_s2c& push, int ownCompId,
                                   st_RecvXunjia& row) {
    // The company id arrives as text; one that does not parse becomes 0 and so matches only an
    // ownCompId of 0.
    if (IdFromText(push.compid()) != ownCompId)
        return false;
    row = st_RecvXunjia();
    CopyInquiredModel(push.ic(), row);
    CopyWebAsker(push, row);
    return true;
}

bool TradePushRows::FromWebBomFile(const PushPack::ThirdPartBomFile_s2c& push, int ownCompId,
                                   st_RecvXunjia& row) {
    if (IdFromText(push.compid()) != ownCompId)
        return false;
    row = st_RecvXunjia();
    CopyWebAsker(push, row);
    // Of the model fields only IcModel and Other are filled for a BOM file; brand, batch, package
    // and count stay at their defaults, and the parts themselves are reached through BomFileUrl.
    row.IcModel = kBomModel;
    row.Other = push.other();
    row.XunjiaType = kBomInquiryType;
    row.BomFileUrl = push.fileurl();
    return true;
}

void TradePushRows::FromQuotation(const PushPack::BaojiaInfo_s2c& push, int ownMemId, st_Baojia& row) {
    row = st_Baojia();
    row.XunjiaId = push.id();
    row.BaojiaCtn = push.strcont();
    row.Contact = push.contact();
    row.Email = push.email();
    row.QQ = push.qq();
    row.Tel = push.tel();
    row.CompName = push.compname();
    row.RespCompId = push.compid();
    row.RespMemId = push.has_memid() ? push.memid() : 0;
    row.RespTime = push.resptime();
    // The asker is taken from the caller, not from the push: a quotation is stored as an answer to
    // the signed-in member.
    row.ReqMemId = ownMemId;
    row.Auth = push.isauth() ? 1 : 0;
    row.VipType = push.viptype();
    // Set explicitly, unlike in the received inquiries and purchases, whose IsRead stays at the
    // record's default.
    row.IsRead = 1;
}

// The important flag is not carried over, since the row has no field for it; the caller gives it
// to Store separately.
void TradePushRows::FromSentAnswer(const PushPack::XunjiaInfo_c2s_resp& answer, st_SendXunjia& row) {
    row = st_SendXunjia();
    row.IcModel = answer.ic().icmodel();
    row.IcBrank = answer.ic().icbrank();
    row.IcBatch = answer.ic().icbatch();
    row.IcPackage = answer.ic().icpackage();
    row.IcCount = answer.ic().count();
    row.Other = answer.ic().other();
    row.XunjiaTime = answer.reqtime();
    row.XunjiaId = answer.id();
}

void TradePushRows::FromPurchase(const PushPack::QqBuyInfoBase& push, st_QqXunjiaInfo& row) {
    row = st_QqXunjiaInfo();
    row.IcModel = push.icmodel();
    row.reqTime = push.reqtime();
    row.Count = push.count();
    row.Contact = push.contact();
    row.Tel = push.tel();
    row.qq = push.qq();
    row.Request = push.request();
    row.Pubctn = push.pubctn();
}

bool TradePushRows::Store(st_RecvXunjia& r) {
    // The arguments are matched by position alone, so a swapped pair of the same type would
    // compile and fill the wrong columns. Change the order only together with the insert function.
    return InsertRecvXunjiaInfo(r.IcModel, r.XunjiaTime, r.IcBrank, r.IcBatch, r.IcPackage, r.IcCount,
                                r.Other, r.IsImporttant, r.XunjiaId, r.Contact, r.Email, r.QQ, r.Tel, r.ZE,
                                r.TerType, r.reqMemId, r.City, r.IsRead, r.reqFrom, r.XunjiaType,
                                r.BomFileUrl, r.CompName, r.Wechat);
}

bool TradePushRows::Store(st_Baojia& r) {
    // ZE is passed although FromQuotation does not fill it, so such a row stores the default.
    return InsertBaojiaInfo(r.XunjiaId, r.BaojiaCtn, r.Contact, r.Email, r.QQ, r.Tel, r.ZE, r.CompName,
                            r.RespCompId, r.RespMemId, r.RespTime, r.ReqMemId, r.Auth, r.VipType, r.IsRead);
}

bool TradePushRows::Store(st_SendXunjia& r, bool important) {
    // The record the lists read has no flag; the table keeps it.
    return InsertSendXunjiaInfo(r.IcModel, r.XunjiaTime, r.IcBrank, r.IcBatch, r.IcPackage, r.IcCount,
                                r.Other, important ? 1 : 0, r.XunjiaId);
}

bool TradePushRows::Store(st_QqXunjiaInfo& r) {
    return InsertQQXunjiaInfo(r.IcModel, r.reqTime, r.Count, r.Contact, r.Tel, r.qq, r.Request, r.IsRead,
                              r.Pubctn);
}
