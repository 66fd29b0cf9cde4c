// Where decoded voice goes: the desktop's sound server, or a file.
#pragma once

#include <cstdint>
#include <vector>

class IVoiceOutput {
public:
    virtual ~IVoiceOutput() = default;
    // False when there is no sound device to play on.
    virtual bool Begin(int rateHz, int channels) = 0;
    // Plays one block and returns when it has been heard or Stop was called; false when the device failed.
    virtual bool Play(const std::vector<int16_t>& samples) = 0;
    // Any thread: ends the block playing now and every later one at once.
    virtual void Stop() = 0;
    virtual void End() = 0;
};
