// What the window model asks of the presenter that shows it: headless (the default, which does nothing
// beyond the model) or one that puts the model on a real screen. The model calls these at the few
// points where a real display takes part: the UI thread's wait in the message loop, the system message
// box, the clipboard, hot keys, idle time and the cursor. A presenter is installed once at start-up.
#pragma once

#include "win32/messagebox.h"
#include "win32/tray.h"
#include "win32/types.h"

#include <cstdint>
#include <string>
#include <vector>

#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

namespace win32 {

// One clipboard format as the desktop carries it.
struct ClipboardItem {
    UINT format = 0;          // CF_UNICODETEXT, CF_DIB or CF_HDROP
    std::wstring text;        // CF_UNICODETEXT: the text; CF_HDROP: one path per line
    std::vector<BYTE> bytes;  // CF_DIB: a packed DIB (header, then bottom-up 32-bit rows)
};

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual const char* Name() const { return "headless"; }

    // The message loop. True when this presenter waits for the calling thread: the model then waits
    // through WaitForEvents (with its lock released) instead of its own condition, and calls Wake
    // whenever something arrives for that thread.
    virtual bool WaitsFor(DWORD /*threadId*/) const { return false; }
    // Runs display events already waiting, without blocking.
    virtual void DispatchPending() {}
    // Blocks until a display event, a Wake or timeoutMs has passed (negative: no limit).
    virtual void WaitForEvents(int64_t /*timeoutMs*/) {}
    // Thread-safe, cheap, callable with the model's lock held.
    virtual void Wake() {}

    // The system message box shown for real; false leaves the box to the model's answers.
    virtual bool ShowMessageBox(const MessageBoxRequest& /*request*/, int* /*answer*/) { return false; }

    // The clipboard. Published after a caller of this process closes a clipboard it changed (the
    // formats the desktop understands); Fetch reads what another program owns (false: nothing, or
    // this process owns it).
    virtual void PublishClipboard(const std::vector<ClipboardItem>& /*items*/) {}
    virtual bool FetchClipboard(std::vector<ClipboardItem>* /*items*/) { return false; }

    // Global hot keys: false when another program holds the combination.
    virtual bool GrabHotKey(UINT /*modifiers*/, UINT /*vk*/) { return true; }
    virtual void UngrabHotKey(UINT /*modifiers*/, UINT /*vk*/) {}

    // Milliseconds since the person last used keyboard or mouse anywhere, or negative when unknown.
    virtual int64_t IdleMs() { return -1; }

    // SetCursor changed the shape.
    virtual void CursorChanged(HCURSOR /*cursor*/) {}

    // The whole screen as the person sees it, top-down 0xAARRGGBB rows of `*width` words; false leaves
    // it to the model's own composition of its windows.
    virtual bool CaptureScreen(std::vector<uint32_t>* /*pixels*/, int* /*width*/, int* /*height*/) {
        return false;
    }

    // The tray: an icon added or changed (false when the desktop has no tray to show it in; the
    // recorded model has it either way), or removed.
    virtual bool ShowTrayIcon(const TrayIcon& /*icon*/) { return false; }
    virtual void RemoveTrayIcon(HWND /*hwnd*/, UINT /*id*/) {}

    // The desktop's icon for files named like this (the kind its name says), sizePx square, as
    // top-down premultiplied 0xAARRGGBB rows; false when the desktop has none for that kind.
    virtual bool FileTypeIcon(const std::wstring& /*fileName*/, int /*sizePx*/,
                              std::vector<uint32_t>* /*pixels*/) {
        return false;
    }
};

// The headless presenter until another is installed; never NULL.
WIN32_CXX_API Presenter& CurrentPresenter();
// Installs a presenter for the rest of the process (NULL goes back to headless).
WIN32_CXX_API void InstallPresenter(Presenter* presenter);

}  // namespace win32
