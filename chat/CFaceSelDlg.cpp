/*
 * Runs the emoticon picker around one face grid. InitWindow clears the last pick, copies the
 * table's layout into the grid and shows the first page. Notify then either records the clicked
 * face and asks for the window to close, or turns the page. Every handled WM_CLOSE tells the
 * parent first and destroys the window second, so the getters still answer while the parent
 * handles the message.
 */
#include "chat/CFaceSelDlg.h"
#include "foundation/ProgramMessages.h"

using namespace DuiLib;

namespace {

constexpr COLORREF kLineColour = 0xF1E4D3;
constexpr COLORREF kHoverColour = 0xDAA04C;
constexpr COLORREF kPreviewBorderColour = 0xFF8A00;

}  // namespace

CDuiString CFaceSelDlg::GetSkinFolder() {
    return CPaintManagerUI::GetInstancePath() + L"skin/";
}

CControlUI* CFaceSelDlg::CreateControl(LPCTSTR pstrClass) {
    // The skin's FaceCtrl element becomes a CFaceCtrl here, which the unchecked cast in InitWindow
    // relies on.
    if (pstrClass != nullptr && wcscmp(pstrClass, L"FaceCtrl") == 0) {
        return new CFaceCtrl();
    }
    return WindowImplBase::CreateControl(pstrClass);
}

void CFaceSelDlg::InitWindow() {
    m_faceCtrl = static_cast<CFaceCtrl*>(m_PaintManager.FindControl(L"FaceCtrl1"));
    m_faceId = -1;
    m_faceNumber = -1;
    m_facePath.clear();
    if (m_faceCtrl == nullptr) {
        return;
    }
    const CFaceTable& table = CFaceTable::Instance();
    m_faceCtrl->SetLineColor(kLineColour);
    m_faceCtrl->SetHoverColor(kHoverColour);
    m_faceCtrl->SetPreviewBorderColor(kPreviewBorderColour);
    // The grid must be set before ShowPage, which takes the page size from rows times columns.
    m_faceCtrl->SetGrid(table.GetRow(), table.GetCol());
    m_faceCtrl->SetItemSize(table.GetItemWidth(), table.GetItemHeight());
    m_faceCtrl->SetZoomSize(table.GetZoomWidth(), table.GetZoomHeight());
    m_faceCtrl->ShowPage(0);
    UpdatePaging();
}

void CFaceSelDlg::UpdatePaging() {
    if (m_faceCtrl == nullptr) {
        return;
    }
    const int pages = m_faceCtrl->GetPageCount();
    const int page = m_faceCtrl->GetCurrentPage();
    if (CControlUI* bar = m_PaintManager.FindControl(L"pagebar")) {
        bar->SetVisible(pages > 1);
    }
    if (CControlUI* prev = m_PaintManager.FindControl(L"btnPrevPage")) {
        prev->SetEnabled(page > 0);
    }
    if (CControlUI* next = m_PaintManager.FindControl(L"btnNextPage")) {
        // Pages count from 0: with 3 pages, page 1 enables the button as 2 < 3, and page 2 does
        // not.
        next->SetEnabled(page + 1 < pages);
    }
    if (CControlUI* label = m_PaintManager.FindControl(L"pageinfo")) {
        // Shown counting from 1; an empty table reads "1 / 1".
        label->SetText((std::to_wstring(page + 1) + L" / " + std::to_wstring(std::max(pages, 1))).c_str());
    }
}

void CFaceSelDlg::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && m_faceCtrl != nullptr && msg.pSender == m_faceCtrl) {
        // The pick is the face of the clicked cell itself.
        if (const CFaceItem* face = m_faceCtrl->GetCellFace(static_cast<int>(msg.lParam))) {
            // The pick is stored before the close is posted. Posting lets the grid finish its
            // notification before the window is destroyed.
            m_faceId = face->id;
            m_faceNumber = face->number;
            m_facePath = face->path;
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        }
        return;
    }
    if (msg.sType == DUI_MSGTYPE_CLICK && m_faceCtrl != nullptr && msg.pSender != nullptr) {
        if (msg.pSender->GetName() == L"btnPrevPage") {
            // ShowPage ignores a page out of range, so a step past either end changes nothing.
            m_faceCtrl->ShowPage(m_faceCtrl->GetCurrentPage() - 1);
            UpdatePaging();
            return;
        }
        if (msg.pSender->GetName() == L"btnNextPage") {
            m_faceCtrl->ShowPage(m_faceCtrl->GetCurrentPage() + 1);
            UpdatePaging();
            return;
        }
    }
    WindowImplBase::Notify(msg);
}

LRESULT CFaceSelDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    } else if (uMsg == WM_CLOSE) {
        ::SendMessageW(::GetParent(m_hWnd), ProgramMessage::kFacePicked, 0, 0);
        ::DestroyWindow(m_hWnd);
        return 0;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}
