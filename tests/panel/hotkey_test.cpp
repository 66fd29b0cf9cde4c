// The hot-key editor's texts and the registration rule, on a real window of the platform model where a
// reserved key stands for one taken by another program.
#include <gtest/gtest.h>

#include <win32/testing.h>

#include <string>
#include <vector>

#include "core/mainwindow/HotKeyEditor.h"
#include "core/mainwindow/HotKeyRegistration.h"

namespace {

constexpr UINT kShift = 16, kCtrl = 17, kAlt = 18, kF5 = 116, kComma = 188;

TEST(HotKeyEditor, BuildsTextsKeyByKey) {
    struct Case {
        const wchar_t* current;
        UINT key;
        const wchar_t* expected;
    };
    const std::vector<Case> cases = {
        {L"无", 'A', L"Ctrl + Alt + A"},
        {L"", '7', L"Ctrl + Alt + 7"},
        {L"无", kShift, L"Shift + "},
        {L"", kCtrl, L"Ctrl + "},
        {L"", kAlt, L"Alt + "},
        {L"Ctrl + ", 'A', L"Ctrl + A"},
        {L"Ctrl + W", kAlt, L"Ctrl + Alt + W"},
        {L"Alt + W", kCtrl, L"Ctrl + Alt + W"},
        {L"Ctrl + Alt + W", kShift, L"Ctrl + Shift + Alt + W"},
        {L"Shift + Alt + Q", 'Z', L"Shift + Alt + Z"},
        {L"Ctrl + W", kF5, L"Ctrl + W"},
        {L"Ctrl + W", kComma, L"Ctrl + W"},
        {L"无", kF5, L"无"},
        {L"", kComma, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHotKeyEditor::BuildHotkeyText(c.current, c.key), c.expected)
            << c.current << " / " << c.key;
    }
}

TEST(HotKeyEditor, FreshBoxStartsANewTextAndReleaseWithoutKeyClears) {
    CHotKeyEditor editor;
    // Right after the focus arrives, Alt alone starts from the empty text.
    EXPECT_EQ(editor.OnKeyDown(L"Ctrl + W", kAlt), L"Alt + ");
    // Not fresh any more: the next key builds on the box's text.
    EXPECT_EQ(editor.OnKeyDown(L"Alt + ", 'D'), L"Alt + D");
    EXPECT_EQ(editor.OnKeyUp(L"Alt + D"), L"Alt + D");
    EXPECT_TRUE(editor.IsFresh());

    // Ctrl, then A while Ctrl is held.
    std::wstring text = editor.OnKeyDown(L"无", kCtrl);
    text = editor.OnKeyDown(text, 'A');
    EXPECT_EQ(editor.OnKeyUp(text), L"Ctrl + A");

    // Shift pressed and released alone leaves no hot key.
    text = editor.OnKeyDown(L"无", kShift);
    EXPECT_EQ(text, L"Shift + ");
    EXPECT_EQ(editor.OnKeyUp(text), L"无");

    // A key that adds nothing leaves the shown text, fresh or not.
    EXPECT_EQ(editor.OnKeyDown(L"Ctrl + W", kF5), L"Ctrl + W");
    editor.OnKillFocus();
    EXPECT_TRUE(editor.IsFresh());
}

class HotKeyRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"PanelHotKeyTestWindow";
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, L"PanelHotKeyTestWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override { DestroyWindow(hwnd); }
    // The id a key combination pressed on the desktop reaches, or 0.
    int Reaches(UINT modifiers, UINT key) {
        if (!win32::testing::PressHotKey(modifiers, key))
            return 0;
        MSG msg{};
        if (!PeekMessageW(&msg, hwnd, WM_HOTKEY, WM_HOTKEY, PM_REMOVE))
            return 0;
        return static_cast<int>(msg.wParam);
    }
    HWND hwnd = nullptr;
};

TEST_F(HotKeyRegistrationTest, DefaultsRegisterWithTheirModifiers) {
    using R = HotKeyRegistration;
    EXPECT_TRUE(R::Register(hwnd, R::kShowMainId, {true, R::kShowMainDefault}));
    EXPECT_TRUE(R::Register(hwnd, R::kNextMessageId, {true, R::kNextMessageDefault}));
    EXPECT_TRUE(R::Register(hwnd, R::kScreenCaptureId, {true, R::kScreenCaptureDefault}));
    EXPECT_EQ(Reaches(MOD_CONTROL, 'W'), R::kShowMainId);
    EXPECT_EQ(Reaches(MOD_CONTROL, 'Q'), R::kNextMessageId);
    EXPECT_EQ(Reaches(MOD_CONTROL | MOD_ALT, 'A'), R::kScreenCaptureId);
    EXPECT_EQ(Reaches(MOD_CONTROL | MOD_SHIFT, 'W'), 0);
    R::Unregister(hwnd, R::kShowMainId, {true, R::kShowMainDefault});
    EXPECT_EQ(Reaches(MOD_CONTROL, 'W'), 0);
}

TEST_F(HotKeyRegistrationTest, ValuesThatRegisterNothing) {
    HotKeyBinding binding;
    EXPECT_FALSE(HotKeyRegistration::BindingOf({false, L"Ctrl + W"}, binding));
    EXPECT_FALSE(HotKeyRegistration::BindingOf({true, L"W"}, binding));
    EXPECT_FALSE(HotKeyRegistration::BindingOf({true, L"Ctrl + Alt + "}, binding));
    EXPECT_FALSE(HotKeyRegistration::BindingOf({true, L"无"}, binding));
    EXPECT_FALSE(HotKeyRegistration::BindingOf({true, L""}, binding));
    ASSERT_TRUE(HotKeyRegistration::BindingOf({true, L"Shift + Alt + 5"}, binding));
    EXPECT_EQ(binding.modifiers, static_cast<UINT>(MOD_SHIFT | MOD_ALT));
    EXPECT_EQ(binding.key, static_cast<UINT>('5'));
}

TEST_F(HotKeyRegistrationTest, ApplyChangesOnlyWhatChangedAndReportsATakenKey) {
    using R = HotKeyRegistration;
    const HotKeyValue on{true, L"Ctrl + W"};
    ASSERT_TRUE(R::Register(hwnd, R::kShowMainId, on));
    // Unchanged: neither unregistered nor registered again.
    EXPECT_TRUE(R::Apply(hwnd, R::kShowMainId, on, on));
    EXPECT_EQ(Reaches(MOD_CONTROL, 'W'), R::kShowMainId);
    // Turned off: unregistered.
    const HotKeyValue off{false, L"Ctrl + W"};
    EXPECT_TRUE(R::Apply(hwnd, R::kShowMainId, on, off));
    EXPECT_EQ(Reaches(MOD_CONTROL, 'W'), 0);
    // Turned on with a bare key: nothing registered, nothing reported.
    EXPECT_TRUE(R::Apply(hwnd, R::kShowMainId, off, {true, L"W"}));
    EXPECT_EQ(Reaches(0, 'W'), 0);
    // A key another program holds fails, with the text the settings dialog shows.
    win32::testing::ReserveHotKey(MOD_CONTROL | MOD_ALT, 'K');
    EXPECT_FALSE(R::Apply(hwnd, R::kShowMainId, {true, L"W"}, {true, L"Ctrl + Alt + K"}));
    EXPECT_EQ(R::FailureText(L"Ctrl + Alt + K"),
              L"注册快捷键\"Ctrl + Alt + K\"失败,可能因为该快捷键已经被占用。");
}

}  // namespace
