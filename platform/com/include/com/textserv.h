// Windowless rich edit: the text services a host drives and the host callbacks they use, with their slot
// orders. The rich-edit stand-in implements ITextServices; its hosts implement ITextHost.
#pragma once

#include "com/automation.h"
#include "com/ole.h"

// Format records of the rich-edit stand-in; the interfaces only pass pointers to them.
struct _charformatw;
// The record stays an incomplete type here, so code that reads or sizes it needs the header that
// defines its fields; pointers to it compile without that.
typedef struct _charformatw CHARFORMATW;
struct _paraformat;
typedef struct _paraformat PARAFORMAT;
interface IDropTarget;
// The input-method context is a plain handle in this header: TxImmGetContext returns it and
// TxImmReleaseContext takes it back.
typedef HANDLE HIMC;

// Transparent is 0 and opaque follows as 1. The host reports its choice through TxGetBackStyle's
// out parameter, since the return value there carries the HRESULT.
typedef enum _TXTBACKSTYLE { TXTBACK_TRANSPARENT = 0, TXTBACK_OPAQUE } TXTBACKSTYLE;

// The two identifiers look alike but differ in the first three fields' values and in the ninth
// byte pair (0x9d here, 0x9e below), so copy them whole. QueryInterface matches on all 16 bytes,
// and one wrong byte makes the interface look unsupported.
COM_GUID(IID_ITextServices, 0x8d33f740, 0xcf58, 0x11ce, 0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5);
COM_GUID(IID_ITextHost, 0xc5bdd8d0, 0xd26e, 0x11ce, 0xa8, 0x9e, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5);

// A callback of this type goes into TxDraw together with dwContinue, which has the same DWORD type
// as the callback's single argument. The BOOL result lets the callback answer the drawing code.
typedef BOOL(STDMETHODCALLTYPE* TextContinueProc)(DWORD);

// The three IUnknown slots come first, so TxSendMessage is slot 3, TxDraw slot 4 and
// TxGetCachedSize slot 20, counting from 0. Callers reach methods by slot, so inserting, removing
// or reordering a declaration breaks binaries built against the old order. The methods return an
// HRESULT, which is why the window-message result of TxSendMessage travels separately through
// plresult: a call can succeed while the message itself yields 0.
interface ITextServices : public IUnknown {
    STDMETHOD(TxSendMessage)(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult) PURE;
    STDMETHOD(TxDraw)
    (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcDraw, HDC hicTargetDev,
     LPCRECTL lprcBounds, LPCRECTL lprcWBounds, LPRECT lprcUpdate, TextContinueProc pfnContinue,
     DWORD dwContinue, LONG lViewId) PURE;
    STDMETHOD(TxGetHScroll)(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage, BOOL* pfEnabled) PURE;
    STDMETHOD(TxGetVScroll)(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage, BOOL* pfEnabled) PURE;
    STDMETHOD(OnTxSetCursor)
    (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcDraw, HDC hicTargetDev,
     LPCRECT lprcClient, INT x, INT y) PURE;
    STDMETHOD(TxQueryHitPoint)
    (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcDraw, HDC hicTargetDev,
     LPCRECT lprcClient, INT x, INT y, DWORD* pHitResult) PURE;
    STDMETHOD(OnTxInPlaceActivate)(LPCRECT prcClient) PURE;
    STDMETHOD(OnTxInPlaceDeactivate)() PURE;
    STDMETHOD(OnTxUIActivate)() PURE;
    STDMETHOD(OnTxUIDeactivate)() PURE;
    STDMETHOD(TxGetText)(BSTR* pbstrText) PURE;
    STDMETHOD(TxSetText)(LPCWSTR pszText) PURE;
    STDMETHOD(TxGetCurTargetX)(LONG* px) PURE;
    STDMETHOD(TxGetBaseLinePos)(LONG* pBaseLinePos) PURE;
    STDMETHOD(TxGetNaturalSize)
    (DWORD dwAspect, HDC hdcDraw, HDC hicTargetDev, DVTARGETDEVICE* ptd, DWORD dwMode,
     const SIZEL* psizelExtent, LONG* pwidth, LONG* pheight) PURE;
    STDMETHOD(TxGetDropTarget)(IDropTarget** ppDropTarget) PURE;
    STDMETHOD(OnTxPropertyBitsChange)(DWORD dwMask, DWORD dwBits) PURE;
    STDMETHOD(TxGetCachedSize)(DWORD* pdwWidth, DWORD* pdwHeight) PURE;
};

// TxGetDC is slot 3, right after IUnknown, and the order below is as binding as that of
// ITextServices. Two return styles are mixed: methods shaped like window calls return a plain
// BOOL, INT, handle or nothing, while the others return an HRESULT and answer through pointers. An
// implementation must keep each style, because a BOOL TRUE is 1 and would read as a success code
// in an HRESULT slot. TxGetCharFormat and TxGetParaFormat hand out a pointer to a record instead
// of filling the caller's, so that record has to outlive the call.
interface ITextHost : public IUnknown {
    STDMETHOD_(HDC, TxGetDC)() PURE;
    STDMETHOD_(INT, TxReleaseDC)(HDC hdc) PURE;
    STDMETHOD_(BOOL, TxShowScrollBar)(INT fnBar, BOOL fShow) PURE;
    STDMETHOD_(BOOL, TxEnableScrollBar)(INT fuSBFlags, INT fuArrowflags) PURE;
    STDMETHOD_(BOOL, TxSetScrollRange)(INT fnBar, LONG nMinPos, INT nMaxPos, BOOL fRedraw) PURE;
    STDMETHOD_(BOOL, TxSetScrollPos)(INT fnBar, INT nPos, BOOL fRedraw) PURE;
    STDMETHOD_(void, TxInvalidateRect)(LPCRECT prc, BOOL fMode) PURE;
    STDMETHOD_(void, TxViewChange)(BOOL fUpdate) PURE;
    STDMETHOD_(BOOL, TxCreateCaret)(HBITMAP hbmp, INT xWidth, INT yHeight) PURE;
    STDMETHOD_(BOOL, TxShowCaret)(BOOL fShow) PURE;
    STDMETHOD_(BOOL, TxSetCaretPos)(INT x, INT y) PURE;
    STDMETHOD_(BOOL, TxSetTimer)(UINT idTimer, UINT uTimeout) PURE;
    STDMETHOD_(void, TxKillTimer)(UINT idTimer) PURE;
    STDMETHOD_(void, TxScrollWindowEx)
    (INT dx, INT dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate, LPRECT lprcUpdate,
     UINT fuScroll) PURE;
    STDMETHOD_(void, TxSetCapture)(BOOL fCapture) PURE;
    STDMETHOD_(void, TxSetFocus)() PURE;
    STDMETHOD_(void, TxSetCursor)(HCURSOR hcur, BOOL fText) PURE;
    STDMETHOD_(BOOL, TxScreenToClient)(LPPOINT lppt) PURE;
    STDMETHOD_(BOOL, TxClientToScreen)(LPPOINT lppt) PURE;
    STDMETHOD(TxActivate)(LONG* plOldState) PURE;
    STDMETHOD(TxDeactivate)(LONG lNewState) PURE;
    STDMETHOD(TxGetClientRect)(LPRECT prc) PURE;
    STDMETHOD(TxGetViewInset)(LPRECT prc) PURE;
    STDMETHOD(TxGetCharFormat)(const CHARFORMATW** ppCF) PURE;
    STDMETHOD(TxGetParaFormat)(const PARAFORMAT** ppPF) PURE;
    STDMETHOD_(COLORREF, TxGetSysColor)(int nIndex) PURE;
    STDMETHOD(TxGetBackStyle)(TXTBACKSTYLE* pstyle) PURE;
    STDMETHOD(TxGetMaxLength)(DWORD* plength) PURE;
    STDMETHOD(TxGetScrollBars)(DWORD* pdwScrollBar) PURE;
    STDMETHOD(TxGetPasswordChar)(TCHAR* pch) PURE;
    STDMETHOD(TxGetAcceleratorPos)(LONG* pcp) PURE;
    STDMETHOD(TxGetExtent)(LPSIZEL lpExtent) PURE;
    STDMETHOD(OnTxCharFormatChange)(const CHARFORMATW* pCF) PURE;
    STDMETHOD(OnTxParaFormatChange)(const PARAFORMAT* pPF) PURE;
    STDMETHOD(TxGetPropertyBits)(DWORD dwMask, DWORD* pdwBits) PURE;
    STDMETHOD(TxNotify)(DWORD iNotify, void* pv) PURE;
    STDMETHOD_(HIMC, TxImmGetContext)() PURE;
    STDMETHOD_(void, TxImmReleaseContext)(HIMC himc) PURE;
    STDMETHOD(TxGetSelectionBarWidth)(LONG* lSelBarWidth) PURE;
};
