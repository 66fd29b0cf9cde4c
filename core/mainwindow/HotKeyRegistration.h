// The three system-wide hot keys of the main window and the rule that turns a stored hot-key value
// (enabled flag and text) into a registration.
#pragma once

#include <windows.h>

#include <string>

struct HotKeyValue {
    bool enabled = false;
    std::wstring text;
    bool operator==(const HotKeyValue& other) const { return enabled == other.enabled && text == other.text; }
    bool operator!=(const HotKeyValue& other) const { return !(*this == other); }
};

// What RegisterHotKey is given for a value.
struct HotKeyBinding {
    UINT modifiers = 0;
    UINT key = 0;
};

class HotKeyRegistration {
public:
    static constexpr int kShowMainId = 598;
    static constexpr int kNextMessageId = 599;
    static constexpr int kScreenCaptureId = 600;
    static constexpr const wchar_t* kShowMainDefault = L"Ctrl + W";
    static constexpr const wchar_t* kNextMessageDefault = L"Ctrl + Q";
    static constexpr const wchar_t* kScreenCaptureDefault = L"Ctrl + Alt + A";

    // The binding of a value, or false when it registers nothing: off, no key part, or a single part.
    static bool BindingOf(const HotKeyValue& value, HotKeyBinding& binding);
    // Registers the value on the window; false when it registers nothing or RegisterHotKey fails.
    static bool Register(HWND hwnd, int id, const HotKeyValue& value);
    // Unregisters only a value that was on and had a key part.
    static void Unregister(HWND hwnd, int id, const HotKeyValue& previous);
    // Re-registers one hot key after a settings change. Returns false only when RegisterHotKey itself
    // failed; an unchanged value is left alone.
    static bool Apply(HWND hwnd, int id, const HotKeyValue& previous, const HotKeyValue& next);
    // Sign-in: registers the three configured hot keys, without a message for those that fail.
    static void RegisterConfigured(HWND hwnd);
    // The message shown when registering `text` failed.
    static std::wstring FailureText(const std::wstring& text);
};
