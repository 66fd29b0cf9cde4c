// The hidden-departments page's department tree ("orghidedestlist"): the department picker's tree
// with a hidden mark per department. Marking a department marks everything below it; a department
// stays marked only while all its children are. The company row is never marked.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "organisation/manage/CDepartSelectList.h"

class CDepartHideList : public CDepartSelectList {
public:
    explicit CDepartHideList(DuiLib::CPaintManagerUI* manager) : CDepartSelectList(manager) {}

    // Every department, all enabled, none selected, none marked.
    void FillAll(const CSessionData& session);
    bool IsHidden(const CListTreeNode* node) const { return m_hidden.count(node) != 0; }
    void SetHidden(CListTreeNode* node, bool hidden);
    void UpdateParentHidden(CListTreeNode* node);
    // Marks exactly the departments given (the company row excepted).
    void SetHiddenIds(const std::vector<int>& ids);
    // The marked departments in row order.
    void GetHiddenIds(std::vector<int>& ids) const;
    bool IsCompanyRow(const CListTreeNode* node) const;

    bool Remove(DuiLib::CControlUI* control) override;
    void RemoveAll() override;

private:
    void Mark(CListTreeNode* node, bool hidden);

    std::unordered_set<const CListTreeNode*> m_hidden;
};
