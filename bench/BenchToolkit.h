// Runs a benchmark program's registered benchmarks inside the toolkit, started as the program starts
// it: a UTF-8 locale, a full-HD screen, the paint manager's instance and the picture library.
#pragma once

#include <UIlib.h>
#include <gdiplus.h>
#include <win32/testing.h>

#include <benchmark/benchmark.h>

#include <clocale>

namespace benchtoolkit {

inline void RunBenchmarks(int* argc, char** argv) {
    setlocale(LC_ALL, "C.UTF-8");
    win32::testing::SetScreenSize(1920, 1080);
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    benchmark::Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Gdiplus::GdiplusShutdown(gdiplus);
}

}  // namespace benchtoolkit
