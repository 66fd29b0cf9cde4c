/*
 * Walks a parsed XML tree one node at a time, pairing a raw node pointer with shared ownership of
 * the document it points into. Both searches choose a starting node and leave the scan over its
 * siblings to FindFrom, which attaches the output wrapper on a match and empties it on a miss.
 * Text inside the tree is UTF-8 and is converted at each call.
 */
#include "foundation/CXmlNode.h"

#include <tinyxml2.h>

#include <climits>
#include <cstdlib>

#include "foundation/TextConvert.h"

namespace {

// The names the system's document model gives to nodes that are not elements.
std::string NodeName(const tinyxml2::XMLNode* node) {
    // Each cast gives null unless the node is of that kind, so the first that succeeds settles the
    // name. Value() of a text or comment is its content, hence the fixed names.
    if (node->ToElement()) {
        return node->Value();
    }
    if (node->ToText()) {
        return "#text";
    }
    if (node->ToComment()) {
        return "#comment";
    }
    if (node->ToDeclaration()) {
        return "xml";
    }
    if (node->ToDocument()) {
        return "#document";
    }
    return "";
}

}  // namespace

void CXmlNode::Attach(std::shared_ptr<tinyxml2::XMLDocument> document, tinyxml2::XMLNode* node) {
    // A null node drops the document too, so an empty wrapper keeps no tree alive.
    m_document = node ? std::move(document) : nullptr;
    m_node = node;
}

void CXmlNode::Release() {
    m_node = nullptr;
    m_document.reset();
}

std::wstring CXmlNode::GetAttribute(const wchar_t* name) const {
    std::string key;
    const tinyxml2::XMLElement* element = m_node ? m_node->ToElement() : nullptr;
    if (!name || !element || !WideToUtf8(name, key)) {
        return std::wstring();
    }
    const char* value = element->Attribute(key.c_str());
    std::wstring text;
    if (!value || !Utf8ToWide(value, text)) {
        return std::wstring();
    }
    return text;
}

int CXmlNode::GetAttributeInt(const wchar_t* name) const {
    std::wstring text = GetAttribute(name);
    // Where long has 64 bits, "3000000000" is read whole and then clamped to 2147483647 instead of
    // wrapping to a negative number.
    long value = std::wcstol(text.c_str(), nullptr, 10);
    // The system's conversion is 32-bit and saturates.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

bool CXmlNode::FindFrom(tinyxml2::XMLNode* candidate, const wchar_t* name, CXmlNode& out) const {
    std::string wanted;
    WideToUtf8(name, wanted);
    std::shared_ptr<tinyxml2::XMLDocument> document = m_document;  // out may be this wrapper
    for (; candidate; candidate = candidate->NextSibling()) {
        if (NodeName(candidate) == wanted) {
            out.Attach(document, candidate);
            return true;
        }
    }
    out.Release();
    return false;
}

bool CXmlNode::FindFirstChild(const wchar_t* name, CXmlNode& out) const {
    // Returns before FindFrom, so `out` keeps what it held; only a search that ran empties it.
    if (!name || !m_node) {
        return false;
    }
    return FindFrom(m_node->FirstChild(), name, out);
}

bool CXmlNode::FindNextSibling(const wchar_t* name, CXmlNode& out) const {
    if (!name || !m_node) {
        return false;
    }
    return FindFrom(m_node->NextSibling(), name, out);
}

std::wstring CXmlNode::GetNodeName() const {
    std::wstring name;
    if (m_node) {
        Utf8ToWide(NodeName(m_node).c_str(), name);
    }
    return name;
}
