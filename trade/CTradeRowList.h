// The list base of the trade lists: rows built from one item skin whose markup is parsed once, only
// list container elements accepted as rows, rows removed last first, and the inertial wheel.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CInertialListUI.h"

class CTradeRowList : public CInertialListUI {
public:
    CTradeRowList(DuiLib::CPaintManagerUI* manager, const wchar_t* itemSkin,
                  DuiLib::IDialogBuilderCallback* callback = nullptr);
    ~CTradeRowList() override;

    bool Add(DuiLib::CControlUI* control) override;
    bool AddAt(DuiLib::CControlUI* control, int index) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    bool SelectItem(int index, bool takeFocus = false) override;

    static bool IsRow(DuiLib::CControlUI* control);
    // Adds a row per record at the end of the list, when there is one; a row that cannot be built is
    // left out and the next goes where it would have stood.
    template <class List, class Record>
    static void AddRows(List* list, const std::vector<std::unique_ptr<Record>>& records) {
        if (list == nullptr)
            return;
        for (const auto& record : records)
            list->AddItem(*record, list->GetCount());
    }

    // The unread mark of a row is its "btn_unread": read when the mark exists and is hidden.
    bool IsItemRead(DuiLib::CControlUI* row) const;
    void ClearUnreadMark(DuiLib::CControlUI* row);
    void ClearAllUnreadMarks();

protected:
    // A new row of the item skin, or null.
    DuiLib::CControlUI* BuildRow();
    // Inserts a built row, destroying it when that fails.
    bool InsertRow(DuiLib::CControlUI* row, int index);
    static DuiLib::CControlUI* Sub(DuiLib::CControlUI* row, const wchar_t* name);
    static void SetSubText(DuiLib::CControlUI* row, const wchar_t* name, const std::wstring& text);
    // Before the host highlights the field under the mouse: the shaded fields grey, the others white.
    void ResetColors(std::initializer_list<const wchar_t*> shaded,
                     std::initializer_list<const wchar_t*> plain);

    DuiLib::CPaintManagerUI* m_manager;

private:
    const wchar_t* m_itemSkin;
    DuiLib::IDialogBuilderCallback* m_callback;
    DuiLib::CDialogBuilder m_builder;
};
