/*
 * Gives the core plain window handles in place of the dialogs' classes, with null when a dialog
 * could not be shown or is not open.
 */
#include "trade/CTradeWindows.h"

#include "trade/CNorvexManageDialog.h"
#include "trade/CStockDialog.h"

CTradeWindows& CTradeWindows::Instance() {
    static CTradeWindows windows;
    return windows;
}

HWND CTradeWindows::ShowStockDialog() {
    CStockDialog* dialog = CStockDialog::Show();
    return dialog != nullptr ? dialog->GetHWND() : nullptr;
}

HWND CTradeWindows::ShowNorvexManageDialog(int page) {
    CNorvexManageDialog* dialog = CNorvexManageDialog::Show(page);
    return dialog != nullptr ? dialog->GetHWND() : nullptr;
}

// Only looks for an open window, where ShowStockDialog may make one.
HWND CTradeWindows::StockWindow() const {
    CStockDialog* dialog = CStockDialog::Current();
    return dialog != nullptr ? dialog->GetHWND() : nullptr;
}

void CTradeWindows::SetSpiderHtml(const std::wstring& text, int kind) {
    // Text arriving while no stock window is open is dropped.
    if (CStockDialog* dialog = CStockDialog::Current())
        dialog->SetSpiderHtml(text, kind);
}
