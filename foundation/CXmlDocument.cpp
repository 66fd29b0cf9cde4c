#include "foundation/CXmlDocument.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/TextConvert.h"
#include "foundation/TextSplit.h"

namespace {

tinyxml2::XMLElement* FindDescendant(tinyxml2::XMLNode* node, const std::string& name) {
    for (tinyxml2::XMLElement* child = node->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (name == child->Value()) {
            return child;
        }
        if (tinyxml2::XMLElement* found = FindDescendant(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

bool CXmlDocument::Load(const wchar_t* path) {
    std::string file;
    if (!path || !*path || !WideToUtf8(path, file)) {
        return false;
    }
    for (char& ch : file) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    struct stat info;
    if (stat(file.c_str(), &info) != 0) {
        return false;
    }
    Release();
    auto document = std::make_shared<tinyxml2::XMLDocument>();
    FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) {
        return false;
    }
    bool loaded = document->LoadFile(stream) == tinyxml2::XML_SUCCESS;
    std::fclose(stream);
    if (loaded) {
        m_document = std::move(document);
    }
    return loaded;
}

bool CXmlDocument::SelectSingleNode(const wchar_t* xpath, CXmlNode& out) const {
    std::string path;
    if (!xpath || !m_document || !WideToUtf8(xpath, path)) {
        return false;
    }
    tinyxml2::XMLNode* node = nullptr;
    if (path.compare(0, 2, "//") == 0) {
        node = path.size() > 2 ? FindDescendant(m_document.get(), path.substr(2)) : nullptr;
    } else if (!path.empty() && path[0] == '/') {
        std::vector<std::string> steps;
        SplitStringA(path.substr(1), "/", steps, true);
        node = steps.empty() ? nullptr : m_document.get();
        for (const std::string& step : steps) {
            node = step.empty() ? nullptr : node->FirstChildElement(step.c_str());
            if (!node) {
                break;
            }
        }
    }
    out.Attach(m_document, node);
    return node != nullptr;
}
