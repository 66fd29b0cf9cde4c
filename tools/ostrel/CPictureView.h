// The viewer's picture area: draws one picture whole, centred and fitted (PictureFit), or a notice
// when the file is not a picture it can read.
#pragma once

#include <UIlib.h>

#include <memory>
#include <string>

#include "gdiplus.h"

class CPictureView : public DuiLib::CControlUI {
public:
    static constexpr const wchar_t* kClassName = L"PictureView";

    CPictureView();
    ~CPictureView() override;

    LPCTSTR GetClass() const override;
    // False when the file cannot be read as a picture; the view then shows the notice.
    bool LoadPicture(const std::wstring& path);
    bool HasPicture() const { return m_picture != nullptr; }
    int PictureWidth() const;
    int PictureHeight() const;

    void DoPaint(HDC hDC, const RECT& rcPaint) override;

private:
    std::unique_ptr<Gdiplus::Image> m_picture;
};
