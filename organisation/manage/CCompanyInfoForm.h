// The company information form as typed: checked before it is sent, and compared with the stored
// company record so that an unchanged form sends nothing. Clearing a text the record holds counts as
// a change (the request then goes without it).
#pragma once

#include <string>

namespace Msg {
class CompanyInfo;
}

struct CCompanyInfoForm {
    std::wstring name;
    std::wstring shortName;
    std::wstring address;
    std::wstring tel;
    std::wstring webSite;
    std::wstring phone;  // the second telephone, shown as the fax

    // The control to focus and the text to show when the form may not be sent; null when it may.
    struct Refusal {
        const wchar_t* control;
        const wchar_t* text;
    };
    Refusal Check() const;
    bool DiffersFrom(const Msg::CompanyInfo& stored) const;
};
