// The web ERP's stock management page ("进销存管理"), signed in for the user. Its page may ask the
// program to print a document (1267) and receives the pages the model spider fetched for it.
#pragma once

#include <string>

#include "foundation/CWebPageWindow.h"

class CStockDialog : public CWebPageWindow {
public:
    static constexpr int kWindowIcon = 101;

    CStockDialog();

    // The open window, or null.
    static CStockDialog* Current();
    // Opens the window, or brings the open one to the front.
    static CStockDialog* Show();

    // Calls the page's "setspihtml" with the kind and the text.
    void SetSpiderHtml(const std::wstring& text, int kind);

protected:
    std::wstring PageAddress() override;
    bool OnPageClick(const DuiLib::CDuiString& name) override;
    void InitWindow() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
};
