// The reminder worker: the cache loaded from a real store, ticks with skipped minutes, snoozes, and the
// worker thread itself on the injected clock.
#include <memory>
#include <string>
#include <vector>

#include "ScheduleFixture.h"

using namespace schedule_test;

namespace {

using Ids = std::vector<WPARAM>;

class ScheduleThreadTest : public ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        thread_ = std::make_unique<CSchduleTipThread>();
        thread_->SetNotifyWindow(window_);
    }

    void TearDown() override {
        thread_.reset();
        ScheduleTest::TearDown();
    }

    // Ticks once a minute, at second 30 of each minute from..to, and returns what was posted.
    Ids TickEveryMinute(int64_t from, int64_t to) {
        for (int64_t t = from + 30; t <= to + 30; t += 60) {
            thread_->Tick(t);
        }
        return TakePosted();
    }

    std::unique_ptr<CSchduleTipThread> thread_;
};

}  // namespace

TEST_F(ScheduleThreadTest, CacheHoldsTheStoresSchedulesNewestFirst) {
    Store(Make(0, 2024, 3, 5, 9, 30, {0}));
    Store(Make(2, 2024, 6, 26, 10, 0, {0}));
    Store(Make(6, 2024, 3, 6, 8, 0, {0}));
    Store(Make(9, 2024, 3, 5, 7, 0, {0}));
    thread_->LoadSchedules();

    ASSERT_NE(thread_->FindSchedule(2), nullptr);
    EXPECT_EQ(thread_->FindSchedule(2)->sch_repeat, 2);
    EXPECT_EQ(thread_->FindSchedule(99), nullptr);

    auto ids = [&](int y, int m, int d) {
        std::vector<st_Schedule*> found;
        thread_->GetSchedulesOnDate(y, m, d, found);
        std::vector<int> result;
        for (st_Schedule* s : found) {
            result.push_back(s->Id);
        }
        return result;
    };
    EXPECT_EQ(ids(2024, 3, 5), (std::vector<int>{4, 1}));  // Tuesday: the odd kind and the one-off
    EXPECT_EQ(ids(2024, 3, 6), (std::vector<int>{3, 2}));  // a Wednesday, and the weekend one's own date
    EXPECT_EQ(ids(2024, 3, 9), (std::vector<int>{3}));
    std::vector<st_Schedule*> kept{nullptr};
    thread_->GetSchedulesOnDate(2024, 3, 9, kept);  // appends
    EXPECT_EQ(kept.size(), 2u);
}

TEST_F(ScheduleThreadTest, ReloadAfterDeleteForgetsTheDeletedSchedule) {
    Store(Make(1, 2024, 3, 5, 9, 0, {0}));
    thread_->LoadSchedules();
    ASSERT_TRUE(DeleteSchduleInfoById(1));
    Store(Make(1, 2024, 3, 5, 9, 0, {0}));
    thread_->LoadSchedules();
    EXPECT_EQ(thread_->FindSchedule(1), nullptr);
    EXPECT_EQ(TickEveryMinute(At(2024, 3, 5, 8, 59), At(2024, 3, 5, 9, 0)), Ids{2});
}

TEST_F(ScheduleThreadTest, AStoreThatGivesNothingLeavesTheCacheEmpty) {
    Store(Make(1, 2024, 3, 5, 9, 0, {0}));
    thread_->LoadSchedules();
    CloseRecordTabel();  // no database: the store call fails
    thread_->LoadSchedules();
    EXPECT_EQ(thread_->FindSchedule(1), nullptr);
    EXPECT_TRUE(TickEveryMinute(At(2024, 3, 5, 8, 59), At(2024, 3, 5, 9, 1)).empty());
}

TEST_F(ScheduleThreadTest, EachDueMinutePostsOnceEvenWithRepeatedSlots) {
    Store(Make(0, 2024, 3, 5, 9, 30, {0, 2}));
    Store(Make(0, 2024, 3, 5, 9, 45, {2, 2, -1, 2}));
    thread_->LoadSchedules();
    thread_->SetNotifyWindow(nullptr);
    thread_->Tick(At(2024, 3, 5, 9, 15));  // no window yet: nothing to post to
    thread_->SetNotifyWindow(window_);
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(TickEveryMinute(At(2024, 3, 5, 9, 16), At(2024, 3, 5, 10, 0)), (Ids{2, 1}));
    EXPECT_EQ(TickEveryMinute(At(2024, 3, 6, 9, 0), At(2024, 3, 6, 10, 0)), Ids{});
}

TEST_F(ScheduleThreadTest, ALateWakeChecksTheMinutesItSkipped) {
    Store(Make(0, 2024, 3, 5, 9, 30, {0, 2}));
    thread_->LoadSchedules();
    thread_->Tick(At(2024, 3, 5, 9, 10, 50));
    thread_->Tick(At(2024, 3, 5, 9, 40, 5));  // slept through 09:15 and 09:30
    EXPECT_EQ(TakePosted(), (Ids{1, 1}));
    thread_->Tick(At(2024, 3, 5, 9, 41, 5));
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(ScheduleThreadTest, AWaitALittleLongerThanAMinuteDoesNotStepOverAMinute) {
    Store(Make(1, 2024, 3, 5, 9, 15, {0}));
    thread_->LoadSchedules();
    thread_->Tick(At(2024, 3, 5, 9, 14, 59));
    thread_->Tick(At(2024, 3, 5, 9, 16, 0));  // 61 s later: no tick fell in 09:15
    EXPECT_EQ(TakePosted(), Ids{1});
}

TEST_F(ScheduleThreadTest, CatchUpReachesBackOneDayAtMost) {
    Store(Make(1, 2024, 3, 5, 9, 30, {0}));
    thread_->LoadSchedules();
    thread_->Tick(At(2024, 3, 1, 8, 0));
    thread_->Tick(At(2024, 3, 5, 10, 0));  // four days asleep: only the last day's 09:30
    EXPECT_EQ(TakePosted(), Ids{1});
    thread_->Tick(At(2024, 3, 6, 9, 29));
    thread_->Tick(At(2024, 3, 6, 9, 31));
    EXPECT_EQ(TakePosted(), Ids{1});
}

TEST_F(ScheduleThreadTest, AClockThatGoesBackDoesNotRepeatAReminder) {
    Store(Make(1, 2024, 3, 5, 9, 30, {0}));
    thread_->LoadSchedules();
    thread_->Tick(At(2024, 3, 5, 9, 30, 10));
    thread_->Tick(At(2024, 3, 5, 9, 28, 40));
    thread_->Tick(At(2024, 3, 5, 9, 30, 40));
    thread_->Tick(At(2024, 3, 5, 9, 31, 40));
    EXPECT_EQ(TakePosted(), Ids{1});
    // Put back by more than a day (the clock was far ahead): checking starts over from now.
    thread_->Tick(At(2024, 3, 9, 9, 0));
    TakePosted();
    thread_->Tick(At(2024, 3, 7, 9, 30));
    EXPECT_EQ(TakePosted(), Ids{1});
}

TEST_F(ScheduleThreadTest, SnoozedReminderFiresInItsMinuteOnceThenIsGone) {
    Store(Make(0, 2024, 3, 5, 14, 0, {0}));
    thread_->LoadSchedules();
    win32::clock::SetManual(At(2024, 3, 5, 14, 7, 20));
    thread_->AddSnoozeReminder(1, 10);
    thread_->AddSnoozeReminder(1, 30);
    EXPECT_EQ(thread_->SnoozeCount(), 2u);
    EXPECT_TRUE(TickEveryMinute(At(2024, 3, 5, 14, 8), At(2024, 3, 5, 14, 16)).empty());
    thread_->Tick(At(2024, 3, 5, 14, 17, 0));
    EXPECT_EQ(TakePosted(), Ids{1});
    EXPECT_EQ(thread_->SnoozeCount(), 1u);
    EXPECT_TRUE(TickEveryMinute(At(2024, 3, 5, 14, 18), At(2024, 3, 5, 14, 36)).empty());
    EXPECT_EQ(TickEveryMinute(At(2024, 3, 5, 14, 37), At(2024, 3, 5, 14, 40)), Ids{1});
    EXPECT_EQ(thread_->SnoozeCount(), 0u);
}

TEST_F(ScheduleThreadTest, SnoozeWhoseMinuteWasSkippedFiresLate) {
    win32::clock::SetManual(At(2024, 12, 31, 23, 55, 0));
    thread_->AddSnoozeReminder(42, 10);  // 00:05 of the new year; the id is no longer cached: still posted
    thread_->Tick(At(2024, 12, 31, 23, 59, 0));
    thread_->Tick(At(2025, 1, 1, 0, 20, 0));
    EXPECT_EQ(TakePosted(), Ids{42});
    EXPECT_EQ(thread_->SnoozeCount(), 0u);
}

TEST_F(ScheduleThreadTest, StopEndsAWaitingWorkerAtOnce) {
    // The real clock: the worker would wait a minute, and the stop event must cut that wait short.
    thread_->StartWorker();
    thread_->StopWorker();
    EXPECT_EQ(thread_->GetHandle(), nullptr);
    thread_->StartWorker();  // the stop event is reset: the worker can run again
    thread_->StopWorker();
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(ScheduleThreadTest, WorkerChecksOnceAMinuteOfTheInjectedClock) {
    Store(Make(0, 2024, 3, 5, 9, 15, {0}));
    Store(Make(1, 2024, 3, 5, 9, 17, {0, 1}));
    thread_->LoadSchedules();
    win32::clock::SetManual(At(2024, 3, 5, 9, 14, 0));
    thread_->StartWorker();

    win32::clock::Advance(30000);  // half a minute: no check yet
    win32::clock::Advance(30000);  // 09:15:00
    ASSERT_TRUE(WaitForPosted(1));
    EXPECT_EQ(Recorded(), Ids{1});

    win32::clock::Advance(3 * 60000);  // 09:18:00 in one step: 09:16, 09:17 and 09:18 are checked
    EXPECT_TRUE(WaitForPosted(2));
    thread_->StopWorker();
    EXPECT_EQ(TakePosted(), (Ids{1, 2}));
}

TEST_F(ScheduleThreadTest, ALateWakeKeepsTheMinuteOfTheLaterChecks) {
    Store(Make(0, 2024, 3, 5, 9, 15, {0}));
    Store(Make(0, 2024, 3, 5, 9, 16, {0}));
    thread_->LoadSchedules();
    win32::clock::SetManual(At(2024, 3, 5, 9, 14, 0));
    thread_->StartWorker();
    // The check due at 09:15:00 runs half a minute late.
    win32::clock::Advance(90000);
    ASSERT_TRUE(WaitForPosted(1));
    // The next one still comes at 09:16:00, not a minute after the late wake.
    win32::clock::Advance(30000);
    EXPECT_TRUE(WaitForPosted(2));
    thread_->StopWorker();
    EXPECT_EQ(TakePosted(), (Ids{1, 2}));
}

TEST_F(ScheduleThreadTest, RemindersDueWhileTheProgramWasClosedComeOnceAtTheNextStart) {
    Store(Make(1, 2024, 3, 5, 9, 0, {0}));   // daily 09:00
    Store(Make(0, 2024, 3, 5, 10, 0, {0}));  // once, 10:00 on the 5th
    Store(Make(0, 2024, 3, 1, 10, 0, {0}));  // once, days before the note
    const std::string note = (root_ / "schedulecheck.dat").string();
    thread_->LoadSchedules();
    thread_->SetCheckpointPath(note);
    // The first run notes its minutes as it checks them; the program then closes at 08:30.
    thread_->Tick(At(2024, 3, 5, 8, 30, 10));
    EXPECT_TRUE(TakePosted().empty());

    // The next start, at 10:30: both missed reminders, once each, and the worker goes on from there.
    CSchduleTipThread next;
    next.SetNotifyWindow(window_);
    next.LoadSchedules();
    next.SetCheckpointPath(note);
    EXPECT_EQ(next.TakeMissedReminders(At(2024, 3, 5, 10, 30, 5)), (std::vector<int>{1, 2}));
    EXPECT_TRUE(next.TakeMissedReminders(At(2024, 3, 5, 10, 30, 50)).empty());
    next.Tick(At(2024, 3, 5, 10, 31, 10));
    EXPECT_TRUE(TakePosted().empty());

    // A clock put back by a day notes nothing earlier, so the day's reminders are not missed again.
    CSchduleTipThread backwards;
    backwards.LoadSchedules();
    backwards.SetCheckpointPath(note);
    EXPECT_TRUE(backwards.TakeMissedReminders(At(2024, 3, 4, 10, 31)).empty());
    CSchduleTipThread again;
    again.LoadSchedules();
    again.SetCheckpointPath(note);
    EXPECT_TRUE(again.TakeMissedReminders(At(2024, 3, 5, 10, 40)).empty());

    // Without a note (the first start of a user) nothing counts as missed, and the note begins.
    std::filesystem::remove(note);
    CSchduleTipThread first;
    first.LoadSchedules();
    first.SetCheckpointPath(note);
    EXPECT_TRUE(first.TakeMissedReminders(At(2024, 3, 6, 9, 30)).empty());
    EXPECT_TRUE(std::filesystem::exists(note));
    EXPECT_EQ(std::filesystem::status(note).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
