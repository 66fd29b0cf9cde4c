/*
 * Reads the face document into a list of items and answers lookups over it. LoadConfig empties the
 * table, resolves the paths, copies the layout numbers from the root and adds the faces in
 * document order, which is also the order the grid shows. The table owns the items, so pointers
 * from the finders last only until the next Clear or LoadConfig.
 */
#include "chat/CFaceTable.h"

#include <climits>

#include "foundation/CXmlDocument.h"
#include "foundation/CXmlNode.h"
#include "foundation/FileHelper.h"

namespace {

bool IsAbsolute(const wchar_t* path) {
    // Only the first character is read, so an empty string counts as relative.
    return path[0] == L'/' || path[0] == L'\\';
}

}  // namespace

CFaceTable& CFaceTable::Instance() {
    static CFaceTable table;
    return table;
}

void CFaceTable::Clear() {
    m_itemWidth = m_itemHeight = m_zoomWidth = m_zoomHeight = m_row = m_col = 0;
    m_items.clear();
}

// For a title of "12" the value goes 0, 1, 12; "007" gives 7. The limit is tested after each
// digit, so the long long cannot overflow on a long title.
int CFaceTable::FaceNumberOf(const std::wstring& path) {
    std::wstring title = GetFileTitle(path.c_str());
    long long value = 0;
    for (wchar_t c : title) {
        if (c < L'0' || c > L'9') {
            return -1;
        }
        value = value * 10 + (c - L'0');
        if (value > INT_MAX) {
            return -1;
        }
    }
    return static_cast<int>(value);
}

bool CFaceTable::LoadConfig(const wchar_t* path) {
    Clear();
    if (path == nullptr || path[0] == 0) {
        return false;
    }
    // The table and its pictures live beside the program, whatever the current folder is.
    const std::wstring folder = GetModuleDir();
    std::wstring file = IsAbsolute(path) ? std::wstring(path) : folder + path;
    CXmlDocument document;
    if (!document.Load(file.c_str())) {
        return false;
    }
    CXmlNode root;
    if (!document.SelectSingleNode(L"/faceconfig", root)) {
        return true;
    }
    m_itemWidth = root.GetAttributeInt(L"item_width");
    m_itemHeight = root.GetAttributeInt(L"item_height");
    m_zoomWidth = root.GetAttributeInt(L"zoom_width");
    m_zoomHeight = root.GetAttributeInt(L"zoom_height");
    m_row = root.GetAttributeInt(L"row");
    m_col = root.GetAttributeInt(L"col");
    CXmlNode face;
    // The same node is both the current position and the output, so each step moves it to the next
    // face.
    for (bool more = root.FindFirstChild(L"face", face); more; more = face.FindNextSibling(L"face", face)) {
        auto item = std::make_unique<CFaceItem>();
        item->id = face.GetAttributeInt(L"id");
        std::wstring picture = face.GetAttribute(L"file");
        item->path = !picture.empty() && IsAbsolute(picture.c_str()) ? picture : folder + picture;
        item->number = FaceNumberOf(item->path);
        m_items.push_back(std::move(item));
    }
    return true;
}

// A linear search; with duplicate ids the first in document order wins.
const CFaceItem* CFaceTable::FindById(int id) const {
    for (const auto& item : m_items) {
        if (item->id == id) {
            return item.get();
        }
    }
    return nullptr;
}

const CFaceItem* CFaceTable::FindByNumber(int number) const {
    for (const auto& item : m_items) {
        if (item->number == number) {
            return item.get();
        }
    }
    return nullptr;
}
