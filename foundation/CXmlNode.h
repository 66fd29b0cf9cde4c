// One node of a loaded XML document. A wrapper is empty or holds one reference to its node, which
// keeps the document alive; a failed search leaves the output wrapper empty.
#pragma once

#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLNode;
}  // namespace tinyxml2

class CXmlNode {
public:
    CXmlNode() = default;

    // Takes over the given reference, dropping the held one.
    void Attach(std::shared_ptr<tinyxml2::XMLDocument> document, tinyxml2::XMLNode* node);
    void Release();
    bool IsEmpty() const { return m_node == nullptr; }

    // The attribute's text; empty for a NULL name, an empty wrapper or a missing attribute.
    std::wstring GetAttribute(const wchar_t* name) const;
    // Leading decimal digits after an optional sign; 0 for a missing attribute.
    int GetAttributeInt(const wchar_t* name) const;
    // Node names compare exactly, with case; `out` may be this very wrapper.
    bool FindFirstChild(const wchar_t* name, CXmlNode& out) const;
    bool FindNextSibling(const wchar_t* name, CXmlNode& out) const;
    // The node's name as the document model gives it ("#text" for text, "#comment" for comments).
    std::wstring GetNodeName() const;

private:
    bool FindFrom(tinyxml2::XMLNode* candidate, const wchar_t* name, CXmlNode& out) const;

    std::shared_ptr<tinyxml2::XMLDocument> m_document;
    tinyxml2::XMLNode* m_node = nullptr;
};
