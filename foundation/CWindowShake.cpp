/*
 * Plays a fixed list of offsets on a window, one timer tick at a time. Start records the corner
 * and makes the first move itself; the window's timer handler must then call Step until the list
 * runs out.
 */
#include "foundation/CWindowShake.h"

#include <iterator>

const std::vector<CWindowShake::Move>& CWindowShake::Path() {
    static const std::vector<Move> path = [] {
        // The last offset must stay (0, 0), as it puts the window back on its corner. The seventh
        // move has no pause, so a pass takes seven steps, and four passes take 28.
        static constexpr Move kPass[] = {{-3, 3, true}, {-3, 6, true}, {-3, 12, true}, {0, 12, true},
                                         {6, 12, true}, {6, 9, true},  {6, 3, false},  {0, 0, true}};
        std::vector<Move> moves;
        for (int pass = 0; pass < kPasses; ++pass) {
            moves.insert(moves.end(), std::begin(kPass), std::end(kPass));
        }
        return moves;
    }();
    return path;
}

void CWindowShake::Start(HWND hwnd, UINT_PTR timerId) {
    // A shake that comes while one runs starts over from the same corner, so the window ends where it was.
    if (!m_shaking) {
        RECT rc{};
        ::GetWindowRect(hwnd, &rc);
        m_origin = POINT{rc.left, rc.top};
        m_shaking = true;
    }
    m_step = 0;
    Step(hwnd, timerId);
    // SetTimer with an id already running replaces that timer, so a restart adds no second one.
    if (m_shaking) {
        ::SetTimer(hwnd, timerId, kStepMs, nullptr);
    }
}

void CWindowShake::Step(HWND hwnd, UINT_PTR timerId) {
    const std::vector<Move>& path = Path();
    while (m_step < path.size()) {
        const Move& move = path[m_step++];
        ::SetWindowPos(hwnd, nullptr, m_origin.x + move.dx, m_origin.y + move.dy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (move.pauseAfter) {
            break;
        }
    }
    if (m_step >= path.size()) {
        ::KillTimer(hwnd, timerId);
        m_shaking = false;
    }
}
