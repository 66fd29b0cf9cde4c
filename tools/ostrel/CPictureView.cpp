/*
 * Reads a picture file through GDI+ and paints it or, failing that, a notice. m_picture is set
 * only for a picture with both sides above zero, and the getters and DoPaint go by it. GDI+ has to
 * be started before LoadPicture.
 */
#include "CPictureView.h"

#include "PictureFit.h"

namespace {

constexpr DWORD kNoticeColor = 0xFFB8BEC8;
constexpr wchar_t kNoticeText[] = L"无法打开这张图片";

}  // namespace

CPictureView::CPictureView() = default;
CPictureView::~CPictureView() = default;

LPCTSTR CPictureView::GetClass() const {
    return kClassName;
}

bool CPictureView::LoadPicture(const std::wstring& path) {
    // Dropped first, so a failed load shows the notice and not the picture before it.
    m_picture.reset();
    // Image doesn't throw for a bad file but keeps a status, and this form of new gives null when
    // memory is short.
    std::unique_ptr<Gdiplus::Image> picture(new (std::nothrow) Gdiplus::Image(path.c_str()));
    if (picture && picture->GetLastStatus() == Gdiplus::Ok && picture->GetWidth() > 0 &&
        picture->GetHeight() > 0) {
        m_picture = std::move(picture);
    }
    Invalidate();
    return m_picture != nullptr;
}

int CPictureView::PictureWidth() const {
    return m_picture ? static_cast<int>(m_picture->GetWidth()) : 0;
}

int CPictureView::PictureHeight() const {
    return m_picture ? static_cast<int>(m_picture->GetHeight()) : 0;
}

void CPictureView::DoPaint(HDC hDC, const RECT& rcPaint) {
    CControlUI::DoPaint(hDC, rcPaint);
    if (!m_picture) {
        RECT text = m_rcItem;
        DuiLib::CRenderEngine::DrawText(hDC, GetManager(), text, kNoticeText, kNoticeColor, -1,
                                        DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        return;
    }
    // Worked out at each paint, so it follows the control's rectangle.
    const PictureFit fit = PictureFit::Into(PictureWidth(), PictureHeight(), m_rcItem);
    Gdiplus::Graphics graphics(hDC);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.DrawImage(m_picture.get(), static_cast<INT>(fit.rect.left), static_cast<INT>(fit.rect.top),
                       static_cast<INT>(fit.rect.right - fit.rect.left),
                       static_cast<INT>(fit.rect.bottom - fit.rect.top));
}
