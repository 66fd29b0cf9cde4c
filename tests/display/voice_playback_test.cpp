// A voice message in the real program on a real X server: a colleague's voice arrives in a chat, a
// click on it starts the voice decoder program beside the program, a second click stops it; a voice
// that plays to its end has its playing mark cleared when the decoder reports the end, and one whose
// decoder is killed has it cleared when the program finds the decoder gone.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "tests/app/ProgramHarness.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"
#include "tests/speexdec/SpeexTestFile.h"
#include "win32/shared_windows.h"

// After the toolkit's headers: Xlib's macros would rename their enumerators.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using programtest::Fields;
namespace fs = std::filesystem;

constexpr wchar_t kDecoderWindow[] = L"ze_audio-speexdecWindow";

// Serves files by name over HTTP on loopback, as the file server serves a voice message.
class FileServer {
public:
    FileServer() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(m_listener, 8) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~FileServer() {
        m_stopping = true;
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        if (m_thread.joinable())
            m_thread.join();
    }
    void Put(const std::string& name, const std::string& bytes) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_files.emplace_back(name, bytes);
    }
    std::string Address(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }

private:
    void Serve() {
        while (!m_stopping) {
            const int fd = accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            std::string request;
            char block[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = read(fd, block, sizeof block);
                if (got <= 0)
                    break;
                request.append(block, size_t(got));
            }
            const size_t start = request.find(' ') + 2, end = request.find(' ', start);
            const std::string name = request.substr(start, end - start);
            std::string body;
            bool found = false;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                for (const auto& [file, bytes] : m_files)
                    if (file == name) {
                        body = bytes;
                        found = true;
                    }
            }
            const std::string reply = std::string(found ? "HTTP/1.0 200 OK" : "HTTP/1.0 404 Not Found") +
                                      "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            for (size_t at = 0; at < reply.size();) {
                const ssize_t put = send(fd, reply.data() + at, reply.size() - at, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                at += size_t(put);
            }
            close(fd);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_lock;
    std::vector<std::pair<std::string, std::string>> m_files;
    std::thread m_thread;
};

class Pointer {
public:
    Pointer() {
        apptest::WaitFor([this] { return (m_x = XOpenDisplay(nullptr)) != nullptr; }, 5s);
    }
    ~Pointer() {
        if (m_x != nullptr)
            XCloseDisplay(m_x);
    }
    bool Ready() const {
        int event, error, major, minor;
        return m_x != nullptr && XTestQueryExtension(m_x, &event, &error, &major, &minor);
    }
    void Click(int x, int y) {
        XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
        XSync(m_x, False);
        std::this_thread::sleep_for(30ms);
        XTestFakeButtonEvent(m_x, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_x, 1, False, CurrentTime);
        XSync(m_x, False);
        // Apart from the next click: two in a row would make a double click.
        std::this_thread::sleep_for(600ms);
    }
    std::vector<uint32_t> Pixels(int left, int top, int width, int height) {
        std::vector<uint32_t> out;
        XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), left, top, unsigned(width), unsigned(height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return out;
    }

private:
    Display* m_x = nullptr;
};

class VoiceOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0')
            GTEST_SKIP() << "needs an X display (scripts/test runs these under xvfb-run)";
        pointer = std::make_unique<Pointer>();
        ASSERT_TRUE(pointer->Ready());
        // The program starts programs for real; its decoders and this test share a runtime folder of
        // their own; the decoder writes what it plays to a file instead of a speaker.
        char pattern[] = "/tmp/korvane_voice_XXXXXX";
        folder = mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("KORVANE_SHELL", "real", 1);
        heard = folder + "/heard.wav";
        setenv("KORVANE_VOICE_OUT", heard.c_str(), 1);
        server = StartDemoServer();
    }
    void TearDown() override {
        unsetenv("KORVANE_SHELL");
        unsetenv("KORVANE_VOICE_OUT");
        if (server)
            server->Stop();
        std::error_code ignored;
        if (!folder.empty())
            fs::remove_all(folder, ignored);
    }

    static bool DecoderRuns() { return FindWindowW(nullptr, kDecoderWindow) != nullptr; }

    std::unique_ptr<Pointer> pointer;
    std::unique_ptr<testserver::TestServer> server;
    std::string folder;
    std::string heard;
};

// Clicks about the start of the lines from `fromY` on (where a message's voice icon stands, under its
// header) until `hit` holds; the point that hit, or {0, 0}.
POINT ClickUntil(Pointer& pointer, int left, int fromY, const std::function<bool()>& hit) {
    for (int y = fromY; y < fromY + 56; y += 7)
        for (int x = left + 14; x < left + 50; x += 9) {
            pointer.Click(x, y);
            if (apptest::WaitFor(hit, 300ms))
                return POINT{x, y};
        }
    return POINT{0, 0};
}

TEST_F(VoiceOnTheDesktop, AReceivedVoicePlaysToItsEndAnotherStopsWhenClickedAndAKilledDecoderLeavesNoMark) {
    FileServer files;
    files.Put("short.spx", speextest::ToneFile(0.6));
    files.Put("long.spx", speextest::ToneFile(20.0));
    chate2e::Member a("voice", server->AccessPort(), "gtk");
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(server->ColleagueSays(
        {chate2e::kLisi, chate2e::kZhangsan, "/a[" + files.Address("short.spx") + "|1]"}));
    const std::string chat = a.OpenFromTray();
    ASSERT_FALSE(chat.empty());
    ASSERT_TRUE(a.ViewShows(chat, "1"));
    const Fields where = a.program->Ask("where\t" + chat + "\tview_richedit");
    ASSERT_TRUE(IsOk(where) && where.size() == 5);
    const int left = std::stoi(where[1]), top = std::stoi(where[2]);
    std::this_thread::sleep_for(500ms);  // the downloaded voice's icon is painted
    const std::vector<uint32_t> idle = pointer->Pixels(left, top, 60, 80);

    // The click starts the decoder beside the program; it plays the voice to its end and reports it.
    const POINT shortVoice =
        ClickUntil(*pointer, left, top + 18, [&] { return DecoderRuns() || fs::exists(heard); });
    ASSERT_NE(shortVoice.x, 0) << "no click on the view started the voice decoder";
    ASSERT_TRUE(apptest::WaitFor([&] { return fs::exists(heard) && !DecoderRuns(); }, 10s));
    EXPECT_EQ(fs::file_size(heard), 44u + 4800u * 2u) << "not the whole voice was played";
    // The program heard the end: the icon no longer shows the voice as playing.
    EXPECT_TRUE(apptest::WaitFor([&] { return pointer->Pixels(left, top, 60, 80) == idle; }, 5s))
        << "the voice still shows as playing after the decoder ended";

    // A long voice below it: a click starts it, a second click stops it long before its end.
    ASSERT_TRUE(server->ColleagueSays(
        {chate2e::kLisi, chate2e::kZhangsan, "/a[" + files.Address("long.spx") + "|20]"}));
    ASSERT_TRUE(a.ViewShows(chat, "20"));
    std::this_thread::sleep_for(500ms);
    fs::remove(heard);
    const std::vector<uint32_t> longIdle = pointer->Pixels(left, shortVoice.y + 7, 60, 70);
    const POINT longVoice = ClickUntil(*pointer, left, shortVoice.y + 14, [] { return DecoderRuns(); });
    ASSERT_NE(longVoice.x, 0) << "no click started the second voice";
    EXPECT_TRUE(
        apptest::WaitFor([&] { return pointer->Pixels(left, shortVoice.y + 7, 60, 70) != longIdle; }, 3s))
        << "the playing voice does not show as playing";
    DWORD decoderPid = 0;
    GetWindowThreadProcessId(FindWindowW(nullptr, kDecoderWindow), &decoderPid);
    EXPECT_NE(decoderPid, 0u);
    pointer->Click(longVoice.x, longVoice.y);
    ASSERT_TRUE(apptest::WaitFor([] { return !DecoderRuns(); }, 5s)) << "the decoder did not stop";
    ASSERT_TRUE(apptest::WaitFor([&] { return fs::exists(heard); }, 5s));
    EXPECT_LT(fs::file_size(heard), 44u + 8000u * 2u * 10u);
    EXPECT_TRUE(
        apptest::WaitFor([&] { return pointer->Pixels(left, shortVoice.y + 7, 60, 70) == longIdle; }, 5s))
        << "the stopped voice still shows as playing";

    // A decoder killed while it plays never reports: the program finds it gone and clears the mark.
    pointer->Click(longVoice.x, longVoice.y);
    ASSERT_TRUE(apptest::WaitFor([] { return DecoderRuns(); }, 5s));
    EXPECT_TRUE(
        apptest::WaitFor([&] { return pointer->Pixels(left, shortVoice.y + 7, 60, 70) != longIdle; }, 3s));
    decoderPid = 0;
    GetWindowThreadProcessId(FindWindowW(nullptr, kDecoderWindow), &decoderPid);
    ASSERT_NE(decoderPid, 0u);
    kill(pid_t(decoderPid), SIGKILL);
    ASSERT_TRUE(apptest::WaitFor([] { return !DecoderRuns(); }, 5s));
    // The program's clock moves on a second at a time until the mark is gone (or ten seconds passed).
    int ticks = 0;
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            if (pointer->Pixels(left, shortVoice.y + 7, 60, 70) == longIdle)
                return true;
            if (ticks < 10 && IsOk(a.program->Ask("advance\t1000")))
                ++ticks;
            return false;
        },
        10s))
        << "the voice of the killed decoder still shows as playing";
}

}  // namespace
