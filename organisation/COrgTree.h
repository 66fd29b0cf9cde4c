// The company as a tree of nodes, built from the session data in one pass: the top department, its
// departments by SortId and below them, then the members of each department with the ones on line
// first. Every department node carries the members and the on-line members of its whole subtree.
// The tree is pure (no rows); the organisation list shows it.
//
// Bad data stays finite: a department met a second time (a cycle in the parent ids, or a repeated id)
// is cut there, and records that no department reaches are left out.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "core/session/CListTreeNode.h"

class CSessionData;
class COrginazeData;
class COrgMemData;
class COrgDepData;

class COrgTree {
public:
    struct Counts {
        int total = 0;
        int online = 0;
    };

    COrgTree();
    ~COrgTree();
    COrgTree(const COrgTree&) = delete;
    COrgTree& operator=(const COrgTree&) = delete;

    // Replaces the tree by the company of the session data (empty when no department has parent 0).
    // Writes each placed department's child count.
    void Build(const CSessionData& session);
    void Clear();

    CListTreeNode* Root() const { return m_root; }
    // The company node, or null for an empty tree.
    CListTreeNode* Top() const { return m_root->HasChildren() ? m_root->GetChild(0) : nullptr; }
    CListTreeNode* FindMember(int memId) const;
    CListTreeNode* FindDepartment(int depId) const;
    // Forgets the nodes of a subtree about to be freed.
    void Forget(CListTreeNode* subtree);
    size_t NodeCount() const;

    Counts CountsOf(const CListTreeNode* node) const;
    // Recounts the departments from the node up to the top, after a member's presence changed.
    void RecountUpward(CListTreeNode* node);

    static COrginazeData* ItemOf(const CListTreeNode* node);
    static COrgMemData* MemberOf(const CListTreeNode* node);
    static COrgDepData* DepartmentOf(const CListTreeNode* node);
    // The member order: on line on any terminal first, then SortId, then the id (so equal keys keep
    // one order on every run).
    static bool MemberBefore(const COrgMemData* a, const COrgMemData* b);
    // Keeps the departments of the children in their order and puts the members after them, sorted.
    static void SortMembers(CListTreeNode* node);

private:
    Counts Recount(const CListTreeNode* node) const;
    void IndexMembers() const;

    CListTreeNode* m_root;
    mutable std::unordered_map<int, CListTreeNode*> m_memberNodes;  // first node of each member id
    mutable bool m_membersIndexed = true;
    std::unordered_map<int, CListTreeNode*> m_departmentNodes;
    std::unordered_map<const CListTreeNode*, Counts> m_counts;
};
