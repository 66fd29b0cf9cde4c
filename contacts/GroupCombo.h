// The group drop-down of the contact dialogs: one item per group, its name as text and its id as tag,
// the first item selected.
#pragma once

#include <UIlib.h>

#include <vector>

class CContactGroupData;

class GroupCombo {
public:
    static void Fill(DuiLib::CComboUI* combo, const std::vector<const CContactGroupData*>& groups);
    // The chosen group's id; 0 when nothing is chosen.
    static int ChosenGroupId(DuiLib::CComboUI* combo);
};
