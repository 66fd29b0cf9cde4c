/*
 * Gathers played samples in memory, makes each Play last as long as its samples would sound, and
 * writes the file in End. Begin must come first, since Play divides by the rate and channel count
 * it sets.
 */
#include "WaveFileVoiceOutput.h"

#include "WaveFile.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {
// What is kept for the file: a minute at the highest rate; a longer message plays on unrecorded.
constexpr size_t kMaxKeptSamples = 48000 * 2 * 60;
}  // namespace

WaveFileVoiceOutput::WaveFileVoiceOutput(std::string path) : m_path(std::move(path)) {}

bool WaveFileVoiceOutput::Begin(int rateHz, int channels) {
    m_rate = rateHz;
    m_channels = channels;
    return true;
}

bool WaveFileVoiceOutput::Play(const std::vector<int16_t>& samples) {
    // Room reaches 0 at 5,760,000 samples; further ones are still waited for.
    const size_t room = kMaxKeptSamples - std::min(kMaxKeptSamples, m_heard.size());
    m_heard.insert(m_heard.end(), samples.begin(), samples.begin() + long(std::min(room, samples.size())));
    // Frames set the time: 320 mono samples at 16000 Hz wait 20 ms.
    const auto duration =
        std::chrono::microseconds(int64_t(samples.size() / size_t(m_channels)) * 1000000 / m_rate);
    std::unique_lock<std::mutex> lock(m_lock);
    // The flag is tested before waiting, so a Stop that came earlier also ends this call at once.
    m_stop.wait_for(lock, duration, [this] { return m_stopped; });
    return true;
}

void WaveFileVoiceOutput::Stop() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopped = true;
    m_stop.notify_all();
}

void WaveFileVoiceOutput::End() {
    WaveFile::Write(m_path, m_rate, m_channels, m_heard);
}
