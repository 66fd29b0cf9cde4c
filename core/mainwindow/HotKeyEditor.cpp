/*
 * Turns key presses into the text of a hotkey box. OnKeyDown merges each key into the text already
 * there through BuildHotkeyText, and OnKeyUp ends the combination, so the next press starts from
 * an empty one.
 */
#include "core/mainwindow/HotKeyEditor.h"

#include "foundation/TextSplit.h"

namespace {

constexpr UINT kShiftKey = 16;
constexpr UINT kControlKey = 17;
constexpr UINT kAltKey = 18;

// For these keys the virtual key code equals the character code, which is why the code can be cast
// straight to text below.
bool IsLetterOrDigitKey(UINT key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

void AppendModifier(std::wstring& text, const wchar_t* name) {
    text += name;
    text += CHotKeyEditor::kSeparator;
}

}  // namespace

std::wstring CHotKeyEditor::BuildHotkeyText(const std::wstring& current, UINT key) {
    std::wstring result;
    if (current.empty() || current == kNoHotKeyText) {
        switch (key) {
            case kShiftKey:
                AppendModifier(result, L"Shift");
                return result;
            case kControlKey:
                AppendModifier(result, L"Ctrl");
                return result;
            case kAltKey:
                AppendModifier(result, L"Alt");
                return result;
            default:
                break;
        }
        if (!IsLetterOrDigitKey(key))
            return current;
        // A letter or digit pressed first gets Ctrl and Alt added: Q alone gives Ctrl, Alt, Q,
        // joined by the separator.
        AppendModifier(result, L"Ctrl");
        AppendModifier(result, L"Alt");
        result += static_cast<wchar_t>(key);
        return result;
    }

    bool ctrl = false, shift = false, alt = false, hasKey = false;
    std::wstring keyPart;
    ParseHotkeyText(current, &ctrl, &shift, &alt, &hasKey, keyPart);
    if (IsLetterOrDigitKey(key)) {
        hasKey = true;
        keyPart = std::wstring(1, static_cast<wchar_t>(key));
    } else if (key == kControlKey) {
        ctrl = true;
    } else if (key == kShiftKey) {
        shift = true;
    } else if (key == kAltKey) {
        alt = true;
    } else {
        return current;
    }
    // Rebuilt in a fixed order, so Alt followed by Ctrl still reads Ctrl, Alt.
    if (ctrl)
        AppendModifier(result, L"Ctrl");
    if (shift)
        AppendModifier(result, L"Shift");
    if (alt)
        AppendModifier(result, L"Alt");
    if (hasKey)
        result += keyPart;
    return result;
}

std::wstring CHotKeyEditor::OnKeyDown(const std::wstring& boxText, UINT key) {
    std::wstring current = boxText;
    if (m_fresh) {
        current.clear();
        m_fresh = false;
    }
    const std::wstring next = BuildHotkeyText(current, key);
    // A key that adds nothing returns the box's own text, even when the fresh start had emptied
    // the working copy.
    return next != current ? next : boxText;
}

std::wstring CHotKeyEditor::OnKeyUp(const std::wstring& boxText) {
    m_fresh = true;
    bool ctrl = false, shift = false, alt = false, hasKey = false;
    std::wstring keyPart;
    ParseHotkeyText(boxText, &ctrl, &shift, &alt, &hasKey, keyPart);
    // Modifiers alone are no hotkey, so releasing them resets the box.
    return hasKey ? boxText : std::wstring(kNoHotKeyText);
}
