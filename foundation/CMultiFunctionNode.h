// A node of the multi-function tree list: one row standing for a company, department, member,
// community, group, folder or visitor. A node owns its children.
#pragma once

#include <UIlib.h>

#include <string>
#include <vector>

class CMultiFunctionNode {
public:
    static constexpr int kCommunity = 0;
    static constexpr int kDiscGroup = 1;
    static constexpr int kFolder = 2;
    static constexpr int kInternalFolder = 3;
    static constexpr int kExternalFolder = 4;
    static constexpr int kTopFolder = 5;
    static constexpr int kCompany = 6;
    static constexpr int kDepartment = 7;
    static constexpr int kSystemMessages = 8;
    static constexpr int kMale = 9;
    static constexpr int kFemale = 10;
    static constexpr int kContactGroup = 11;
    static constexpr int kCommunityFolder = 12;
    static constexpr int kDiscGroupFolder = 13;
    static constexpr int kRecentFolder = 14;
    static constexpr int kQqInquiryFolder = 15;
    static constexpr int kMyInquiryFolder = 16;
    static constexpr int kTerminalInquiryFolder = 17;
    static constexpr int kWebVisitor = 18;

    CMultiFunctionNode() = default;
    CMultiFunctionNode(int id, int kind, const DuiLib::CDuiString& text)
        : m_kind(kind), m_id(id), m_text(text) {}
    ~CMultiFunctionNode();
    CMultiFunctionNode(const CMultiFunctionNode&) = delete;
    CMultiFunctionNode& operator=(const CMultiFunctionNode&) = delete;

    void SetRow(DuiLib::CListLabelElementUI* row) { m_row = row; }
    DuiLib::CListLabelElementUI* GetRow() const { return m_row; }

    void AddChild(CMultiFunctionNode* child);
    // The index must be below the child count.
    CMultiFunctionNode* GetChild(unsigned index) const { return m_children[index]; }
    size_t ChildCount() const { return m_children.size(); }
    // Takes the first entry equal to the node out of the children without freeing it.
    void RemoveChild(CMultiFunctionNode* child);
    CMultiFunctionNode* GetLastDescendant();
    CMultiFunctionNode* GetParent() const { return m_parent; }
    bool HasChildren() const { return !m_children.empty(); }

    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    bool IsExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    int GetKind() const { return m_kind; }
    int GetId() const { return m_id; }
    const DuiLib::CDuiString& GetText() const { return m_text; }
    void SetText(const DuiLib::CDuiString& text) { m_text = text; }
    // Mark-up the program writes itself (a red count), shown after the text, which stays plain.
    const std::wstring& GetMark() const { return m_mark; }
    void SetMark(const std::wstring& mark) { m_mark = mark; }

private:
    std::vector<CMultiFunctionNode*> m_children;
    CMultiFunctionNode* m_parent = nullptr;
    int m_level = 0;
    bool m_expanded = false;
    int m_kind = kMale;
    int m_id = 0;
    DuiLib::CDuiString m_text;
    std::wstring m_mark;
    DuiLib::CListLabelElementUI* m_row = nullptr;
};
