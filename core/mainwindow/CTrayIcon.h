// The program's icon in the notification area: the user's presence, a tip naming the program and the
// user, and a blink while unread messages wait (one icon for community and discussion-group
// messages, another for one-to-one messages, visitors and file signals). UI thread only.
#pragma once

#include <shellapi.h>

#include <string>
#include "foundation/ProgramMessages.h"

class CTrayIcon {
public:
    static constexpr UINT kMainIconId = 102;
    static constexpr int kFirstIconResource = 102;
    static constexpr int kIconCount = 7;  // resources 102 to 108
    static constexpr int kIconOnline = 102;
    static constexpr int kIconBusy = 103;
    static constexpr int kIconAway = 104;
    static constexpr int kIconOffline = 105;
    static constexpr int kIconGroupBlink = 106;
    static constexpr int kIconPersonalBlink = 107;
    static constexpr UINT kBlinkPeriodMs = 400;
    static constexpr size_t kMaxTipChars = NOTIFYICON_TIP_CHARS - 1;

    CTrayIcon();
    ~CTrayIcon();

    static CTrayIcon& Instance();

    // Loads the seven icons from the program's resources; the current icon becomes "offline".
    void LoadIcons();
    // Callback message 0 means the stored one. Nothing is added without a window or an id, and the
    // callback message is returned then; otherwise the result of NIM_ADD.
    int Add(HWND owner, UINT id, const wchar_t* tip, UINT callbackMessage);
    // A tip longer than the field holds is cut to its first 127 characters.
    bool SetTip(const std::wstring& tip);
    // 0 online, 1 away, 2 busy, 3 offline; shown at once unless blinking.
    void SetStateIcon(int state);
    void StartGroupBlink();
    void StartPersonalBlink();
    void StopBlink();
    void Delete();

    bool IsAdded() const { return m_added; }
    bool IsBlinking() const { return m_blinking; }
    HICON Icon(int resource) const;
    HICON CurrentIcon() const { return m_currentIcon; }
    UINT CallbackMessage() const { return m_callbackMessage; }

private:
    void StartBlink(int resource);
    void Show(HICON icon);
    void OnBlinkTimer();
    void KillBlinkTimer();
    static void CALLBACK BlinkTimerProc(HWND, UINT, UINT_PTR id, DWORD);

    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    bool m_added = false;
    bool m_showNext = false;  // the next tick shows the blink icon
    bool m_blinking = false;
    UINT m_callbackMessage = ProgramMessage::kTrayNotify;
    NOTIFYICONDATAW m_data = {};
    UINT_PTR m_timerId = 0;
    HICON m_currentIcon = nullptr;
    HICON m_blinkIcon = nullptr;
    HICON m_icons[kIconCount] = {};
};
