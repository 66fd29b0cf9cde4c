// The stock auto-refresh settings ("自动刷库存"): six times of day or an interval from a start time,
// stored per user; saving restarts the refresh worker on the new schedule. Modal over the main window.
#pragma once

#include "core/dialogs/CSkinnedDialog.h"
#include "recordstore/RecordTypes.h"

class CAutoRefreshDialog : public CSkinnedDialog {
public:
    static constexpr int kTimes = 6;
    static constexpr int kIntervalStepMinutes = 20;
    static constexpr int kIntervalSteps = 19;  // 20 … 380 minutes

    CAutoRefreshDialog();

    // The schedule the controls show now.
    st_AutoRefresh ScheduleShown() const;

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnWindowInit() override;
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    void FillChoosers();
    void ShowSchedule(const st_AutoRefresh& schedule, bool stored);
    void ApplyEnabling();
    void EnableTimes(bool times);
    void Save();
    int Selected(const wchar_t* name) const;
    void Select(const wchar_t* name, int index);
    bool IsSelected(const wchar_t* name) const;
};
