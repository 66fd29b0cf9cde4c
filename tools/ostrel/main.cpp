// Ostrel PICTURE [--png OUT.png]
//
// The program's picture viewer: shows the one picture it is given, fitted into its window, with the
// file name as the title. With --png it writes a picture of its window instead of waiting for the user
// (for looking at it without a screen) and ends.
#include <UIlib.h>
#include <display/Presenters.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "COstrelFrame.h"
#include "foundation/TextConvert.h"
#include "gdiplus.h"

namespace {

// Arguments are UTF-8; one that is not names no file of ours.
std::wstring Wide(const char* text) {
    std::wstring out;
    return Utf8ToWide(text, out) ? out : std::wstring();
}

int Usage() {
    std::fprintf(stderr, "usage: Ostrel PICTURE [--png OUT.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::wstring picture;
    std::wstring png;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = Wide(argv[++i]);
        } else if (picture.empty()) {
            picture = Wide(argv[i]);
        } else {
            return Usage();
        }
    }
    if (picture.empty()) {
        return Usage();
    }
    // Without a screen nobody could see the window or close it: the viewer ends at once instead.
    if (png.empty()) {
        std::string why;
        if (!display::StartPresenter(&why) || std::strcmp(display::RunningPresenterName(), "gtk") != 0) {
            std::fprintf(stderr, "Ostrel: no display to show the picture on%s%s\n", why.empty() ? "" : ": ",
                         why.c_str());
            return 1;
        }
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);
    DuiLib::CPaintManagerUI::SetInstance(instance);

    auto* frame = new COstrelFrame(picture);
    HWND hwnd = frame->CreateAndShow();
    if (hwnd == nullptr) {
        std::fprintf(stderr, "Ostrel: the window could not be made\n");
        return 1;
    }
    int status = 0;
    if (!png.empty()) {
        DuiLib::testing::Pump();
        status = DuiLib::testing::SaveWindowPng(hwnd, png) ? 0 : 1;
        DestroyWindow(hwnd);
    } else {
        DuiLib::CPaintManagerUI::MessageLoop();
    }
    DuiLib::CPaintManagerUI::Term();
    Gdiplus::GdiplusShutdown(gdiplusToken);
    return status;
}
