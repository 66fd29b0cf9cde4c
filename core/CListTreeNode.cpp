/*
 * Links nodes into a tree in which each parent owns its children, so deleting a node deletes its
 * whole subtree.
 */
#include "core/CListTreeNode.h"

#include <algorithm>

CListTreeNode::~CListTreeNode() {
    for (CListTreeNode* child : m_children) {
        delete child;
    }
}

void CListTreeNode::AddChild(CListTreeNode* child) {
    child->m_parent = this;
    m_children.push_back(child);
}

// The removed child is not deleted, so the caller owns it from here on.
void CListTreeNode::RemoveChild(CListTreeNode* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        m_children.erase(it);
    }
}

void CListTreeNode::SetChildren(const std::vector<CListTreeNode*>& children) {
    m_children.clear();
    for (CListTreeNode* child : children) {
        AddChild(child);
    }
}

// Returns the node itself when it has no children.
CListTreeNode* CListTreeNode::GetLastDescendant() {
    CListTreeNode* node = this;
    while (node->HasChildren()) {
        node = node->m_children.back();
    }
    return node;
}
