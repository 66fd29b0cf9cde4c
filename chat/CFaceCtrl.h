// The emoticon grid of the picker: one page of the emoticon table in cells, the face under the pointer
// framed and shown enlarged (animated) in a preview box, a click reported as "click".
#pragma once

#include <UIlib.h>

#include <memory>
#include <vector>

#include "chat/CFaceTable.h"
#include "foundation/CGifImage.h"
#include "foundation/ProgramMessages.h"

namespace DuiLib {

class CFaceCtrl : public CControlUI {
public:
    static constexpr UINT kTooltipActivate = 1041;

    CFaceCtrl();
    ~CFaceCtrl() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

    // The table the grid shows; the process-wide one unless a test gives another.
    void SetFaceTable(const CFaceTable* table) { m_table = table; }
    void SetLineColor(COLORREF colour) { m_lineColour = colour; }
    void SetHoverColor(COLORREF colour) { m_hoverColour = colour; }
    void SetPreviewBorderColor(COLORREF colour) { m_previewBorderColour = colour; }
    void SetGrid(int rows, int columns);
    void SetItemSize(int width, int height);
    void SetZoomSize(int width, int height);
    // Works out the page count and, for a page that exists, loads its pictures.
    void ShowPage(int page);
    int GetPageCount() const { return m_pageCount; }
    int GetCurrentPage() const { return m_currentPage; }

    // The cell under a point (window coordinates), -1 for none.
    int HitTest(int x, int y) const;
    int GetHoverCell() const { return m_hoverCell; }
    // The face shown in the hovered cell: each cell remembers its own face, so a picture that failed to
    // load cannot shift the pick onto its neighbour.
    const CFaceItem* GetHoverFace() const;
    const CFaceItem* GetCellFace(int cell) const;
    RECT GetPreviewRect() const { return m_previewRect; }
    size_t GetShownCount() const { return m_pictures.size(); }

private:
    RECT CellRect(int index) const;
    void FreePictures();
    void StartAnimation();

    const CFaceTable* m_table;
    std::vector<std::unique_ptr<CGifImage>> m_pictures;
    std::vector<size_t> m_faceOfCell;  // index in the table of each shown picture
    int m_cellWidth = 28;
    int m_cellHeight = 28;
    int m_previewWidth = 84;
    int m_previewHeight = 84;
    COLORREF m_lineColour = 0xF6E6DF;
    COLORREF m_hoverColour = 0xFF0000;
    COLORREF m_previewBorderColour = 0xFF8A00;
    int m_rows = 7;
    int m_columns = 15;
    int m_pageCount = 0;
    int m_currentPage = 0;
    int m_hoverCell = -1;
    int m_frame = 0;
    RECT m_previewRect{0, 0, 0, 0};
};

}  // namespace DuiLib
