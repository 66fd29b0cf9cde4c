// A host for the text services that records what they ask of it; the rich-edit tests and the
// benchmark share it.
#pragma once

#include <cwchar>
#include <vector>

#include "richedit.h"

namespace fixtures {

// Tests set the public fields to choose what the host answers and read back the recorded notices,
// links and invalidations. Most other calls return a fixed reply, so no window, timer or caret is
// involved.
class TestHost : public ITextHost {
public:
    RECT client{0, 0, 300, 200};
    RECT inset{0, 0, 0, 0};
    CHARFORMATW format{};
    DWORD maxLength = 0x7FFFFFFF;
    std::vector<DWORD> notices;
    // Copies of the link notifications alone; their codes also appear in the list of notices.
    std::vector<ENLINK> links;
    int invalidations = 0;
    // Chooses the reply to a link notification: S_FALSE when set, S_OK otherwise.
    bool linkTaken = false;

    TestHost() {
        format.cbSize = kCharFormatSize;
        format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR;
        // Height is in twips, a twentieth of a point, so the default text is 10 points.
        format.yHeight = 200;
        wcscpy(format.szFaceName, L"DejaVu Sans");
    }
    STDMETHOD(QueryInterface)(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The count is constant because the host is owned by whoever declares it, not by its
    // references. It must therefore outlive the services.
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    // There is no device context to lend, so the services can't count on the host's for measuring
    // text.
    STDMETHOD_(HDC, TxGetDC)() override { return nullptr; }
    STDMETHOD_(INT, TxReleaseDC)(HDC) override { return 1; }
    STDMETHOD_(BOOL, TxShowScrollBar)(INT, BOOL) override { return TRUE; }
    STDMETHOD_(BOOL, TxEnableScrollBar)(INT, INT) override { return TRUE; }
    STDMETHOD_(BOOL, TxSetScrollRange)(INT, LONG, INT, BOOL) override { return TRUE; }
    STDMETHOD_(BOOL, TxSetScrollPos)(INT, INT, BOOL) override { return TRUE; }
    // Counts calls whatever their rectangle, so it shows that a repaint was requested but not
    // where.
    STDMETHOD_(void, TxInvalidateRect)(LPCRECT, BOOL) override { ++invalidations; }
    STDMETHOD_(void, TxViewChange)(BOOL) override {}
    STDMETHOD_(BOOL, TxCreateCaret)(HBITMAP, INT, INT) override { return TRUE; }
    STDMETHOD_(BOOL, TxShowCaret)(BOOL) override { return TRUE; }
    STDMETHOD_(BOOL, TxSetCaretPos)(INT, INT) override { return TRUE; }
    STDMETHOD_(BOOL, TxSetTimer)(UINT, UINT) override { return TRUE; }
    STDMETHOD_(void, TxKillTimer)(UINT) override {}
    STDMETHOD_(void, TxScrollWindowEx)(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override {}
    STDMETHOD_(void, TxSetCapture)(BOOL) override {}
    STDMETHOD_(void, TxSetFocus)() override {}
    STDMETHOD_(void, TxSetCursor)(HCURSOR, BOOL) override {}
    // The point is left unchanged, so client and screen coordinates are the same here.
    STDMETHOD_(BOOL, TxScreenToClient)(LPPOINT) override { return TRUE; }
    STDMETHOD_(BOOL, TxClientToScreen)(LPPOINT) override { return TRUE; }
    STDMETHOD(TxActivate)(LONG*) override { return S_OK; }
    STDMETHOD(TxDeactivate)(LONG) override { return S_OK; }
    STDMETHOD(TxGetClientRect)(LPRECT prc) override {
        *prc = client;
        return S_OK;
    }
    STDMETHOD(TxGetViewInset)(LPRECT prc) override {
        *prc = inset;
        return S_OK;
    }
    // Hands out the address of the member, not a copy, so it is valid only as long as the host.
    STDMETHOD(TxGetCharFormat)(const CHARFORMATW** ppCF) override {
        *ppCF = &format;
        return S_OK;
    }
    STDMETHOD(TxGetParaFormat)(const PARAFORMAT** ppPF) override {
        *ppPF = nullptr;
        return E_NOTIMPL;
    }
    // Each system colour is white, including those for selected text, which matches the background
    // of the test canvas.
    STDMETHOD_(COLORREF, TxGetSysColor)(int) override { return 0xFFFFFF; }
    // Transparent means the services leave the background to whoever supplies the surface.
    STDMETHOD(TxGetBackStyle)(TXTBACKSTYLE* s) override {
        *s = TXTBACK_TRANSPARENT;
        return S_OK;
    }
    STDMETHOD(TxGetMaxLength)(DWORD* l) override {
        *l = maxLength;
        return S_OK;
    }
    STDMETHOD(TxGetScrollBars)(DWORD* s) override {
        *s = 0;
        return S_OK;
    }
    // S_FALSE says that no password character is in use, so text appears as typed.
    STDMETHOD(TxGetPasswordChar)(TCHAR*) override { return S_FALSE; }
    STDMETHOD(TxGetAcceleratorPos)(LONG* p) override {
        *p = -1;
        return S_OK;
    }
    STDMETHOD(TxGetExtent)(LPSIZEL) override { return E_NOTIMPL; }
    STDMETHOD(OnTxCharFormatChange)(const CHARFORMATW*) override { return S_OK; }
    STDMETHOD(OnTxParaFormatChange)(const PARAFORMAT*) override { return S_OK; }
    // No property bit is set, whichever ones the mask asks about.
    STDMETHOD(TxGetPropertyBits)(DWORD, DWORD* b) override {
        *b = 0;
        return S_OK;
    }
    STDMETHOD(TxNotify)(DWORD code, void* pv) override {
        // Recorded before the link check, so the list holds each notification in the order it
        // arrived.
        notices.push_back(code);
        if (code == EN_LINK && pv != nullptr) {
            // The structure is copied because the pointer belongs to the sender and is good only
            // during the call.
            links.push_back(*static_cast<ENLINK*>(pv));
            return linkTaken ? S_FALSE : S_OK;
        }
        return S_OK;
    }
    STDMETHOD_(HIMC, TxImmGetContext)() override { return nullptr; }
    STDMETHOD_(void, TxImmReleaseContext)(HIMC) override {}
    STDMETHOD(TxGetSelectionBarWidth)(LONG* w) override {
        *w = 0;
        return S_OK;
    }
};

}  // namespace fixtures
