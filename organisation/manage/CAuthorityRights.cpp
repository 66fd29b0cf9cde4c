/*
 * Ties each right's position in the rights string to its controls and its group, and turns ticks
 * into that string and grants into group headings. Build and Heading ask the caller about a right
 * by its index, so they work with check boxes and stored records alike.
 */
#include "organisation/manage/CAuthorityRights.h"

#include <cwchar>

namespace {

// Written into a longer template of '0' and cut to the rights the program knows.
constexpr size_t kTemplateChars = 73;

// The order is the format: row i describes character i of the rights string. The leading number is
// the row's group and must agree with the ranges in kGroupRows.
const CAuthorityRights::Right kRights[CAuthorityRights::kCount] = {
    {0, L"ckAllowOutsite", L"ckAllowOutsite", L"lbAllowOutsite"},
    {0, L"ckAllowSige", L"ckAllowSign", L"lbAllowSige"},
    {1, L"ckAllowEcContact", L"ckAllowEcContact", L"lbAllowEcContact"},
    {1, L"ckAllowEcDepart", L"ckAllowEcDepart", L"lbAllowEcDepart"},
    {1, L"ckAllowEcAll", L"ckAllowEcAll", L"lbAllowEcAll"},
    {1, L"ckMdyDepart", L"ckAllowMdyPart", L"lbMdyDepart"},
    {1, L"ckAllowEnterMgn", L"ckAllowEnterMgn", L"lbAllowEnterMgn"},
    {2, L"ckAllowCreateGroup", L"ckAllowCreateGroup", L"lbAllowCreateGroup"},
    {2, L"ckAllowCreateComm", L"ckAllowCreateComm", L"lbAllowCreateComm"},
    {3, L"ckAllowXunjia", L"ckAllowXunjia", L"lbAllowXunjia"},
    {3, L"ckAllowBaojia", L"ckAllowBaojia", L"lbAllowBaojia"},
    {3, L"ckAllowKuMgn", L"ckAllowKuMgn", L"lbAllowKuMgn"},
    {3, L"ckAllowConfig", L"ckAllowAutoCfg", L"lbAllowConfig"},
    {3, L"ckAllowSeeBuyIc", L"ckAllowSeeBuyIc", L"lbAllowSeeBuyIc"},
    {3, L"ckAllowStock", L"ckAllowStock", L"lbAllowStock"},
};

// Both bounds are inclusive. The total in each text is fixed, so moving a bound means changing it
// too: 2 to 6 makes 5.
const CAuthorityRights::Group kGroupRows[CAuthorityRights::kGroups] = {
    {L"lbNormalSet", L"常规权限 (%d/2)", 0, 1},
    {L"lbManageSet", L"管理权限 (%d/5)", 2, 6},
    {L"lbMsgSet", L"即时通讯权限 (%d/2)", 7, 8},
    {L"lbMmSet", L"买卖专区权限 (%d/6)", 9, 14},
};

}  // namespace

const CAuthorityRights::Right& CAuthorityRights::At(unsigned index) {
    // An index past the end gives the last row, so 20 is answered with row 14.
    return kRights[index < kCount ? index : kCount - 1];
}

const CAuthorityRights::Group& CAuthorityRights::GroupAt(unsigned group) {
    return kGroupRows[group < kGroups ? group : kGroups - 1];
}

std::string CAuthorityRights::Build(const std::function<bool(unsigned index)>& ticked) {
    std::string rights(kTemplateChars, '0');
    for (unsigned i = 0; i < kCount; ++i)
        rights[i] = ticked(i) ? '1' : '0';
    // With only rights 0 and 6 ticked the result is "100000100000000".
    rights.resize(kCount);
    return rights;
}

std::wstring CAuthorityRights::Heading(unsigned group, const std::function<bool(unsigned index)>& granted) {
    const Group& row = GroupAt(group);
    int count = 0;
    for (unsigned i = row.first; i <= row.last; ++i)
        if (granted(i))
            ++count;
    wchar_t text[64] = {};
    // Three grants in group 1 give "管理权限 (3/5)", before the prefix is added.
    std::swprintf(text, 64, row.format, count);
    return std::wstring(L"{x 10}") + text;
}
