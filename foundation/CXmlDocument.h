// A small XML file loaded for reading configuration: find a node by a simple path, then walk it
// with CXmlNode.
#pragma once

#include <memory>

#include "foundation/CXmlNode.h"

class CXmlDocument {
public:
    // False for a NULL or empty path, a missing file or text that is not well-formed XML; a failed
    // load leaves the wrapper empty. '\' and '/' both separate folders. The text is read by its
    // byte-order mark or declared encoding: UTF-8, UTF-16 (either byte order), GBK/GB2312, GB18030,
    // Big5 or ISO-8859-1; another declared encoding fails the load.
    bool Load(const wchar_t* path);
    // Absolute paths of element names ("/faceconfig", "/a/b") and "//name" for the first element of
    // that name anywhere. On a miss `out` is released; with a NULL path or no document it is untouched.
    bool SelectSingleNode(const wchar_t* xpath, CXmlNode& out) const;
    void Release() { m_document.reset(); }
    bool IsEmpty() const { return m_document == nullptr; }

private:
    std::shared_ptr<tinyxml2::XMLDocument> m_document;
};
