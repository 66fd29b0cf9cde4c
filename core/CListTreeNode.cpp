#include "core/CListTreeNode.h"

CListTreeNode::~CListTreeNode() {
    for (CListTreeNode* child : m_children) {
        delete child;
    }
}

void CListTreeNode::AddChild(CListTreeNode* child) {
    child->m_parent = this;
    m_children.push_back(child);
}

CListTreeNode* CListTreeNode::GetLastDescendant() {
    CListTreeNode* node = this;
    while (node->HasChildren()) {
        node = node->m_children.back();
    }
    return node;
}
