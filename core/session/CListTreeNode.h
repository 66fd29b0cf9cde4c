// A node of the program's tree-style lists. A node owns its children: deleting a list's root frees
// the whole tree, while rows and payloads belong to others.
#pragma once

#include <vector>

namespace DuiLib {
class CControlUI;
}

class CListTreeNode {
public:
    explicit CListTreeNode(void* payload) : m_payload(payload) {}
    ~CListTreeNode();
    CListTreeNode(const CListTreeNode&) = delete;
    CListTreeNode& operator=(const CListTreeNode&) = delete;
    // The hidden root of a list's tree: level -1, expanded, no payload; the caller owns it.
    static CListTreeNode* NewRoot();

    // Appends the child (never null) and makes this node its parent.
    void AddChild(CListTreeNode* child);
    // The index must be below the child count.
    CListTreeNode* GetChild(unsigned index) const { return m_children[index]; }
    // Takes the first entry equal to the node out of the children without freeing it; nothing when
    // it is not a child.
    void RemoveChild(CListTreeNode* child);
    // Replaces the children by the given nodes in their order (after a sort); no node is freed.
    void SetChildren(const std::vector<CListTreeNode*>& children);
    // Follows the last child down to a node without children; this node when it has none.
    CListTreeNode* GetLastDescendant();
    CListTreeNode* GetParent() const { return m_parent; }
    bool HasChildren() const { return !m_children.empty(); }
    std::vector<CListTreeNode*>& Children() { return m_children; }

    bool SetRowControl(DuiLib::CControlUI* row) {
        m_row = row;
        return true;
    }
    DuiLib::CControlUI* GetRowControl() const { return m_row; }
    void* GetPayload() const { return m_payload; }
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    bool IsExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }

private:
    std::vector<CListTreeNode*> m_children;
    CListTreeNode* m_parent = nullptr;
    void* m_payload;
    int m_level = 0;
    bool m_expanded = false;
    DuiLib::CControlUI* m_row = nullptr;
};
