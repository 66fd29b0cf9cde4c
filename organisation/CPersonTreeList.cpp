/*
 * Handles the rows of a person tree: selecting them, and making, hiding and removing them by node.
 * The selection lives in m_iCurSel, which SelectItem and RemoveSubtreeRows both write.
 * InsertChildRows links each node to its row, and the other walks rely on that link. Walks into
 * the depth use their own stack instead of recursion.
 */
#include "organisation/CPersonTreeList.h"

#include <cwchar>
#include <vector>

using namespace DuiLib;

bool CPersonTreeList::IsContainerRow(CControlUI* row) {
    return row && std::wcscmp(row->GetClass(), L"ListContainerElementUI") == 0;
}

bool CPersonTreeList::SelectItem(int index, bool takeFocus) {
    if (index == m_iCurSel) {
        return true;
    }
    // The old row is shrunk and deselected first, and m_iCurSel is cleared so that the base class
    // starts with nothing selected. A negative index therefore just clears the selection, and then
    // returns false.
    if (CControlUI* previous = m_iCurSel >= 0 ? GetItemAt(m_iCurSel) : nullptr) {
        if (auto* item = static_cast<IListItemUI*>(previous->GetInterface(L"ListItem"))) {
            if (CListTreeNode* node = NodeOfRow(previous); node && ShrinksWhenLeft(node)) {
                COrgRowTemplate::ShowOperation(previous, false);
            }
            item->Select(false);
        }
        m_iCurSel = -1;
    }
    if (index < 0 || !CListUI::SelectItem(index, takeFocus)) {
        return false;
    }
    if (CListTreeNode* node = NodeAt(index); node && GrowsWhenSelected(node)) {
        COrgRowTemplate::ShowOperation(GetItemAt(index), true);
    }
    return true;
}

void CPersonTreeList::RemoveSubtreeRows(CListTreeNode* node) {
    // Post-order from an explicit stack: deep trees must not exhaust the call stack.
    std::vector<std::pair<CListTreeNode*, size_t>> stack{{node, node->Children().size()}};
    while (!stack.empty()) {
        auto& [current, left] = stack.back();
        if (left > 0) {
            // The count drops before the push, because push_back may move the stack's storage and
            // leave current and left dangling; the loop then starts afresh.
            CListTreeNode* child = current->Children()[--left];
            stack.push_back({child, child->Children().size()});
            continue;
        }
        if (CControlUI* row = current->GetRowControl()) {
            current->SetRowControl(nullptr);
            // Cleared before the removal, so the base list does not see its selected row
            // disappear.
            if (GetItemIndex(row) == m_iCurSel) {
                m_iCurSel = -1;
            }
            CListUI::Remove(row);
        }
        stack.pop_back();
    }
}

bool CPersonTreeList::InsertChildRows(CListTreeNode* node, int index, bool visible,
                                      const std::function<void(CListTreeNode*)>& fill) {
    for (CListTreeNode* child : node->Children()) {
        CListContainerElementUI* row = m_rows.Build();
        if (!row) {
            return false;
        }
        // The link comes before fill, which reaches the row through the node.
        child->SetRowControl(row);
        fill(child);
        row->SetVisible(visible);
        // Appending keeps a large department's rows linear to make.
        const bool added = index >= GetCount() ? CListUI::Add(row) : CListUI::AddAt(row, index);
        if (!added) {
            // Undoes the link of this child only; siblings handled earlier keep their rows.
            child->SetRowControl(nullptr);
            delete row;
            return false;
        }
        ++index;
    }
    return true;
}

void CPersonTreeList::ShowRowsBelow(CListTreeNode* node, bool shows) {
    std::vector<std::pair<CListTreeNode*, bool>> pending;
    auto pushChildren = [&pending](CListTreeNode* parent, bool show) {
        std::vector<CListTreeNode*>& children = parent->Children();
        // Pushed in reverse so that the first child is popped first. A child without a row is
        // skipped with everything below it.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if ((*it)->GetRowControl()) {
                pending.push_back({*it, show});
            }
        }
    };
    pushChildren(node, shows);
    while (!pending.empty()) {
        auto [current, show] = pending.back();
        pending.pop_back();
        if (IsContainerRow(current->GetRowControl())) {
            current->GetRowControl()->SetVisible(show);
        }
        // A folded node may itself show, but passes false on to everything below it, whatever the
        // state of the deeper nodes.
        pushChildren(current, show && current->IsExpanded());
    }
}
