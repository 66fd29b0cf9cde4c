// The glide of a list under the mouse wheel: a notch gives the view a speed, and each tick of the
// list's timer moves it by a step that shrinks with the square of the steps left, until the speed is
// spent, the view meets the edge it moves to, or another notch changes the speed. Pure: the list
// feeds it notches and ticks and applies the positions it answers.
#pragma once

#include <cstdint>
#include "foundation/ProgramMessages.h"

class CInertialWheel {
public:
    static constexpr unsigned kTickMs = 50;
    static constexpr int kDirectionUp = 0;    // wheel turned away from the user: towards the top
    static constexpr int kDirectionDown = 1;  // towards the bottom

    // A notch in the direction (any other value keeps the speed but restarts the glide's steps).
    // After it the list (re)starts its timer.
    void OnWheel(int direction);
    // One tick with the view at y of [0, maxY]. True with the position to scroll to; false when the
    // glide has ended (the state is at rest again and the list kills its timer).
    bool OnTick(int y, int maxY, int* newY);
    void Stop();

    int Speed() const { return m_speed; }
    uint32_t TotalSteps() const { return m_total; }
    uint32_t RemainingSteps() const { return m_remaining; }
    bool IsGliding() const { return m_total != 0; }

private:
    int SpeedLeft() const;

    int32_t m_speed = 0;       // pixels of the next step before the fall-off; positive moves the view up
    uint32_t m_total = 0;      // steps of the current glide
    uint32_t m_remaining = 0;  // steps still to run
};
