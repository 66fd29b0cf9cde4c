// The office windows headless over a real store: the screen, the toolkit's instance and pictures, a
// stopped clock at the given local time (UTC+8), and every window closed at the end.
#pragma once

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <gdiplus.h>
#include <win32/dialogs.h>
#include <win32/testing.h>

#include "foundation/CWindowRegistry.h"
#include "tests/office/ScheduleFixture.h"

namespace schedule_test {

class OfficeWindowTest : public ScheduleTest {
protected:
    // The local time the clock stands at; the fixtures start it there.
    void StartAt(int64_t localTime) {
        ScheduleTest::SetUp();
        win32::testing::SetScreenSize(1280, 800);
        DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr);
        win32::clock::SetManual(localTime);
        win32::testing::ResetDialogs();
    }
    void TearDown() override {
        CWindowRegistry::Instance().CloseOtherDialogs();
        DuiLib::testing::Pump();
        CSchduleTipThread::Instance().SetClockSource(nullptr);
        win32::testing::ResetDialogs();
        Gdiplus::GdiplusShutdown(gdiplus_);
        win32::testing::Reset();
        ScheduleTest::TearDown();
    }

    ULONG_PTR gdiplus_ = 0;
};

}  // namespace schedule_test
