// Plays voice through the desktop's sound server with libcanberra. Each block becomes a short WAVE
// file of this user in the runtime folder, played to its end before the next.
#pragma once

#include "IVoiceOutput.h"

#include <condition_variable>
#include <mutex>
#include <string>

struct ca_context;

class CanberraVoiceOutput : public IVoiceOutput {
public:
    CanberraVoiceOutput();
    ~CanberraVoiceOutput() override;
    bool Begin(int rateHz, int channels) override;
    bool Play(const std::vector<int16_t>& samples) override;
    void Stop() override;
    void End() override;

private:
    static void Finished(ca_context* context, uint32_t id, int error, void* self);

    ca_context* m_context = nullptr;
    std::string m_blockPath;
    int m_rate = 0;
    int m_channels = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_playing = false;
    bool m_stopped = false;
    int m_result = 0;
};
