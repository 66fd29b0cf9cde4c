// The one registry of open windows: chat windows by conversation, quotation and reminder windows by id,
// the single-instance dialogs, the open community notices and message boxes, and the screen positions
// new chat windows cascade from. It only records and closes windows; it owns none of them. Each window
// removes or clears its own entry when it ends.
//
// Many of the window classes live in later subsystems and are only declared here. A window is recorded
// together with its toolkit window, taken where the caller knows the full class, so the registry can
// close and compare windows it cannot see into. UI thread only.
#pragma once

#include <map>
#include <vector>

#include <windows.h>

#include "duilib/WinImplBase.h"

class ChatDialog;
class CommChatDialog;
class GroupChatDialog;
class CBaojiaDialog;
class CRemindDialog;
class CRequestAddCommunityDialog;
class CInviteAddCommunityDialog;
class CRefuseAddCommunityDialog;
class CMessageBoxEx;
class CManageDialog;
class CCreateCommDialog;
class CCreateDiscGroupDialog;
class CApplyToCommDialog;
class CUploadStoreDialog;
class CPopupTipDialog;
class CSearchDialog;
class CPellithDialog;
class CSystemSetDialog;
class CWebNotifyDialog;
class CShowReceiptDialog;
class CXunjiaDialog;
class CSysTipDialog;
class CXunjiaTipDialog;
class CNoteBookDialog;
class CVCardDialog;
class CCopyDialog;
class CDepCardDialog;
class CNorvexManageDialog;
class CBuyIcDialog;
class CStockDialog;
class CNewVerMessageBox;
class CVersionInfoDialog;
class CApproceDialog;
class CWebContactDialog;
class CDayScheduleDialog;
class CCalendarDialog;
class CNowSchduleDialog;
class CFunctionTip;

// A recorded window: the caller's object and its toolkit window.
template <class Dialog>
struct CRegisteredWindow {
    Dialog* dialog = nullptr;
    DuiLib::CWindowWnd* window = nullptr;

    // Converting here, inside the caller's translation unit, needs the full class only there.
    template <class Full>
    static CRegisteredWindow Of(Full* full) {
        CRegisteredWindow entry;
        entry.dialog = full;
        entry.window = full;
        return entry;
    }
};

// The pointer of a dialog that exists at most once: set by its opener, cleared by the dialog's own
// final-message handler.
class CSingleWindowBase {
public:
    bool IsOpen() const { return m_window != nullptr; }
    DuiLib::CWindowWnd* Window() const { return m_window; }
    void Clear() {
        m_dialog = nullptr;
        m_window = nullptr;
    }
    void Close(UINT result) const;

protected:
    void* m_dialog = nullptr;
    DuiLib::CWindowWnd* m_window = nullptr;
};

template <class Dialog>
class CSingleWindow : public CSingleWindowBase {
public:
    template <class Full>
    void Set(Full* full) {
        Dialog* dialog = full;
        m_dialog = dialog;
        m_window = full;
    }
    Dialog* Get() const { return static_cast<Dialog*>(m_dialog); }
};

class CWindowRegistry {
public:
    // Position kinds of the chat windows.
    enum PositionKind { kOneToOne = 0, kCommunity = 1, kDiscGroup = 2, kWebVisitor = 3 };
    // A new chat window opens this far right and below the last one.
    static constexpr int kCascadeStepPx = 30;

    struct Position {
        int kind;
        int id;
        int x;
        int y;
    };

    CWindowRegistry();
    CWindowRegistry(const CWindowRegistry&) = delete;
    CWindowRegistry& operator=(const CWindowRegistry&) = delete;

    // The program's one registry, built before the entry function runs.
    static CWindowRegistry& Instance();

    // Chat windows. Add inserts when the id is absent (false and no change when present); Remove erases
    // a present id and forgets its position; CloseAll asks every window to close with 1 and empties the
    // map, keeping the positions so the next window still cascades.
    template <class Full>
    bool AddTempChatDialog(int id, Full* dialog) {
        return Insert(m_tempChats, id, CRegisteredWindow<ChatDialog>::Of(dialog));
    }
    template <class Full>
    bool AddChatDialog(int id, Full* dialog) {
        return Insert(m_chats, id, CRegisteredWindow<ChatDialog>::Of(dialog));
    }
    template <class Full>
    bool AddCommChatDialog(int id, Full* dialog) {
        return Insert(m_commChats, id, CRegisteredWindow<CommChatDialog>::Of(dialog));
    }
    template <class Full>
    bool AddGroupChatDialog(int id, Full* dialog) {
        return Insert(m_groupChats, id, CRegisteredWindow<GroupChatDialog>::Of(dialog));
    }
    ChatDialog* FindTempChatDialog(int id) const { return Find(m_tempChats, id); }
    ChatDialog* FindChatDialog(int id) const { return Find(m_chats, id); }
    CommChatDialog* FindCommChatDialog(int id) const { return Find(m_commChats, id); }
    GroupChatDialog* FindGroupChatDialog(int id) const { return Find(m_groupChats, id); }
    void RemoveTempChatDialog(int id);
    void RemoveChatDialog(int id);
    void RemoveCommChatDialog(int id);
    void RemoveGroupChatDialog(int id);
    bool HasTempChatDialogs() const { return !m_tempChats.empty(); }
    bool HasChatDialogs() const { return !m_chats.empty(); }
    bool HasCommChatDialogs() const { return !m_commChats.empty(); }
    bool HasGroupChatDialogs() const { return !m_groupChats.empty(); }
    void CloseAllTempChatDialogs();
    void CloseAllChatDialogs();
    void CloseAllCommChatDialogs();
    void CloseAllGroupChatDialogs();
    // Whether a registered window of that map has the handle (is a chat window in front?).
    bool IsChatDialogWindow(HWND hwnd) const;
    bool IsCommChatDialogWindow(HWND hwnd) const;
    bool IsGroupChatDialogWindow(HWND hwnd) const;

    // Quotation windows per inquiry and reminder windows per schedule.
    template <class Full>
    bool AddBaojiaDialog(int id, Full* dialog) {
        return Insert(m_baojia, id, CRegisteredWindow<CBaojiaDialog>::Of(dialog));
    }
    template <class Full>
    bool AddRemindDialog(int id, Full* dialog) {
        return Insert(m_remind, id, CRegisteredWindow<CRemindDialog>::Of(dialog));
    }
    CBaojiaDialog* FindBaojiaDialog(int id) const { return Find(m_baojia, id); }
    CRemindDialog* FindRemindDialog(int id) const { return Find(m_remind, id); }
    void RemoveBaojiaDialog(int id) { m_baojia.erase(id); }
    void RemoveRemindDialog(int id) { m_remind.erase(id); }

    // Open community notices and message boxes: Add appends unless that object is listed already;
    // Remove drops every occurrence.
    template <class Full>
    void AddRequestAddCommunityDialog(Full* dialog) {
        Append(m_requestDialogs, CRegisteredWindow<CRequestAddCommunityDialog>::Of(dialog));
    }
    template <class Full>
    void AddInviteAddCommunityDialog(Full* dialog) {
        Append(m_inviteDialogs, CRegisteredWindow<CInviteAddCommunityDialog>::Of(dialog));
    }
    template <class Full>
    void AddRefuseAddCommunityDialog(Full* dialog) {
        Append(m_refuseDialogs, CRegisteredWindow<CRefuseAddCommunityDialog>::Of(dialog));
    }
    template <class Full>
    void AddMessageBox(Full* box) {
        Append(m_messageBoxes, CRegisteredWindow<CMessageBoxEx>::Of(box));
    }
    void RemoveRequestAddCommunityDialog(CRequestAddCommunityDialog* dialog) {
        Erase(m_requestDialogs, dialog);
    }
    void RemoveInviteAddCommunityDialog(CInviteAddCommunityDialog* dialog) { Erase(m_inviteDialogs, dialog); }
    void RemoveRefuseAddCommunityDialog(CRefuseAddCommunityDialog* dialog) { Erase(m_refuseDialogs, dialog); }
    void RemoveMessageBox(CMessageBoxEx* box) { Erase(m_messageBoxes, box); }
    std::vector<CRequestAddCommunityDialog*> RequestAddCommunityDialogs() const {
        return Dialogs(m_requestDialogs);
    }
    std::vector<CInviteAddCommunityDialog*> InviteAddCommunityDialogs() const {
        return Dialogs(m_inviteDialogs);
    }
    std::vector<CRefuseAddCommunityDialog*> RefuseAddCommunityDialogs() const {
        return Dialogs(m_refuseDialogs);
    }
    std::vector<CMessageBoxEx*> MessageBoxes() const { return Dialogs(m_messageBoxes); }

    // Positions of opened chat windows: Remember overwrites an entry of the same id and kind in place or
    // appends one; Forget removes the first match; GetLastPosition gives the last entry's corner.
    void RememberPosition(int id, int kind, POINT pt);
    void ForgetPosition(int id, int kind);
    bool GetLastPosition(POINT* pt) const;
    const std::vector<Position>& Positions() const { return m_positions; }

    // Where a new chat window of the given size opens: false when no position is known (centre it);
    // otherwise 30 px right and below the last one, pulled back to a fifth of the primary screen's width
    // past the right edge and to the vertical middle past the bottom edge.
    bool GetCascadePosition(int width, int height, POINT* pt) const;
    // The same rule for a given last corner and screen size; false (centre it) without a last corner.
    static bool CascadeFrom(const POINT* last, SIZE size, SIZE screen, POINT& at);

    // At logout and exit, after the four CloseAll calls: asks every quotation, reminder and listed notice
    // window to close with 1, every message box with 2 (its waiting caller sees Cancel), and every open
    // single-instance window except the screen-capture window. Entries are cleared by the windows.
    void CloseOtherDialogs();

    // Single-instance windows.
    CSingleWindow<CManageDialog> manageDialog;
    CSingleWindow<CCreateCommDialog> createCommDialog;
    CSingleWindow<CCreateDiscGroupDialog> createDiscGroupDialog;
    HWND screenShotWnd = nullptr;  // the capture library's window; never closed by the registry
    CSingleWindow<CApplyToCommDialog> applyToCommDialog;
    CSingleWindow<CUploadStoreDialog> uploadStoreDialog;
    CSingleWindow<CPopupTipDialog> popupTipDialog;
    CSingleWindow<CSearchDialog> searchDialog;
    CSingleWindow<CPellithDialog> pellithDialog;
    CSingleWindow<CSystemSetDialog> systemSetDialog;
    CSingleWindow<CWebNotifyDialog> webNotifyDialog;
    CSingleWindow<CShowReceiptDialog> showReceiptDialog;
    CSingleWindow<CXunjiaDialog> xunjiaDialog;
    CSingleWindow<CSysTipDialog> qqBuyTipDialog;  // business tips of outside-chat purchases
    CSingleWindow<CSysTipDialog> tradeTipDialog;  // business tips of inquiries, quotations and BOM files
    CSingleWindow<CXunjiaTipDialog> xunjiaTipDialog;
    CSingleWindow<CNoteBookDialog> noteBookDialog;
    CSingleWindow<CVCardDialog> vcardDialog;
    CSingleWindow<CCopyDialog> copyDialog;
    CSingleWindow<CDepCardDialog> depCardDialog;
    CSingleWindow<CVersionInfoDialog> versionInfoDialog;
    CSingleWindow<CNorvexManageDialog> norvexManageDialog;
    CSingleWindow<CBuyIcDialog> buyIcDialog;
    CSingleWindow<CStockDialog> stockDialog;
    CSingleWindow<CNewVerMessageBox> newVerMessageBox;
    CSingleWindow<CApproceDialog> approceDialog;
    CSingleWindow<CWebContactDialog> webContactDialog;
    CSingleWindow<CDayScheduleDialog> dayScheduleDialog;
    CSingleWindow<CCalendarDialog> calendarDialog;
    CSingleWindow<CNowSchduleDialog> nowSchduleDialog;
    CSingleWindow<CFunctionTip> functionTip;

private:
    template <class Dialog>
    using IdMap = std::map<int, CRegisteredWindow<Dialog>>;
    template <class Dialog>
    using WindowList = std::vector<CRegisteredWindow<Dialog>>;

    template <class Dialog>
    static bool Insert(IdMap<Dialog>& map, int id, const CRegisteredWindow<Dialog>& entry) {
        return map.emplace(id, entry).second;
    }
    template <class Dialog>
    void RemoveChat(IdMap<Dialog>& map, int id, int kind) {
        if (map.erase(id) != 0) {
            ForgetPosition(id, kind);
        }
    }
    template <class Dialog>
    static Dialog* Find(const IdMap<Dialog>& map, int id) {
        auto it = map.find(id);
        return it == map.end() ? nullptr : it->second.dialog;
    }
    template <class Dialog>
    static void Append(WindowList<Dialog>& list, const CRegisteredWindow<Dialog>& entry) {
        for (const auto& listed : list) {
            if (listed.dialog == entry.dialog) {
                return;
            }
        }
        list.push_back(entry);
    }
    template <class Dialog>
    static void Erase(WindowList<Dialog>& list, Dialog* dialog) {
        for (auto it = list.begin(); it != list.end();) {
            it = it->dialog == dialog ? list.erase(it) : it + 1;
        }
    }
    template <class Dialog>
    static std::vector<Dialog*> Dialogs(const WindowList<Dialog>& list) {
        std::vector<Dialog*> dialogs;
        for (const auto& entry : list) {
            dialogs.push_back(entry.dialog);
        }
        return dialogs;
    }

    IdMap<ChatDialog> m_tempChats;
    IdMap<ChatDialog> m_chats;
    IdMap<CommChatDialog> m_commChats;
    IdMap<GroupChatDialog> m_groupChats;
    IdMap<CBaojiaDialog> m_baojia;
    IdMap<CRemindDialog> m_remind;
    std::vector<Position> m_positions;
    WindowList<CRequestAddCommunityDialog> m_requestDialogs;
    WindowList<CInviteAddCommunityDialog> m_inviteDialogs;
    WindowList<CRefuseAddCommunityDialog> m_refuseDialogs;
    WindowList<CMessageBoxEx> m_messageBoxes;
    // Every single-instance window that CloseOtherDialogs closes.
    std::vector<CSingleWindowBase*> m_singleWindows;
};
