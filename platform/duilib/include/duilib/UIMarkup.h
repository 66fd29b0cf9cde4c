// Parsed skin mark-up and the builder that turns it into a control tree.
#pragma once

#include "duilib/UIControl.h"

namespace DuiLib {

class CMarkup;

// One element of a parsed skin. Copies are cheap views into their CMarkup.
class UILIB_API CMarkupNode {
public:
    CMarkupNode();
    bool IsValid() const;
    CMarkupNode GetParent();
    CMarkupNode GetSibling();
    CMarkupNode GetChild();
    CMarkupNode GetChild(LPCTSTR pstrName);
    bool HasSiblings() const;
    bool HasChildren() const;
    LPCTSTR GetName() const;
    LPCTSTR GetValue() const;
    bool HasAttributes();
    bool HasAttribute(LPCTSTR pstrName);
    int GetAttributeCount();
    LPCTSTR GetAttributeName(int iIndex);
    LPCTSTR GetAttributeValue(int iIndex);
    LPCTSTR GetAttributeValue(LPCTSTR pstrName);
    bool GetAttributeValue(int iIndex, LPTSTR pstrValue, SIZE_T cchMax);
    bool GetAttributeValue(LPCTSTR pstrName, LPTSTR pstrValue, SIZE_T cchMax);

private:
    friend class CMarkup;
    CMarkupNode(const CMarkup* pOwner, int iPos);
    const CMarkup* m_pOwner;
    int m_iPos;
};

// A whole skin file, parsed once and kept.
class UILIB_API CMarkup {
public:
    CMarkup();
    explicit CMarkup(LPCTSTR pstrXML);
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;
    ~CMarkup();

    bool Load(LPCTSTR pstrXML);
    // A path relative to the resource path, or absolute; '\' and '/' both separate.
    bool LoadFromFile(LPCTSTR pstrFilename);
    void Release();
    bool IsValid() const;
    CMarkupNode GetRoot();
    CDuiString GetFileName() const;
    void GetLastErrorMessage(LPTSTR pstrMessage, SIZE_T cchMax) const;
    void GetLastErrorLocation(LPTSTR pstrSource, SIZE_T cchMax) const;

private:
    friend class CMarkupNode;
    struct Element {
        std::wstring name;
        std::wstring value;
        std::vector<std::pair<std::wstring, std::wstring>> attributes;
        int parent = -1;
        int child = -1;
        int next = -1;
    };
    bool Parse(const std::string& utf8);
    std::vector<Element> m_elements;
    std::wstring m_fileName;
    std::wstring m_error;
    std::wstring m_errorLocation;
};

class UILIB_API CDialogBuilder {
public:
    CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;

    // Builds from a skin: text starting with '<' is mark-up, anything else a file (type NULL or 1).
    // The parsed mark-up is kept: building the same file again, or calling the second form, reuses it.
    // NULL when the skin is missing or malformed or has no control.
    CControlUI* Create(STRINGorID xml, STRINGorID type = (LPCTSTR) nullptr,
                       IDialogBuilderCallback* pCallback = nullptr, CPaintManagerUI* pManager = nullptr,
                       CControlUI* pParent = nullptr);
    CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr, CPaintManagerUI* pManager = nullptr,
                       CControlUI* pParent = nullptr);

    CMarkup* GetMarkup();
    void GetLastErrorMessage(LPTSTR pstrMessage, SIZE_T cchMax) const;
    void GetLastErrorLocation(LPTSTR pstrSource, SIZE_T cchMax) const;

    // The control of a built-in class name (compared without regard to case), or NULL.
    static CControlUI* CreateBuiltinControl(LPCTSTR pstrClass);

private:
    CControlUI* Parse(CMarkupNode* parent, CControlUI* pParent, CPaintManagerUI* pManager, int depth);
    CControlUI* ParseNode(CMarkupNode node, CControlUI* pParent, CPaintManagerUI* pManager, int depth);
    CControlUI* ParseTop(CControlUI* pParent, CPaintManagerUI* pManager, int depth);
    // Keeps the first control built at one level; without a parent the later ones are freed.
    static void KeepFirst(CControlUI*& pFirst, CControlUI* pControl, CControlUI* pParent);
    void ApplyWindowAttributes(CMarkupNode& root, CPaintManagerUI* pManager);

    CMarkup m_xml;
    IDialogBuilderCallback* m_pCallback;
    LPCTSTR m_pstrtype;
};

}  // namespace DuiLib
