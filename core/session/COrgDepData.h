// A department of the own organisation; the top department (ParentId 0) stands for the company.
#pragma once

#include <optional>
#include <string>

#include "core/session/COrginazeData.h"

class COrgDepData : public COrginazeData {
public:
    COrgDepData() : COrginazeData(kTypeDepartment) {}

    std::wstring GetName() const override { return Name ? *Name : std::wstring(); }

    // Each replaces its text; NULL leaves the field absent.
    void SetName(const wchar_t* text) { Assign(Name, text); }
    void SetAddress(const wchar_t* text) { Assign(Address, text); }
    void SetTel(const wchar_t* text) { Assign(Tel, text); }
    void SetWebSite(const wchar_t* text) { Assign(WebSite, text); }
    void SetPhone(const wchar_t* text) { Assign(Phone, text); }
    void SetDetail(const wchar_t* text) { Assign(Detail, text); }

    // Keys of the session data's indexes: once listed, the parent changes only through
    // CSessionData::MoveDepartment and the id never.
    int DepId = 0;
    int ParentId = 0;
    int SortId = 0;
    std::optional<std::wstring> Name;
    std::optional<std::wstring> Address;
    std::optional<std::wstring> Tel;
    std::optional<std::wstring> WebSite;
    std::optional<std::wstring> Phone;
    std::optional<std::wstring> Detail;
    int ChildCount = 0;

private:
    static void Assign(std::optional<std::wstring>& field, const wchar_t* text) {
        if (text) {
            field = std::wstring(text);
        } else {
            field.reset();
        }
    }
};
