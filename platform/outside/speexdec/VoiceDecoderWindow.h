// The voice decoder's window "ze_audio-speexdecWindow": shared with the user's other processes so the
// program can find it and stop it (WM_COPYDATA 1); it tells the program's main window by WM_COPYDATA
// when playback ended (0) or no sound device is there (2). A stopped decoder reports nothing: the
// program has already moved on to the next voice.
#pragma once

#include "IVoiceOutput.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class VoiceDecoderWindow {
public:
    static constexpr const wchar_t* kWindowName = L"ze_audio-speexdecWindow";
    static constexpr ULONG_PTR kEnded = 0;
    static constexpr ULONG_PTR kStop = 1;
    static constexpr ULONG_PTR kNoDevice = 2;

    VoiceDecoderWindow(std::string voiceFile, std::unique_ptr<IVoiceOutput> output);
    ~VoiceDecoderWindow();
    // Plays the file and returns the process's exit code once it ended or was stopped.
    int Run();

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Play();
    void StopPlaying();
    void Report(ULONG_PTR code);

    std::string m_voiceFile;
    std::unique_ptr<IVoiceOutput> m_output;
    HWND m_hwnd = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_stopped{false};
};
