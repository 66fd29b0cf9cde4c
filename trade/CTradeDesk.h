// The trade windows and reminders as the core reaches them, with the checks that come before a window
// opens: the rights to inquire, to quote and to see the urgent purchases, and the age of an inquiry.
#pragma once

#include "core/interfaces/ITradeDesk.h"

class CTradeDesk : public ITradeDesk {
public:
    static constexpr unsigned kRightInquire = 9;
    static constexpr unsigned kRightQuote = 10;
    static constexpr unsigned kRightBuyIc = 13;

    static CTradeDesk& Instance();

    void ShowXunjiaDialog(const std::wstring& model, const std::wstring& brand, const std::wstring& package,
                          const std::wstring& batch) override;
    void ShowBaojiaDialog(const PushPack::XunjiaInfo_s2c& inquiry) override;
    void ShowBuyIcDialog() override;
    bool OnXunjiaSent(const PushPack::XunjiaInfo_c2s_resp& answer) override;

    void ShowXunjiaTip(const PushPack::XunjiaInfo_s2c& push) override;
    void ShowThirdPartXunjiaTip(const PushPack::ThirdPartXunjiaInfo_s2c& push) override;
    void ShowBomFileTip(const PushPack::ThirdPartBomFile_s2c& push) override;
    void ShowBaojiaTip(const PushPack::BaojiaInfo_s2c& push) override;
    void ShowBaojiaReplayTip(const PushPack::BaojiaReplayNet_s2c& push) override;
    void ShowQqBuyTip(const PushPack::QqBuyInfoBase& push) override;
    void ShowNewApproveTip(const PushPack::NewApprove_s2c& push) override;
    void ShowApproveStateTip(const PushPack::ApproveState_s2c& push) override;
    void ShowClickQQTip(const PushPack::ClickQQInfo_s2c& push) override;
};
