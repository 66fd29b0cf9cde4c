// Shared set-up of the dialog tests: the dialogs read the real skins the build copies into the program
// folder, on a virtual screen of known size, and every test leaves the window model empty.
#pragma once

#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <win32/testing.h>

#include "foundation/CWndShadow.h"

class DialogTest : public ::testing::Test {
protected:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    void SetUp() override {
        win32::testing::SetScreenSize(kScreenWidth, kScreenHeight);
        DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        // The program registers the shadow class once at start; each test's reset of the window model
        // unregisters it.
        CWndShadow::Initialize(GetModuleHandleW(nullptr));
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = CWndShadow::ShadowClassName();
        RegisterClassW(&wc);
    }
    void TearDown() override {
        DuiLib::testing::Pump();
        win32::testing::Reset();
    }
};
