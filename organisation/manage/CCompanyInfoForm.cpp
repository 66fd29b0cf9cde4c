/*
 * Tests the typed company form for its two required texts and compares it with the stored record,
 * turning each typed text into UTF-8 first because the record holds its strings in that form.
 */
#include "organisation/manage/CCompanyInfoForm.h"

#include "Msg.pb.h"
#include "foundation/TextConvert.h"

namespace {

std::string Utf8(const std::wstring& text) {
    std::string utf8;
    WideToUtf8(text.c_str(), utf8);
    return utf8;
}

// A text the record may lack: without it, any typed text is a change.
bool OptionalDiffers(bool stored, const std::string& value, const std::wstring& typed) {
    // With a stored "A", a cleared box counts as a change; with no stored text, a typed "A" does.
    // A stored empty text and an empty box are equal.
    return stored ? Utf8(typed) != value : !typed.empty();
}

}  // namespace

CCompanyInfoForm::Refusal CCompanyInfoForm::Check() const {
    if (name.empty())
        return {L"edtorgallname", L"请输入组织名称"};
    if (shortName.empty())
        return {L"edtorgnamesign", L"请输入组织简称"};
    return {nullptr, nullptr};
}

bool CCompanyInfoForm::DiffersFrom(const Msg::CompanyInfo& stored) const {
    return Utf8(name) != stored.companyname() ||
           OptionalDiffers(stored.has_simpname(), stored.simpname(), shortName) ||
           OptionalDiffers(stored.has_compaddr(), stored.compaddr(), address) ||
           OptionalDiffers(stored.has_comptel(), stored.comptel(), tel) ||
           OptionalDiffers(stored.has_compwebsite(), stored.compwebsite(), webSite) ||
           OptionalDiffers(stored.has_compphone(), stored.compphone(), phone);
}
