// The main panel's rules that need no window: presence looks, the recent list's row kinds, where a new
// chat window opens, the workspace's width arithmetic, the search popup's rectangle and what the work
// signature sends.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

struct PresenceLook {
    const wchar_t* image;
    const wchar_t* toolTip;
    std::wstring trayTip;
};

struct WorkspaceSize {
    int width;
    int minWidth;
    int minHeight;
};

// What choosing a peer (1225) does: the window it opens and where the panel then locates it.
struct PeerChoice {
    enum Open { kNothing, kChat, kCommunityChat, kGroupChat };
    Open open;
    bool locate;
};

class MainPanelRules {
public:
    static constexpr const wchar_t* kDefaultLogo = L"ze.png";
    static constexpr const wchar_t* kSignaturePlaceholder = L"编辑工作签名(工作状态，心得等...)";
    static constexpr const wchar_t* kSearchPrompt = L"查找联系人，群组，分支(支持简拼,拼音首字母)";

    // Presence by UserState (0 online, 1 away, 2 busy, anything else offline).
    static PresenceLook Presence(int state, const std::wstring& ownName);
    // Recent-list row kind of a conversation type (1 person, 2 discussion group, 3 community,
    // 4 web visitor, 5 person of another company); -1 for a type that has no row.
    static int RecentRowKind(int conversationType);
    // The row kind a removal (1240) names: 1 person, 2 discussion group, 4 web visitor, else community.
    static int RemovedRowKind(int conversationType);
    // The window's width and minimum size after showing or hiding the workspace panel.
    static WorkspaceSize Workspace(bool show, int currentWidth, int panelWidth, int screenWidth);
    // The search popup under the search box (box in screen coordinates).
    static RECT SearchPopupRect(const RECT& searchBox, int searchBoxBottomInWindow, int mainWindowHeight);
    // 1225 by kind: 0, 2 and 3 a one-to-one chat, 4 a community chat, 5 a discussion-group chat, 1 only
    // the location, 6, 7 and any other kind nothing.
    static PeerChoice ChoosePeer(int kind);
    // What leaving the signature box sends (1029): the new text, or nothing when unchanged. The
    // placeholder counts as empty.
    static std::optional<std::string> WorkSignToSend(const std::wstring& boxText,
                                                     const std::optional<std::string>& stored);
    // Where a person's card stands beside the main window (screen coordinates), anchored at a row's
    // lower-left corner: left of the window when there is room, else right of it; a little above the
    // anchor, or above the anchor by its height when it would reach below the screen. It is kept on
    // the screen: a main window too wide for a card at either side gets it over its own edge.
    static RECT CardRect(const RECT& mainWindow, POINT anchor, int screenWidth, int screenHeight);
    static constexpr int kCardWidthPx = 380;
    static constexpr int kCardHeightPx = 190;
};
