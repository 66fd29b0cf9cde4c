/*
 * Turns plain values such as states, type numbers, rectangles and texts into what the main panel
 * shows, opens or sends. Each function works from its arguments and fixed constants alone, so
 * there is no shared state and no order of calls. Window code supplies measured sizes and applies
 * the answer itself. Numbers that match no case get a defined fallback instead of an error.
 */
#include "core/mainwindow/MainPanelRules.h"

#include <algorithm>

#include "core/mainwindow/LoginPageRules.h"
#include "foundation/TextConvert.h"

namespace {

constexpr int kWorkspaceMinWidthPx = 900;
constexpr int kPanelMinWidthPx = 300;
constexpr int kMinHeightPx = 560;
constexpr int kSearchPopupExtraWidthPx = 24;
constexpr int kSearchPopupBottomMarginPx = 37;

}  // namespace

// An unlisted state gives the signed-out look, whose tray text leaves out the name. The image and
// tool tip point to literals, while the tray text is an owned string.
PresenceLook MainPanelRules::Presence(int state, const std::wstring& ownName) {
    const std::wstring prefix = L"ZIzEDE - ";
    switch (state) {
        case 0:
            return {L"btn_state_online.png", L"我在线上", prefix + ownName + L"<在线>"};
        case 1:
            return {L"btn_state_leave.png", L"离开", prefix + ownName + L"<离开>"};
        case 2:
            return {L"btn_state_busy.png", L"忙碌", prefix + ownName + L"<忙碌>"};
        default:
            return {L"btn_state_offline.png", L"未登录", prefix + L"未登录"};
    }
}

int MainPanelRules::RecentRowKind(int conversationType) {
    switch (conversationType) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 3:
            return 0;
        case 4:
            return 11;
        case 5:
            return 12;
        default:
            return -1;
    }
}

// Agrees with RecentRowKind for types 1 to 4, but a type not listed falls to the community row, 0,
// rather than to -1.
int MainPanelRules::RemovedRowKind(int conversationType) {
    switch (conversationType) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 4:
            return 11;
        default:
            return 0;
    }
}

WorkspaceSize MainPanelRules::Workspace(bool show, int currentWidth, int panelWidth, int screenWidth) {
    WorkspaceSize result{};
    result.minWidth = show ? kWorkspaceMinWidthPx : kPanelMinWidthPx;
    result.minHeight = kMinHeightPx;
    // Only a window narrower than the screen changes by the panel's width: 300 wide with a 600
    // panel becomes 900, and hiding takes it back to 300. At screen width or more, the result is
    // the screen width for both showing and hiding.
    if (currentWidth < screenWidth) {
        result.width = show ? currentWidth + panelWidth : currentWidth - panelWidth;
    } else {
        result.width = screenWidth;
    }
    return result;
}

// Mixes two coordinate systems: the box is on the screen, while its bottom is also given within
// the window to find the height left below it. A box from 100 to 300 with bottom 150, at 120 in a
// window 700 high, gives left 100, top 151, right 324 and bottom 694.
RECT MainPanelRules::SearchPopupRect(const RECT& searchBox, int searchBoxBottomInWindow,
                                     int mainWindowHeight) {
    RECT rc;
    rc.left = searchBox.left;
    rc.top = searchBox.bottom + 1;
    rc.right = rc.left + (searchBox.right - searchBox.left) + kSearchPopupExtraWidthPx;
    rc.bottom = rc.top + (mainWindowHeight - searchBoxBottomInWindow - kSearchPopupBottomMarginPx);
    return rc;
}

std::optional<std::string> MainPanelRules::WorkSignToSend(const std::wstring& boxText,
                                                          const std::optional<std::string>& stored) {
    const std::wstring text = boxText == kSignaturePlaceholder ? std::wstring() : boxText;
    std::string utf8;
    WideToUtf8(text.c_str(), utf8);
    // A stored signature makes an empty text worth sending, since it clears the old one. Without a
    // stored value an empty text sends nothing. The comparison is made in UTF-8, the form that is
    // stored and sent.
    if (stored) {
        if (utf8 == *stored)
            return std::nullopt;
        return utf8;
    }
    if (utf8.empty())
        return std::nullopt;
    return utf8;
}

PeerChoice MainPanelRules::ChoosePeer(int kind) {
    switch (kind) {
        case 0:
        case 2:
        case 3:
            return {PeerChoice::kChat, true};
        case 1:
            return {PeerChoice::kNothing, true};
        case 4:
            return {PeerChoice::kCommunityChat, true};
        case 5:
            return {PeerChoice::kGroupChat, true};
        default:
            return {PeerChoice::kNothing, false};
    }
}

RECT MainPanelRules::CardRect(const RECT& mainWindow, POINT anchor, int screenWidth, int screenHeight) {
    constexpr int kGapPx = 8;
    constexpr int kAboveAnchorPx = 10;
    // With the window's left at 1000 the card starts at 612. At exactly 380 the left side is still
    // chosen and gives -8, which the limit below turns into 0.
    int x =
        mainWindow.left >= kCardWidthPx ? mainWindow.left - kCardWidthPx - kGapPx : mainWindow.right + kGapPx;
    int y = anchor.y + kCardHeightPx > screenHeight ? anchor.y - kCardHeightPx : anchor.y - kAboveAnchorPx;
    // The outer max wins, so on a screen smaller than the card its top-left corner stays visible
    // at 0.
    x = std::max(0, std::min(x, screenWidth - kCardWidthPx));
    y = std::max(0, std::min(y, screenHeight - kCardHeightPx));
    return RECT{x, y, x + kCardWidthPx, y + kCardHeightPx};
}
