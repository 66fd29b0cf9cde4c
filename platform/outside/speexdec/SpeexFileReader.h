// Reads a Speex voice file (Speex in an Ogg stream, as our mobile members send it) as 16-bit PCM, a
// block at a time, so a file of any length plays in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class SpeexFileReader {
public:
    SpeexFileReader();
    ~SpeexFileReader();
    SpeexFileReader(const SpeexFileReader&) = delete;
    SpeexFileReader& operator=(const SpeexFileReader&) = delete;

    // False when the file cannot be read or does not start with a Speex stream header.
    bool Open(const std::string& path);
    int SampleRate() const { return m_rate; }
    int Channels() const { return m_channels; }

    // Appends up to `maxFrames` decoded frames (interleaved samples) to `out`; 0 at the end of the
    // stream, and at the first damaged packet or page (what came before it still plays).
    size_t Read(std::vector<int16_t>* out, size_t maxFrames);

private:
    struct Codec;
    bool NextPacket(std::vector<unsigned char>* packet);
    bool DecodePacket(const std::vector<unsigned char>& packet);

    std::FILE* m_file = nullptr;
    std::unique_ptr<Codec> m_codec;
    int m_rate = 0;
    int m_channels = 0;
    int m_frameSize = 0;
    int m_framesPerPacket = 0;
    int m_headerPacketsLeft = 0;
    bool m_ended = false;
    std::vector<int16_t> m_pending;  // decoded samples not yet handed out
    size_t m_pendingAt = 0;
};
