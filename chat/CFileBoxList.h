// The list of running file transfers in a one-to-one chat window: one row per file being sent or
// received, each row owned by one transfer node that holds the transfer's data and library sessions.
// The chat window finds nodes by task id or key and drives the transfers; the rows' buttons go to the
// window through ITransferRowHandler (cancel posts 1139). UI thread only.
#pragma once

#include <duilib/UIList.h>
#include <duilib/UIMarkup.h>

#include <cstdint>
#include <map>
#include <string>

#include "chat/CTransferSession.h"

class ITransferRowHandler;

class CFileBoxList : public DuiLib::CListUI {
public:
    static constexpr const wchar_t* kSendRowSkin = L"SendFileUI.xml";
    static constexpr const wchar_t* kRecvRowSkin = L"RecvFileUI.xml";

    CFileBoxList(DuiLib::CPaintManagerUI* manager, ITransferRowHandler* handler);
    ~CFileBoxList() override;

    bool Add(DuiLib::CControlUI* control) override;
    bool AddAt(DuiLib::CControlUI* control, int index) override;
    bool Remove(DuiLib::CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    CTransferSession* AddItem(int direction, int taskId, const std::wstring& path, const std::wstring& name,
                              HWND owner, uint64_t size, int peerId, CTransferSession* parent = nullptr);
    bool RemoveNode(CTransferSession* node);
    // Whether a row was removed.
    bool RemoveById(int taskId);
    bool RemoveByKey(const std::string& key);

    void SetProgress(int taskId, int percent);
    void SetSpeed(int taskId, uint64_t bytesPerSecond);
    void ShowConnecting(CTransferSession& node);
    int GetUploadUrl(int taskId, char* buffer, int size);

    CTransferSession* FindById(int taskId) const;
    CTransferSession* FindByKey(const std::string& key) const;
    CTransferSession* GetNodeAt(int index) const;
    std::wstring GetPathById(int taskId) const;
    std::wstring GetNameById(int taskId) const;
    std::string GetKeyById(int taskId) const;
    uint32_t GetSizeById(int taskId) const;
    int GetDirectionById(int taskId) const;
    bool HasKey(const std::string& key) const { return FindByKey(key) != nullptr; }

    // Swaps "BtnToOffline" and "BtnToOnline"; hides the status line when back online.
    static void ShowOnlineButtons(CTransferSession& node, bool online);
    static void HideAcceptButtons(CTransferSession& node);

private:
    bool OnItemButton(void* param);
    DuiLib::CControlUI* RowControl(CTransferSession& node, const wchar_t* name) const;
    void Bind(DuiLib::CControlUI* row, const wchar_t* name);
    // The desktop's icon of the file's kind, asked once per kind; null when it has none.
    HICON KindIcon(const std::wstring& name);

    CTransferSession* m_root;
    DuiLib::CPaintManagerUI* m_manager;
    ITransferRowHandler* m_handler;
    DuiLib::CDialogBuilder m_sendBuilder;
    DuiLib::CDialogBuilder m_recvBuilder;
    // Kinds come from the peer's names: a bounded number of them gets an icon, the rest the mark.
    static constexpr size_t kMaxKindIcons = 64;
    std::map<std::wstring, HICON> m_kindIcons;
};
