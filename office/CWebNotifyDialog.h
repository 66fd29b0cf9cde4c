// The bulletin window ("电子公告"): received bulletins (page 0), writing and sending one (page 1) and the
// records of the bulletins the user sent (page 2), with read receipts both ways and the HTML export.
// One at a time; the office windows open it. UI thread only.
#pragma once

#include <list>
#include <set>
#include <string>

#include "foundation/CSkinnedWindow.h"
#include "recordstore/RecordTypes.h"

namespace ChatMsgPack {
class WebNotifyMsg_s2c;
}

class CWebNotifyDialog : public CSkinnedWindow {
public:
    static constexpr int kNoPreset = 9;
    static constexpr UINT kReadDelayMs = 1000;
    // Received bulletins get their rows this many at a time, the next ones when the list is scrolled
    // near its end: ten thousand stored bulletins open the window as fast as a hundred.
    static constexpr int kRowBatch = 100;
    static constexpr int kNearEndPx = 200;

    CWebNotifyDialog() : CSkinnedWindow(L"WorkSpaceDialog", L"webnotify.xml") {}
    ~CWebNotifyDialog() override;

    static CWebNotifyDialog* Current();
    // The one window, made (with the preset receiver) when there is none, else only raised: an open
    // window keeps the receivers it has.
    static CWebNotifyDialog* Show(int presetId, int presetKind,
                                  ObserverImpl<int, SkinChangedParam>* observer);

    // A bulletin from the server: stored, and listed at the top, unread.
    void OnNotifyReceived(const ChatMsgPack::WebNotifyMsg_s2c& message);

protected:
    void OnGone() override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    // The editor page's events: no context menu.
    class EditorEvents : public DuiLib::CWebBrowserEventHandler {
    public:
        HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }
    };
    // The viewer page's events: no context menu, no bridge, and the shown bulletin handed over again once
    // the page has loaded (a click can come before it has).
    class ViewerEvents : public EditorEvents {
    public:
        explicit ViewerEvents(CWebNotifyDialog& owner) : m_owner(owner) {}
        void NavigateComplete2(IDispatch*, LPCTSTR) override { m_owner.OnViewerLoaded(); }

    private:
        CWebNotifyDialog& m_owner;
    };

    void OnViewerLoaded();
    void ShowContent();
    void OnWindowInit();
    void ApplyPreset();
    void ChooseReceivers();
    // The editor page's bulletin, trimmed; false when its "getnotify" did not succeed.
    bool ReadEditorContent(std::wstring& content);
    void SendNotify();
    void SwitchPage(int page);
    void OnSendPageChosen();

    void LoadLists();
    // Rows for the next held records that have none yet.
    void AddRecvRows(int count);
    DuiLib::CControlUI* MakeRecvRow(const st_RecvNotify& record);
    void OnRecvItemClick(int id);
    void ShowRecvNotify(const st_RecvNotify& record);
    void OnReadTimer();
    void SendReceipt(int id);
    void DeleteSelectedRecv();
    void DeleteSelectedSend();
    void ExportSelected();
    bool ExportNotifyHtml(int id, const std::wstring& folder, const std::wstring& stamp);
    void ShowReceiptDialog(int id);
    void FillSendList(int first, int end);
    void TurnPage(int button);
    void SelectAll();
    void OnRowTicked(DuiLib::CControlUI* box);
    void UpdateActionButtons();
    void UpdateUnreadCount();
    void UpdatePageButtons();
    void SetRowFont(DuiLib::CControlUI* row, int font);
    void ShowLoading(bool shown);

    st_RecvNotify* FindRecv(int id);
    st_SendNotify* FindSend(int id);
    int CurrentPage() const;
    bool AnyTicked(DuiLib::CListUI* list) const;
    void Box(const wchar_t* text);

    ObserverImpl<int, SkinChangedParam>* m_observer = nullptr;
    int m_presetId = 0;
    int m_presetKind = kNoPreset;
    std::set<int> m_inside;
    std::set<int> m_outside;
    std::list<st_RecvNotify*> m_received;
    std::list<st_SendNotify*> m_sent;
    int m_totalSent = 0;
    int m_page = 1;
    int m_shownId = -1;
    int m_unstoredId = -2;  // below the "none shown" id
    bool m_initialised = false;
    DuiLib::CDialogBuilder m_recvRowBuilder;
    bool m_recvRowLoaded = false;
    DuiLib::CDialogBuilder m_sendRowBuilder;
    bool m_sendRowLoaded = false;
    DuiLib::CListUI* m_recvList = nullptr;
    DuiLib::CListUI* m_sendList = nullptr;
    // The ticked received bulletins by id: rows are built a batch at a time, the ticks belong to all.
    std::set<int> m_ticked;
    EditorEvents m_editorEvents;
    ViewerEvents m_viewerEvents{*this};
    std::wstring m_shownContent;
};
