// What the sender and dispatcher tests share: an engine that records what it is handed (and can be held
// inside a hand-over, or made to fail), a window that collects posted messages, and packet helpers.
#pragma once

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/wire/COperatorApp.h"
#include "netengine/INetSocket.h"

namespace nettest {

// What a RecordingEngine saw; it outlives the engine, which the sender releases on its own.
struct EngineLog {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> packets;
    int disconnects = 0;
    bool destroyed = false;
    bool held = false;  // SendCommand waits while this is set
    int result = 1;     // what SendCommand returns

    void Release() {
        std::lock_guard<std::mutex> guard(lock);
        held = false;
        changed.notify_all();
    }
    // Waits until n packets have been handed over (false after a generous bound).
    bool WaitFor(size_t n) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return packets.size() >= n; });
    }
    std::vector<std::string> Packets() {
        std::lock_guard<std::mutex> guard(lock);
        return packets;
    }
};

class RecordingEngine : public INetSocket {
public:
    explicit RecordingEngine(std::shared_ptr<EngineLog> log) : m_log(std::move(log)) { AddRef(); }
    ~RecordingEngine() override {
        std::lock_guard<std::mutex> guard(m_log->lock);
        m_log->destroyed = true;
    }
    int Connect(const char*, int, int) override { return 0; }
    void Disconnect() override {
        std::lock_guard<std::mutex> guard(m_log->lock);
        ++m_log->disconnects;
    }
    int Attach(SOCKET) override { return 0; }
    int AddParser(INetParser* parser) override {
        parser->Release();
        return 0;
    }
    void RemoveParser(INetParser*) override {}
    int SendCommand(const char* data, int length) override {
        std::unique_lock<std::mutex> guard(m_log->lock);
        m_log->packets.emplace_back(data, static_cast<size_t>(length));
        m_log->changed.notify_all();
        m_log->changed.wait(guard, [&] { return !m_log->held; });
        return m_log->result;
    }

private:
    std::shared_ptr<EngineLog> m_log;
};

// Waits until the sender thread has handed over and freed every queued buffer.
inline bool DrainQueue(COperatorApp& app) {
    std::vector<TBuffer*> taken;
    for (int i = 0; i < COperatorApp::kQueueBuffers; ++i) {
        TBuffer* buffer = app.GetFreeBuffer(10000);
        if (!buffer) {
            break;
        }
        taken.push_back(buffer);
    }
    bool all = static_cast<int>(taken.size()) == COperatorApp::kQueueBuffers;
    for (TBuffer* buffer : taken) {
        app.PutFreeBuffer(buffer);
    }
    return all;
}

// The packets handed to the engine since the last call, once the sender has drained its queue.
class SentPackets {
public:
    SentPackets(COperatorApp& app, std::shared_ptr<EngineLog> log) : m_app(app), m_log(std::move(log)) {}
    std::vector<std::string> Next() {
        DrainQueue(m_app);
        auto packets = m_log->Packets();
        std::vector<std::string> fresh(packets.begin() + static_cast<long>(m_seen), packets.end());
        m_seen = packets.size();
        return fresh;
    }

private:
    COperatorApp& m_app;
    std::shared_ptr<EngineLog> m_log;
    size_t m_seen = 0;
};

// A hidden window of the test thread that records the messages posted to it (whoever dispatches
// them: the test's own reads or a message pump).
class PostBox {
public:
    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    PostBox() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &PostBox::Record;
        wc.lpszClassName = L"NetTestPostBox";
        RegisterClassW(&wc);
        m_window = CreateWindowExW(0, L"NetTestPostBox", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                   nullptr);
        Recorded().clear();
    }
    ~PostBox() { DestroyWindow(m_window); }
    HWND Window() const { return m_window; }

    // Every message posted so far, taken off the queue.
    std::vector<Posted> Take() {
        MSG msg;
        while (PeekMessageW(&msg, m_window, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        std::vector<Posted> out;
        out.swap(Recorded());
        return out;
    }
    int Count(UINT message) {
        int n = 0;
        for (const Posted& p : Take()) {
            n += p.message == message ? 1 : 0;
        }
        return n;
    }

private:
    static std::vector<Posted>& Recorded() {
        static std::vector<Posted> recorded;
        return recorded;
    }
    static LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message >= WM_USER) {
            Recorded().push_back({message, wParam, lParam});
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
};

inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (i)
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline uint32_t Word(const std::string& packet, size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(packet.data() + offset);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace nettest

namespace nettest {

// A protocol body written out field by field: "1:501 3:'text' 4:x0C22" (varints as numbers,
// length-delimited fields as quoted text when printable, else hex; sint fields show their zigzag
// value). Golden strings stay independent of the message classes that built the body.
inline std::string DecodeFields(const std::string& body) {
    std::string out;
    size_t at = 0;
    auto varint = [&](uint64_t* value) {
        *value = 0;
        for (int shift = 0; at < body.size() && shift < 64; shift += 7) {
            unsigned char byte = static_cast<unsigned char>(body[at++]);
            *value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    };
    while (at < body.size()) {
        uint64_t key = 0;
        if (!varint(&key))
            return out + " <bad key>";
        if (!out.empty())
            out += ' ';
        out += std::to_string(key >> 3) + ':';
        if ((key & 7) == 0) {
            uint64_t value = 0;
            if (!varint(&value))
                return out + "<bad varint>";
            out += std::to_string(value);
        } else if ((key & 7) == 2) {
            uint64_t length = 0;
            if (!varint(&length) || length > body.size() - at)
                return out + "<bad length>";
            std::string bytes = body.substr(at, length);
            at += length;
            bool printable = true;
            for (char c : bytes)
                printable = printable && c >= 0x20 && c < 0x7F && c != '\'';
            if (printable) {
                out += "'" + bytes + "'";
            } else {
                std::string hex = Hex(bytes);
                hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
                out += "x" + hex;
            }
        } else {
            return out + "<wire type " + std::to_string(key & 7) + ">";
        }
    }
    return out;
}

}  // namespace nettest
