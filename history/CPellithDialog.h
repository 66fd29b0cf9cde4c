// The message manager ("消息管理器"): the tree of everything with a history (recent contacts, the
// organisation, contacts, discussion groups, communities, system messages and the inquiry records)
// and, on the right, one page of the chosen conversation's stored messages with paging, search,
// delete and export, or the member, community and group lists of a folder.
//
// The history view is a chat window's message view: the window stands on the chat window base with
// only its history box bound, so links, pictures, files, voices and the edit menu behave exactly as
// in a conversation. Split by concern: CPellithDialog.cpp (life, messages, events, history),
// CPellithDialog_Tree.cpp (the tree and the member, community and group pages).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chat/CChatCommon.h"
#include "foundation/ObserverImpl.h"
#include "history/InquiryTab.h"

class CBaojiaRootList;
class CMultiFunctionList;
class CMultiFunctionNode;
class CRaveltoRootList;
class CTradeRowList;
class CXunjiaRootList;

class CPellithDialog : public ReceiverImpl<int, SkinChangedParam>, public CChatCommon {
public:
    static constexpr const wchar_t* kClassName = L"MessageManageDialog";
    static constexpr const wchar_t* kTitle = L"消息管理器";
    static constexpr const wchar_t* kFinderPlaceholder = L"查找联系人，群组，分支(支持简拼)";
    static constexpr const wchar_t* kDeleteQuestion = L"您是否要删除全部对话记录";
    static constexpr int kRecentLimit = 1000;

    CPellithDialog(CSessionData& session, COperatorApp& sender);
    ~CPellithDialog() override;

    // The single window: made, centred and registered with the observer the first time, then shown
    // and activated.
    static CPellithDialog* Show(CSessionData& session, COperatorApp& sender,
                                ObserverImpl<int, SkinChangedParam>& observer);
    static CPellithDialog* Current();

    int Receive(SkinChangedParam param) override;
    HWND GetNotifyWnd() override { return m_hWnd; }

    // ---- Tree and pages (CPellithDialog_Tree.cpp) ----
    void BuildTree();
    // Rebuilt after a list changed; the selected entry stays selected.
    void RebuildTree();
    void ShowNode(int id, int kind);
    // 1225: selects the first row with the id whose kind answers the request, then shows the selection.
    void OnLocateRequest(int id, int requestKind);

    // ---- History ----
    void RunSearch();
    void ConfirmClearPeerHistory();
    void ClearPeerHistory();
    void ExportHistory();
    void ShowFirstChatPage();
    void ShowNextChatPage();
    void ShowPrevChatPage();
    void ShowLastChatPage();

    // ---- Inquiry record tabs (CPellithDialog_Inquiries.cpp) ----
    void ShowInquiryTab(int page);
    void QuoteInquiry(int inquiryId);
    // A received BOM inquiry's file, opened only when its address is a web address.
    void OpenBomFile(int recordId);

    int PeerId() const { return m_peerId; }
    int PeerKind() const { return m_peerKind; }

protected:
    LPCTSTR GetWindowClassName() const override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    void InitWindow() override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    void OnClick(DuiLib::TNotifyUI& msg);
    void OnTreeEvent(DuiLib::TNotifyUI& msg);
    bool IsTreeRow(DuiLib::CControlUI* control) const;
    bool OnFinderEvent(DuiLib::TNotifyUI& msg);
    void OpenPeerFinder(const std::wstring& text);
    void ShowPage(int page);
    int CurrentPage() const;
    // The chat page for the conversation: counted, first page loaded, the view or the empty tip.
    void ShowConversation(int id, int conversationKind);
    void ShowViewOrTip();
    void UpdateBar();
    void DisableBar();
    void SetSearchEnabled(bool enabled);
    // Tree pieces (CPellithDialog_Tree.cpp).
    void AddRecentContacts();
    void AddOrgSubtree(int depId, CMultiFunctionNode* parent);
    void AddContactGroups(CMultiFunctionNode* internal, CMultiFunctionNode* external);
    void ShowMemberList(int id, int kind);
    void ShowCommunityList();
    void ShowDiscGroupList();
    void AddListRow(DuiLib::CListUI* list, int tag, const std::wstring& name, const wchar_t* picture,
                    const std::wstring& account);
    std::wstring PersonName(int id) const;

    // Inquiry tabs.
    InquiryTab* TabOfPage(int page);
    // The builder's custom controls of the inquiry pages: the trade lists.
    DuiLib::CControlUI* CreateInquiryList(LPCTSTR pstrClass);
    CTradeRowList* ListOf(const InquiryTab& tab) const;
    void FillInquiryList(InquiryTab& tab, const InquiryTab::Rows& rows);
    void ShowInquiryLabel(const InquiryTab& tab);
    void UpdateTradeTitles();
    bool OnInquiryClick(DuiLib::TNotifyUI& msg);
    bool OnInquiryRowClick(DuiLib::TNotifyUI& msg);
    bool InquiryPageStep(int step);
    void SearchInquiries(InquiryTab& tab, const std::wstring& text, int start);
    // The row of the tab's list that a row element names (its tag), or null.
    DuiLib::CControlUI* RowOfElement(const InquiryTab& tab, DuiLib::CControlUI* element) const;
    void MarkRowRead(InquiryTab& tab, DuiLib::CControlUI* row);
    bool OnInquiryRowElementClick(DuiLib::TNotifyUI& msg);
    // 1232: the quoted inquiry's row shows the quotation just sent.
    void RefreshQuotedRow(int inquiryId);
    void MarkAllRowsRead(InquiryTab& tab);
    void RefreshInquiries(InquiryTab& tab);
    void OnOutsidePurchases(int count);
    // The copyable row text under the mouse gets a grey back (received and Ravelto pages).
    void HighlightRowText(POINT pt);

    InquiryTab m_mine{InquiryTab::kMine};
    InquiryTab m_terminal{InquiryTab::kTerminal};
    InquiryTab m_ravelto{InquiryTab::kRavelto};
    CXunjiaRootList* m_sentList = nullptr;
    CBaojiaRootList* m_receivedList = nullptr;
    CRaveltoRootList* m_outsideList = nullptr;
    DuiLib::CControlUI* m_hoverText = nullptr;  // the row text shown grey under the mouse
    CMultiFunctionList* m_tree = nullptr;
    DuiLib::CTabLayoutUI* m_tabs = nullptr;
    DuiLib::CControlUI* m_noRecordTip = nullptr;
    DuiLib::CControlUI* m_pageUp = nullptr;
    DuiLib::CControlUI* m_pageDown = nullptr;
    DuiLib::CControlUI* m_pageFirst = nullptr;
    DuiLib::CControlUI* m_pageTail = nullptr;
    DuiLib::CControlUI* m_deleteAll = nullptr;
    DuiLib::CControlUI* m_export = nullptr;
    DuiLib::CControlUI* m_searchOk = nullptr;
    DuiLib::CControlUI* m_searchText = nullptr;
    DuiLib::CComboUI* m_searchDates = nullptr;
    DuiLib::CControlUI* m_finder = nullptr;
    int m_peerId = 0;
    int m_peerKind = 5;
};
