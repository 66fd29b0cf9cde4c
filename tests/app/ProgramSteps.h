// Small steps of the end-to-end tests over a program's automation channel: read a control's text or
// picture, click, wait for a window, retype a box, take the message box that shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "duilib/UISnapshot.h"

#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramHarness.h"

namespace programtest {

inline bool IsAnswerOk(const Fields& f) {
    return !f.empty() && f[0] == "ok";
}

inline std::string Text(Program& p, const std::string& window, const std::string& control) {
    const Fields f = p.Ask("text\t" + window + "\t" + control);
    return f.size() == 2 && f[0] == "ok" ? f[1] : std::string("<none>");
}

inline std::string BkImage(Program& p, const std::string& window, const std::string& control) {
    const Fields f = p.Ask("look\t" + window + "\t" + control);
    return f.size() == 3 && f[0] == "ok" ? f[2] : std::string();
}

inline bool Click(Program& p, const std::string& window, const std::string& control) {
    return IsAnswerOk(p.Ask("click\t" + window + "\t" + control));
}

inline bool Shows(Program& p, const std::string& windowClass, bool shown = true) {
    return apptest::WaitFor([&] { return p.VisibleWindow(windowClass).empty() != shown; },
                            std::chrono::seconds(10));
}

// Empties a text box (of at most 30 characters) and types the text.
inline bool Retype(Program& p, const std::string& window, const std::string& control,
                   const std::string& text) {
    if (!Click(p, window, control) || !IsAnswerOk(p.Ask("key\t" + window + "\tEND")))
        return false;
    for (int i = 0; i < 30; ++i)
        p.Ask("key\t" + window + "\tBACK");
    return text.empty() || IsAnswerOk(p.Ask("type\t" + window + "\t" + control + "\t" + text));
}

// The message box's text, after which its OK button closes it.
inline std::string TakeMessageBox(Program& p) {
    if (!Shows(p, "MessageBoxDialog"))
        return "<no box>";
    const std::string text = Text(p, "MessageBoxDialog", "TipMsg");
    Click(p, "MessageBoxDialog", "ButtonMiddleOK");
    Shows(p, "MessageBoxDialog", false);
    return text;
}

// A picture of width x height with a gradient, so that every cut of it differs from the others.
inline bool WriteTestPicture(const std::string& path, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>((i % width) * 0x000300 + (i / width));
    return DuiLib::testing::WritePng(pixels, width, height, std::wstring(path.begin(), path.end()));
}

// The picture cropper's first cut, saved in the user's picture folder, shows in the preview control.
inline bool PreviewShowsACut(Program& p, const std::string& window, const std::string& control) {
    return apptest::WaitFor(
        [&] { return BkImage(p, window, control).find("/img/") != std::string::npos; }, std::chrono::seconds(10));
}

}  // namespace programtest
