/*
 * Builds the import grid's header items and rows from skins and finds the controls inside them by
 * position and name. The header's item count sets the width: InsertRow gives a new row that many
 * cells, and CompleteRows fills up existing rows after AddColumn has widened the header. Each skin
 * has its own builder, and the lookups return null when a step on the way is missing.
 */
#include "trade/upload/CListUIEx.h"

#include <algorithm>

// The grid passes itself to the builders as their callback but supplies no control classes of its
// own.
DuiLib::CControlUI* CListUIEx::CreateControl(LPCTSTR) {
    return nullptr;
}

// A builder must stay with one skin, since a later call does not parse the file it names.
DuiLib::CControlUI* CListUIEx::Build(DuiLib::CDialogBuilder& builder, const wchar_t* skin) {
    // The first build parses the file; later ones reuse its mark-up.
    return builder.Create(skin, static_cast<LPCTSTR>(nullptr), this, m_manager);
}

bool CListUIEx::AddColumn(int index) {
    DuiLib::CControlUI* item = Build(m_headBuilder, kHeadSkin);
    if (item == nullptr)
        return false;
    if (!GetHeader()->AddAt(item, index)) {
        // A refused item has no owner yet, so it is freed here.
        delete item;
        return false;
    }
    return true;
}

int CListUIEx::InsertRow(int index, int height) {
    auto* row = new DuiLib::CListContainerElementUI();
    row->SetFixedHeight(height);
    auto* cells = new DuiLib::CHorizontalLayoutUI();
    row->Add(cells);
    if (DuiLib::CControlUI* first = Build(m_firstCellBuilder, kFirstCellSkin))
        cells->Add(first);
    // Starts at 1 because cell 0 is the tick box: a header of four items gives three further
    // cells.
    for (int k = 1; k < GetHeader()->GetCount(); ++k) {
        if (DuiLib::CControlUI* cell = Build(m_cellBuilder, kCellSkin))
            cells->Add(cell);
    }
    if (!AddAt(row, index)) {
        // The row owns its layout and cells, so they go with it.
        delete row;
        return -1;
    }
    return GetItemIndex(row);
}

void CListUIEx::CompleteRows() {
    const int wanted = GetHeader()->GetCount();
    for (int r = 0; r < GetCount(); ++r) {
        DuiLib::CContainerUI* cells = RowCells(r);
        while (cells != nullptr && cells->GetCount() < wanted) {
            DuiLib::CControlUI* cell = Build(m_cellBuilder, kCellSkin);
            // Without this exit a cell that cannot be built would keep the loop running, as the
            // count would not grow.
            if (cell == nullptr)
                break;
            cells->Add(cell);
        }
    }
}

void CListUIEx::SetRowCells(int row, const std::vector<std::wstring>& texts) {
    for (size_t k = 0; k < texts.size(); ++k) {
        if (texts[k].empty())
            continue;
        // Text 0 goes to cell 1, past the tick box; texts beyond the last cell find no edit box
        // and are dropped.
        if (DuiLib::CEditUI* edit = CellEdit(row, static_cast<int>(k) + 1))
            edit->SetText(texts[k].c_str());
    }
}

int CListUIEx::DataColumnCount() const {
    // A header without items gives 0 rather than -1.
    return std::max(GetHeader()->GetCount() - 1, 0);
}

DuiLib::CComboUI* CListUIEx::ColumnChooser(int column) const {
    // dynamic_cast passes null through, so a missing item ends as a null result without a test of
    // its own.
    auto* item = dynamic_cast<DuiLib::CContainerUI*>(GetHeader()->GetItemAt(column));
    return item != nullptr ? dynamic_cast<DuiLib::CComboUI*>(item->FindSubControl(L"comboInfo")) : nullptr;
}

DuiLib::CContainerUI* CListUIEx::RowCells(int row) const {
    auto* element = dynamic_cast<DuiLib::CContainerUI*>(GetItemAt(row));
    return element != nullptr && element->GetCount() > 0
               ? dynamic_cast<DuiLib::CContainerUI*>(element->GetItemAt(0))
               : nullptr;
}

DuiLib::CEditUI* CListUIEx::CellEdit(int row, int cell) const {
    DuiLib::CContainerUI* cells = RowCells(row);
    auto* holder = cells != nullptr ? dynamic_cast<DuiLib::CContainerUI*>(cells->GetItemAt(cell)) : nullptr;
    return holder != nullptr ? dynamic_cast<DuiLib::CEditUI*>(holder->FindSubControl(L"edtInfo")) : nullptr;
}

DuiLib::CCheckBoxUI* CListUIEx::RowState(int row) const {
    DuiLib::CContainerUI* cells = RowCells(row);
    auto* holder = cells != nullptr ? dynamic_cast<DuiLib::CContainerUI*>(cells->GetItemAt(0)) : nullptr;
    return holder != nullptr ? dynamic_cast<DuiLib::CCheckBoxUI*>(holder->FindSubControl(L"cbRowState"))
                             : nullptr;
}
