// What the program and the voice decoder program beside it agree on: the program's name, the window
// the decoder shows, and the WM_COPYDATA codes between them.
#pragma once

#include <windows.h>

namespace voice_decoder {

constexpr const wchar_t* kProgram = L"speexdec.exe";
constexpr const wchar_t* kWindowName = L"ze_audio-speexdecWindow";
constexpr ULONG_PTR kEndedCode = 0;     // decoder to main window: playback ended
constexpr ULONG_PTR kStopCode = 1;      // program to decoder: stop now
constexpr ULONG_PTR kNoDeviceCode = 2;  // decoder to main window: no sound device

}  // namespace voice_decoder
