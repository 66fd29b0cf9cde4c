/*
 * Decodes Speex voice from an Ogg file on demand, holding only the current packet's samples
 * between calls. Open takes the first packet as the stream header, checks its values and sets up
 * the decoder; it has to succeed before Read is used. Read then pulls packets through NextPacket,
 * passes over those without sound, and lets DecodePacket fill a pending buffer that it hands out
 * in the portions asked for. The end of the file and damage both end the stream for good.
 */
#include "SpeexFileReader.h"

#include <ogg/ogg.h>
#include <speex/speex.h>
#include <speex/speex_callbacks.h>
#include <speex/speex_header.h>
#include <speex/speex_stereo.h>

#include <algorithm>

namespace {

// An Ogg page can be larger than this block; NextPacket then keeps adding blocks until the page is
// whole.
constexpr size_t kReadBlockBytes = 4096;
// A voice packet is a few hundred bytes; a stream that keeps a packet open longer than this is broken.
constexpr long kMaxPacketBytes = 256 * 1024;
constexpr int kMinRateHz = 6000;
constexpr int kMaxRateHz = 48000;
constexpr int kMaxFramesPerPacket = 10;
constexpr int kMaxExtraHeaders = 16;
constexpr int kMaxFrameSamples = 640;  // ultra-wideband: 20 ms at 32 kHz

}  // namespace

// Owns the Ogg and Speex state. Open can give up halfway, so the destructor frees only what was
// set up; the two flags stand in for a null check on the structs held by value.
struct SpeexFileReader::Codec {
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool streamOpen = false;
    void* decoder = nullptr;
    SpeexBits bits{};
    bool bitsOpen = false;
    SpeexStereoState* stereo = nullptr;

    Codec() { ogg_sync_init(&sync); }
    ~Codec() {
        if (decoder != nullptr) {
            speex_decoder_destroy(decoder);
        }
        if (bitsOpen) {
            speex_bits_destroy(&bits);
        }
        if (stereo != nullptr) {
            speex_stereo_state_destroy(stereo);
        }
        if (streamOpen) {
            ogg_stream_clear(&stream);
        }
        ogg_sync_clear(&sync);
    }
};

SpeexFileReader::SpeexFileReader() : m_codec(new Codec) {}

SpeexFileReader::~SpeexFileReader() {
    m_codec.reset();
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

// Works from the inside out: a packet already complete in the stream comes first, then a page
// already buffered, and only then another block from the file. False means the end of the file as
// well as a fault.
bool SpeexFileReader::NextPacket(std::vector<unsigned char>* packet) {
    Codec& c = *m_codec;
    for (;;) {
        if (c.streamOpen) {
            ogg_packet op;
            const int got = ogg_stream_packetout(&c.stream, &op);
            if (got == 1) {
                // The packet's bytes belong to the Ogg stream and may be overwritten by later
                // calls, so they are copied out.
                packet->assign(op.packet, op.packet + op.bytes);
                return true;
            }
            if (got < 0 || c.stream.body_fill > kMaxPacketBytes) {
                return false;  // a gap in the stream, or a packet without end
            }
        }
        ogg_page page;
        const int paged = ogg_sync_pageout(&c.sync, &page);
        if (paged == 1) {
            // The first page found decides which stream is read, by its serial number.
            if (!c.streamOpen) {
                ogg_stream_init(&c.stream, ogg_page_serialno(&page));
                c.streamOpen = true;
            }
            // Pages of other streams in the same file are passed over.
            if (ogg_page_serialno(&page) == c.stream.serialno && ogg_stream_pagein(&c.stream, &page) != 0) {
                return false;
            }
            continue;
        }
        // Before the first page, skipped bytes are tolerated and the search goes on with more
        // data.
        if (paged < 0 && c.streamOpen) {
            return false;  // bytes lost between pages
        }
        char* buffer = ogg_sync_buffer(&c.sync, kReadBlockBytes);
        const size_t read = buffer != nullptr ? std::fread(buffer, 1, kReadBlockBytes, m_file) : 0;
        if (read == 0 || ogg_sync_wrote(&c.sync, long(read)) != 0) {
            return false;
        }
        // Garbage before any page: a file that is not an Ogg stream at all.
        if (!c.streamOpen && c.sync.fill > kMaxPacketBytes) {
            return false;
        }
    }
}

bool SpeexFileReader::Open(const std::string& path) {
    m_file = std::fopen(path.c_str(), "rb");
    if (m_file == nullptr) {
        return false;
    }
    std::vector<unsigned char> first;
    if (!NextPacket(&first)) {
        return false;
    }
    SpeexHeader* header = speex_packet_to_header(reinterpret_cast<char*>(first.data()), int(first.size()));
    if (header == nullptr) {
        return false;
    }
    // The values are copied out because the header is freed before they are checked.
    const int mode = header->mode;
    m_rate = header->rate;
    m_channels = header->nb_channels;
    m_framesPerPacket = header->frames_per_packet;
    const int extra = header->extra_headers;
    speex_header_free(header);
    // The mode has to be in range before it is used to look up a decoder, and the channel and
    // frame counts size the work in DecodePacket and Read.
    if (mode < 0 || mode >= SPEEX_NB_MODES || m_rate < kMinRateHz || m_rate > kMaxRateHz ||
        (m_channels != 1 && m_channels != 2) || m_framesPerPacket < 1 ||
        m_framesPerPacket > kMaxFramesPerPacket || extra < 0 || extra > kMaxExtraHeaders) {
        return false;
    }
    Codec& c = *m_codec;
    c.decoder = speex_decoder_init(speex_lib_get_mode(mode));
    if (c.decoder == nullptr) {
        return false;
    }
    speex_decoder_ctl(c.decoder, SPEEX_GET_FRAME_SIZE, &m_frameSize);
    // This limit keeps a frame within DecodePacket's fixed buffer of 2 * 640 = 1280 samples, room
    // for both channels.
    if (m_frameSize <= 0 || m_frameSize > kMaxFrameSamples) {
        return false;
    }
    spx_int32_t rate = m_rate;
    speex_decoder_ctl(c.decoder, SPEEX_SET_SAMPLING_RATE, &rate);
    speex_bits_init(&c.bits);
    c.bitsOpen = true;
    // Stereo travels as an in-band message beside mono sound. The handler stores it in the stereo
    // state while a frame decodes, and DecodePacket uses that state to spread the frame over two
    // channels.
    if (m_channels == 2) {
        c.stereo = speex_stereo_state_init();
        SpeexCallback callback{};
        callback.callback_id = SPEEX_INBAND_STEREO;
        callback.func = speex_std_stereo_request_handler;
        callback.data = c.stereo;
        speex_decoder_ctl(c.decoder, SPEEX_SET_HANDLER, &callback);
    }
    m_headerPacketsLeft = 1 + extra;  // the comment packet and the extra headers carry no sound
    return true;
}

// Appends up to m_framesPerPacket frames to m_pending. With 2 frames of 320 samples in stereo that
// makes 2 * 320 * 2 = 1280 samples. On a fault, the frames decoded before it stay in m_pending.
bool SpeexFileReader::DecodePacket(const std::vector<unsigned char>& packet) {
    Codec& c = *m_codec;
    speex_bits_read_from(&c.bits, reinterpret_cast<const char*>(packet.data()), int(packet.size()));
    spx_int16_t frame[2 * kMaxFrameSamples];
    for (int i = 0; i < m_framesPerPacket; ++i) {
        const int result = speex_decode_int(c.decoder, &c.bits, frame);
        if (result == -1) {
            break;  // the packet's end marker
        }
        // A negative remainder means the decoder read past the packet's end, so this frame is
        // dropped.
        if (result < 0 || speex_bits_remaining(&c.bits) < 0) {
            return false;
        }
        if (m_channels == 2) {
            // Widens the mono frame in place to interleaved left and right samples.
            speex_decode_stereo_int(frame, m_frameSize, c.stereo);
        }
        m_pending.insert(m_pending.end(), frame, frame + m_frameSize * m_channels);
    }
    return true;
}

size_t SpeexFileReader::Read(std::vector<int16_t>* out, size_t maxFrames) {
    if (m_codec->decoder == nullptr) {
        return 0;
    }
    size_t frames = 0;
    while (frames < maxFrames) {
        if (m_pendingAt < m_pending.size()) {
            // Counts in frames, not samples: with 640 stereo samples pending and 200 frames
            // wanted, it takes min(320, 200) = 200 frames, or 400 samples, and leaves 120 frames
            // for the next call. Both m_pending and m_pendingAt move by whole frames, so at least
            // one is taken and the loop advances.
            const size_t take =
                std::min((m_pending.size() - m_pendingAt) / size_t(m_channels), maxFrames - frames);
            out->insert(out->end(), m_pending.begin() + long(m_pendingAt),
                        m_pending.begin() + long(m_pendingAt + take * size_t(m_channels)));
            m_pendingAt += take * size_t(m_channels);
            frames += take;
            continue;
        }
        m_pending.clear();
        m_pendingAt = 0;
        std::vector<unsigned char> packet;
        // Once m_ended is set no further packet is asked for, so later calls return 0 when the
        // pending samples are used up.
        if (m_ended || !NextPacket(&packet)) {
            m_ended = true;
            break;
        }
        if (m_headerPacketsLeft > 0) {
            --m_headerPacketsLeft;
            continue;
        }
        if (!DecodePacket(packet)) {
            m_ended = true;  // keep what the damaged packet gave before its fault
        }
    }
    return frames;
}
