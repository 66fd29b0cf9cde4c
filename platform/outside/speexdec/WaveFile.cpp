/*
 * Builds a complete 16-bit PCM wave image in memory, header first and then the samples, and writes
 * it to a newly created file. The header carries the final sizes, so the samples must be complete
 * before anything is written.
 */
#include "WaveFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(char((value >> (8 * i)) & 0xFF));
    }
}

constexpr int kBytesPerSample = 2;

}  // namespace

std::string WaveFile::Header(int rateHz, int channels, uint32_t frames) {
    const uint32_t dataBytes = frames * uint32_t(channels) * kBytesPerSample;
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 gives 36.
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, uint32_t(channels), 2);
    Put(out, uint32_t(rateHz), 4);
    Put(out, uint32_t(rateHz) * uint32_t(channels) * kBytesPerSample, 4);
    Put(out, uint32_t(channels) * kBytesPerSample, 2);
    Put(out, 8 * kBytesPerSample, 2);
    out += "data";
    Put(out, dataBytes, 4);
    return out;
}

bool WaveFile::Write(const std::string& path, int rateHz, int channels, const std::vector<int16_t>& samples) {
    const uint32_t frames = uint32_t(samples.size() / size_t(channels));
    std::string bytes = Header(rateHz, channels, frames);
    bytes.reserve(bytes.size() + samples.size() * kBytesPerSample);
    for (int16_t sample : samples) {
        Put(bytes, uint16_t(sample), 2);
    }
    // An old file goes first because O_EXCL refuses an existing name, and mode 0600 applies only
    // when open creates the file.
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    size_t at = 0;
    // write may take only part of the bytes, so each round resumes where the last one ended.
    while (at < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
        if (put <= 0) {
            close(fd);
            return false;
        }
        at += size_t(put);
    }
    return close(fd) == 0;
}
