// The stock import grid: a list whose header items and row cells are built from small skin files
// (each parsed once, then reused). A row is a list element holding one horizontal layout of cells:
// cell 0 the row's tick box, one further cell per data column of the header.
#pragma once

#include <UIlib.h>

#include <string>
#include <vector>

class CListUIEx : public DuiLib::CListUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr const wchar_t* kHeadSkin = L"UploadStoreListHead.xml";
    static constexpr const wchar_t* kFirstCellSkin = L"UploadStoreRowItemFirst.xml";
    static constexpr const wchar_t* kCellSkin = L"UploadStoreRowItem.xml";

    explicit CListUIEx(DuiLib::CPaintManagerUI* manager) : m_manager(manager) {}

    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

    // Builds a header item and inserts it at index; false when it cannot be built or placed.
    bool AddColumn(int index);
    // A new row of that height with a cell per header item; its index, or -1.
    int InsertRow(int index, int height);
    // Gives every row as many cells as the header has items.
    void CompleteRows();
    // Text k into the "edtInfo" of cell k + 1; an empty text leaves the cell as it is.
    void SetRowCells(int row, const std::vector<std::wstring>& texts);

    // Data columns: header items after the row-state column.
    int DataColumnCount() const;
    // The chooser of data column k (1-based), or null.
    DuiLib::CComboUI* ColumnChooser(int column) const;
    // The cells of a row, or null.
    DuiLib::CContainerUI* RowCells(int row) const;
    // The edit box of a row's cell, or null.
    DuiLib::CEditUI* CellEdit(int row, int cell) const;
    DuiLib::CCheckBoxUI* RowState(int row) const;

private:
    DuiLib::CControlUI* Build(DuiLib::CDialogBuilder& builder, const wchar_t* skin);

    DuiLib::CPaintManagerUI* m_manager;
    DuiLib::CDialogBuilder m_headBuilder;
    DuiLib::CDialogBuilder m_firstCellBuilder;
    DuiLib::CDialogBuilder m_cellBuilder;
};
