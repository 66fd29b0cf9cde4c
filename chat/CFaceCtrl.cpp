/*
 * Draws one page of faces as a grid and turns mouse events into a hover, an animated preview and a
 * click notice. ShowPage loads the pictures, and the two parallel vectors it fills drive hit
 * testing, painting and face lookup. The setters only store values, so the table and grid must be
 * set before ShowPage works out the pages. DoEvent moves the hover cell and keeps a timer going
 * that advances the frame; the paint methods then draw from that state.
 */
#include "chat/CFaceCtrl.h"

#include <algorithm>
#include "foundation/ProgramMessages.h"

namespace DuiLib {

namespace {

// A COLORREF as the GDI calls take it (the toolkit's colours carry an alpha byte).
COLORREF Rgb(COLORREF c) {
    // GDI expects a zero high byte: the background 0xFFFFFFFF becomes 0x00FFFFFF.
    return c & 0xFFFFFF;
}

}  // namespace

CFaceCtrl::CFaceCtrl() : m_table(&CFaceTable::Instance()) {
    SetBkColor(0xFFFFFFFF);
}

CFaceCtrl::~CFaceCtrl() {
    FreePictures();
}

// Both vectors are emptied together, because entry i of one describes entry i of the other.
void CFaceCtrl::FreePictures() {
    for (auto& picture : m_pictures) {
        picture->Clear();
    }
    m_pictures.clear();
    m_faceOfCell.clear();
}

LPCTSTR CFaceCtrl::GetClass() const {
    return L"FaceCtrl";
}

LPVOID CFaceCtrl::GetInterface(LPCTSTR pstrName) {
    if (pstrName != nullptr && wcscmp(pstrName, L"FaceCtrl") == 0) {
        return static_cast<CFaceCtrl*>(this);
    }
    return CControlUI::GetInterface(pstrName);
}

void CFaceCtrl::SetGrid(int rows, int columns) {
    m_rows = rows;
    m_columns = columns;
}

void CFaceCtrl::SetItemSize(int width, int height) {
    m_cellWidth = width;
    m_cellHeight = height;
}

void CFaceCtrl::SetZoomSize(int width, int height) {
    m_previewWidth = width;
    m_previewHeight = height;
}

void CFaceCtrl::ShowPage(int page) {
    const int count = static_cast<int>(m_table->GetCount());
    const int perPage = m_rows * m_columns;
    // Rounds up: 106 faces on a 7 by 15 grid give 106 / 105 = 1 full page plus 1 for the rest. An
    // empty table or grid gives 0 pages and avoids dividing by zero.
    m_pageCount = count == 0 || perPage <= 0 ? 0 : count / perPage + (count % perPage != 0 ? 1 : 0);
    // A page out of range leaves the shown page as it was, although the page count is already
    // renewed.
    if (page < 0 || page >= m_pageCount) {
        return;
    }
    m_currentPage = page;
    FreePictures();
    // The old hover index referred to pictures that have just been freed.
    m_hoverCell = -1;
    m_frame = 0;
    const int last = std::min(count, (page + 1) * perPage);
    for (int i = page * perPage; i < last; ++i) {
        auto picture = std::make_unique<CGifImage>();
        // A picture that fails to load takes no cell: if table entry 1 fails, cell 1 shows entry 2
        // and m_faceOfCell starts 0, 2.
        if (picture->LoadFromFile(m_table->GetItem(static_cast<size_t>(i))->path.c_str()) == 1) {
            m_pictures.push_back(std::move(picture));
            m_faceOfCell.push_back(static_cast<size_t>(i));
        }
    }
    Invalidate();
}

RECT CFaceCtrl::CellRect(int index) const {
    // Cells fill row by row: with 15 columns of 28 by 28 pixels, index 17 is row 1, column 2, so
    // 56 right and 28 down. Taking at least one column keeps the division defined.
    const int columns = std::max(m_columns, 1);
    const int row = index / columns;
    const int column = index % columns;
    RECT r;
    r.left = m_rcItem.left + column * m_cellWidth;
    r.top = m_rcItem.top + row * m_cellHeight;
    r.right = r.left + m_cellWidth;
    r.bottom = r.top + m_cellHeight;
    return r;
}

// Only cells with a loaded picture can be hit. PtInRect leaves out the right and bottom edges, so
// a shared edge belongs to one cell.
int CFaceCtrl::HitTest(int x, int y) const {
    POINT pt{x, y};
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        RECT r = CellRect(static_cast<int>(i));
        if (PtInRect(&r, pt)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const CFaceItem* CFaceCtrl::GetCellFace(int cell) const {
    if (cell < 0 || static_cast<size_t>(cell) >= m_faceOfCell.size()) {
        return nullptr;
    }
    return m_table->GetItem(m_faceOfCell[static_cast<size_t>(cell)]);
}

const CFaceItem* CFaceCtrl::GetHoverFace() const {
    return GetCellFace(m_hoverCell);
}

// Sets the timer for the current frame's own delay; the timer event calls this again for the next
// frame. m_hoverCell must be negative or a valid index into m_pictures.
void CFaceCtrl::StartAnimation() {
    if (m_pManager == nullptr || m_hoverCell < 0) {
        return;
    }
    CGifImage& picture = *m_pictures[static_cast<size_t>(m_hoverCell)];
    if (picture.IsAnimated()) {
        m_pManager->SetTimer(this, ProgramTimer::kFaceAnimation,
                             static_cast<UINT>(std::max(picture.GetFrameDelay(m_frame), 1)));
    }
}

void CFaceCtrl::DoEvent(TEventUI& event) {
    HWND tooltip = m_pManager != nullptr ? m_pManager->GetTooltipWindow() : nullptr;
    switch (event.Type) {
        case UIEVENT_MOUSEMOVE: {
            int cell = HitTest(event.ptMouse.x, event.ptMouse.y);
            // Moves inside one cell change nothing; otherwise each would restart the animation at
            // frame 0.
            if (cell == m_hoverCell) {
                return;
            }
            SetToolTip(L"");
            if (tooltip != nullptr) {
                ::SendMessageW(tooltip, kTooltipActivate, FALSE, 0);
            }
            if (m_pManager != nullptr) {
                m_pManager->KillTimer(this, ProgramTimer::kFaceAnimation);
            }
            m_frame = 0;
            m_hoverCell = cell;
            if (cell >= 0) {
                if (tooltip != nullptr) {
                    ::SendMessageW(tooltip, kTooltipActivate, TRUE, 0);
                }
                const CFaceItem* face = GetHoverFace();
                SetToolTip(face != nullptr ? face->tip.c_str() : L"");
                const int width = m_rcItem.right - m_rcItem.left;
                // The preview goes to the side away from the pointer. On a grid 420 wide with an
                // 84 wide box, x = 100 puts it at 336 to 420, and x = 300 puts it at 1 to 85.
                if (event.ptMouse.x - m_rcItem.left < width / 2) {
                    m_previewRect.left = m_rcItem.right - m_previewWidth;
                    m_previewRect.right = m_rcItem.right;
                } else {
                    m_previewRect.left = m_rcItem.left + 1;
                    m_previewRect.right = m_rcItem.left + 1 + m_previewWidth;
                }
                m_previewRect.top = m_rcItem.top + 1;
                m_previewRect.bottom = m_rcItem.top + 1 + m_previewHeight;
                StartAnimation();
            }
            Invalidate();
            return;
        }
        case UIEVENT_MOUSELEAVE:
            m_hoverCell = -1;
            if (m_pManager != nullptr) {
                m_pManager->KillTimer(this, ProgramTimer::kFaceAnimation);
            }
            Invalidate();
            return;
        case UIEVENT_BUTTONDOWN: {
            int cell = HitTest(event.ptMouse.x, event.ptMouse.y);
            if (cell < 0) {
                return;
            }
            SetToolTip(L"");
            if (tooltip != nullptr) {
                ::SendMessageW(tooltip, kTooltipActivate, FALSE, 0);
            }
            // GetHoverFace reads m_hoverCell, so the clicked cell is stored first. The cell index
            // travels in lParam for the listener to pass to GetCellFace.
            m_hoverCell = cell;
            if (GetHoverFace() != nullptr && m_pManager != nullptr) {
                m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK, 0, static_cast<LPARAM>(cell));
            }
            return;
        }
        case UIEVENT_KILLFOCUS:
        case UIEVENT_SETFOCUS:
            m_bFocused = event.Type == UIEVENT_SETFOCUS;
            return;
        case UIEVENT_TIMER:
            if (event.wParam == ProgramTimer::kFaceAnimation) {
                if (m_pManager != nullptr) {
                    // The timer would repeat at the old delay, so it is stopped here and set again
                    // by StartAnimation.
                    m_pManager->KillTimer(this, ProgramTimer::kFaceAnimation);
                }
                // ShowPage drops the hover cell without stopping the timer, so a late tick can
                // find none.
                if (m_hoverCell >= 0) {
                    CGifImage& picture = *m_pictures[static_cast<size_t>(m_hoverCell)];
                    // Wraps to the start: with 3 frames, frame 2 goes to 3 % 3 = 0. The zero case
                    // avoids a modulo by zero.
                    m_frame = picture.GetFrameCount() > 0
                                  ? (m_frame + 1) % static_cast<int>(picture.GetFrameCount())
                                  : 0;
                    StartAnimation();
                    Invalidate();
                }
                return;
            }
            break;
        default:
            break;
    }
    CControlUI::DoEvent(event);
}

void CFaceCtrl::PaintBkColor(HDC hDC) {
    CControlUI::PaintBkColor(hDC);
    HPEN pen = CreatePen(PS_SOLID, 1, Rgb(m_lineColour));
    HGDIOBJ old = SelectObject(hDC, pen);
    for (int r = 0; r < m_rows; ++r) {
        int y = m_rcItem.top + r * m_cellHeight;
        MoveToEx(hDC, m_rcItem.left, y, nullptr);
        LineTo(hDC, m_rcItem.right, y);
    }
    for (int c = 0; c < m_columns; ++c) {
        int x = m_rcItem.left + c * m_cellWidth;
        MoveToEx(hDC, x, m_rcItem.top, nullptr);
        LineTo(hDC, x, m_rcItem.bottom);
    }
    // The old object goes back first, because a pen must not be deleted while it is selected into
    // a device context.
    SelectObject(hDC, old);
    DeleteObject(pen);
}

// Later drawing covers earlier, so the order matters: all cells at frame 0, then the hover frame,
// then the preview box with the current frame.
void CFaceCtrl::PaintStatusImage(HDC hDC) {
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        CGifImage& picture = *m_pictures[i];
        RECT cell = CellRect(static_cast<int>(i));
        // The size is capped 2 pixels below the cell to keep off the grid lines, then centred with
        // odd space rounded up: in a 28 pixel cell, a width of 60 becomes 26 at offset 1, and 23
        // sits at offset 3.
        int w = std::min<int>(static_cast<int>(picture.GetWidth()), m_cellWidth - 2);
        int h = std::min<int>(static_cast<int>(picture.GetHeight()), m_cellHeight - 2);
        RECT at{cell.left + (m_cellWidth - w + 1) / 2, cell.top + (m_cellHeight - h + 1) / 2, 0, 0};
        at.right = at.left + w;
        at.bottom = at.top + h;
        picture.Draw(hDC, &at, 0);
    }
    if (m_hoverCell < 0 || static_cast<size_t>(m_hoverCell) >= m_pictures.size()) {
        return;
    }
    RECT cell = CellRect(m_hoverCell);
    RECT frame{cell.left + 1, cell.top + 1, cell.right, cell.bottom};
    HBRUSH hover = CreateSolidBrush(Rgb(m_hoverColour));
    FrameRect(hDC, &frame, hover);
    DeleteObject(hover);

    HBRUSH back = CreateSolidBrush(Rgb(GetBkColor()));
    FillRect(hDC, &m_previewRect, back);
    DeleteObject(back);
    HBRUSH border = CreateSolidBrush(Rgb(m_previewBorderColour));
    FrameRect(hDC, &m_previewRect, border);
    DeleteObject(border);
    CGifImage& picture = *m_pictures[static_cast<size_t>(m_hoverCell)];
    const int pw = m_previewRect.right - m_previewRect.left;
    const int ph = m_previewRect.bottom - m_previewRect.top;
    // The same cap keeps the picture inside the 1 pixel border: in an 84 pixel box, a width of 60
    // sits at offset 12.
    int w = std::min<int>(static_cast<int>(picture.GetWidth()), pw - 2);
    int h = std::min<int>(static_cast<int>(picture.GetHeight()), ph - 2);
    RECT at{m_previewRect.left + (pw - w) / 2, m_previewRect.top + (ph - h) / 2, 0, 0};
    at.right = at.left + w;
    at.bottom = at.top + h;
    picture.Draw(hDC, &at, m_frame);
}

}  // namespace DuiLib
