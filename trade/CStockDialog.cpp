/*
 * Hosts the stock web page and links it to the program in both directions. SetSpiderHtml hands
 * fetched text to a script function of the loaded page, and a kPrintDocument message makes
 * HandleCustomMessage download a document in a modal dialog. Strings cross that message as raw
 * pointers, so the sender must allocate them with new and give them up.
 */
#include "trade/CStockDialog.h"

#include <memory>
#include <new>

#include "core/config/CWebSignInLinks.h"
#include "core/dialogs/CDownloadTipDialog.h"
#include "core/mainwindow/WebLinkValuesNow.h"
#include "foundation/InvokeScriptFunction.h"
#include "foundation/ProgramMessages.h"

CStockDialog::CStockDialog() : CWebPageWindow(L"ErpStockDialog", L"erpstockmanage.xml", true) {}

CStockDialog* CStockDialog::Current() {
    return CWindowRegistry::Instance().stockDialog.Get();
}

CStockDialog* CStockDialog::Show() {
    return OpenOnce(CWindowRegistry::Instance().stockDialog, nullptr, L"进销存管理");
}

void CStockDialog::InitWindow() {
    if (HICON icon = LoadIconW(DuiLib::CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(kWindowIcon)))
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    CWebPageWindow::InitWindow();
}

std::wstring CStockDialog::PageAddress() {
    // Only the first stock page after a first sign-in on this computer says so.
    return CWebSignInLinks::Stock(WebLinkValuesNow(true));
}

bool CStockDialog::OnPageClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"refreshbtn") != 0)
        return false;
    NavigateToPage();
    return true;
}

// Without a browser the call does nothing, and the text is not kept for later.
void CStockDialog::SetSpiderHtml(const std::wstring& text, int kind) {
    if (Browser() == nullptr)
        return;
    // The platform passes arguments last first: the page's function gets the kind, then the text.
    VARIANT args[2];
    VariantInit(&args[0]);
    args[0].vt = VT_BSTR;
    // The length is passed explicitly, so the copy does not stop at a null character inside the
    // text. This BSTR belongs to args[0] and is freed by the VariantClear below; the integer
    // argument holds nothing to free.
    args[0].bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    VariantInit(&args[1]);
    args[1].vt = VT_I4;
    args[1].lVal = kind;
    VARIANT result;
    VariantInit(&result);
    InvokeScriptFunction(Browser()->GetHtmlWindow(), L"setspihtml", &result, args, 2);
    VariantClear(&result);
    VariantClear(&args[0]);
}

LRESULT CStockDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg != ProgramMessage::kPrintDocument)
        return CWebPageWindow::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    // The window owns both strings from here on.
    std::unique_ptr<std::wstring> path(reinterpret_cast<std::wstring*>(wParam));
    // The second string is not read, but taking it here frees it on each return path.
    std::unique_ptr<std::wstring> unused(reinterpret_cast<std::wstring*>(lParam));
    bHandled = TRUE;
    auto* download = new (std::nothrow) CDownloadTipDialog();
    if (download == nullptr)
        return 0;
    // Leaving out WS_VISIBLE keeps the window hidden until it has been centred.
    if (download->Create(m_hWnd, L"下载文件", CSkinnedDialog::kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) ==
        nullptr)
        return 0;
    download->CenterWindow();
    // The download starts before ShowModal, which does not return until the dialog closes.
    download->StartDownload(*path);
    download->ShowModal();
    return 0;
}
