// The organisation tree of the main panel ("OrganizeList"): the company, its departments with the
// grey count of on-line and all members of their subtree, and every member with a presence picture
// and, when selected, four buttons. The hierarchy lives in a COrgTree beside the rows; a row leads to
// its node through its tag.
//
// Rows are made when they are first needed: a node's children get rows the first time the node is
// expanded (or a search reveals one of them). A filled company of tens of thousands of members
// therefore costs only the rows that can be seen, and a collapsed department's rows stay hidden, not
// removed, as the person opens and closes it.
#pragma once

#include <utility>

#include "organisation/CPersonTreeList.h"
#include "organisation/COrgTree.h"

class COrganizeList : public CPersonTreeList {
public:
    static constexpr int kIndentBase = 1;
    static constexpr int kIndentStep = 15;

    explicit COrganizeList(DuiLib::CPaintManagerUI* manager);
    ~COrganizeList() override;

    // The main window's fill: empties the list, builds the tree from the session data and opens the
    // company row. An organisation without a top department leaves the list empty.
    void Rebuild();

    void ExpandNode(CListTreeNode* node, bool expand);
    bool IsDepartmentNode(CListTreeNode* node) const;
    std::pair<int, int> GetExpanderXRange(CListTreeNode* node) const;
    void SortChildren(CListTreeNode* node);
    void RefreshMember(int memId);
    void UpdateCompanyName();
    void LocateDepartment(int depId);
    void LocateMember(int memId);

    const COrgTree& Tree() const { return m_tree; }
    // The selected row's record id (DepId or MemId) and kind, for the tree's menu; false without a
    // selected row.
    bool GetSelectedItem(int* id, bool* department) const;

    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

private:
    // Gives the node's children their rows right below the node's own row, found unless the caller
    // knows its index (nodeIndex, -1 when not known); ancestorsOpen spares the walk up that decides
    // whether they show. False when a row could not be made.
    bool MakeChildRows(CListTreeNode* node, int nodeIndex = -1, bool ancestorsOpen = false);
    // ExpandNode with what the way down to a row already knows: the node's row index (-1 when not
    // known; set to it when it was looked up) and that every ancestor is open. True when the children's
    // rows were made by this call, so they follow the node's row in their order.
    bool OpenOrFold(CListTreeNode* node, bool expand, int& nodeIndex, bool ancestorsOpen);
    void FillRow(CListTreeNode* node);
    void WriteExpander(CListTreeNode* node);
    void WriteCount(CListTreeNode* node);
    bool AncestorsExpanded(CListTreeNode* node) const;
    void Reveal(CListTreeNode* node);
    bool IsOwnMember(CListTreeNode* node) const;
    bool ShrinksWhenLeft(CListTreeNode* node) const override;
    bool GrowsWhenSelected(CListTreeNode* node) const override;

    COrgTree m_tree;
};
