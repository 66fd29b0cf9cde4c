// The expandable tree list of the management window and the message manager: companies,
// departments, members, communities, groups, folders and visitors, one "ListLabelElementUI" row per
// node. A row's text is its indent, its expander, its kind's picture and its text; collapsing a node
// hides the rows below it without removing them. Skins name it "MultiFunctionList".
#pragma once

#include <utility>

#include "foundation/CInertialListUI.h"
#include "foundation/CMultiFunctionNode.h"

class CMultiFunctionList : public CInertialListUI {
public:
    static constexpr int kRowHeight = 28;
    static constexpr int kIndentBase = 4;
    static constexpr int kIndentStep = 14;

    explicit CMultiFunctionList(DuiLib::CPaintManagerUI* manager);
    ~CMultiFunctionList() override;

    // Adds a row under the parent (null: the root) after the parent's last descendant; null when the
    // list refuses the row.
    CMultiFunctionNode* AddNode(int id, int kind, const DuiLib::CDuiString& text, bool folder,
                                CMultiFunctionNode* parent);
    bool RemoveNode(CMultiFunctionNode* node);
    void ExpandNode(CMultiFunctionNode* node, bool expanded);
    void SetNodeTextByKind(int kind, const DuiLib::CDuiString& text);
    // As above, with mark-up of the program's own after the text; the text is shown as text.
    void SetNodeTextByKind(int kind, const DuiLib::CDuiString& text, const std::wstring& trustedMark);
    bool GetSelectedNode(int* id, int* kind);
    CMultiFunctionNode* FindMemberNode(int id) const;
    CMultiFunctionNode* FindDepartmentNode(int id) const;
    int RowIndexOf(CMultiFunctionNode* node) const;
    void SelectDepartment(int id);
    void SelectMember(int id);
    void LocateItem(int requestKind, int id);
    void EnsureRowVisible(int index);
    bool IsNotMemberNode(CMultiFunctionNode* node) const;
    std::pair<int, int> GetExpanderRange(CMultiFunctionNode* node) const;
    bool AreAncestorsExpanded(CMultiFunctionNode* node) const;
    void ExpandAncestors(CMultiFunctionNode* node);
    CMultiFunctionNode* GetRoot() const { return m_root; }

    bool Add(DuiLib::CControlUI* control) override;
    bool AddAt(DuiLib::CControlUI* control, int index) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    bool SelectItem(int index, bool takeFocus = false) override;

private:
    enum class TextFor { Add, SetText, Expand };
    DuiLib::CDuiString RowText(CMultiFunctionNode* node, TextFor purpose, bool folder) const;
    static CMultiFunctionNode* NodeOf(DuiLib::CControlUI* row);
    // The row's place in the list, -1 when the list does not hold it.
    int RowIndex(DuiLib::CListLabelElementUI* row) const;
    static bool IsLabelRow(DuiLib::CControlUI* row);
    CMultiFunctionNode* FindNodeOfKinds(int id, int kindA, int kindB) const;
    void RemoveSubtreeRows(CMultiFunctionNode* node);

    CMultiFunctionNode* m_root;
    DuiLib::CPaintManagerUI* m_owner;
};
