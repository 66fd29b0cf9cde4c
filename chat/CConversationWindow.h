// What the one-to-one and the group chat windows share on top of the chat window base: one click
// table for the caption, send, font, face, picture, screenshot, history and right-column controls, the
// send key and the record button, the program messages both answer alike, and the main window's skin
// changes. The derived window names its conversation and adds its own rows, its history panel (which
// it may share with other panels) and its send step.
#pragma once

#include <array>
#include <utility>

#include "chat/CChatCommon.h"
#include "foundation/ObserverImpl.h"

class CConversationWindow : public ReceiverImpl<int, SkinChangedParam>, public CChatCommon {
public:
    // Message box types.
    static constexpr int kNoticeBox = 0;
    static constexpr int kConfirmBox = 1;

    using CChatCommon::CChatCommon;

    // The skin change applies to "bg" and is kept for the windows opened later.
    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }

protected:
    // ---- What the derived window gives the shared rows ----
    // The peer or group id, and the history kind of the conversation.
    virtual int ConversationId() const = 0;
    virtual int ConversationKind() const = 0;
    // "sendbtn" and the send key.
    virtual void SendInput() = 0;
    // "closebtn".
    virtual void CloseWindow() = 0;
    virtual void ShowHistoryPanel() = 0;
    virtual void HideHistoryPanel() = 0;
    // The fixed width of "right_part" while its contacts show.
    virtual int RightPartWidthPx() const = 0;
    // The kind under which the message manager selects this conversation after "btnChatMgn".
    virtual LPARAM ManagerPickKind() const = 0;
    // Where the screenshot menu opens, in screen coordinates: 10 pixels right of the button's left
    // edge and 2 below it, unless the window says otherwise.
    virtual POINT ScreenShotMenuPoint(const DuiLib::TNotifyUI& msg);

    // The events both windows answer alike after "windowinit": links, the contact search box, the font
    // bar, the input's send key, the record button and the shared click rows. True when taken.
    bool HandleConversationNotify(DuiLib::TNotifyUI& msg);
    // The program messages both windows answer alike; true when the message was one of them (the
    // window's default handling still follows).
    bool HandleConversationMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The window's search boxes with the button each hands the focus to when it closes.
    std::array<std::pair<DuiLib::CControlUI*, DuiLib::CControlUI*>, 2> SearchBoxes() const;
    // The search box 1143 gives the focus back to, or none.
    DuiLib::CControlUI* VisibleSearchEdit() const;

    // The window widens or narrows by the difference of the two columns' fixed widths.
    void ResizeForColumn(DuiLib::CControlUI* shown, DuiLib::CControlUI* hidden);

private:
    bool OnSharedClick(DuiLib::TNotifyUI& msg);
    void ToggleFontBar();
    void ShowRightColumn(bool show);
    void ToggleHistorySearch();
    void SearchHistory();
    void ShowInHistoryManager();
};
