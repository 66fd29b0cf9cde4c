// The voice decoder: its reader on made files, and the real program playing, ending, stopping and
// failing, heard by a test window standing in for the program's main window.
#include <gtest/gtest.h>

#include <windows.h>

#include "SpeexFileReader.h"
#include "SpeexTestFile.h"
#include "win32/shared_windows.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Runs the reader in this process on generated files, then the decoder as a child process. For the
// program tests the fixture shares a window whose procedure stores each WM_COPYDATA report in
// g_reports. Start launches the child with a chosen sound setting, and PumpUntil handles messages
// until a report or the exit is seen, so a test must pump before it looks at the results. Files of
// both groups lie in one temporary folder, which is removed after the last test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The folder is made at the first call and the same path is returned from then on. mkdtemp gives
// it a unique name and access for the owner alone.
std::string TestFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/korvane_speexdec_XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    return folder;
}

// Looks for the decoder next to the test program itself, so the working directory does not matter.
std::string ProgramPath() {
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/speexdec";
}

class RemoveTestFolder : public ::testing::Environment {
public:
    void TearDown() override {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // tear-down.
        std::error_code ignored;
        fs::remove_all(TestFolder(), ignored);
    }
};
// The variable exists for its initializer, which registers the clean-up before the tests run. The
// test library takes ownership of the object and deletes it.
const auto* const kCleanUp = ::testing::AddGlobalTestEnvironment(new RemoveTestFolder);

// ---- The reader

size_t DecodedFrames(SpeexFileReader* reader) {
    size_t total = 0;
    std::vector<int16_t> block;
    while (size_t got = reader->Read(&block, 4000)) {
        total += got;
    }
    return total;
}

TEST(SpeexFileReader, DecodesAToneToItsLength) {
    const std::string path = TestFolder() + "/tone.spx";
    speextest::Save(path, speextest::ToneFile(1.0));
    SpeexFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.SampleRate(), 8000);
    EXPECT_EQ(reader.Channels(), 1);
    std::vector<int16_t> samples;
    // Read has to add to the vector rather than replace its content, since the size checked below
    // is that of all the passes together.
    while (reader.Read(&samples, 1000) > 0) {
    }
    EXPECT_EQ(samples.size(), 8000u);
    double energy = 0;
    for (int16_t s : samples) {
        energy += double(s) * s;
    }
    // A sine with a peak of 8000 has a mean square of 32 million, so the bound leaves ample room
    // for what the codec changes.
    EXPECT_GT(energy / double(samples.size()), 1e6);  // a tone, not silence
}

TEST(SpeexFileReader, BrokenFilesEndCleanly) {
    const std::string tone = speextest::ToneFile(1.0);
    std::string corrupted = tone;
    // Every seventh byte from the middle on is changed, the same way in each run. The first half
    // keeps its header, so the file still opens.
    for (size_t i = tone.size() / 2; i < tone.size(); i += 7) {
        corrupted[i] = char(corrupted[i] ^ 0x5A);
    }
    // `maxFrames` is an upper bound, because how much of a damaged stream still decodes is not
    // fixed. In "header only", 200 bytes cover the header page of 108 bytes and the comment page
    // of 40, and just the beginning of a sound page, so nothing can be decoded.
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
        size_t maxFrames;
    } cases[] = {
        {"empty", "", false, 0},
        {"text", std::string(100000, 'x'), false, 0},
        {"header only", tone.substr(0, 200), true, 0},
        {"truncated", tone.substr(0, tone.size() / 2), true, 8000},
        {"damaged second half", corrupted, true, 8000},
        {"a packet of four megabytes", speextest::HugePacketFile(4 << 20), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TestFolder() + "/broken.spx";
        speextest::Save(path, c.bytes);
        SpeexFileReader reader;
        ASSERT_EQ(reader.Open(path), c.opens);
        // This also runs after a refused Open, so Read on a reader without a file must return 0.
        EXPECT_LE(DecodedFrames(&reader), c.maxFrames);
    }
    SpeexFileReader missing;
    EXPECT_FALSE(missing.Open(TestFolder() + "/none.spx"));
}

// ---- The program

struct Report {
    ULONG_PTR code;
    std::wstring sender;
};
// Emptied before each test, and between runs inside the broken-file test, so entry 0 is the first
// report of the current run.
std::vector<Report> g_reports;

// For WM_COPYDATA the first parameter is the sender's window, whose title is kept to show who
// reported. The structure is valid just while the message is handled, so its code is copied out.
// TRUE tells the sender that the message was taken.
LRESULT CALLBACK MainProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        wchar_t name[128] = {};
        GetWindowTextW(reinterpret_cast<HWND>(wParam), name, 128);
        g_reports.push_back({data->dwData, name});
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class VoiceDecoderProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The shared windows of this test alone: decoders of other tests stay out of its way.
        const std::string runtime = TestFolder() + "/runtime";
        mkdir(runtime.c_str(), 0700);
        // Start copies this process's environment for the child, so both sides look for shared
        // windows in the same folder.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }

    void SetUp() override {
        g_reports.clear();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = MainProcedure;
        wc.lpszClassName = L"ZEGuiMainFrame";
        RegisterClassExW(&wc);
        m_main = CreateWindowExW(0, L"ZEGuiMainFrame", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_TRUE(win32::ShareWindow(m_main));
        m_heard = TestFolder() + "/heard.wav";
        // A file found after a run can then only come from that run, which the checks for a
        // missing file depend on.
        fs::remove(m_heard);
    }
    void TearDown() override {
        // m_pid is positive just while a child has not been reaped, so a test that ended early
        // leaves no decoder running and a finished child's number is not signalled.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        DestroyWindow(m_main);
    }

    // Launches the decoder with this process's environment, minus any earlier KORVANE_VOICE_OUT.
    // By default that variable is set to m_heard, the file the tests inspect. A `soundSetting`
    // takes its place, and the child then gets no KORVANE_VOICE_OUT at all.
    void Start(const std::string& voiceFile, const std::string& soundSetting = "") {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string(*e).rfind("KORVANE_VOICE_OUT=", 0) != 0) {
                environment.push_back(*e);
            }
        }
        environment.push_back(soundSetting.empty() ? "KORVANE_VOICE_OUT=" + m_heard : soundSetting);
        std::vector<char*> envp;
        // The pointers are taken after the last string is added; growing the vector later could
        // move the strings and leave the pointers stale.
        for (std::string& e : environment) {
            envp.push_back(&e[0]);
        }
        envp.push_back(nullptr);
        const std::string program = ProgramPath();
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(voiceFile.c_str()),
                                   nullptr};
        ASSERT_EQ(posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    }

    // Handles what arrives for the test window until the condition holds; false after the time-out.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::seconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            MSG msg;
            // The queue is emptied before the condition is asked, so a report that has already
            // arrived counts in this round.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&msg);
            }
            if (done()) {
                return true;
            }
            usleep(2000);
        }
        return false;
    }

    // Asks without waiting. A child can be reaped once, so m_pid becomes -1 at that moment and
    // later calls return true without asking again.
    bool Exited() {
        int status = 0;
        if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
        }
        return m_pid <= 0;
    }

    HWND m_main = nullptr;
    pid_t m_pid = -1;
    std::string m_heard;
};

TEST_F(VoiceDecoderProgram, PlaysToTheEndAndReportsIt) {
    const std::string voice = TestFolder() + "/short.spx";
    speextest::Save(voice, speextest::ToneFile(0.5));
    Start(voice);
    ASSERT_TRUE(PumpUntil([] { return !g_reports.empty(); }));
    EXPECT_EQ(g_reports[0].code, 0u);
    EXPECT_EQ(g_reports[0].sender, L"ze_audio-speexdecWindow");
    ASSERT_TRUE(PumpUntil([this] { return Exited(); }));
    // Counted after the exit, so a second report sent while closing down would show.
    EXPECT_EQ(g_reports.size(), 1u);
    // Half a second of 8 kHz mono after the 44-byte header.
    ASSERT_TRUE(fs::exists(m_heard));
    EXPECT_EQ(fs::file_size(m_heard), 44u + 4000u * 2u);
}

TEST_F(VoiceDecoderProgram, StopsWhenToldAndReportsNothing) {
    const std::string voice = TestFolder() + "/long.spx";
    speextest::Save(voice, speextest::ToneFile(30.0));
    Start(voice);
    HWND decoder = nullptr;
    // The child needs time to create its window, so the lookup is repeated. Thirty seconds of tone
    // keep it playing while the messages below are sent.
    ASSERT_TRUE(
        PumpUntil([&] { return (decoder = FindWindowW(nullptr, L"ze_audio-speexdecWindow")) != nullptr; }));
    DWORD pid = 0;
    GetWindowThreadProcessId(decoder, &pid);
    EXPECT_EQ(pid_t(pid), m_pid);
    // Payloads past the bound do not cross; other codes are taken and ignored.
    std::vector<char> big(win32::kSharedCopyDataMaxBytes + 1);
    COPYDATASTRUCT oversized{7, DWORD(big.size()), big.data()};
    EXPECT_EQ(SendMessageW(decoder, WM_COPYDATA, WPARAM(m_main), LPARAM(&oversized)), FALSE);
    char note[] = "hello";
    COPYDATASTRUCT other{7, sizeof note, note};
    EXPECT_EQ(SendMessageW(decoder, WM_COPYDATA, WPARAM(m_main), LPARAM(&other)), TRUE);

    // Code 1 without a payload is the stop order, unlike code 7 above, which changes nothing.
    COPYDATASTRUCT stop{1, 0, nullptr};
    EXPECT_EQ(SendMessageW(decoder, WM_COPYDATA, WPARAM(m_main), LPARAM(&stop)), TRUE);
    ASSERT_TRUE(PumpUntil([this] { return Exited(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(g_reports.empty());
    EXPECT_FALSE(IsWindow(decoder));
    EXPECT_EQ(FindWindowW(nullptr, L"ze_audio-speexdecWindow"), nullptr);
    ASSERT_TRUE(fs::exists(m_heard));
    // The whole tone would make 480,044 bytes, so a smaller file shows that playing was cut short.
    EXPECT_LT(fs::file_size(m_heard), 44u + 8000u * 2u * 30u);
}

TEST_F(VoiceDecoderProgram, BrokenFilesEndWithoutSound) {
    for (const std::string& bytes : {std::string("not a voice at all"), std::string()}) {
        g_reports.clear();
        const std::string voice = TestFolder() + "/broken.spx";
        speextest::Save(voice, bytes);
        Start(voice);
        ASSERT_TRUE(PumpUntil([] { return !g_reports.empty(); }));
        EXPECT_EQ(g_reports[0].code, 0u);
        // The exit is awaited before the next Start, which overwrites m_pid; the earlier child
        // could no longer be reaped otherwise.
        ASSERT_TRUE(PumpUntil([this] { return Exited(); }));
        EXPECT_FALSE(fs::exists(m_heard));
    }
    g_reports.clear();
    Start(TestFolder() + "/missing.spx");
    ASSERT_TRUE(PumpUntil([] { return !g_reports.empty(); }));
    EXPECT_EQ(g_reports[0].code, 0u);
}

TEST_F(VoiceDecoderProgram, ReportsWhenThereIsNoSoundDevice) {
    const std::string voice = TestFolder() + "/short.spx";
    speextest::Save(voice, speextest::ToneFile(0.5));
    Start(voice, "CANBERRA_DRIVER=no-such-driver");
    ASSERT_TRUE(PumpUntil([] { return !g_reports.empty(); }));
    // A missing sound device has a code of its own, while an unreadable voice file reports 0 just
    // like a normal end.
    EXPECT_EQ(g_reports[0].code, 2u);
    EXPECT_TRUE(PumpUntil([this] { return Exited(); }));
}

TEST_F(VoiceDecoderProgram, KilledMidPlayLeavesNothingBehindToFind) {
    const std::string voice = TestFolder() + "/long.spx";
    speextest::Save(voice, speextest::ToneFile(30.0));
    Start(voice);
    ASSERT_TRUE(PumpUntil([] { return FindWindowW(nullptr, L"ze_audio-speexdecWindow") != nullptr; }));
    kill(m_pid, SIGKILL);
    // SIGKILL gives the decoder no chance to tidy up. Until it is reaped its process number still
    // exists, so the wait must come before the lookup.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    // Its window's file stays, but the lookup sees the process is gone.
    EXPECT_EQ(FindWindowW(nullptr, L"ze_audio-speexdecWindow"), nullptr);
}

TEST(SharedWindows, RefusesAFolderOthersCanEnter) {
    const std::string runtime = TestFolder() + "/open-runtime";
    mkdir(runtime.c_str(), 0755);
    // The mode given to mkdir is narrowed by the process's umask; chmod sets exactly 0755, which
    // lets others in.
    chmod(runtime.c_str(), 0755);
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Kept as a copy, because the pointer from getenv may not outlive the setenv below.
    const std::string saved = before != nullptr ? before : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    mkdir((runtime + "/korvane-windows").c_str(), 0755);
    chmod((runtime + "/korvane-windows").c_str(), 0755);
    HWND window =
        CreateWindowExW(0, L"STATIC", L"x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(win32::ShareWindow(window));
    DestroyWindow(window);
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
