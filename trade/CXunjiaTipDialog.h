// The visitor-click reminder: a visitor of the company's web pages clicked its chat link; the clicks
// queue in arrival order and each is shown by a local page.
#pragma once

#include <deque>
#include <memory>

#include "trade/CTradeTipBase.h"

namespace PushPack {
class ClickQQInfo_s2c;
}

class CXunjiaTipDialog : public CTradeTipBase {
public:
    static constexpr int kVisitorClick = 0;

    CXunjiaTipDialog();
    ~CXunjiaTipDialog() override;

    static CXunjiaTipDialog* Current();
    // The reminder with the click added, made and placed when none is open.
    static CXunjiaTipDialog* ShowClickQQInfo(const PushPack::ClickQQInfo_s2c& click);

    void AddClickQQInfo(const PushPack::ClickQQInfo_s2c& click);
    int ItemCount() const override { return static_cast<int>(m_items.size()); }

protected:
    void ShowItem(int position) override;
    std::wstring TitleOf(int position) const override;
    bool OnTipClick(DuiLib::TNotifyUI& msg) override;
    void OnGone() override;
    void DropOldest() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    std::deque<std::unique_ptr<PushPack::ClickQQInfo_s2c>> m_items;
};
