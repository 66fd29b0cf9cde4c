// The trade subsystem's web-page windows sit above the core; the main window and the page-script
// bridge reach them through this interface, installed at start-up. UI thread only.
#pragma once

#include <windows.h>

#include <string>

class ITradeWindows {
public:
    virtual ~ITradeWindows() = default;

    // The stock management page ("进销存管理"): one window, made on first use.
    virtual HWND ShowStockDialog() = 0;
    // The supplier centre on a page: an open window takes the page number and loads again.
    virtual HWND ShowNorvexManageDialog(int page) = 0;
    // The open stock window, or null.
    virtual HWND StockWindow() const = 0;
    // Hands a fetched page (empty after a failure) and its kind to the stock page's "setspihtml".
    virtual void SetSpiderHtml(const std::wstring& text, int kind) = 0;

    static ITradeWindows* Installed();
    static void Install(ITradeWindows* windows);
};
