/*
 * Adds hidden marks to the inherited department tree, kept as a set of nodes and shown by each
 * row's picture. SetHidden carries a mark down a subtree, UpdateParentHidden works the marks out
 * again upwards from the children, and SetHiddenIds and GetHiddenIds translate between marks and
 * department ids. The set holds bare node addresses, so Remove and RemoveAll take them out before
 * the base class deletes the nodes.
 */
#include "organisation/manage/CDepartHideList.h"

#include <unordered_set>

#include "core/session/CSessionData.h"
#include "organisation/COrgRowTemplate.h"

namespace {
const wchar_t kCompanyLogo[] = L"Corp.png";
const wchar_t kDepartmentLogo[] = L"Department.png";
const wchar_t kHiddenLogo[] = L"DepartHide.png";
}  // namespace

void CDepartHideList::FillAll(const CSessionData& session) {
    m_hidden.clear();
    Fill(session);
    // The page may be filled while another page of the centre shows, when no row counts as visible
    // and opening the company shows nothing: each row's own state follows its ancestors instead.
    for (int i = 0; i < GetCount(); ++i) {
        bool shown = true;
        // The test of the parent's parent leaves out the root, whose own state does not count. A
        // department below an open one is still hidden if the company above both is closed.
        for (CListTreeNode* at = NodeAt(i)->GetParent(); at != nullptr && at->GetParent() != nullptr && shown;
             at = at->GetParent())
            shown = at->IsExpanded();
        GetItemAt(i)->SetVisible(shown);
        // Fill disables the departments that a user without the company right may not pick, and
        // selects the user's own. Here each one can be marked, so both effects are undone.
        GetItemAt(i)->SetEnabled(true);
    }
    SelectItem(-1, false);
}

bool CDepartHideList::IsCompanyRow(const CListTreeNode* node) const {
    // The company is a direct child of the root: it has a parent, and that parent has none.
    return node != nullptr && node->GetParent() != nullptr && node->GetParent()->GetParent() == nullptr;
}

void CDepartHideList::Mark(CListTreeNode* node, bool hidden) {
    if (hidden)
        m_hidden.insert(node);
    else
        m_hidden.erase(node);
    COrgRowTemplate::SetLogo(node->GetRowControl(), hidden ? kHiddenLogo : kDepartmentLogo);
}

void CDepartHideList::SetHidden(CListTreeNode* node, bool hidden) {
    if (node == nullptr || node->GetParent() == nullptr)
        return;
    if (IsCompanyRow(node)) {
        COrgRowTemplate::SetLogo(node->GetRowControl(), kCompanyLogo);
        return;
    }
    // The node and everything below it, with a stack of our own for deep trees.
    std::vector<CListTreeNode*> pending{node};
    while (!pending.empty()) {
        CListTreeNode* at = pending.back();
        pending.pop_back();
        Mark(at, hidden);
        for (CListTreeNode* child : at->Children())
            pending.push_back(child);
    }
}

void CDepartHideList::UpdateParentHidden(CListTreeNode* node) {
    for (CListTreeNode* at = node; at != nullptr && at->GetParent() != nullptr; at = at->GetParent()) {
        if (IsCompanyRow(at)) {
            COrgRowTemplate::SetLogo(at->GetRowControl(), kCompanyLogo);
            return;
        }
        // Starts from HasChildren because the loop would leave a childless department at true.
        // Each level reads the marks just written one level below, so the walk must go upwards:
        // unmarking one of two marked children unmarks their parent, then the departments above
        // it.
        bool all = at->HasChildren();
        for (CListTreeNode* child : at->Children())
            all = all && IsHidden(child);
        Mark(at, all);
    }
}

void CDepartHideList::SetHiddenIds(const std::vector<int>& ids) {
    const std::unordered_set<int> wanted(ids.begin(), ids.end());
    for (int i = 0; i < GetCount(); ++i) {
        CListTreeNode* node = NodeAt(i);
        if (node == nullptr || IsCompanyRow(node))
            continue;
        // Each row is set by its own id alone, with nothing passed to children or parents. Ids
        // without a row are ignored, and rows not named lose their mark.
        Mark(node, wanted.count(DepIdOf(node)) != 0);
    }
}

void CDepartHideList::GetHiddenIds(std::vector<int>& ids) const {
    ids.clear();
    for (int i = 0; i < GetCount(); ++i) {
        const CListTreeNode* node = NodeAt(i);
        if (node != nullptr && IsHidden(node))
            ids.push_back(DepIdOf(node));
    }
}

bool CDepartHideList::Remove(DuiLib::CControlUI* control) {
    // The marks of the rows that go, go with them: nodes are freed and their addresses reused.
    if (CListTreeNode* node = NodeOfRow(control)) {
        std::vector<CListTreeNode*> pending{node};
        while (!pending.empty()) {
            CListTreeNode* at = pending.back();
            pending.pop_back();
            m_hidden.erase(at);
            for (CListTreeNode* child : at->Children())
                pending.push_back(child);
        }
    }
    return CDepartSelectList::Remove(control);
}

void CDepartHideList::RemoveAll() {
    m_hidden.clear();
    CDepartSelectList::RemoveAll();
}
