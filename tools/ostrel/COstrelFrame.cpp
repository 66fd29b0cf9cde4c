/*
 * Makes the viewer's window, sizes it to its picture and keeps the scale line right. CreateAndShow
 * calls Create first; InitWindow runs within that call and loads the file, so the picture's size
 * is known when WindowSizeFor is asked. After that each WM_SIZE refreshes the line, and the
 * window's last message ends the message loop.
 */
#include "COstrelFrame.h"

#include <algorithm>
#include <cwchar>

#include "CPictureView.h"
#include "PictureFit.h"

namespace {

// The frame around the picture area in the skin: title bar, status line and the one-pixel borders.
constexpr int kTitleBarHeight = 32;
// WindowSizeFor adds the frame's measures and ShowScale takes them off, so a skin with other ones
// could make the percentage shown differ from the one drawn.
constexpr int kStatusLineHeight = 26;
constexpr int kBorderWidth = 1;
constexpr int kMinWidth = 360;
constexpr int kMinHeight = 260;
// The window may take this share of the work area at most.
constexpr int kMaxSharePercent = 85;

}  // namespace

COstrelFrame::COstrelFrame(std::wstring picturePath) : m_path(std::move(picturePath)) {}

// In a work area of 1280 by 800 the limits are 1088 and 680. A picture of 2172 by 1000 is too
// wide, the scale is min(1086 / 2172, 621 / 1000) = 0.5, and the window becomes 1088 by 559. One
// of 100 by 80 gives 102 by 139 and is raised to 360 by 260.
SIZE COstrelFrame::WindowSizeFor(int pictureWidth, int pictureHeight, const RECT& workArea) {
    // The minimum wins over the share: 85 percent of 400 is 340, so 360 is used. This also keeps
    // std::clamp below valid, which needs a low bound not above the high one.
    const int maxWidth =
        std::max(kMinWidth, static_cast<int>((workArea.right - workArea.left) * kMaxSharePercent / 100));
    const int maxHeight =
        std::max(kMinHeight, static_cast<int>((workArea.bottom - workArea.top) * kMaxSharePercent / 100));
    const int frameWidth = 2 * kBorderWidth;
    const int frameHeight = kTitleBarHeight + kStatusLineHeight + kBorderWidth;
    int width = std::max(0, pictureWidth) + frameWidth;
    int height = std::max(0, pictureHeight) + frameHeight;
    // Shrink both sides by one scale so the window keeps the picture's shape.
    if (pictureWidth > 0 && pictureHeight > 0 && (width > maxWidth || height > maxHeight)) {
        const double scale = std::min(static_cast<double>(maxWidth - frameWidth) / pictureWidth,
                                      static_cast<double>(maxHeight - frameHeight) / pictureHeight);
        width = static_cast<int>(pictureWidth * scale) + frameWidth;
        height = static_cast<int>(pictureHeight * scale) + frameHeight;
    }
    return SIZE{std::clamp(width, kMinWidth, maxWidth), std::clamp(height, kMinHeight, maxHeight)};
}

std::wstring COstrelFrame::TitleFor(const std::wstring& path) {
    // Both kinds of slash count; a path that ends in one leaves no name and gets the general
    // title.
    const size_t slash = path.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return name.empty() ? L"图片查看" : name;
}

HWND COstrelFrame::CreateAndShow() {
    const std::wstring title = TitleFor(m_path);
    HWND hwnd = Create(nullptr, title.c_str(), WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, 0);
    if (hwnd == nullptr) {
        return nullptr;
    }
    // These values stand if the system call fails.
    RECT work{0, 0, 1280, 800};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const SIZE size = m_view != nullptr ? WindowSizeFor(m_view->PictureWidth(), m_view->PictureHeight(), work)
                                        : WindowSizeFor(0, 0, work);
    ::SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Centring goes by the current size, so it has to follow SetWindowPos.
    CenterWindow();
    ShowWindow(true, true);
    return hwnd;
}

LPCTSTR COstrelFrame::GetWindowClassName() const {
    return L"OstrelPictureViewer";
}

// The program folder's skins, wherever the viewer was started from.
DuiLib::CDuiString COstrelFrame::GetSkinFolder() {
    return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin\\";
}

DuiLib::CDuiString COstrelFrame::GetSkinFile() {
    return L"Ostrel.xml";
}

DuiLib::CControlUI* COstrelFrame::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass != nullptr && std::wcscmp(pstrClass, CPictureView::kClassName) == 0) {
        return new CPictureView();
    }
    return nullptr;
}

void COstrelFrame::InitWindow() {
    // The cast isn't checked: the skin's control named picture has to be of the class that
    // CreateControl makes.
    m_view = static_cast<CPictureView*>(m_PaintManager.FindControl(L"picture"));
    const std::wstring title = TitleFor(m_path);
    if (DuiLib::CControlUI* label = m_PaintManager.FindControl(L"title")) {
        label->SetText(title.c_str());
        label->SetToolTip(m_path.c_str());
    }
    if (m_view != nullptr) {
        m_view->LoadPicture(m_path);
    }
}

void COstrelFrame::ShowScale(int clientWidth, int clientHeight) {
    DuiLib::CControlUI* info = m_PaintManager.FindControl(L"picinfo");
    if (info == nullptr || m_view == nullptr) {
        return;
    }
    // Built from the new client size and not from the view's rectangle, since HandleMessage calls
    // this before the base class has handled the new size.
    const RECT area{kBorderWidth, kTitleBarHeight, clientWidth - kBorderWidth,
                    clientHeight - kStatusLineHeight};
    wchar_t text[96] = L"";
    if (m_view->HasPicture()) {
        std::swprintf(text, sizeof text / sizeof text[0], L"%d × %d 像素    显示比例 %d%%",
                      m_view->PictureWidth(), m_view->PictureHeight(),
                      PictureFit::Into(m_view->PictureWidth(), m_view->PictureHeight(), area).percent);
    }
    info->SetText(text);
}

void COstrelFrame::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType == L"click" && msg.pSender != nullptr && msg.pSender->GetName() == L"closebtn") {
        Close(0);
        return;
    }
    WindowImplBase::Notify(msg);
}

LRESULT COstrelFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The scale follows the window's size.
    if (uMsg == WM_SIZE) {
        ShowScale(LOWORD(lParam), HIWORD(lParam));
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void COstrelFrame::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    PostQuitMessage(0);
}
