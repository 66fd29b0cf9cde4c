/*
 * Turns byte counts into window messages, a percent and a speed; both are checked only when Add is
 * called, so a stalled transfer posts nothing.
 */
#include "CTransferProgress.h"

#include "Drevon.h"

void CTransferProgress::Add(uint64_t bytes) {
    m_done += bytes;
    m_bytesThisSecond += bytes;
    // The percent is rounded down, so 199 of 200 bytes still give 99; a total of 0 must not reach
    // the division.
    const int percent = m_total == 0 ? 100 : static_cast<int>(m_done * 100 / m_total);
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        PostMessageW(m_window, DrevonReport::kProgress, static_cast<WPARAM>(percent), m_taskId);
    }
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_secondStart).count();
    if (elapsed >= 1000) {
        // Scaled by the time that really passed: 3,000,000 bytes in 1,500 ms are reported as
        // 2,000,000 a second.
        PostMessageW(m_window, DrevonReport::kSpeed, static_cast<WPARAM>(m_bytesThisSecond * 1000 / elapsed),
                     m_taskId);
        m_bytesThisSecond = 0;
        m_secondStart = now;
    }
}
