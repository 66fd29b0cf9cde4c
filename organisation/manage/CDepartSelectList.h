// The department picker's tree: the company's departments (no members), one 28-pixel row each from
// "DepartListItem.xml", indented 15 pixels a level, with the expander, the company or department
// picture and the name. Rows below a closed department stay hidden, not removed. Without full
// management scope only the user's own department and those below it can be chosen.
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "core/session/CListTreeNode.h"
#include "organisation/CPersonTreeList.h"

class CSessionData;

class CDepartSelectList : public CPersonTreeList {
public:
    static constexpr int kIndentBase = 1;
    static constexpr int kIndentStep = 15;
    static constexpr int kRowHeight = 28;
    static constexpr const wchar_t* kRowSkin = L"DepartListItem.xml";

    explicit CDepartSelectList(DuiLib::CPaintManagerUI* manager);
    ~CDepartSelectList() override;

    // A new department row under the parent (null: the top), hidden while the parent is closed; null
    // when its row cannot be made.
    CListTreeNode* AddNode(int depId, const std::wstring& name, bool hasChildren, CListTreeNode* parent);
    void ExpandNode(CListTreeNode* node, bool expand);
    std::pair<int, int> GetExpanderXRange(CListTreeNode* node) const;
    // The selected row's department, 0 when none is selected.
    int GetSelectedDepId() const;
    // Opens the path to the department's row, selects it and scrolls it into view.
    void LocateDepartment(int depId);
    // The picker's fill: every department of the session, the top one opened, the own one selected.
    void Fill(const CSessionData& session);
    static int DepIdOf(const CListTreeNode* node);

    // A double click toggles a row; a click does only inside its expander.
    void OnRowActivated(DuiLib::CControlUI* row);
    void OnRowClicked(DuiLib::CControlUI* row, int xInRow);

    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

private:
    struct Department {
        int depId;
        std::wstring name;
    };
    bool ShrinksWhenLeft(CListTreeNode*) const override { return false; }
    bool GrowsWhenSelected(CListTreeNode*) const override { return false; }
    void WriteExpander(CListTreeNode* node);

    CListTreeNode* m_root;
    std::deque<Department> m_departments;  // stable addresses: the nodes point at them
};
