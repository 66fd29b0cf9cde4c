/*
 * Passes the control's painting on to its owner, whatever the update rectangle.
 */
#include "settings/CCutCanvasUI.h"

#include "settings/CCutPictureDialog.h"

void CCutCanvasUI::DoPaint(HDC hDC, const RECT&) {
    m_owner->PaintInto(hDC);
}
