/*
 * Turns each block of samples into a WAVE file at one fixed path and has libcanberra play it in
 * the background. Play sleeps on a condition variable until the completion callback clears the
 * playing flag. That flag, the stop flag and the result are shared between threads under one
 * mutex. Play fails unless Begin has opened a context first.
 */
#include "CanberraVoiceOutput.h"

#include "WaveFile.h"

#include <canberra.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr uint32_t kPlayId = 1;

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && runtime[0] == '/' ? runtime : "/tmp";
}

}  // namespace

CanberraVoiceOutput::CanberraVoiceOutput()
    : m_blockPath(RuntimeFolder() + "/korvane-voice-" + std::to_string(getpid()) + ".wav") {}

CanberraVoiceOutput::~CanberraVoiceOutput() {
    End();
}

bool CanberraVoiceOutput::Begin(int rateHz, int channels) {
    m_rate = rateHz;
    m_channels = channels;
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        return false;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Korvane", CA_PROP_MEDIA_ROLE, "event",
                            nullptr);
    if (ca_context_open(m_context) != CA_SUCCESS) {
        End();
        return false;
    }
    return true;
}

void CanberraVoiceOutput::Finished(ca_context*, uint32_t, int error, void* self) {
    auto* output = static_cast<CanberraVoiceOutput*>(self);
    std::lock_guard<std::mutex> guard(output->m_lock);
    output->m_playing = false;
    output->m_result = error;
    output->m_changed.notify_all();
}

bool CanberraVoiceOutput::Play(const std::vector<int16_t>& samples) {
    if (m_context == nullptr || !WaveFile::Write(m_blockPath, m_rate, m_channels, samples)) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopped) {
            return true;
        }
        // Set before the sound starts, because the callback may run before ca_context_play_full
        // returns; set afterwards, it could undo the callback's false and leave the wait below
        // without an end.
        m_playing = true;
        m_result = CA_SUCCESS;
    }
    ca_proplist* properties = nullptr;
    ca_proplist_create(&properties);
    ca_proplist_sets(properties, CA_PROP_MEDIA_FILENAME, m_blockPath.c_str());
    // Every block reuses the same path, so a cached sound could bring back an earlier block.
    ca_proplist_sets(properties, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
    const int started =
        ca_context_play_full(m_context, kPlayId, properties, &CanberraVoiceOutput::Finished, this);
    ca_proplist_destroy(properties);
    std::unique_lock<std::mutex> lock(m_lock);
    if (started != CA_SUCCESS) {
        m_playing = false;
        return false;
    }
    m_changed.wait(lock, [this] { return !m_playing; });
    // A cancelled block counts as success, so the caller does not take a stop for a failed device.
    return m_result == CA_SUCCESS || m_result == CA_ERROR_CANCELED || m_stopped;
}

void CanberraVoiceOutput::Stop() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopped = true;
    if (m_context != nullptr && m_playing) {
        ca_context_cancel(m_context, kPlayId);
    }
}

void CanberraVoiceOutput::End() {
    // Can run more than once, from Begin, the caller and the destructor, so the context is cleared
    // after it is destroyed.
    if (m_context != nullptr) {
        ca_context_destroy(m_context);
        m_context = nullptr;
    }
    unlink(m_blockPath.c_str());
}
