// The contact tab's tree ("ContactList"): two fixed top rows, "内部联系人" and "外部联系人", the user's
// contact groups under them and the people of each group, with counts of on-line and all people and
// a presence picture per person. Rows are "OrgListItem.xml" rows; every row's node keeps its kind and
// id, and everything else is looked up in the session data.
#pragma once

#include <unordered_map>
#include <utility>

#include "core/session/CListTreeNode.h"
#include "organisation/CPersonTreeList.h"

class CContactList : public CPersonTreeList {
public:
    static constexpr int kInternalRoot = 0;
    static constexpr int kInternalGroup = 1;
    static constexpr int kInternalPerson = 2;
    static constexpr int kExternalRoot = 3;
    static constexpr int kExternalGroup = 4;
    static constexpr int kExternalPerson = 5;
    static constexpr int kIndentBase = 1;
    static constexpr int kIndentStep = 14;

    explicit CContactList(DuiLib::CPaintManagerUI* manager);
    ~CContactList() override;

    // The main window's rebuild from the session's contact groups; groups start collapsed.
    void Rebuild();
    CListTreeNode* AddNode(int kind, int id, const std::wstring& name, CListTreeNode* parent);
    void ExpandNode(CListTreeNode* node, bool expand);
    bool CanExpand(CListTreeNode* node) const;
    std::pair<int, int> GetExpanderXRange(CListTreeNode* node) const;
    void LocateNode(int id);
    void SortChildren(CListTreeNode* node);
    void UpdateMemberRow(int memId);
    void RefreshCounts(CListTreeNode* node);

    int KindOf(const CListTreeNode* node) const;
    int IdOf(const CListTreeNode* node) const;
    CListTreeNode* Root() const { return m_root; }

    bool Add(DuiLib::CControlUI* control) override;
    bool AddAt(DuiLib::CControlUI* control, int index) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

private:
    struct Entry {
        int kind;
        int id;
    };
    static bool IsPersonKind(int kind) { return kind == kInternalPerson || kind == kExternalPerson; }
    void WriteCount(CListTreeNode* node);
    void WritePerson(CListTreeNode* node);
    bool ShrinksWhenLeft(CListTreeNode* node) const override;
    bool GrowsWhenSelected(CListTreeNode* node) const override;
    void Forget(CListTreeNode* node);

    CListTreeNode* m_root;
    std::unordered_map<const CListTreeNode*, Entry> m_entries;
};
