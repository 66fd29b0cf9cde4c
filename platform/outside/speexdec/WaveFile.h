// A 16-bit PCM WAVE file: what the desktop's sound server plays from a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WaveFile {
public:
    // The 44-byte RIFF header for `frames` frames, written byte by byte, little-endian.
    static std::string Header(int rateHz, int channels, uint32_t frames);
    // Writes header and samples to a new file of this user alone (mode 0600); false on any failure.
    static bool Write(const std::string& path, int rateHz, int channels, const std::vector<int16_t>& samples);
};
