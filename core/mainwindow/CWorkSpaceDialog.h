// The workspace beside the main window's lists, as the main window's base: the office and trade
// buttons with their rights, four collapsible areas, the company's applications the server sends and
// the member's own shortcuts to programs and web addresses. UI thread only.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "foundation/CWndShadowEx.h"

namespace LoginMsgPack {
class GetAppInfoResponse;
}

class CWorkSpaceDialog : public CWndShadowEx {
public:
    static constexpr int kMyArea = 3;
    static constexpr int kAreaCount = 4;
    // Server applications are numbered from here, clear of the store's shortcut ids.
    static constexpr int kFirstServerTag = 1000000;
    // Icon downloads at once; the rest wait their turn.
    static constexpr int kMaxIconDownloads = 4;
    static constexpr int kButtonWidthPx = 62;
    static constexpr int kButtonHeightPx = 72;
    static constexpr int kSpacerWidthPx = 15;

    ~CWorkSpaceDialog() override;

    // Each shortcut control placed: the button or the spacer after it (empty command).
    struct ShortcutControl {
        DuiLib::CControlUI* control;
        int area;
        int value;  // 1 program, 0 web address (and every server application)
        std::wstring command;
    };
    const std::vector<ShortcutControl>& Shortcuts() const { return m_shortcuts; }

protected:
    // The workspace's click handling; true when the click was one of its controls.
    bool WorkspaceNotify(DuiLib::TNotifyUI& msg);
    // The company's applications (1028).
    void GetAppInfoResponse(const LoginMsgPack::GetAppInfoResponse& answer);
    // The member's own shortcuts from the store, in place of those shown.
    void LoadMyApps();
    // 1230 of an icon download; false when the number is not one of the workspace's.
    bool OnAppIconDownloaded(WPARAM number, LPARAM success);
    DuiLib::CControlUI* AddAppButton(const std::wstring& name, const std::wstring& icon, int area, int value,
                                     const std::wstring& command, int tag);
    void ClearAppButtons(bool serverOnes, bool ownOnes);

private:
    struct IconDownload {
        int number;
        std::wstring url;
        std::wstring path;
    };
    bool OnWorkspaceButton(const DuiLib::CDuiString& name);
    bool OnAreaToggle(const DuiLib::CDuiString& name);
    void OnShortcutClick(DuiLib::CControlUI* button);
    void AddShortcut(int type);
    void RunServerCommand(const std::wstring& name, const std::wstring& command);
    void StartIconDownloads();
    bool RefusedRight(unsigned right, const wchar_t* refusal);

    std::vector<ShortcutControl> m_shortcuts;
    std::map<int, std::wstring> m_iconMap;
    std::deque<IconDownload> m_waitingIcons;
    int m_runningIcons = 0;
    int m_downloadCounter = kFirstServerTag;
};
