// The process-wide emoticon table, loaded once at start-up from "Face\FaceConfig.xml" beside the
// program; the mark-up readers resolve face tokens through it and the picker shows it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chat/CFaceItem.h"

class CFaceTable {
public:
    static CFaceTable& Instance();

    // A relative path is taken from the program folder, and so are the faces' picture files. False
    // when the document cannot be loaded (the table stays empty); true with an empty table when it has
    // no "faceconfig" root.
    bool LoadConfig(const wchar_t* path);
    void Clear();
    const CFaceItem* FindById(int id) const;
    const CFaceItem* FindByNumber(int number) const;

    int GetItemWidth() const { return m_itemWidth; }
    int GetItemHeight() const { return m_itemHeight; }
    int GetZoomWidth() const { return m_zoomWidth; }
    int GetZoomHeight() const { return m_zoomHeight; }
    int GetRow() const { return m_row; }
    int GetCol() const { return m_col; }
    size_t GetCount() const { return m_items.size(); }
    const CFaceItem* GetItem(size_t index) const {
        return index < m_items.size() ? m_items[index].get() : nullptr;
    }

    // The face number of a picture path: its title read as decimal digits (an empty title gives 0),
    // -1 when the title holds anything else or does not fit an int.
    static int FaceNumberOf(const std::wstring& path);

private:
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_zoomWidth = 0;
    int m_zoomHeight = 0;
    int m_row = 0;
    int m_col = 0;
    std::vector<std::unique_ptr<CFaceItem>> m_items;
};
