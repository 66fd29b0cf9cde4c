/*
 * Computes a scroll speed that fades: OnWheel sets the speed and the number of steps, and OnTick
 * uses up one step and moves the position. A positive speed lowers y, towards 0.
 */
#include "foundation/CInertialWheel.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kNotchSpeed = 8;
constexpr int kReverseSpeed = 12;
constexpr int kMaxSpeed = 100;
constexpr uint32_t kStepsPerSpeedRoot = 5;
}  // namespace

int CInertialWheel::SpeedLeft() const {
    if (m_total == 0) {
        return 0;
    }
    // Squaring the fraction makes the glide slow down smoothly: speed 8 with 9 of 10 steps left
    // gives 8 * 0.81 = 6.48, so 6.
    const double fraction = double(m_remaining) / double(m_total);
    return int(double(m_speed) * fraction * fraction);  // truncated toward zero
}

void CInertialWheel::OnWheel(int direction) {
    const int left = SpeedLeft();
    if (direction == kDirectionUp) {
        // A notch against the motion counts 12 instead of 8 and so turns the glide sooner: an
        // undecayed -8 becomes 4, not 0.
        m_speed = m_speed < 0 ? left + kReverseSpeed : left + kNotchSpeed;
    } else if (direction == kDirectionDown) {
        m_speed = m_speed > 0 ? left - kReverseSpeed : left - kNotchSpeed;
    }
    m_speed = std::clamp(m_speed, -kMaxSpeed, kMaxSpeed);
    // Speed 8 has the whole root 2 and so gets 10 steps; the top speed of 100 gets 50.
    const uint32_t root = uint32_t(std::sqrt(double(std::abs(m_speed))));
    m_total = m_remaining = kStepsPerSpeedRoot * root;
}

bool CInertialWheel::OnTick(int y, int maxY, int* newY) {
    if (m_remaining > 0) {
        --m_remaining;
        const int step = SpeedLeft();
        // The glide ends at the edge it moves towards, or once the step is truncated to 0; newY is
        // then left unwritten.
        if ((step > 0 && y != 0) || (step < 0 && y != maxY)) {
            *newY = y - step;
            return true;
        }
    }
    Stop();
    return false;
}

void CInertialWheel::Stop() {
    m_speed = 0;
    m_total = 0;
    m_remaining = 0;
}
