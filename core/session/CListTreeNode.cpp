#include "core/session/CListTreeNode.h"

#include <algorithm>

CListTreeNode::~CListTreeNode() {
    // Freed from an explicit list, each node emptied before its delete: nested destructors would
    // exhaust the call stack on a deep tree (a department chain thousands of levels deep).
    std::vector<CListTreeNode*> pending;
    pending.swap(m_children);
    while (!pending.empty()) {
        CListTreeNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
        node->m_children.clear();
        delete node;
    }
}

void CListTreeNode::AddChild(CListTreeNode* child) {
    child->m_parent = this;
    m_children.push_back(child);
}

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

CListTreeNode* CListTreeNode::GetLastDescendant() {
    CListTreeNode* node = this;
    while (node->HasChildren()) {
        node = node->m_children.back();
    }
    return node;
}

CListTreeNode* CListTreeNode::NewRoot() {
    auto* root = new CListTreeNode(nullptr);
    root->SetLevel(-1);
    root->SetExpanded(true);
    return root;
}
