/*
 * Plays one voice file from a worker thread while a window on the main thread listens for
 * messages. Run silences earlier decoders, starts the worker and pumps messages until the window
 * is destroyed. The worker decodes and plays block by block, then posts its result to the window,
 * which reports it to the parent process and closes. A stop message from another process ends
 * playback early, and then no report is sent.
 */
#include "VoiceDecoderWindow.h"

#include "SpeexFileReader.h"

#include "win32/shared_windows.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace {

constexpr wchar_t kClassName[] = L"ze_audio-speexdec";
constexpr wchar_t kMainWindowClass[] = L"ZEGuiMainFrame";
constexpr UINT kPlaybackOver = WM_APP + 1;  // wParam: the code to report
constexpr int kBlockMs = 5000;

}  // namespace

VoiceDecoderWindow::VoiceDecoderWindow(std::string voiceFile, std::unique_ptr<IVoiceOutput> output)
    : m_voiceFile(std::move(voiceFile)), m_output(std::move(output)) {}

VoiceDecoderWindow::~VoiceDecoderWindow() {
    StopPlaying();
}

LRESULT CALLBACK VoiceDecoderWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until Run stores the pointer, which includes the messages sent while the window is
    // being created.
    auto* self = reinterpret_cast<VoiceDecoderWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data != nullptr && data->dwData == kStop) {
            // Waits for the worker before the window goes, since the worker still posts its last
            // message to it.
            self->StopPlaying();
            DestroyWindow(hwnd);
            return TRUE;
        }
        return FALSE;
    }
    // The worker posts this instead of closing the window itself, because a window can only be
    // destroyed by the thread that created it.
    if (message == kPlaybackOver) {
        if (!self->m_stopped) {
            self->Report(ULONG_PTR(wParam));
        }
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY) {
        self->m_hwnd = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int VoiceDecoderWindow::Run() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &VoiceDecoderWindow::Procedure;
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    m_hwnd =
        CreateWindowExW(0, kClassName, kWindowName, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (m_hwnd == nullptr) {
        return 1;
    }
    // One voice at a time for the user: an earlier decoder still playing stops now.
    for (HWND earlier : win32::FindSharedWindows(nullptr, kWindowName, 0)) {
        COPYDATASTRUCT stop{kStop, 0, nullptr};
        // SendMessageW returns after the earlier decoder has handled the stop and joined its
        // worker, so the two voices do not overlap.
        SendMessageW(earlier, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hwnd), reinterpret_cast<LPARAM>(&stop));
    }
    // Set after the loop above, so a stop sent there to this very window would go to
    // DefWindowProcW and do nothing.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (!win32::ShareWindow(m_hwnd)) {
        std::fprintf(stderr, "speexdec: the window cannot be shared with the program\n");
    }
    // Started last, because Play posts to m_hwnd when it is done.
    m_worker = std::thread([this] { Play(); });
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    StopPlaying();
    return 0;
}

// Runs on the worker thread. A file that cannot be opened is reported as kEnded, just like one
// played to its end.
void VoiceDecoderWindow::Play() {
    SpeexFileReader reader;
    ULONG_PTR code = kEnded;
    if (!reader.Open(m_voiceFile)) {
        std::fprintf(stderr, "speexdec: not a Speex voice file\n");
    } else if (!m_output->Begin(reader.SampleRate(), reader.Channels())) {
        std::fprintf(stderr, "speexdec: no sound device\n");
        code = kNoDevice;
    } else {
        // Five seconds of sound: at 8000 Hz, 8000 * 5000 / 1000 = 40000 frames, whatever the
        // channel count.
        const size_t blockFrames = size_t(reader.SampleRate()) * kBlockMs / 1000;
        bool first = true;
        for (;;) {
            std::vector<int16_t> block;
            if (m_stopped || reader.Read(&block, blockFrames) == 0) {
                break;
            }
            if (!m_output->Play(block)) {
                // A device that refuses the first sound is as good as none.
                code = first ? kNoDevice : kEnded;
                std::fprintf(stderr, "speexdec: the sound device failed\n");
                break;
            }
            first = false;
        }
        m_output->End();
    }
    PostMessageW(m_hwnd, kPlaybackOver, WPARAM(code), 0);
}

// The order matters: the flag keeps the worker from starting another block, Stop on the output
// ends the one it may be waiting in, and only then is it joined. A second call finds nothing to
// join.
void VoiceDecoderWindow::StopPlaying() {
    m_stopped = true;
    m_output->Stop();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void VoiceDecoderWindow::Report(ULONG_PTR code) {
    // The program that started this decoder hears of it; nobody else.
    const std::vector<HWND> mains = win32::FindSharedWindows(kMainWindowClass, nullptr, DWORD(getppid()));
    if (mains.empty()) {
        return;
    }
    COPYDATASTRUCT report{code, 0, nullptr};
    SendMessageW(mains.front(), WM_COPYDATA, reinterpret_cast<WPARAM>(m_hwnd),
                 reinterpret_cast<LPARAM>(&report));
}
