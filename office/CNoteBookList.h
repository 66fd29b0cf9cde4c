// The notebook's list of notes: one row per note with its title and date of change; the selected row is
// taller and shows its delete button. Each row is tagged with a small record the list owns. UI thread only.
#pragma once

#include <UIlib.h>

#include <string>

#include "foundation/CInertialListUI.h"

namespace DuiLib {

class CNoteBookList : public CInertialListUI {
public:
    static constexpr int kRowHeight = 24;
    static constexpr int kSelectedRowHeight = 46;
    static constexpr const wchar_t* kItemSkin = L"notebooklistitem.xml";

    explicit CNoteBookList(CPaintManagerUI* manager);
    ~CNoteBookList() override;

    bool AddItem(int id, const std::wstring& title, const std::wstring& dateText, int index);
    void UpdateItem(int id, const std::wstring& title, const std::wstring& dateText);
    void RemoveItem(int id);
    int GetSelectedNoteId() const;

    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;

private:
    struct NoteRow {
        int id;
        std::wstring title;
        CControlUI* row;
    };
    static NoteRow* RowOf(CControlUI* row);
    int FindRow(int id) const;
    void SetLook(CControlUI* row, bool selected);

    CPaintManagerUI* m_manager;
    CDialogBuilder m_builder;
    bool m_builderLoaded = false;
};

}  // namespace DuiLib
