// What the sender and dispatcher tests share: an engine that records what it is handed (and can be held
// inside a hand-over, or made to fail), a window that collects posted messages, and packet helpers.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/COperatorApp.h"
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

// A hidden window of the test thread whose posted messages the test reads back.
class PostBox {
public:
    PostBox() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"NetTestPostBox";
        RegisterClassW(&wc);
        m_window = CreateWindowExW(0, L"NetTestPostBox", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                   nullptr);
    }
    ~PostBox() { DestroyWindow(m_window); }
    HWND Window() const { return m_window; }

    struct Posted {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Every message posted so far, taken off the queue.
    std::vector<Posted> Take() {
        std::vector<Posted> out;
        MSG msg;
        while (PeekMessageW(&msg, m_window, 0, 0, PM_REMOVE)) {
            out.push_back({msg.message, msg.wParam, msg.lParam});
        }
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
