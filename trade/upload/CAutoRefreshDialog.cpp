/*
 * Loads the user's refresh schedule into combo boxes and options, and on apply stores what they
 * show and hands it to the refresh worker. ShowSchedule and ScheduleShown are each other's inverse
 * and must keep the same mapping between item index and value. Controls are looked up by name at
 * each use, and a missing one is skipped or read as zero or unselected. The check box decides
 * whether the choosers can be used at all, and the two options decide which group of them.
 */
#include "trade/upload/CAutoRefreshDialog.h"

#include <string>

#include "core/interfaces/IStockUpload.h"
#include "Msg.pb.h"
#include "core/session/CSessionData.h"
#include "foundation/CMessageBoxEx.h"
#include "recordstore/RecordStore.h"
#include "trade/upload/CKuRefreshSchedule.h"

namespace {

// Entry i of the four six-entry tables belongs to the same time slot, so their orders must stay in
// step. The comTime boxes hold the hours and the comHors boxes the minutes.
const wchar_t* const kHourChoosers[CAutoRefreshDialog::kTimes] = {L"comTime1", L"comTime2", L"comTime3",
                                                                  L"comTime4", L"comTime5", L"comTime6"};
const wchar_t* const kMinuteChoosers[CAutoRefreshDialog::kTimes] = {L"comHors1", L"comHors2", L"comHors3",
                                                                    L"comHors4", L"comHors5", L"comHors6"};
const wchar_t* const kIntervalChoosers[] = {L"comIntervalHors", L"comIntervalMin", L"comInterval"};

// Pointers to members let one loop reach the six separate fields, as in schedule.*kHours[i].
int st_AutoRefresh::*const kHours[CAutoRefreshDialog::kTimes] = {
    &st_AutoRefresh::Hour1, &st_AutoRefresh::Hour2, &st_AutoRefresh::Hour3,
    &st_AutoRefresh::Hour4, &st_AutoRefresh::Hour5, &st_AutoRefresh::Hour6};
int st_AutoRefresh::*const kMinutes[CAutoRefreshDialog::kTimes] = {
    &st_AutoRefresh::Minute1, &st_AutoRefresh::Minute2, &st_AutoRefresh::Minute3,
    &st_AutoRefresh::Minute4, &st_AutoRefresh::Minute5, &st_AutoRefresh::Minute6};

int MyId() {
    return CSessionData::Instance().GetMyUserInfo().memid();
}

}  // namespace

CAutoRefreshDialog::CAutoRefreshDialog() : CSkinnedDialog(L"AutoRefreshDialog", L"auto_refresh.xml") {}

int CAutoRefreshDialog::Selected(const wchar_t* name) const {
    // A combo without a selection reports -1, which is read as 0 like a missing control, so the
    // result can be used as a value directly.
    auto* chooser = m_PaintManager.FindControl<DuiLib::CComboUI>(name);
    return chooser != nullptr ? std::max(chooser->GetCurSel(), 0) : 0;
}

void CAutoRefreshDialog::Select(const wchar_t* name, int index) {
    // An index outside the list falls back to the first item, so an odd stored value still leaves
    // something selected.
    if (auto* chooser = m_PaintManager.FindControl<DuiLib::CComboUI>(name))
        chooser->SelectItem(index >= 0 && index < chooser->GetCount() ? index : 0);
}

bool CAutoRefreshDialog::IsSelected(const wchar_t* name) const {
    auto* option = m_PaintManager.FindControl<DuiLib::COptionUI>(name);
    return option != nullptr && option->IsSelected();
}

void CAutoRefreshDialog::FillChoosers() {
    // Every item's tag is its number, so the hour and minute items' indexes are their values.
    for (const wchar_t* name : kHourChoosers) {
        if (auto* c = m_PaintManager.FindControl<DuiLib::CComboUI>(name))
            for (int i = 0; i < c->GetCount(); ++i)
                c->GetItemAt(i)->SetTag(static_cast<UINT_PTR>(i));
    }
    for (const wchar_t* name : kMinuteChoosers) {
        if (auto* c = m_PaintManager.FindControl<DuiLib::CComboUI>(name))
            for (int i = 0; i < c->GetCount(); ++i)
                c->GetItemAt(i)->SetTag(static_cast<UINT_PTR>(i));
    }
    for (const wchar_t* name : {L"comIntervalHors", L"comIntervalMin"}) {
        if (auto* c = m_PaintManager.FindControl<DuiLib::CComboUI>(name))
            for (int i = 0; i < c->GetCount(); ++i)
                c->GetItemAt(i)->SetTag(static_cast<UINT_PTR>(i));
    }
    // Item 0 gets 20 and item 5 gets 120. ScheduleShown computes the minutes from the index and
    // not from this tag, so both formulas must agree.
    if (auto* c = m_PaintManager.FindControl<DuiLib::CComboUI>(L"comInterval"))
        for (int i = 0; i < c->GetCount(); ++i)
            c->GetItemAt(i)->SetTag(static_cast<UINT_PTR>((i + 1) * kIntervalStepMinutes));
}

void CAutoRefreshDialog::OnWindowInit() {
    FillChoosers();
    // The choosers are prepared before the schedule is shown. The found flag travels along because
    // defaults are shown differently from a stored schedule.
    st_AutoRefresh stored;
    const bool found = GetAutoRefreshInfo(&stored, MyId());
    ShowSchedule(found ? stored : CKuRefreshSchedule::Defaults(), found);
}

void CAutoRefreshDialog::ShowSchedule(const st_AutoRefresh& schedule, bool stored) {
    for (int i = 0; i < kTimes; ++i) {
        Select(kHourChoosers[i], schedule.*kHours[i]);
        Select(kMinuteChoosers[i], schedule.*kMinutes[i]);
    }
    Select(L"comIntervalHors", schedule.InterHour);
    Select(L"comIntervalMin", schedule.InterMinute);
    // The list starts at one step, hence the -1: 120 minutes gives 120 / 20 - 1 = 5. The division
    // rounds down, so 130 also shows item 5 and would be saved as 120.
    Select(L"comInterval", schedule.InterTime / kIntervalStepMinutes - 1);
    // Without a stored schedule the interval option is chosen and the box below stays clear,
    // whatever the Type and IsRun of the defaults say.
    const bool times = stored && schedule.Type == 0;
    if (auto* option = m_PaintManager.FindControl<DuiLib::COptionUI>(times ? L"opttime" : L"optinterval"))
        option->Selected(true, false);
    if (auto* box = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(L"chkautorefresh"))
        box->Selected(stored && schedule.IsRun != 0, false);
    // Must come last, since it reads the option and the box just set.
    ApplyEnabling();
}

// The two groups are opposites: enabling the times disables the interval choosers, and the other
// way round.
void CAutoRefreshDialog::EnableTimes(bool times) {
    for (int i = 0; i < kTimes; ++i) {
        for (const wchar_t* name : {kHourChoosers[i], kMinuteChoosers[i]}) {
            if (DuiLib::CControlUI* c = m_PaintManager.FindControl(name))
                c->SetEnabled(times);
        }
    }
    for (const wchar_t* name : kIntervalChoosers) {
        if (DuiLib::CControlUI* c = m_PaintManager.FindControl(name))
            c->SetEnabled(!times);
    }
}

void CAutoRefreshDialog::ApplyEnabling() {
    const bool on = IsSelected(L"chkautorefresh");
    for (const wchar_t* name : {L"opttime", L"optinterval"}) {
        if (DuiLib::CControlUI* c = m_PaintManager.FindControl(name))
            c->SetEnabled(on);
    }
    if (on) {
        // Anything but a selected interval option counts as times, so one group is usable even if
        // neither option is selected.
        EnableTimes(!IsSelected(L"optinterval"));
        return;
    }
    // With the box clear, the loops below undo this call for the time choosers and switch the
    // interval ones off too, so no chooser stays enabled.
    EnableTimes(true);
    for (int i = 0; i < kTimes; ++i) {
        for (const wchar_t* name : {kHourChoosers[i], kMinuteChoosers[i]}) {
            if (DuiLib::CControlUI* c = m_PaintManager.FindControl(name))
                c->SetEnabled(false);
        }
    }
    for (const wchar_t* name : kIntervalChoosers) {
        if (DuiLib::CControlUI* c = m_PaintManager.FindControl(name))
            c->SetEnabled(false);
    }
}

void CAutoRefreshDialog::Notify(DuiLib::TNotifyUI& msg) {
    // Selection changes end here and do not reach the base class; other notices are passed on to
    // it.
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0) {
        const DuiLib::CDuiString name = msg.pSender->GetName();
        // The IsSelected tests below let only the option that is now selected switch the groups; a
        // notice from the one losing its selection changes nothing.
        if (name.CompareNoCase(L"chkautorefresh") == 0)
            ApplyEnabling();
        else if (name.CompareNoCase(L"opttime") == 0 && IsSelected(L"opttime"))
            EnableTimes(true);
        else if (name.CompareNoCase(L"optinterval") == 0 && IsSelected(L"optinterval"))
            EnableTimes(false);
        return;
    }
    CSkinnedDialog::Notify(msg);
}

// Disabled choosers are read as well, so the times survive a save in interval mode and the
// interval survives a save in times mode.
st_AutoRefresh CAutoRefreshDialog::ScheduleShown() const {
    st_AutoRefresh s;
    for (int i = 0; i < kTimes; ++i) {
        s.*kHours[i] = Selected(kHourChoosers[i]);
        s.*kMinutes[i] = Selected(kMinuteChoosers[i]);
    }
    s.InterHour = Selected(L"comIntervalHors");
    s.InterMinute = Selected(L"comIntervalMin");
    // Index 5 gives 5 * 20 + 20 = 120 minutes, and index 0 gives the smallest interval, 20.
    s.InterTime = Selected(L"comInterval") * kIntervalStepMinutes + kIntervalStepMinutes;
    s.Type = IsSelected(L"opttime") ? 0 : 1;
    s.IsRun = IsSelected(L"chkautorefresh") ? 1 : 0;
    return s;
}

bool CAutoRefreshDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"applybtn") != 0)
        return false;
    Save();
    return true;
}

void CAutoRefreshDialog::Save() {
    st_AutoRefresh schedule = ScheduleShown();
    // Storing comes first: if it fails, the worker is not restarted and no message claims a
    // change.
    if (!SetAutoRefreshInfo(&schedule, MyId()))
        return;
    // The worker is restarted for a switched-off schedule too, so that it receives the new IsRun.
    // Without an installed stock module the setting is still stored and confirmed.
    if (IStockUpload* stock = IStockUpload::Installed())
        stock->RestartRefreshWorker(&schedule);
    ShowMessageBox(m_hWnd, 0, schedule.IsRun != 0 ? L"已开启IC库存自动刷新" : L"已关闭IC库存自动刷新",
                   L"提示");
}
