/*
 * Runs the stock import window: rows come from a file, the clipboard or by hand, the user assigns
 * a stock field to a column, and the result is saved as a workbook or uploaded. File and paste
 * both go through Refusal, AddColumnsUpTo and AppendRows, in that order, so a refused import
 * leaves the grid untouched. The grid's controls are the only store of the data: ColumnMapping and
 * CellText read the choosers and edits anew when needed. ValidateGrid rebuilds the error list,
 * which StartImport requires to be empty. Grid rows count from 0, data columns and cells from 1.
 */
#include "trade/upload/CUploadStoreDialog.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <new>

#include "core/config/CClientConfig.h"
#include "foundation/CCommonFileDialog.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/TextConvert.h"
#include "sheets/CSpreadsheetDriver.h"
#include "trade/upload/CExcelSheet.h"
#include "trade/upload/CListUIEx.h"
#include "trade/upload/CStockFields.h"
#include "trade/upload/CStoreGridRules.h"
#include "trade/upload/CStoreUploadFile.h"
#include "trade/upload/CUploadStoreTipDialog.h"
#include "win32/utf8.h"

namespace {

// Files written for the user are the user's alone.
constexpr mode_t kSavedFileMode = 0600;

// The open and save dialogs' filter: one description and its pattern.
const wchar_t kExcelFilter[] = L"Excel文件(*.xls)\0*.xls*\0";

using Action = void (CUploadStoreDialog::*)();

// Ties a button's name to the method it runs, so a new button needs just one more row in OnClick.
struct ClickRow {
    const wchar_t* name;
    Action action;
};

}  // namespace

CUploadStoreDialog::CUploadStoreDialog() : CSkinnedDialog(L"auto", L"upload_store.xml") {}

CUploadStoreDialog::~CUploadStoreDialog() = default;

// At most one window is registered at a time: a later call brings the existing one forward. The
// observer is used just when the window is made, so a repeated call does not add the dialog to it
// twice.
CUploadStoreDialog* CUploadStoreDialog::Show(ObserverImpl<int, SkinChangedParam>* observer) {
    CSingleWindow<CUploadStoreDialog>& single = CWindowRegistry::Instance().uploadStoreDialog;
    CUploadStoreDialog* dialog = single.Get();
    if (dialog == nullptr) {
        dialog = new (std::nothrow) CUploadStoreDialog;
        if (dialog == nullptr ||
            dialog->Create(nullptr, L"库存数据导入", kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr)
            return nullptr;
        single.Set(dialog);
        if (observer != nullptr)
            observer->AddReceiver(dialog);
        dialog->CenterWindow();
    }
    dialog->ShowAndActivate();
    return dialog;
}

void CUploadStoreDialog::OnGone() {
    CSingleWindow<CUploadStoreDialog>& single = CWindowRegistry::Instance().uploadStoreDialog;
    // The registry is cleared only if it still holds this dialog, so a window that is going away
    // cannot unregister another one.
    if (single.Get() == this)
        single.Clear();
}

// Called for layout elements with their class name; "ListEx" becomes the grid that OnWindowInit
// looks for. Null means the name is not one handled here.
DuiLib::CControlUI* CUploadStoreDialog::CreateControl(LPCTSTR pstrClass) {
    if (std::wcscmp(pstrClass, L"ListEx") == 0)
        return new CListUIEx(&m_PaintManager);
    return nullptr;
}

void CUploadStoreDialog::OnWindowInit() {
    // Stays null if the layout has no such list or it is of another type, which is why the methods
    // below test m_grid before use.
    m_grid = dynamic_cast<CListUIEx*>(m_PaintManager.FindControl(L"StoreList"));
    m_errors = m_PaintManager.FindControl<DuiLib::CListUI>(L"ErrorList");
    // Run on the still unfilled grid to set the row count text.
    ValidateGrid();
}

bool CUploadStoreDialog::OnClick(const DuiLib::CDuiString& name) {
    static const ClickRow kRows[] = {
        {L"btnAddNewRow", &CUploadStoreDialog::AddRow},
        {L"btnDelRow", &CUploadStoreDialog::DeleteTickedRows},
        {L"btnFile", &CUploadStoreDialog::ChooseImportFile},
        {L"btnPast", &CUploadStoreDialog::Paste},
        {L"btnStartImport", &CUploadStoreDialog::StartImport},
        {L"btnSaveAs", &CUploadStoreDialog::ChooseSaveFile},
    };
    for (const ClickRow& row : kRows) {
        // Names are compared without regard to case. A name that matches no row goes on to the
        // caption buttons.
        if (name.CompareNoCase(row.name) == 0) {
            (this->*row.action)();
            return true;
        }
    }
    return DialogCaptionButton(name);
}

void CUploadStoreDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0) {
        if (msg.pSender->GetName().CompareNoCase(L"cbSelAll") == 0) {
            auto* all = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
            SelectAllRows(all != nullptr && all->IsSelected());
            return;
        }
        // Ticking a row changes no column, so it must return before the cast below, which takes a
        // check box with any other name for a field's tick box.
        if (msg.pSender->GetName().CompareNoCase(L"cbRowState") == 0)
            return;
        auto* box = dynamic_cast<DuiLib::CCheckBoxUI*>(msg.pSender);
        if (box != nullptr) {
            // The column is added before the choosers are refreshed, so that the new column's
            // chooser gets the ticked fields too. Unticking removes a choice but no column.
            if (box->IsSelected())
                AddColumnWhenNeeded();
            RefreshChoosers();
        }
        return;
    }
    if (msg.pSender != nullptr && msg.pSender == m_errors &&
        msg.sType.CompareNoCase(DUI_MSGTYPE_ITEMSELECT) == 0) {
        if (DuiLib::CControlUI* item = m_errors->GetItemAt(m_errors->GetCurSel())) {
            // Undoes the packing done in ValidateGrid: the quotient is the 0-based row, the
            // remainder the cell. This holds as long as kErrorTagRowFactor is greater than the
            // highest cell number, 18.
            const UINT_PTR tag = item->GetTag();
            FocusCell(static_cast<int>(tag / kErrorTagRowFactor), static_cast<int>(tag % kErrorTagRowFactor));
        }
        return;
    }
    CSkinnedDialog::Notify(msg);
}

void CUploadStoreDialog::Say(const std::wstring& text) {
    ShowMessageBox(m_hWnd, 0, text.c_str(), kCaption);
}

bool CUploadStoreDialog::IsTicked(int field) const {
    auto* box = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(CStockFields::TickBox(field));
    // A tick box missing from the layout counts as not ticked.
    return box != nullptr && box->IsSelected();
}

int CUploadStoreDialog::TickedFieldCount() const {
    int count = 0;
    for (int field = 0; field < CStockFields::kCount; ++field)
        count += IsTicked(field) ? 1 : 0;
    return count;
}

void CUploadStoreDialog::AddColumnWhenNeeded() {
    // The box just ticked is already in the count: with 3 columns and 4 ticks one column is added,
    // while 5 columns and 4 ticks need none. The limit also keeps the columns within the slots of
    // ColumnMapping.
    if (m_grid == nullptr || m_grid->DataColumnCount() >= TickedFieldCount() ||
        m_grid->DataColumnCount() >= CStoreGridRules::kMaxColumns)
        return;
    m_grid->AddColumn(m_grid->GetHeader()->GetCount());
    m_grid->CompleteRows();
    m_grid->NeedUpdate();
}

// Sets no limit of its own; callers must have passed the number through Refusal, which stops at
// 18.
void CUploadStoreDialog::AddColumnsUpTo(int columns) {
    while (m_grid != nullptr && m_grid->DataColumnCount() < columns) {
        // Without this exit a failed AddColumn would leave the count as it was and the loop would
        // not end.
        if (!m_grid->AddColumn(m_grid->GetHeader()->GetCount()))
            break;
    }
    if (m_grid != nullptr) {
        m_grid->CompleteRows();
        m_grid->NeedUpdate();
    }
}

// Brings the choosers in line with the tick boxes, adding and removing single entries so that the
// choices made in other columns survive. Must run after columns are added or ticks change.
void CUploadStoreDialog::RefreshChoosers() {
    if (m_grid == nullptr)
        return;
    for (int column = 1; column <= m_grid->DataColumnCount(); ++column) {
        DuiLib::CComboUI* chooser = m_grid->ColumnChooser(column);
        if (chooser == nullptr)
            continue;
        for (int field = 0; field < CStockFields::kCount; ++field) {
            int present = -1;
            // Entry 0 stands for no field, so the search begins at 1. Entries are recognised by
            // the field index in their tag and not by their text.
            for (int i = 1; i < chooser->GetCount(); ++i) {
                if (chooser->GetItemAt(i)->GetTag() == static_cast<UINT_PTR>(field)) {
                    present = i;
                    break;
                }
            }
            if (IsTicked(field) && present < 0) {
                auto* item = new DuiLib::CListLabelElementUI();
                item->SetText(CStockFields::Name(field));
                item->SetFixedHeight(kChooserItemHeight);
                item->SetTag(static_cast<UINT_PTR>(field));
                chooser->Add(item);
            } else if (!IsTicked(field) && present >= 0) {
                // Going back to entry 0 first leaves the column unmapped; otherwise the entry
                // about to be removed would still be the selected one.
                if (chooser->GetCurSel() == present)
                    chooser->SelectItem(0);
                chooser->RemoveAt(present);
            }
        }
    }
}

std::vector<int> CUploadStoreDialog::ColumnMapping() const {
    // There are 18 slots however many columns the grid has, so callers may index with column - 1
    // up to kMaxColumns. If column 2 is set to the quantity, slots[1] is 3.
    std::vector<int> slots(CStoreGridRules::kMaxColumns, CStoreGridRules::kNoField);
    if (m_grid == nullptr)
        return slots;
    for (int column = 1; column <= m_grid->DataColumnCount() && column <= CStoreGridRules::kMaxColumns;
         ++column) {
        DuiLib::CComboUI* chooser = m_grid->ColumnChooser(column);
        const int selected = chooser != nullptr ? chooser->GetCurSel() : -1;
        // Both entry 0 and -1 for no selection leave the slot at kNoField.
        if (selected > 0)
            slots[column - 1] = static_cast<int>(chooser->GetItemAt(selected)->GetTag());
    }
    return slots;
}

std::wstring CUploadStoreDialog::CellText(int row, int cell) const {
    DuiLib::CEditUI* edit = m_grid != nullptr ? m_grid->CellEdit(row, cell) : nullptr;
    // A cell without an edit reads as empty text, so a short row still yields a value per column.
    return edit != nullptr ? edit->GetText().str() : std::wstring();
}

// Returns true when the check could be carried out, even if cells failed; a caller that needs
// clean rows must also look at m_errors. False means a control is missing or two columns share a
// field.
bool CUploadStoreDialog::ValidateGrid() {
    if (m_grid == nullptr || m_errors == nullptr)
        return false;
    const std::vector<int> slots = ColumnMapping();
    const int duplicate = CStoreGridRules::DuplicateField(slots);
    if (duplicate != CStoreGridRules::kNoField) {
        Say(std::wstring(L"列名'") + CStockFields::Name(duplicate) + L"'重复");
        // Leaves before the list is emptied, so the errors and row states of the previous check
        // stay on display.
        return false;
    }
    m_errors->RemoveAll();
    const int rows = m_grid->GetCount();
    for (int r = 0; r < rows; ++r) {
        bool passed = true;
        const int cells = m_grid->RowCells(r) != nullptr ? m_grid->RowCells(r)->GetCount() : 0;
        for (int k = 1; k < cells && k <= CStoreGridRules::kMaxColumns; ++k) {
            DuiLib::CEditUI* edit = m_grid->CellEdit(r, k);
            // An unmapped column is not checked, whatever it holds, because it is not uploaded.
            if (edit == nullptr || slots[k - 1] == CStoreGridRules::kNoField)
                continue;
            const std::wstring error = CStockFields::Validate(edit->GetText().str(), slots[k - 1]);
            if (error.empty())
                continue;
            passed = false;
            if (DuiLib::CControlUI* item =
                    m_errorBuilder.Create(L"UploadStoreErrorRowItem.xml", static_cast<LPCTSTR>(nullptr),
                                          nullptr, &m_PaintManager)) {
                if (auto* holder = dynamic_cast<DuiLib::CContainerUI*>(item)) {
                    if (DuiLib::CControlUI* tip = holder->FindSubControl(L"lbErrTip"))
                        tip->SetText(CStoreGridRules::ErrorItemText(r + 1, k, error).c_str());
                }
                // The tag holds the 0-based row while the text shows it 1-based: an error in row
                // 2, cell 4 reads as row 3, column 4, but the tag is 2 * kErrorTagRowFactor + 4
                // for FocusCell.
                item->SetTag(static_cast<UINT_PTR>(r) * kErrorTagRowFactor + static_cast<UINT_PTR>(k));
                // The list takes over the item when Add succeeds; otherwise it is still ours to
                // delete.
                if (!m_errors->Add(item))
                    delete item;
            }
            // One error per row is enough: the next one in the same row shows up after this one is
            // corrected and the grid checked again.
            break;
        }
        if (DuiLib::CCheckBoxUI* state = m_grid->RowState(r))
            state->SetText(CStoreGridRules::RowStateText(r + 1, passed).c_str());
    }
    if (DuiLib::CControlUI* count = m_PaintManager.FindControl(L"lbCountTip"))
        count->SetText(CStoreGridRules::CountText(rows).c_str());
    return true;
}

// The caller must have made sure that m_grid is set and has enough columns. If a row cannot be
// inserted the rest are dropped, and those already added stay.
void CUploadStoreDialog::AppendRows(const std::vector<std::vector<std::wstring>>& rows) {
    for (const auto& cells : rows) {
        const int row = m_grid->InsertRow(m_grid->GetCount(), kRowHeight);
        if (row < 0)
            break;
        std::vector<std::wstring> shown;
        shown.reserve(cells.size());
        for (const std::wstring& cell : cells)
            shown.push_back(CStoreGridRules::CellText(cell));
        m_grid->SetRowCells(row, shown);
    }
    // AddColumnsUpTo may have made new columns whose choosers still lack the ticked fields. The
    // check comes once, after the last row, rather than per row.
    RefreshChoosers();
    ValidateGrid();
}

void CUploadStoreDialog::ChooseImportFile() {
    CCommonFileDialog dialog;
    dialog.SetOwner(m_hWnd);
    dialog.SetFilter(kExcelFilter);
    dialog.SetFlags(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
    if (dialog.ShowOpen())
        ImportFile(dialog.GetFilePath());
}

void CUploadStoreDialog::ImportFile(const std::wstring& path) {
    if (m_grid == nullptr)
        return;
    if (DuiLib::CControlUI* shown = m_PaintManager.FindControl(L"edtImportFile"))
        shown->SetText(path.c_str());
    CExcelSheet sheet(path, L"");
    const int rows = sheet.GetRowCount();
    const int columns = sheet.GetColumnCount();
    // An error counts here only if no row was read; an empty file without an error goes on and
    // adds nothing.
    if (rows == 0 && !sheet.LastError().empty()) {
        // The reason is worth more to the user than an import that silently adds nothing.
        Say(L"无法读取该文件：" + sheet.LastError());
        return;
    }
    // Asked before any column or row is added. The limit covers the rows already in the grid as
    // well as the new ones.
    const std::wstring refusal = CStoreGridRules::Refusal(rows, columns, m_grid->GetCount());
    if (!refusal.empty()) {
        Say(refusal);
        return;
    }
    AddColumnsUpTo(columns);
    std::vector<std::vector<std::wstring>> read;
    read.reserve(static_cast<size_t>(rows));
    // Sheet rows count from 1, unlike grid rows.
    for (int r = 1; r <= rows; ++r) {
        std::vector<std::wstring> cells;
        sheet.ReadRow(r, cells);
        read.push_back(std::move(cells));
    }
    AppendRows(read);
}

void CUploadStoreDialog::Paste() {
    std::string ansi;
    if (OpenClipboard(m_hWnd)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const char* text = static_cast<const char*>(GlobalLock(data))) {
                // The text is copied while the memory is locked, since the pointer must not be
                // used after the unlock. The clipboard is closed before the slower conversion and
                // import, as other programs cannot open it until then.
                ansi = text;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    if (ansi.empty())
        return;
    std::wstring wide;
    if (!AnsiToWide(ansi.c_str(), wide))
        return;
    PasteText(wide);
}

void CUploadStoreDialog::PasteText(const std::wstring& text) {
    if (m_grid == nullptr)
        return;
    const auto lines = CStoreGridRules::SplitPasted(text);
    // The widest line decides how many columns are needed: lines of 3 and 5 cells call for 5.
    size_t widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, line.size());
    const std::wstring refusal = CStoreGridRules::Refusal(static_cast<int>(lines.size()),
                                                          static_cast<int>(widest), m_grid->GetCount());
    if (!refusal.empty()) {
        Say(refusal);
        return;
    }
    AddColumnsUpTo(static_cast<int>(widest));
    AppendRows(lines);
}

void CUploadStoreDialog::AddRow() {
    if (m_grid == nullptr)
        return;
    if (m_grid->GetCount() >= CStoreGridRules::kMaxRows) {
        // At 500 rows, one more makes 501, so Refusal is sure to return its text; 0 columns keeps
        // the column rule out of it.
        Say(CStoreGridRules::Refusal(1, 0, m_grid->GetCount()));
        return;
    }
    m_grid->InsertRow(m_grid->GetCount(), kRowHeight);
    // Gives the new row its number and state and updates the count. A blank row fails at once if
    // the model or quantity is mapped.
    ValidateGrid();
}

void CUploadStoreDialog::DeleteTickedRows() {
    if (m_grid == nullptr)
        return;
    // Goes from the last row up, because a removal moves the later rows down by one: going
    // forwards, the row after a removed one would be skipped.
    for (int r = m_grid->GetCount() - 1; r >= 0; --r) {
        DuiLib::CCheckBoxUI* state = m_grid->RowState(r);
        if (state != nullptr && state->IsSelected())
            m_grid->RemoveAt(r);
    }
    // The remaining rows have new positions, so their numbers and the tags in the error list have
    // to be made again.
    ValidateGrid();
}

// Sets the same row ticks that DeleteTickedRows reads.
void CUploadStoreDialog::SelectAllRows(bool ticked) {
    for (int r = 0; m_grid != nullptr && r < m_grid->GetCount(); ++r) {
        if (DuiLib::CCheckBoxUI* state = m_grid->RowState(r))
            state->Selected(ticked, false);
    }
}

void CUploadStoreDialog::FocusCell(int row, int cell) {
    // The error list can outlive its rows: when ValidateGrid stops at a duplicate field after a
    // deletion, an old entry may point past the last row.
    if (m_grid == nullptr || row >= m_grid->GetCount())
        return;
    m_grid->SelectItem(row);
    m_grid->EnsureVisible(row);
    if (DuiLib::CEditUI* edit = m_grid->CellEdit(row, cell)) {
        edit->SetFocus();
        edit->SetSelAll();
    }
}

void CUploadStoreDialog::ChooseSaveFile() {
    if (m_grid == nullptr || m_grid->GetCount() == 0) {
        Say(L"没有数据可保存");
        return;
    }
    CCommonFileDialog dialog;
    dialog.SetOwner(m_hWnd);
    dialog.SetFilter(kExcelFilter);
    if (dialog.ShowSave())
        SaveAs(dialog.GetFilePath());
}

// Saves the grid as it stands, without validating it, so unfinished rows and unmapped columns are
// kept. The template is put in place of the chosen file first, then the rows are written into it.
void CUploadStoreDialog::SaveAs(const std::wstring& chosen) {
    if (m_grid == nullptr)
        return;
    std::wstring path = chosen;
    // An Office Open name is kept as it is: the driver writes that format for it.
    const bool named = (path.size() >= 4 && path.compare(path.size() - 4, 4, L".xls") == 0) ||
                       (path.size() >= 5 && path.compare(path.size() - 5, 5, L".xlsx") == 0);
    // "stock" is saved as "stock.xls", while "stock.xlsx" keeps its name.
    if (!named)
        path += L".xls";
    std::vector<std::vector<std::wstring>> rows;
    const std::vector<int> slots = ColumnMapping();
    std::vector<std::wstring> header;
    for (int k = 1; k <= m_grid->DataColumnCount(); ++k) {
        // The mapping has 18 slots, so a column beyond them is treated as unmapped instead of
        // being looked up. An unmapped column gets an empty heading but keeps its cells.
        const int field = k <= CStoreGridRules::kMaxColumns ? slots[k - 1] : CStoreGridRules::kNoField;
        header.push_back(field == CStoreGridRules::kNoField ? L"" : CStockFields::Name(field));
    }
    rows.push_back(header);
    for (int r = 0; r < m_grid->GetCount(); ++r) {
        std::vector<std::wstring> cells;
        for (int k = 1; k <= m_grid->DataColumnCount(); ++k)
            cells.push_back(CellText(r, k));
        rows.push_back(std::move(cells));
    }
    // The template gives the saved workbook its sheet and field names.
    const std::wstring templatePath = DuiLib::CPaintManagerUI::GetInstancePath().str() + kTemplate;
    const std::string native = sheets::CSpreadsheetDriver::NativePath(path);
    // The copy is made the user's alone (0600) and keeps that through the rewrite below.
    const std::wstring partial = path + L".template";
    // FALSE lets the copy overwrite a partial file left behind earlier.
    bool saved = ::CopyFileW(templatePath.c_str(), partial.c_str(), FALSE) != FALSE;
    const std::string nativePartial = sheets::CSpreadsheetDriver::NativePath(partial);
    // A step runs only if the one before it worked. The mode is set before the rename, so the copy
    // already has it when it appears under the final name. Both names are in the same folder,
    // which lets the rename replace the old file in one step.
    saved = saved && ::chmod(nativePartial.c_str(), kSavedFileMode) == 0 &&
            std::rename(nativePartial.c_str(), native.c_str()) == 0;
    // Up to here a failure leaves the user's existing file as it was; what remains is to clear
    // away the partial copy.
    if (!saved)
        std::remove(nativePartial.c_str());
    std::wstring reason;
    if (saved) {
        // Opened after the rename so that it works on the template's content and not on the file
        // that was there before.
        CExcelSheet sheet(path, kTemplateSheet);
        saved = sheet.WriteRows(rows);
        reason = sheet.LastError();
        // Whatever the writer made of the file, it stays the user's alone.
        ::chmod(native.c_str(), kSavedFileMode);
    }
    // The reason is empty when the copy, mode or rename failed, as no sheet was opened then; the
    // general text takes its place.
    Say(saved ? L"保存成功" : L"保存失败：" + (reason.empty() ? std::wstring(L"无法写入该文件") : reason));
}

// Checks the grid, writes the upload file, sends it through a modal tip window and reports the
// answer. The file is temporary: the paths that leave after writing it remove it again.
void CUploadStoreDialog::StartImport() {
    // ValidateGrid has already told the user of a duplicate field, and the error list shows failed
    // cells, so nothing more is said here.
    if (m_grid == nullptr || !ValidateGrid() || (m_errors != nullptr && m_errors->GetCount() > 0))
        return;
    const std::vector<int> slots = ColumnMapping();
    auto has = [&slots](int field) { return std::find(slots.begin(), slots.end(), field) != slots.end(); };
    // Validation skips unmapped columns, so a missing model or quantity column would not have
    // shown up as an error.
    if (!has(CStockFields::kModel)) {
        Say(L"型号为必选项");
        return;
    }
    if (!has(CStockFields::kQuantity)) {
        Say(L"入库数量为必选项");
        return;
    }
    if (m_grid->GetCount() == 0) {
        Say(L"请填写要导入的数据");
        return;
    }
    // Two lists in step: the field index to write and the grid column to read it from. With the
    // model in column 2, the quantity in column 4 and the rest unmapped, fields is 0, 3 and
    // columns is 2, 4.
    std::vector<int> fields;
    std::vector<int> columns;
    for (int k = 1; k <= m_grid->DataColumnCount() && k <= CStoreGridRules::kMaxColumns; ++k) {
        if (slots[k - 1] != CStoreGridRules::kNoField) {
            fields.push_back(slots[k - 1]);
            columns.push_back(k);
        }
    }
    std::vector<std::vector<std::wstring>> rows;
    for (int r = 0; r < m_grid->GetCount(); ++r) {
        std::vector<std::wstring> values;
        for (int k : columns)
            values.push_back(CellText(r, k));
        rows.push_back(std::move(values));
    }
    std::wstring folder = CClientConfig::Instance().receivedFilesFolder;
    // An empty folder gets no slash, which would turn the file name into a path at the root.
    if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\')
        folder += L'/';
    const std::wstring path = folder + kUploadFileName;
    const std::string native = sheets::CSpreadsheetDriver::NativePath(path);
    const std::string bytes = CStoreUploadFile::Build(fields, rows);
    bool written = false;
    {
        std::ofstream out(native, std::ios::binary | std::ios::trunc);
        // A full disk may show only when buffered bytes are flushed, so the flush is part of the
        // test. The block closes the stream before the file is handed on.
        written = out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush();
    }
    ::chmod(native.c_str(), kSavedFileMode);
    if (!written) {
        std::remove(native.c_str());
        Say(kFailedUpload);
        return;
    }
    auto* tip = new (std::nothrow) CUploadStoreTipDialog;
    if (tip == nullptr ||
        tip->Create(m_hWnd, L"uploadstoretip", kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr) {
        std::remove(native.c_str());
        Say(kFailedUpload);
        return;
    }
    tip->CenterWindow();
    // Filled through the pointer given to StartUpload, so it must live until the tip window is
    // done; ShowModal below keeps this call waiting until then.
    std::wstring answer;
    if (!tip->StartUpload(path, &answer)) {
        // ShowModal has not run yet, so the tip window has to be closed by hand.
        tip->Close(kClosedCancel);
        std::remove(native.c_str());
        Say(kFailedUpload);
        return;
    }
    const UINT result = tip->ShowModal();
    // Removed only after the modal window has closed, and whatever its result.
    std::remove(native.c_str());
    // With any other result, such as a cancel, nothing is reported here. An OK with an empty
    // answer is reported as a failed import.
    if (result == kClosedOk)
        Say(CStoreGridRules::UploadOutcome(answer));
}
