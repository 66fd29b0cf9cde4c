// The common part of the two person trees (organisation and contacts): rows from "OrgListItem.xml"
// tagged with their CListTreeNode, the selection that grows a selected person's row and shows its
// buttons, and the removal of a node's rows with its subtree.
#pragma once

#include <functional>

#include "core/session/CListTreeNode.h"
#include "foundation/CInertialListUI.h"
#include "organisation/COrgRowTemplate.h"

class CPersonTreeList : public CInertialListUI {
public:
    // The expander mark-up of a row whose children are shown, and hidden.
    static constexpr const wchar_t* kExpandedIcon = L"<i list_expand.png>";
    static constexpr const wchar_t* kCollapsedIcon = L"<i list_collapse.png>";

    explicit CPersonTreeList(DuiLib::CPaintManagerUI* manager,
                             const wchar_t* rowSkin = COrgRowTemplate::kDefaultSkin)
        : m_rows(manager, rowSkin) {
        SetItemShowHtml(true);
    }

    CListTreeNode* NodeOfRow(DuiLib::CControlUI* row) const {
        return row ? reinterpret_cast<CListTreeNode*>(row->GetTag()) : nullptr;
    }
    CListTreeNode* NodeAt(int index) const { return NodeOfRow(GetItemAt(index)); }

    // Selecting the selected row changes nothing; the row left shrinks back to one line, and a newly
    // selected person row grows to show its buttons.
    bool SelectItem(int index, bool takeFocus = false) override;

protected:
    // A row of this node returns to one line when it loses the selection.
    virtual bool ShrinksWhenLeft(CListTreeNode* node) const = 0;
    // A row of this node grows when it is selected.
    virtual bool GrowsWhenSelected(CListTreeNode* node) const = 0;
    // Removes the rows of the node's subtree, last child first, then the node's own row.
    void RemoveSubtreeRows(CListTreeNode* node);
    static bool IsContainerRow(DuiLib::CControlUI* row);
    // Makes a row for each child of the node from `index` on, filled by `fill` and shown or hidden;
    // false (the rest without rows) when a row could not be made.
    bool InsertChildRows(CListTreeNode* node, int index, bool visible,
                         const std::function<void(CListTreeNode*)>& fill);
    // Shows or hides the made rows below the node: a row shows when `shows` and every node between it
    // and the node is open. One walk carries that down, so a deep chain costs no walk up per row.
    void ShowRowsBelow(CListTreeNode* node, bool shows);

    COrgRowTemplate m_rows;
};
