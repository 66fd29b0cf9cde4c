// The browser control that is also its page's external object: page script calls
// window.external.<name>(...) under thirteen names, and each call becomes an action of the program
// (an inquiry or quotation window, a chat, a people picker answered back into the page, a page fetch,
// the message manager, the stock import, mail and links). Only pages of the program's own folder and
// of the configured web-service hosts are answered. UI thread only.
#pragma once

#include <UIlib.h>
#include <com.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "foundation/CBridgeCallBudget.h"

class CZEWebBrowser : public DuiLib::CWebBrowserUI, public IDispatch {
public:
    static constexpr DISPID kZexj = 100;
    static constexpr DISPID kZebj = 101;
    static constexpr DISPID kAppRecv = 110;
    static constexpr DISPID kAppCopy = 111;
    static constexpr DISPID kPopChat = 116;
    static constexpr DISPID kAppFaw = 117;
    static constexpr DISPID kSpiderUrl = 118;
    static constexpr DISPID kOpenQQ = 119;
    static constexpr DISPID kOpenRec = 120;
    static constexpr DISPID kPrintfRu = 121;
    static constexpr DISPID kUploadStore = 122;
    static constexpr DISPID kOpenMail = 123;
    static constexpr DISPID kOpenUrl = 124;
    static constexpr int kAnyCount = -1;
    static constexpr DWORD kPickerStyle = 0x90CF0000;

    CZEWebBrowser() = default;
    ~CZEWebBrowser() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    // IDocHostUIHandler: the page's window.external is this control.
    HRESULT GetExternal(IDispatch** ppDispatch) override;

    // IUnknown, IDispatch
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                               DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    struct Name {
        const wchar_t* name;
        DISPID id;
        int arguments;  // kAnyCount: any
        // The most characters of each argument the call reads (what its form can show), one per
        // argument; null for a call whose arguments are not read.
        const size_t* argumentChars;
    };

private:
    // What the toolkit's own dispatch answers for names and ids that are not the bridge's.
    HRESULT ToolkitGetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId);
    HRESULT ToolkitInvoke(DISPID dispIdMember);

    void Zexj(const std::vector<std::wstring>& args);
    void Zebj(const std::vector<std::wstring>& args);
    void AppRecv(const std::vector<std::wstring>& args);
    void AppCopy(const std::vector<std::wstring>& args);
    void PopChat(const std::vector<std::wstring>& args);
    void AppFaw(const std::vector<std::wstring>& args);
    void SpiderUrl(const std::vector<std::wstring>& args);
    void OpenQQ(const std::vector<std::wstring>& args);
    void OpenRec(const std::vector<std::wstring>& args);
    void PrintfRu(const std::vector<std::wstring>& args);
    void UploadStore(const std::vector<std::wstring>& args);
    void OpenMail(const std::vector<std::wstring>& args);
    void OpenUrl(const std::vector<std::wstring>& args);
    // Picks one approver (or the person to forward to) and answers the page's function with its item.
    void PickOneAndAnswer(const std::set<int>& excluded, const wchar_t* answer);

    std::atomic<ULONG> m_refs{0};
    CBridgeCallBudget m_budget;
};
