// The flat list of conversation partners and chosen entries ("RecentList", "RowList"): one
// show-html row per entry, each tagged with a CRowListItem of its kind and id. The kinds are the one
// numbering the main window, the recent-contact menu and the pickers share.
#pragma once

#include <string>

#include "foundation/CInertialListUI.h"
#include "foundation/CRowListItem.h"

class CRowList : public CInertialListUI {
public:
    static constexpr int kCommunity = 0;
    static constexpr int kDiscGroup = 1;
    static constexpr int kPerson = 2;
    static constexpr int kInternalContact = 3;
    static constexpr int kExternalContact = 4;
    static constexpr int kCompany = 5;
    static constexpr int kDepartment = 6;
    static constexpr int kInternalGroup = 7;
    static constexpr int kExternalGroup = 8;
    static constexpr int kAllInternal = 9;
    static constexpr int kAllExternal = 10;
    static constexpr int kWebVisitor = 11;
    static constexpr int kOtherCompanyUser = 12;
    static constexpr int kRowHeight = 28;
    static constexpr int kIndent = 4;

    explicit CRowList(DuiLib::CPaintManagerUI* manager);
    ~CRowList() override;

    // A recent-list row with the stored name.
    bool AddRow(int id, int kind, const std::wstring& name, int index);
    // A picker row named from the session data.
    bool AddPickerRow(int id, int kind, int index);
    // Brings the conversation to the top, adding it when it has no row.
    void MoveToTop(int id, int kind, const std::wstring& name);
    void UpdateVisitorRow(int tempId);
    void UpdateMemberRow(int memId);
    void RemoveRow(int id, int kind);

    static CRowListItem* ItemOf(DuiLib::CControlUI* row);
    // The row kind of a stored or live conversation type (1 person, 2 discussion group, 3 community,
    // 4 web visitor, 5 user of another company); -1 for a type the recent list does not show.
    static int KindOfConversationType(int type);
    int FindRow(int id, int kind) const;

    bool Add(DuiLib::CControlUI* control) override;
    bool AddAt(DuiLib::CControlUI* control, int index) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

private:
    bool Insert(int id, int kind, const std::wstring& text, int index);
    std::wstring RowText(const std::wstring& icon, const std::wstring& name) const;

    DuiLib::CPaintManagerUI* m_manager;
};
