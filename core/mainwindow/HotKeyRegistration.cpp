/*
 * Turns stored hot-key values into system-wide registrations on a window and takes them back. One
 * helper parses the text for both directions; registering also asks for at least two parts, while
 * unregistering is content with a key part. A settings change goes through Apply, which needs the
 * earlier value as well as the new one to decide whether the id has to be released first.
 */
#include "core/mainwindow/HotKeyRegistration.h"

#include "core/config/CClientConfig.h"
#include "foundation/TextSplit.h"

namespace {

bool ParseValue(const std::wstring& text, HotKeyBinding& binding, int& parts, bool& hasKey) {
    bool ctrl = false, shift = false, alt = false;
    std::wstring key;
    parts = ParseHotkeyText(text, &ctrl, &shift, &alt, &hasKey, key);
    binding.modifiers = (ctrl ? MOD_CONTROL : 0) | (alt ? MOD_ALT : 0) | (shift ? MOD_SHIFT : 0);
    // Only the first character counts: a key text of "A" gives 0x41, which is also that letter's
    // virtual-key code.
    binding.key = hasKey && !key.empty() ? static_cast<UINT>(key[0]) : 0;
    return hasKey && !key.empty();
}

}  // namespace

bool HotKeyRegistration::BindingOf(const HotKeyValue& value, HotKeyBinding& binding) {
    int parts = 0;
    bool hasKey = false;
    if (!value.enabled || !ParseValue(value.text, binding, parts, hasKey))
        return false;
    // A key without a modifier would be taken away from every other program, so one part is not
    // enough.
    return parts >= 2;
}

bool HotKeyRegistration::Register(HWND hwnd, int id, const HotKeyValue& value) {
    HotKeyBinding binding;
    if (!BindingOf(value, binding))
        return false;
    return RegisterHotKey(hwnd, id, binding.modifiers, binding.key) != FALSE;
}

void HotKeyRegistration::Unregister(HWND hwnd, int id, const HotKeyValue& previous) {
    HotKeyBinding binding;
    int parts = 0;
    bool hasKey = false;
    if (previous.enabled && ParseValue(previous.text, binding, parts, hasKey)) {
        UnregisterHotKey(hwnd, id);
    }
}

bool HotKeyRegistration::Apply(HWND hwnd, int id, const HotKeyValue& previous, const HotKeyValue& next) {
    if (previous == next)
        return true;
    // Both values share the window and id, so the old registration goes first; if the new one then
    // fails, the id is left without a hot key.
    Unregister(hwnd, id, previous);
    HotKeyBinding binding;
    if (!BindingOf(next, binding))
        return true;  // stored, but nothing to register
    return RegisterHotKey(hwnd, id, binding.modifiers, binding.key) != FALSE;
}

std::wstring HotKeyRegistration::FailureText(const std::wstring& text) {
    return L"注册快捷键\"" + text + L"\"失败,可能因为该快捷键已经被占用。";
}

void HotKeyRegistration::RegisterConfigured(HWND hwnd) {
    const CClientConfig& config = CClientConfig::Instance();
    Register(hwnd, kShowMainId, {config.showMainHotKeyOn != 0, config.showMainHotKey});
    Register(hwnd, kNextMessageId, {config.nextMessageHotKeyOn != 0, config.nextMessageHotKey});
    Register(hwnd, kScreenCaptureId, {config.captureHotKeyOn != 0, config.captureHotKey});
}
