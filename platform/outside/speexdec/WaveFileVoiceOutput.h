// Writes the voice to a WAVE file instead of a device, taking as long as hearing it would: for a
// machine without sound (KORVANE_VOICE_OUT names the file), so playback, its end and its stop behave
// as they do on a speaker.
#pragma once

#include "IVoiceOutput.h"

#include <condition_variable>
#include <mutex>
#include <string>

class WaveFileVoiceOutput : public IVoiceOutput {
public:
    explicit WaveFileVoiceOutput(std::string path);
    bool Begin(int rateHz, int channels) override;
    bool Play(const std::vector<int16_t>& samples) override;
    void Stop() override;
    void End() override;

private:
    std::string m_path;
    int m_rate = 0;
    int m_channels = 0;
    std::vector<int16_t> m_heard;
    std::mutex m_lock;
    std::condition_variable m_stop;
    bool m_stopped = false;
};
