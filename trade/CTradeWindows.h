// The trade subsystem's windows as the core reaches them.
#pragma once

#include "core/interfaces/ITradeWindows.h"

class CTradeWindows : public ITradeWindows {
public:
    static CTradeWindows& Instance();

    HWND ShowStockDialog() override;
    HWND ShowNorvexManageDialog(int page) override;
    HWND StockWindow() const override;
    void SetSpiderHtml(const std::wstring& text, int kind) override;
};
