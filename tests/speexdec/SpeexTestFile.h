// Speex voice files made by the tests with the packaged encoder: a tone of some length in an Ogg stream.
#pragma once

#include <ogg/ogg.h>
#include <speex/speex.h>
#include <speex/speex_header.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace speextest {

// Builds Speex streams in Ogg form in memory, so the tests need no recorded files. ToneFile
// encodes a real tone frame by frame, while HugePacketFile puts filler bytes where the first sound
// packet belongs. Both send a header packet, then a comment packet, then sound through an Ogg
// stream, and this function moves the finished pages to the output string. With `flush` a
// part-filled page comes out too, which keeps the header and the comments on pages of their own.
// Save then puts the bytes on disk for a reader to open.
inline void WritePages(ogg_stream_state* stream, std::string* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
        out->append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out->append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
}

// The bytes of a narrowband (8 kHz) mono Speex file holding a 440 Hz tone of `seconds`.
inline std::string ToneFile(double seconds) {
    constexpr int kRate = 8000;
    std::string out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 4242);
    SpeexHeader header;
    speex_init_header(&header, kRate, 1, &speex_nb_mode);
    header.frames_per_packet = 1;
    int headerBytes = 0;
    char* headerPacket = speex_header_to_packet(&header, &headerBytes);
    ogg_packet op{};
    op.packet = reinterpret_cast<unsigned char*>(headerPacket);
    op.bytes = headerBytes;
    op.b_o_s = 1;
    ogg_stream_packetin(&stream, &op);
    // The Ogg stream copied the packet's bytes when it was put in, so the header can be freed
    // before its page is written.
    speex_header_free(headerPacket);
    WritePages(&stream, &out, true);
    // The comment packet: a vendor text and no comments.
    std::string comments = std::string("\x04\0\0\0", 4) + "test" + std::string(4, '\0');
    op = ogg_packet{};
    op.packet = reinterpret_cast<unsigned char*>(&comments[0]);
    op.bytes = long(comments.size());
    op.packetno = 1;
    ogg_stream_packetin(&stream, &op);
    WritePages(&stream, &out, true);

    void* encoder = speex_encoder_init(&speex_nb_mode);
    int frameSize = 0;
    speex_encoder_ctl(encoder, SPEEX_GET_FRAME_SIZE, &frameSize);
    SpeexBits bits;
    speex_bits_init(&bits);
    // A tail shorter than a frame is dropped: 0.5 s is 4000 samples, or 25 frames of 160. A length
    // under one frame gives no sound packets and no end-of-stream mark.
    const int frames = int(seconds * kRate) / frameSize;
    std::vector<spx_int16_t> pcm(static_cast<size_t>(frameSize));
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < frameSize; ++i) {
            const double t = double(f * frameSize + i) / kRate;
            // Time counts from the start of the file, not of the frame, so the wave runs on
            // without a jump between packets.
            pcm[size_t(i)] = spx_int16_t(8000 * std::sin(2 * M_PI * 440 * t));
        }
        // Without the reset a packet would also carry the bits of earlier frames, against the one
        // frame per packet the header states.
        speex_bits_reset(&bits);
        speex_encode_int(encoder, pcm.data(), &bits);
        char bytes[256];
        const int size = speex_bits_write(&bits, bytes, sizeof bytes);
        op = ogg_packet{};
        op.packet = reinterpret_cast<unsigned char*>(bytes);
        op.bytes = size;
        // The position counts samples up to the end of this packet: 160 after the first, 320 after
        // the second.
        op.granulepos = ogg_int64_t(f + 1) * frameSize;
        op.packetno = f + 2;
        op.e_o_s = f + 1 == frames ? 1 : 0;
        ogg_stream_packetin(&stream, &op);
        WritePages(&stream, &out, false);
    }
    WritePages(&stream, &out, true);
    speex_bits_destroy(&bits);
    speex_encoder_destroy(encoder);
    ogg_stream_clear(&stream);
    return out;
}

// A Speex stream whose first sound packet is `bytes` long: far past what a voice packet can be.
inline std::string HugePacketFile(size_t bytes) {
    std::string out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 77);
    SpeexHeader header;
    speex_init_header(&header, 8000, 1, &speex_nb_mode);
    header.frames_per_packet = 1;
    int headerBytes = 0;
    char* headerPacket = speex_header_to_packet(&header, &headerBytes);
    std::string comments = std::string("\x04\0\0\0", 4) + "test" + std::string(4, '\0');
    std::string huge(bytes, '\x5A');
    unsigned char* packets[] = {reinterpret_cast<unsigned char*>(headerPacket),
                                reinterpret_cast<unsigned char*>(&comments[0]),
                                reinterpret_cast<unsigned char*>(&huge[0])};
    const long sizes[] = {headerBytes, long(comments.size()), long(huge.size())};
    for (int i = 0; i < 3; ++i) {
        ogg_packet op{};
        op.packet = packets[i];
        op.bytes = sizes[i];
        op.b_o_s = i == 0 ? 1 : 0;
        op.e_o_s = i == 2 ? 1 : 0;
        op.packetno = i;
        ogg_stream_packetin(&stream, &op);
        // Flushing after each packet leaves nothing waiting in the stream. The huge packet is
        // larger than an Ogg page can be, so it runs over many pages.
        WritePages(&stream, &out, true);
    }
    // The packet table points into this memory, so it is freed after the loop.
    speex_header_free(headerPacket);
    ogg_stream_clear(&stream);
    return out;
}

inline void Save(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace speextest
