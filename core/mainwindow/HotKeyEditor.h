// The key-capturing editor behind the hot-key boxes of the settings dialog: a key pressed in a box
// turns the box's text into the next hot-key text ("Ctrl + Alt + A"). The first key after the box got
// the focus, or after any key was released, starts a new text.
#pragma once

#include <windows.h>

#include <string>

class CHotKeyEditor {
public:
    static constexpr const wchar_t* kNoHotKeyText = L"无";
    static constexpr const wchar_t* kSeparator = L" + ";

    // The text after pressing the key with virtual-key code `key` over the text `current`.
    static std::wstring BuildHotkeyText(const std::wstring& current, UINT key);

    // "key_down" in a hot-key box: returns the box's new text (unchanged when the key adds nothing).
    std::wstring OnKeyDown(const std::wstring& boxText, UINT key);
    // "key_up": returns the box's new text ("无" when the text has no key part).
    std::wstring OnKeyUp(const std::wstring& boxText);
    // "killfocus" of a hot-key box.
    void OnKillFocus() { m_fresh = true; }
    bool IsFresh() const { return m_fresh; }

private:
    bool m_fresh = true;
};
