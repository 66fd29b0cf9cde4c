// The trade windows the core opens and the business pop-ups the trade pushes feed: the inquiry and
// quotation windows, the buy-IC window, the business reminder and the visitor-click reminder. They sit
// above the core, which reaches them through this interface, installed at start-up. UI thread only.
#pragma once

#include <string>

namespace PushPack {
class XunjiaInfo_s2c;
class XunjiaInfo_c2s_resp;
class BaojiaInfo_s2c;
class BaojiaReplayNet_s2c;
class ThirdPartXunjiaInfo_s2c;
class ThirdPartBomFile_s2c;
class QqBuyInfoBase;
class ClickQQInfo_s2c;
class NewApprove_s2c;
class ApproveState_s2c;
}  // namespace PushPack

class ITradeDesk {
public:
    virtual ~ITradeDesk() = default;

    // The inquiry window, its first row filled with the texts given (any may be empty).
    virtual void ShowXunjiaDialog(const std::wstring& model, const std::wstring& brand,
                                  const std::wstring& package, const std::wstring& batch) = 0;
    // The quotation window for a received inquiry, after the right and age checks.
    virtual void ShowBaojiaDialog(const PushPack::XunjiaInfo_s2c& inquiry) = 0;
    // The latest urgent purchases with the sent and received inquiry lists.
    virtual void ShowBuyIcDialog() = 0;
    // An answer to a sent inquiry while the inquiry window is open; false when it is not.
    virtual bool OnXunjiaSent(const PushPack::XunjiaInfo_c2s_resp& answer) = 0;

    // The business reminders.
    virtual void ShowXunjiaTip(const PushPack::XunjiaInfo_s2c& push) = 0;
    virtual void ShowThirdPartXunjiaTip(const PushPack::ThirdPartXunjiaInfo_s2c& push) = 0;
    virtual void ShowBomFileTip(const PushPack::ThirdPartBomFile_s2c& push) = 0;
    virtual void ShowBaojiaTip(const PushPack::BaojiaInfo_s2c& push) = 0;
    virtual void ShowBaojiaReplayTip(const PushPack::BaojiaReplayNet_s2c& push) = 0;
    virtual void ShowQqBuyTip(const PushPack::QqBuyInfoBase& push) = 0;
    virtual void ShowNewApproveTip(const PushPack::NewApprove_s2c& push) = 0;
    virtual void ShowApproveStateTip(const PushPack::ApproveState_s2c& push) = 0;
    virtual void ShowClickQQTip(const PushPack::ClickQQInfo_s2c& push) = 0;

    static ITradeDesk* Installed();
    static void Install(ITradeDesk* desk);
};
