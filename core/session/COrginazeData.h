// Abstract base of the organisation records, so that a tree row or a search hit can hold either kind.
#pragma once

#include <string>

class COrginazeData {
public:
    static constexpr int kTypeMember = 0;
    static constexpr int kTypeDepartment = 1;

    explicit COrginazeData(int type) : m_type(type) {}
    virtual ~COrginazeData() = default;

    virtual int GetType() const { return m_type; }
    virtual bool IsDepartment() const { return m_type == kTypeDepartment; }
    // The display name; empty when the record has none.
    virtual std::wstring GetName() const = 0;

private:
    int m_type;
};
