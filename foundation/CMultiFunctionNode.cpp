/*
 * Links rows into a tree by raw pointers, with the parent pointer set as a child is appended;
 * deleting a node deletes everything still below it.
 */
#include "foundation/CMultiFunctionNode.h"

#include <algorithm>

CMultiFunctionNode::~CMultiFunctionNode() {
    for (CMultiFunctionNode* child : m_children) {
        delete child;
    }
}

void CMultiFunctionNode::AddChild(CMultiFunctionNode* child) {
    child->m_parent = this;
    m_children.push_back(child);
}

void CMultiFunctionNode::RemoveChild(CMultiFunctionNode* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        m_children.erase(it);
    }
}

// Follows the last child down each level; a leaf returns itself.
CMultiFunctionNode* CMultiFunctionNode::GetLastDescendant() {
    CMultiFunctionNode* node = this;
    while (!node->m_children.empty()) {
        node = node->m_children.back();
    }
    return node;
}
