// The stock import window ("库存数据导入"): the user ticks the stock fields the list carries, fills the
// grid by importing a workbook, pasting or typing, lets the window check every cell, saves the grid as
// a workbook made from the template, and uploads it. One window at most, not owned.
#pragma once

#include <string>
#include <vector>

#include "core/dialogs/CSkinnedDialog.h"
#include "foundation/ObserverImpl.h"

class CListUIEx;

class CUploadStoreDialog : public CSkinnedDialog {
public:
    static constexpr int kRowHeight = 22;
    static constexpr int kChooserItemHeight = 20;
    static constexpr UINT_PTR kErrorTagRowFactor = 0x10000;
    static constexpr const wchar_t* kCaption = L"提示";
    static constexpr const wchar_t* kUploadFileName = L"store.cvs";
    static constexpr const wchar_t* kTemplate = L"html/store_model.xls";
    static constexpr const wchar_t* kTemplateSheet = L"norvex";
    static constexpr const wchar_t* kFailedUpload = L"导入库存失败，请联系客服！";

    CUploadStoreDialog();
    ~CUploadStoreDialog() override;

    static CUploadStoreDialog* Show(ObserverImpl<int, SkinChangedParam>* observer);

    // The grid operations, as the buttons run them.
    bool ValidateGrid();
    void ImportFile(const std::wstring& path);
    void PasteText(const std::wstring& text);
    void AddRow();
    void DeleteTickedRows();
    void SaveAs(const std::wstring& chosen);
    void StartImport();
    // The field index mapped to each data column (-1 for none), in column order.
    std::vector<int> ColumnMapping() const;

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnWindowInit() override;
    void OnGone() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    int TickedFieldCount() const;
    bool IsTicked(int field) const;
    void RefreshChoosers();
    void AddColumnWhenNeeded();
    void AddColumnsUpTo(int columns);
    void AppendRows(const std::vector<std::vector<std::wstring>>& rows);
    void FocusCell(int row, int cell);
    void SelectAllRows(bool ticked);
    void Say(const std::wstring& text);
    void ChooseImportFile();
    void ChooseSaveFile();
    void Paste();
    std::wstring CellText(int row, int cell) const;

    CListUIEx* m_grid = nullptr;
    DuiLib::CListUI* m_errors = nullptr;
    DuiLib::CDialogBuilder m_errorBuilder;
};
