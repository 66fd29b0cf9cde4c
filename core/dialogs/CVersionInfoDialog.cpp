/*
 * Puts one local page into the window twice: in a browser control that starts hidden, and as plain
 * text taken by PageText. InitWindow fills both, NavigateComplete2 swaps the text for the browser,
 * and OnGone undoes the links to this object.
 */
#include "core/dialogs/CVersionInfoDialog.h"

#include "core/dialogs/PageText.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/FileHelper.h"

CVersionInfoDialog::CVersionInfoDialog() : CSkinnedDialog(L"AddAppDialog", L"versioninfo.xml") {}

void CVersionInfoDialog::InitWindow() {
    CSkinnedDialog::InitWindow();
    const std::wstring page = GetModuleDir() + L"html/versioninfo.html";
    m_browser = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"webcontact");
    if (m_browser != nullptr) {
        // Set before Navigate2 so that no completion of that navigation is missed by the count.
        m_browser->SetWebBrowserEventHandler(this);
        m_browser->SetVisible(false);
        m_browser->Navigate2(page.c_str());
    }
    if (DuiLib::CControlUI* text = m_PaintManager.FindControl(L"versiontext")) {
        text->SetText(PageText::FromFile(page).c_str());
    }
}

void CVersionInfoDialog::NavigateComplete2(IDispatch*, LPCTSTR) {
    // The first completion is the blank page the control starts from.
    if (m_completedNavigations > 0 && m_browser != nullptr) {
        m_browser->SetVisible(true);
        if (DuiLib::CControlUI* text = m_PaintManager.FindControl(L"versionpage")) {
            text->SetVisible(false);
        }
    }
    // Counted after the test: the first call sees 0 and shows nothing, the second sees 1.
    ++m_completedNavigations;
}

bool CVersionInfoDialog::OnClick(const DuiLib::CDuiString&) {
    return false;
}

void CVersionInfoDialog::OnGone() {
    if (m_browser != nullptr) {
        m_browser->SetWebBrowserEventHandler(nullptr);
    }
    CWindowRegistry& registry = CWindowRegistry::Instance();
    // An entry that belongs to another dialog is left alone.
    if (registry.versionInfoDialog.Get() == this) {
        registry.versionInfoDialog.Clear();
    }
}
