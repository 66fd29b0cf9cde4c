// The text host a rich-edit control gives its text services: its rectangle, repaints, focus, capture,
// the cursor, its default format and limit, and the notifications turned into toolkit notifications.
#pragma once

#include <com/ComObject.h>

#include "richedit.h"

namespace DuiLib {

class CRichEditUI;

// Lives by reference count and may outlast its control. The pointer to the control is a plain one
// without ownership, so each method that uses it checks for null first. Calls the control has no
// use for are answered inline with fixed values.
class CRichEditHost final : public ComObject<ITextHost, ComEntry<ITextHost, &IID_ITextHost>> {
public:
    explicit CRichEditHost(CRichEditUI* owner);
    CRichEditHost(const CRichEditHost&) = delete;
    CRichEditHost& operator=(const CRichEditHost&) = delete;
    // The control is going away: the host answers with nothing from now on.
    void Detach() { m_owner = nullptr; }
    // Gives write access to the format that TxGetCharFormat hands out. Changing it alone does not
    // tell the services; SetFont and SetTextColor follow up with EM_SETCHARFORMAT.
    CHARFORMATW& DefaultFormat() { return m_format; }
    HWND Window() const;

    // No DC is available outside painting; the services draw with the one passed to TxDraw.
    STDMETHOD_(HDC, TxGetDC)() override { return nullptr; }
    STDMETHOD_(INT, TxReleaseDC)(HDC) override { return 1; }
    // The scroll bar calls report success without doing anything, in keeping with TxGetScrollBars,
    // which reports no bars.
    STDMETHOD_(BOOL, TxShowScrollBar)(INT, BOOL) override { return TRUE; }
    STDMETHOD_(BOOL, TxEnableScrollBar)(INT, INT) override { return TRUE; }
    STDMETHOD_(BOOL, TxSetScrollRange)(INT, LONG, INT, BOOL) override { return TRUE; }
    STDMETHOD_(BOOL, TxSetScrollPos)(INT, INT, BOOL) override { return TRUE; }
    STDMETHOD_(void, TxInvalidateRect)(LPCRECT prc, BOOL fMode) override;
    STDMETHOD_(void, TxViewChange)(BOOL) override {}
    // The window's caret follows the box's, so the input method's window stands beside it.
    STDMETHOD_(BOOL, TxCreateCaret)(HBITMAP hbmp, INT xWidth, INT yHeight) override;
    STDMETHOD_(BOOL, TxShowCaret)(BOOL fShow) override;
    STDMETHOD_(BOOL, TxSetCaretPos)(INT x, INT y) override;
    // Timers are refused, so nothing in the services that depends on a timer tick will run.
    STDMETHOD_(BOOL, TxSetTimer)(UINT, UINT) override { return FALSE; }
    STDMETHOD_(void, TxKillTimer)(UINT) override {}
    // No pixels are moved; what scrolling changes on screen appears with the next repaint.
    STDMETHOD_(void, TxScrollWindowEx)(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override {}
    STDMETHOD_(void, TxSetCapture)(BOOL fCapture) override;
    STDMETHOD_(void, TxSetFocus)() override;
    STDMETHOD_(void, TxSetCursor)(HCURSOR hcur, BOOL fText) override;
    STDMETHOD_(BOOL, TxScreenToClient)(LPPOINT lppt) override;
    STDMETHOD_(BOOL, TxClientToScreen)(LPPOINT lppt) override;
    STDMETHOD(TxActivate)(LONG* plOldState) override;
    STDMETHOD(TxDeactivate)(LONG) override { return S_OK; }
    STDMETHOD(TxGetClientRect)(LPRECT prc) override;
    STDMETHOD(TxGetViewInset)(LPRECT prc) override;
    STDMETHOD(TxGetCharFormat)(const CHARFORMATW** ppCF) override;
    STDMETHOD(TxGetParaFormat)(const PARAFORMAT** ppPF) override;
    STDMETHOD_(COLORREF, TxGetSysColor)(int) override { return 0xFFFFFF; }
    STDMETHOD(TxGetBackStyle)(TXTBACKSTYLE* pstyle) override;
    STDMETHOD(TxGetMaxLength)(DWORD* plength) override;
    STDMETHOD(TxGetScrollBars)(DWORD* pdwScrollBar) override;
    // S_FALSE says that there is no password character, so the text is shown as it is.
    STDMETHOD(TxGetPasswordChar)(TCHAR*) override { return S_FALSE; }
    STDMETHOD(TxGetAcceleratorPos)(LONG* pcp) override;
    STDMETHOD(TxGetExtent)(LPSIZEL) override { return E_NOTIMPL; }
    // Format changes are accepted without being recorded; m_format changes only through
    // DefaultFormat.
    STDMETHOD(OnTxCharFormatChange)(const CHARFORMATW*) override { return S_OK; }
    STDMETHOD(OnTxParaFormatChange)(const PARAFORMAT*) override { return S_OK; }
    STDMETHOD(TxGetPropertyBits)(DWORD, DWORD* pdwBits) override;
    STDMETHOD(TxNotify)(DWORD iNotify, void* pv) override;
    STDMETHOD_(HIMC, TxImmGetContext)() override;
    STDMETHOD_(void, TxImmReleaseContext)(HIMC himc) override;
    STDMETHOD(TxGetSelectionBarWidth)(LONG* lSelBarWidth) override;

private:
    // Private, so that a host cannot live on the stack or be deleted directly by its users; they
    // give it up with Release.
    ~CRichEditHost() = default;
    // Not owned; null after Detach.
    CRichEditUI* m_owner;
    // Zeroed here, then given its size, mask, height and face by the constructor.
    CHARFORMATW m_format{};
};

}  // namespace DuiLib
