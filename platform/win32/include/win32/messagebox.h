// The system message box. Headless, a call takes the next answer a test queued; with none the box is
// dismissed: OK for a box that has only OK, otherwise the answer that confirms nothing (Cancel, No or
// Abort). Every call is recorded with what it showed.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_TOPMOST 0x00040000u

#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#endif
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

WIN32_API int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
#define MessageBox MessageBoxW

namespace win32 {

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
};

namespace testing {

// The next message box answers this (IDOK, IDCANCEL, IDYES ...).
__attribute__((visibility("default"))) void QueueMessageBoxAnswer(int answer);
__attribute__((visibility("default"))) std::vector<MessageBoxRequest> MessageBoxRequests();
// Forgets queued answers and recorded boxes.
__attribute__((visibility("default"))) void ResetMessageBoxes();

}  // namespace testing
}  // namespace win32
