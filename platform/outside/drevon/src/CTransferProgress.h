// Reports a running transfer to its window: the percent whenever it changes, the speed once a second.
// Counts bytes only; it never holds data.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>

class CTransferProgress {
public:
    CTransferProgress(HWND window, int taskId) : m_window(window), m_taskId(taskId) {}

    void SetTotal(uint64_t total) { m_total = total; }
    void Add(uint64_t bytes);

private:
    HWND m_window;
    int m_taskId;
    uint64_t m_total = 0;
    uint64_t m_done = 0;
    int m_lastPercent = -1;
    uint64_t m_bytesThisSecond = 0;
    std::chrono::steady_clock::time_point m_secondStart = std::chrono::steady_clock::now();
};
