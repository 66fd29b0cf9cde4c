// The business reminder: inquiries, quotations, approvals, outside-chat purchases, web-site inquiries
// and BOM files, and buyers' replies, queued in arrival order. Instance 0 takes the purchases, instance 1
// everything else; each is placed above the other and above the visitor-click reminder when open.
#pragma once

#include <deque>
#include <memory>

#include "trade/CTradeTipBase.h"

namespace google {
namespace protobuf {
class Message;
}
}  // namespace google
namespace PushPack {
class XunjiaInfo_s2c;
class BaojiaInfo_s2c;
class NewApprove_s2c;
class ApproveState_s2c;
class QqBuyInfoBase;
class ThirdPartXunjiaInfo_s2c;
class ThirdPartBomFile_s2c;
class BaojiaReplayNet_s2c;
}  // namespace PushPack

class CSysTipDialog : public CTradeTipBase {
public:
    enum Kind {
        kInquiry = 0,
        kQuotation = 1,
        kNewApproval = 2,
        kApprovalState = 3,
        kPurchase = 4,
        kWebInquiry = 5,
        kWebBomFile = 6,
        kBuyerReply = 7,
    };
    static constexpr int kPurchaseInstance = 0;
    static constexpr int kTradeInstance = 1;

    explicit CSysTipDialog(int instance);
    ~CSysTipDialog() override;

    // The open instance, or null; Get makes it (placed) when none is open.
    static CSysTipDialog* Current(int instance);
    static CSysTipDialog* Get(int instance);

    void AddXunjiaInfo(const PushPack::XunjiaInfo_s2c& push);
    void AddBaojiaInfo(const PushPack::BaojiaInfo_s2c& push);
    void AddNewApprove(const PushPack::NewApprove_s2c& push);
    void AddApproveState(const PushPack::ApproveState_s2c& push);
    void AddQqBuyInfo(const PushPack::QqBuyInfoBase& push);
    void AddThirdPartXunjia(const PushPack::ThirdPartXunjiaInfo_s2c& push);
    void AddThirdPartBomFile(const PushPack::ThirdPartBomFile_s2c& push);
    void AddBaojiaReplay(const PushPack::BaojiaReplayNet_s2c& push);

    // The kind of the item at the current position, -1 for none.
    int GetCurrentItemKind() const;
    int ItemCount() const override { return static_cast<int>(m_items.size()); }
    void QuoteCurrent();

protected:
    void ShowItem(int position) override;
    std::wstring TitleOf(int position) const override;
    bool OnTipClick(DuiLib::TNotifyUI& msg) override;
    void OnGone() override;
    void DropOldest() override;
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    struct Item {
        int kind;
        std::unique_ptr<google::protobuf::Message> message;
    };
    void Add(int kind, std::unique_ptr<google::protobuf::Message> message);
    void ShowWebItem(const Item& item);
    void ShowTextItem(const Item& item);
    void ShowPurchase(const PushPack::QqBuyInfoBase& push);
    void OnDetailMouseMove();

    int m_instance;
    std::deque<Item> m_items;
};
