// The tag record of a row of the flat row lists: what the row stands for, and the row once set.
#pragma once

namespace DuiLib {
class CControlUI;
}

class CRowListItem {
public:
    CRowListItem(int id, int kind) : m_kind(kind), m_id(id) {}

    // Stores the row once: false, nothing changed, when a row is already stored.
    bool SetRow(DuiLib::CControlUI* row) {
        if (m_row) {
            return false;
        }
        m_row = row;
        return true;
    }
    DuiLib::CControlUI* GetRow() const { return m_row; }
    int GetKind() const { return m_kind; }
    int GetId() const { return m_id; }

private:
    int m_kind;
    int m_id;
    DuiLib::CControlUI* m_row = nullptr;
};
