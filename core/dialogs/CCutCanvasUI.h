// The control that fills the picture cropper: the toolkit paints it with the window, and it hands the
// device context to the cropper, which draws the picture, the darkening, the frame and the label.
#pragma once

#include "duilib/UIControl.h"

class CCutPictureDialog;

class CCutCanvasUI : public DuiLib::CControlUI {
public:
    static constexpr const wchar_t* kClassName = L"CutCanvas";

    explicit CCutCanvasUI(CCutPictureDialog* owner) : m_owner(owner) {}

    LPCTSTR GetClass() const override { return L"CutCanvasUI"; }
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

private:
    CCutPictureDialog* m_owner;
};
