// The address book's list ("WebContactList"): letter headers and entry rows built from one row skin
// parsed once. Each row carries its entry's id and detail flag as its tag, owned by the list. A selected
// entry row opens to its detailed page; detail mode opens every entry row.
#pragma once

#include <string>

#include "foundation/CInertialListUI.h"

class CWebContactList : public CInertialListUI, public DuiLib::IDialogBuilderCallback {
public:
    static constexpr int kCompactHeightPx = 24;
    static constexpr int kDetailHeightPx = 48;
    static constexpr int kDetailWithRemarkHeightPx = 62;
    static constexpr int kHeaderHeightPx = 30;

    struct RowTag {
        int id = 0;  // 0 for a header
        bool detail = false;
        bool hasRemark = false;
    };

    explicit CWebContactList(DuiLib::CPaintManagerUI* manager);
    ~CWebContactList() override;

    // Texts as the store holds them (UTF-8); false when the row could not be made or was refused.
    bool AddEntryRow(int id, int sex, const std::string& name, const std::string& email,
                     const std::string& phone, const std::string& remark, int index);
    bool AddHeaderRow(const std::wstring& key, int index);
    bool SelectItem(int index, bool takeFocus = false) override;
    void SetDetailMode(bool on);
    // Selects the entry row of that id (and brings it into view); false when no row has it.
    bool SelectEntry(int id);
    static RowTag* TagOf(DuiLib::CControlUI* row);

    bool Add(DuiLib::CControlUI* control) override;
    bool AddAt(DuiLib::CControlUI* control, int index) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    DuiLib::CControlUI* BuildRow();
    void Open(DuiLib::CControlUI* row, bool open);
    static bool IsRow(DuiLib::CControlUI* control);

    DuiLib::CPaintManagerUI* m_manager;
    DuiLib::CDialogBuilder m_builder;
    int m_selected = -1;
};
