// The people pickers' tree with a check box on every row: the organisation (company, departments,
// members) in one list, the user's contact groups and their people in another. Checking a row checks
// its whole subtree, and a parent is checked exactly when all its children are, so a picker can take a
// checked department or group as one choice.
//
// Each node carries its record id, its kind and its check in the list's own node facts (the node's
// payload). Rows are made when they are first needed: a node's children get rows the first time it
// is opened, so a company of ten thousand members costs only the rows that can be seen, while checks
// live in the nodes and are shown by a row when it is made.
#pragma once

#include <deque>
#include <functional>
#include <set>
#include <utility>

#include "core/session/CListTreeNode.h"
#include "organisation/CPersonTreeList.h"

class CSessionData;
class COrgDepData;

class CCheckRowList : public CPersonTreeList {
public:
    // Node kinds.
    static constexpr int kMember = 0;
    static constexpr int kDepartment = 1;
    static constexpr int kExternalGroup = 2;  // heading (id 0) or one external contact group
    static constexpr int kInternalGroup = 3;  // heading (id 0) or one internal contact group
    static constexpr int kInternalContact = 4;
    static constexpr int kExternalContact = 5;

    static constexpr int kIndentBase = 1;
    static constexpr int kIndentStep = 14;
    static constexpr const wchar_t* kRowSkin = L"FindOrgListItem.xml";

    explicit CCheckRowList(DuiLib::CPaintManagerUI* manager);
    ~CCheckRowList() override;

    // The facts of a node; the root and a null node read as id 0, kind -1, unchecked.
    static int IdOf(const CListTreeNode* node);
    static int KindOf(const CListTreeNode* node);
    static bool IsChecked(const CListTreeNode* node);
    static bool IsPersonKind(int kind) {
        return kind == kMember || kind == kInternalContact || kind == kExternalContact;
    }

    CListTreeNode* GetRoot() const { return m_root; }
    bool IsTop(const CListTreeNode* node) const { return node && node->GetParent() == m_root; }

    // A new node under the parent (null: the root), unchecked and closed; null when its row is needed
    // now and cannot be made.
    CListTreeNode* AddNode(int id, int kind, CListTreeNode* parent);
    void ExpandNode(CListTreeNode* node, bool expand);
    bool CanExpand(const CListTreeNode* node) const;
    std::pair<int, int> GetExpanderXRange(const CListTreeNode* node) const;
    // The first node with that id and kind in the order of the rows, or null.
    CListTreeNode* FindNode(int id, int kind) const;

    void SetNodeChecked(CListTreeNode* node, bool checked);
    void UpdateCheckUpward(CListTreeNode* node);
    void UncheckAll();
    // Checks every node of the kind whose id is in the set, then every parent that became whole; one
    // walk, whatever the number of ids.
    void CheckIds(const std::set<int>& ids, int kind);
    // Departments and groups first in their order, then the people in the people order.
    void SortChildren(CListTreeNode* node);

    void LocateDepartment(int depId);
    void LocateMember(int memId);
    void LocateContact(int memId);

    // The pickers' fills. The organisation from the given department down (the company when null):
    // each department its sub-departments by SortId, then its members in the people order; the top
    // department is opened. The contacts: the internal heading, the external heading, then each
    // contact group of the session data in list order with its people.
    void FillOrganisation(const CSessionData& session, const COrgDepData* top = nullptr);
    void FillContacts(const CSessionData& session);

    // The choice: the root's children in order, a checked node taken whole (its subtree not visited),
    // an unchecked one's children visited the same way.
    void ForEachChosen(const std::function<void(CListTreeNode* node, bool top)>& take) const;

    // A double-click on the row opens or closes it; a click does only inside its expander.
    void OnRowActivated(DuiLib::CControlUI* row);
    void OnRowClicked(DuiLib::CControlUI* row, int xInRow);

    // Space on the selected row acts as a click on its check box.
    void DoEvent(DuiLib::TEventUI& event) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

private:
    struct NodeFacts {
        int id;
        int kind;
        bool checked;
        int countTotal;  // filled departments: members of the subtree; -1 when not counted yet
        int countOnline;
    };
    static NodeFacts* FactsOf(const CListTreeNode* node);

    // Rows keep one height: nothing grows when selected.
    bool ShrinksWhenLeft(CListTreeNode*) const override { return false; }
    bool GrowsWhenSelected(CListTreeNode*) const override { return false; }
    bool MakeChildRows(CListTreeNode* node);
    bool HasChildRows(const CListTreeNode* node) const;
    bool AncestorsExpanded(const CListTreeNode* node) const;
    // The index one past the last row of the node's subtree that has been made.
    int IndexAfterSubtree(CListTreeNode* node) const;
    void FillRow(CListTreeNode* node);
    void WriteExpander(CListTreeNode* node);
    void WriteCheck(CListTreeNode* node);
    void Reveal(CListTreeNode* node, bool takeFocus);
    void Locate(int id, bool (*matches)(int kind), bool takeFocus);

    CListTreeNode* m_root;
    std::deque<NodeFacts> m_facts;  // stable addresses: the nodes point at their facts
};
