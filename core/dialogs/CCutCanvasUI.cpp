/*
 * Forwards each paint to the owning cropper, ignoring the update rectangle.
 */
#include "core/dialogs/CCutCanvasUI.h"

#include "core/dialogs/CCutPictureDialog.h"

void CCutCanvasUI::DoPaint(HDC hDC, const RECT&) {
    m_owner->PaintInto(hDC);
}
