// Receive handlers of trade, approval and bulletin pushes. Received inquiries and outside purchases are
// stored, announced to the lists, marked on the main panel's record button and tipped; quotations are
// stored and tipped; clicks, replies and approvals are only tipped. A push meant for someone else is
// dropped without any effect.
#include <list>

#include "ChatMsg.pb.h"
#include "PushMsg.pb.h"
#include "core/interfaces/ITradeDesk.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/session/CSessionData.h"
#include "core/wire/CParserApp.h"
#include "core/wire/ReceiveHandlers.h"
#include "core/wire/TradePushRows.h"
#include "recordstore/RecordStore.h"

namespace {

// Leads trade pushes from the parsed packet through a row filled by TradePushRows into the record
// store, and on to ITradeDesk for the tip. For the three kinds of received inquiry the row builder
// is also the filter: when it returns false, nothing is stored or shown. They then share
// AnnounceReceivedInquiry, while quotations and purchases run their own sequence. The tip switches
// and a missing desk hold back tips and sound but not storing, so records stay complete with tips
// turned off.
constexpr const wchar_t* kTradeSound = L"sound\\call.wav";
constexpr int kAnyReadState = -1;
constexpr int kUnreadOnly = 0;

int OwnMemId(const ReceiveContext& context) {
    return context.session.GetMyUserInfo().memid();
}

// OnBaojiaReplayNetS2c and OnClickQQInfoS2c compare this with the push, so any member of the
// addressed company passes, not one person.
int OwnCompId(const ReceiveContext& context) {
    return context.session.GetMyUserInfo().compid();
}

// Depends on AudioTip alone: the sound also plays when the switch for the matching tip is off or
// no desk is installed.
void PlayTradeSound(const ReceiveContext& context) {
    if (context.Tips().AudioTip)
        PlaySoundW(kTradeSound, nullptr, SND_ASYNC | SND_FILENAME);
}

void SetRecordButtonUnread(ReceiveContext& context, bool unread) {
    if (context.window != nullptr)
        context.window->SetXunbaoRecUnread(unread);
}

// Null while no desk is installed, so callers test it before use. It is asked for anew each time,
// not kept, so a desk installed later is found.
ITradeDesk* Desk() {
    return ITradeDesk::Installed();
}

// After a received inquiry was stored: the tip when asked for, the lists told, the button marked.
template <typename Push>
void AnnounceReceivedInquiry(ReceiveContext& context, const Push& push,
                             void (ITradeDesk::*tip)(const Push&)) {
    // The member pointer lets three push types share these steps. Push is deduced from both
    // arguments, so a push paired with another type's tip method does not compile.
    if (context.Tips().XunjiaTip && Desk() != nullptr)
        (Desk()->*tip)(push);
    // This and the button mark do not depend on XunjiaTip: the row is already stored and the lists
    // have to learn of it.
    context.PostAndBroadcast(ProgramMessage::kInquiryStored, 1, 0);
    SetRecordButtonUnread(context, true);
    PlayTradeSound(context);
}

}  // namespace

// The server's answer to a sent bulletin. The bulletin window closed when it was sent, so a refusal
// is told to the writer by the main window; an acceptance needs nothing.
void OnWebNotifyMsgC2sResp(ReceiveContext& context, const std::string& body) {
    ChatMsgPack::WebNotifyMsg_c2s_resp answer;
    // An accepted bulletin leaves here together with a body that does not parse; only a refusal
    // goes on.
    if (!ReceiveContext::Parse(body, answer) || answer.result()) {
        return;
    }
    if (MainWindowCalls* window = context.window) {
        // A code of 0 tells the window that the refusal came without one.
        window->OnWebNotifyRefused(answer.has_errcode() ? answer.errcode() : 0);
    }
}

// The stock-refresh answer: the refresh itself is all that was asked.
void OnIcKuRefreshResp(ReceiveContext&, const std::string& body) {
    PushPack::IcKuRefreshResp answer;
    ReceiveContext::Parse(body, answer);
}

void OnXunjiaInfoC2sResp(ReceiveContext&, const std::string& body) {
    PushPack::XunjiaInfo_c2s_resp answer;
    if (!ReceiveContext::Parse(body, answer))
        return;
    // The desk has first claim: if OnXunjiaSent returns true, nothing more happens here. Without a
    // desk, or when it declines, an accepted inquiry is still recorded below.
    if (Desk() != nullptr && Desk()->OnXunjiaSent(answer))
        return;
    // Has to stay behind the desk's turn, since a refusal must reach OnXunjiaSent too. An
    // unclaimed refusal leaves no row.
    if (!answer.result())
        return;
    st_SendXunjia row;
    TradePushRows::FromSentAnswer(answer, row);
    TradePushRows::Store(row, answer.ic().isimportant());
}

void OnXunjiaInfoS2c(ReceiveContext& context, const std::string& body) {
    PushPack::XunjiaInfo_s2c push;
    st_RecvXunjia row;
    // FromInquiry both fills the row and decides whether the push is for this member. The order of
    // the tests matters, as it may read push only after a successful parse.
    if (!ReceiveContext::Parse(body, push) || !TradePushRows::FromInquiry(push, OwnMemId(context), row))
        return;
    TradePushRows::Store(row);
    AnnounceReceivedInquiry(context, push, &ITradeDesk::ShowXunjiaTip);
}

// Takes the path of OnXunjiaInfoS2c, but the filter is given the company id instead of the member
// id.
void OnThirdPartXunjiaInfoS2c(ReceiveContext& context, const std::string& body) {
    PushPack::ThirdPartXunjiaInfo_s2c push;
    st_RecvXunjia row;
    if (!ReceiveContext::Parse(body, push) || !TradePushRows::FromWebInquiry(push, OwnCompId(context), row))
        return;
    TradePushRows::Store(row);
    AnnounceReceivedInquiry(context, push, &ITradeDesk::ShowThirdPartXunjiaTip);
}

// A file push becomes the same kind of row as an inquiry and gets the same message and button
// mark.
void OnThirdPartBomFileInfoS2c(ReceiveContext& context, const std::string& body) {
    PushPack::ThirdPartBomFile_s2c push;
    st_RecvXunjia row;
    if (!ReceiveContext::Parse(body, push) || !TradePushRows::FromWebBomFile(push, OwnCompId(context), row))
        return;
    TradePushRows::Store(row);
    AnnounceReceivedInquiry(context, push, &ITradeDesk::ShowBomFileTip);
}

void OnBaojiaInfoS2c(ReceiveContext& context, const std::string& body) {
    PushPack::BaojiaInfo_s2c push;
    if (!ReceiveContext::Parse(body, push))
        return;
    st_Baojia row;
    // Unlike the inquiry builders, this gives no verdict to test: each quotation that parses is
    // stored. No list message or button mark follows.
    TradePushRows::FromQuotation(push, OwnMemId(context), row);
    TradePushRows::Store(row);
    if (context.Tips().BaojiaTip && Desk() != nullptr)
        Desk()->ShowBaojiaTip(push);
    PlayTradeSound(context);
}

// Nothing is stored for a reply; with BaojiaTip off only the sound is left.
void OnBaojiaReplayNetS2c(ReceiveContext& context, const std::string& body) {
    PushPack::BaojiaReplayNet_s2c push;
    if (!ReceiveContext::Parse(body, push) || push.pricecompid() != OwnCompId(context))
        return;
    if (context.Tips().BaojiaTip && Desk() != nullptr)
        Desk()->ShowBaojiaReplayTip(push);
    PlayTradeSound(context);
}

void OnQqBuyInfoS2c(ReceiveContext& context, const std::string& body) {
    PushPack::QqBuyInfo_s2c push;
    if (!ReceiveContext::Parse(body, push))
        return;
    // Counts only the rows Store accepted, while the tip does not depend on it. Three entries with
    // one not accepted give up to three tips and a message carrying 2.
    int stored = 0;
    for (const PushPack::QqBuyInfoBase& entry : push.arrqqbuyinfo()) {
        st_QqXunjiaInfo row;
        TradePushRows::FromPurchase(entry, row);
        if (TradePushRows::Store(row))
            ++stored;
        if (context.Tips().RaveltoTip && Desk() != nullptr)
            Desk()->ShowQqBuyTip(entry);
    }
    context.PostAndBroadcast(ProgramMessage::kOutsidePurchases, static_cast<WPARAM>(stored), 0);
    SetRecordButtonUnread(context, true);
}

// Stores a whole answer of purchases in one batch, where OnQqBuyInfoS2c stores them one by one.
// The tips are shown while the list is being built, before the insert.
void OnGetOfflineQqBuyInfoResp(ReceiveContext& context, const std::string& body) {
    PushPack::GetOfflineQqBuyInfoResp answer;
    if (!ReceiveContext::Parse(body, answer) || !answer.result())
        return;
    std::list<st_QqXunjiaInfo*> rows;
    for (const PushPack::QqBuyInfoBase& entry : answer.arrqqbuyinfo()) {
        // On the heap because the batch insert takes a list of pointers. The rows still belong to
        // this handler, which deletes them at the end.
        auto* row = new st_QqXunjiaInfo;
        TradePushRows::FromPurchase(entry, *row);
        rows.push_back(row);
        if (context.Tips().RaveltoTip && Desk() != nullptr)
            Desk()->ShowQqBuyTip(entry);
    }
    if (rows.empty()) {
        // Nothing new: the button shows what the store still holds unread.
        const bool unread = GetQqXunjiaInfoCount(std::string(), 0, kUnreadOnly, 0) > 0 ||
                            GetRecvXunjiaCount(std::string(), 0, kUnreadOnly, 0) > 0;
        // The one place here that can also clear the mark: with both unread counts at 0 the button
        // goes back to read.
        SetRecordButtonUnread(context, unread);
        return;
    }
    BatchInsertQQXunjiaInfo(rows);
    context.PostAndBroadcast(ProgramMessage::kOutsidePurchases, static_cast<WPARAM>(rows.size()), 0);
    // Must come after the insert, which needs the rows. The message carried only their number, so
    // nothing posted points at them.
    for (st_QqXunjiaInfo* row : rows)
        delete row;
    SetRecordButtonUnread(context, true);
}

void OnClickQQInfoS2c(ReceiveContext& context, const std::string& body) {
    PushPack::ClickQQInfo_s2c push;
    // The tip is the only effect of a click, so with ClickTip off the push ends here, without a
    // sound.
    if (!ReceiveContext::Parse(body, push) || !context.Tips().ClickTip || push.compid() != OwnCompId(context))
        return;
    if (Desk() != nullptr)
        Desk()->ShowClickQQTip(push);
}

// No tip switch is asked for approvals: an installed desk shows them, and AudioTip decides only
// about the sound.
void OnNewApproveS2c(ReceiveContext& context, const std::string& body) {
    PushPack::NewApprove_s2c push;
    if (!ReceiveContext::Parse(body, push))
        return;
    if (Desk() != nullptr)
        Desk()->ShowNewApproveTip(push);
    PlayTradeSound(context);
}

// Keeps to the steps of OnNewApproveS2c. Nothing is stored, so a change that arrives while no desk
// is installed leaves at most a sound.
void OnApproveStateS2c(ReceiveContext& context, const std::string& body) {
    PushPack::ApproveState_s2c push;
    if (!ReceiveContext::Parse(body, push))
        return;
    if (Desk() != nullptr)
        Desk()->ShowApproveStateTip(push);
    PlayTradeSound(context);
}
