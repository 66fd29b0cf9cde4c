// What the community and discussion-group windows share on top of the chat window base: the member
// list and its line, the initialisation, the send step with its limits, the pending messages of the
// conversation, the font bar, history panel and search, the contact search box, the member card and
// the window buttons. The derived window adds its member list, its roles and its own notifications.
#pragma once

#include <string>

#include "chat/CConversationWindow.h"
#include "foundation/ObserverImpl.h"
#include "foundation/ProgramMessages.h"

namespace DuiLib {
class CListUI;
}

class CGroupChatBase : public CConversationWindow {
public:
    // The group's id (community CId or discussion-group DId), the history kind and the chat type.
    CGroupChatBase(int groupId, int kind, int chatType, CSessionData& session, COperatorApp& sender);
    ~CGroupChatBase() override;

    int GroupId() const { return m_groupId; }

    // The one entry for an incoming chat message of the conversation: flash when not in front, then show.
    void OnChatMessage(const ChatMsgPack::ChatMessageInfo& msg);
    // "sendbtn" and the send key.
    void SendInput() override;

    // A broadcast also reaches the card and the picker registered with this window.
    void OnNotify(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;

    // ---- What the derived window adds ----
    // The name of the title label and of the member list in its skin.
    virtual const wchar_t* TitleLabelName() const = 0;
    virtual const wchar_t* MemberListName() const = 0;
    // Fills the member list, the title and the counts from the session data.
    virtual void LoadInfo() = 0;
    // A click the shared table does not take; true when taken.
    virtual bool OnGroupClick(DuiLib::TNotifyUI& msg) = 0;
    // Any other notification of the skin; true when taken.
    virtual bool OnGroupNotify(DuiLib::TNotifyUI&) { return false; }
    // Window messages of the derived window (after the shared ones).
    virtual void OnGroupMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
    // The window leaves the registry.
    virtual void Unregister() = 0;
    // The member menu of the selected member (community or group menu).
    virtual void ShowMemberMenu(int memId, POINT screenPoint) = 0;

    // ---- For the derived window ----
    DuiLib::CListUI* MemberList() const { return m_memberList; }
    // The members are re-ordered: on-line first.
    void SortMembers();
    // "memberline" from the counts the session gives.
    void ShowMemberLine(int online, int total);
    // The title label and the window title.
    void ShowTitle(const std::wstring& label, const std::wstring& title);
    // The member's real name, empty when neither list knows the person.
    static std::wstring RealNameOf(int memId);
    // Closes the window the way "closebtn" does.
    void CloseWindow() override;
    int OwnId() const;
    ObserverImpl<int, SkinChangedParam>& OwnObserver() { return m_observer; }

    int ConversationId() const override { return m_groupId; }
    int ConversationKind() const override { return m_kind; }
    void ShowHistoryPanel() override;
    void HideHistoryPanel() override;
    int RightPartWidthPx() const override;
    LPARAM ManagerPickKind() const override;

private:
    void BindControls();
    void OnWindowInit();
    void DeliverPending();

    int m_groupId;
    int m_kind;
    int m_chatType;
    ObserverImpl<int, SkinChangedParam> m_observer;

    DuiLib::CListUI* m_memberList = nullptr;
    DuiLib::CControlUI* m_memberLine = nullptr;
};
