// The options window of the signed-in user ("选项"): general settings, my information (profile,
// picture and password), notifications and sound, and mail. It shows what the configuration object
// holds, and Apply or OK write the pages back to it and to the user's store rows, re-register the
// changed hot keys on the main window and send a changed profile to the server. One at a time.
#pragma once

#include <string>

#include "core/dialogs/CSkinnedDialog.h"
#include "core/mainwindow/HotKeyEditor.h"
#include "core/mainwindow/HotKeyRegistration.h"
#include "settings/SystemSetRules.h"

namespace DuiLib {
class CCheckBoxUI;
class CComboUI;
class CEditUI;
class COptionUI;
class CRichEditUI;
class CTabLayoutUI;
}  // namespace DuiLib

class CSystemSetDialog : public CSkinnedDialog {
public:
    static constexpr const wchar_t* kTitle = L"选项";
    static constexpr int kIntroduceMaxChars = 128;
    static constexpr const wchar_t* kAutoStartFailedText = L"无法设置开机自动启动。";

    CSystemSetDialog(const std::wstring& background, DWORD colour, HWND mainWindow);

    // Opens the one window (or brings the open one to the front) on the page.
    static CSystemSetDialog* Show(int page, HWND mainWindow, ObserverImpl<int, SkinChangedParam>& observer,
                                  const std::wstring& background, DWORD colour);
    static CSystemSetDialog* Current();

    void SelectPage(int page);
    // Applies every page; false when an empty real name stopped it before anything was written.
    bool Apply();
    // Starts with the desktop session or not: the user's autostart entry, and the Run value the
    // platform keeps beside it. True when the entry is as asked afterwards.
    static bool SetAutoStart(bool on);

    void ShowOwnPicture(const std::string& reference);
    void ChangeOwnPicture();
    void ChangeOwnPassword();
    void OnPasswordChanged(WPARAM result);

protected:
    bool OnClick(const DuiLib::CDuiString& name) override;
    void OnWindowInit() override;
    void OnGone() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    struct HotKeyBox {
        const wchar_t* check;
        const wchar_t* edit;
        int id;
    };
    static const HotKeyBox kHotKeyBoxes[3];

    template <class T>
    T* Find(const wchar_t* name) const {
        return m_PaintManager.FindControl<T>(name);
    }
    DuiLib::CControlUI* Control(const wchar_t* name) const { return m_PaintManager.FindControl(name); }
    bool Checked(const wchar_t* name) const;
    void SetChecked(const wchar_t* name, bool on);
    bool Selected(const wchar_t* name) const;
    void Select(const wchar_t* name);
    void Enable(const wchar_t* name, bool on);
    void SelectTab(const wchar_t* tabs, int index);
    std::wstring TextOf(const wchar_t* name) const;
    std::string Utf8TextOf(const wchar_t* name) const;
    void SetUtf8Text(const wchar_t* name, bool has, const std::string& text);

    void FillGeneral();
    void FillMyInfo();
    void FillNotifications();
    void FillMail();
    void ApplyProfile();
    void ApplyGeneral();
    void ApplyNotifications();
    void ApplyMail();

    void OnSelectChanged(DuiLib::CControlUI* sender);
    void OnAutoRunChanged();
    void ChooseMailProgram();
    bool IsHotKeyBox(const DuiLib::CControlUI* sender) const;
    void OnHotKeyKeyDown(DuiLib::CControlUI* box, UINT key);
    void OnHotKeyKeyUp(DuiLib::CControlUI* box);
    static HotKeyValue ConfiguredHotKey(int id);
    static void StoreHotKey(int id, const HotKeyValue& value);

    std::string OwnPictureReference() const;
    void OnOwnPictureDownloaded(LPARAM success);
    // A picture chosen in the picture window: announced, and kept in the list of uploads when new.
    void AnnouncePicture(const std::wstring& address, bool uploaded);

    DuiLib::CControlUI* BuildPage(LPCTSTR skinFile);

    std::wstring m_background;
    DWORD m_colour;
    HWND m_mainWindow;
    CHotKeyEditor m_hotKeyEditor;
    std::string m_pendingPassword;
};
