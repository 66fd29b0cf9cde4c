/*
 * Fills a drop-down with groups and reads the choice back. The group id travels in the item's tag,
 * so no caller has to remember which position stands for which group.
 */
#include "contacts/GroupCombo.h"

#include "core/session/CContactGroupData.h"

namespace {

constexpr int kItemHeightPx = 22;

}  // namespace

void GroupCombo::Fill(DuiLib::CComboUI* combo, const std::vector<const CContactGroupData*>& groups) {
    if (combo == nullptr)
        return;
    // Runs from the end so that a removal does not shift the items still to go.
    for (int i = combo->GetCount() - 1; i >= 0; --i)
        combo->RemoveAt(i);
    for (const CContactGroupData* group : groups) {
        auto* item = new DuiLib::CListLabelElementUI;
        item->SetText(group->GetGroupName().c_str());
        item->SetFixedHeight(kItemHeightPx);
        item->SetTag(static_cast<UINT_PTR>(group->GroupId));
        // An item the combo did not take still belongs to this function.
        if (!combo->Add(item))
            delete item;
    }
    if (combo->GetCount() > 0)
        combo->SelectItem(0);
}

int GroupCombo::ChosenGroupId(DuiLib::CComboUI* combo) {
    const int chosen = combo != nullptr ? combo->GetCurSel() : -1;
    DuiLib::CControlUI* item = chosen >= 0 ? combo->GetItemAt(chosen) : nullptr;
    return item != nullptr ? static_cast<int>(item->GetTag()) : 0;
}
