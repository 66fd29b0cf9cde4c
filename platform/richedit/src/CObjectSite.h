// The client site the box gives each embedded object; its in-place side tells the object where the box
// draws it.
#pragma once

#include <atomic>

#include <com/ComObject.h>

#include "richedit.h"

namespace richedit {

class CTextServices;

// The last entry answers IID_IOleWindow with the in-place site, which derives from IOleWindow, so
// that interface needs no base of its own.
class CObjectSite final
    : public ComObject<
          ComBases<IOleClientSite, IOleInPlaceSite>, ComEntry<IOleClientSite, &IID_IOleClientSite>,
          ComEntry<IOleInPlaceSite, &IID_IOleInPlaceSite>, ComEntry<IOleInPlaceSite, &IID_IOleWindow>> {
public:
    // The pointer back to the box is not counted. An object may hold its site longer than the box
    // lives, so the box must call Detach before it goes.
    explicit CObjectSite(CTextServices* services) : m_services(services) {}
    CObjectSite(const CObjectSite&) = delete;
    CObjectSite& operator=(const CObjectSite&) = delete;
    // The box is going away: the site answers nothing from now on.
    void Detach() { m_services = nullptr; }

    // Acts only at count 0, and only while the site is still attached.
    void CountChanged(ULONG count) override;

    STDMETHOD(SaveObject)() override { return S_OK; }
    STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** ppmk) override;
    STDMETHOD(GetContainer)(IOleContainer** ppContainer) override;
    STDMETHOD(ShowObject)() override { return S_OK; }
    STDMETHOD(OnShowWindow)(BOOL) override { return S_OK; }
    STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }

    STDMETHOD(GetWindow)(HWND* phwnd) override;
    STDMETHOD(ContextSensitiveHelp)(BOOL) override { return S_OK; }
    // S_FALSE means no, yet it is a success code: callers must compare with S_OK, since SUCCEEDED
    // would take it for a yes.
    STDMETHOD(CanInPlaceActivate)() override { return S_FALSE; }
    STDMETHOD(OnInPlaceActivate)() override { return S_OK; }
    STDMETHOD(OnUIActivate)() override { return S_OK; }
    // Position and clip receive the same rectangle, asked from the box at each call; after Detach
    // the answer is E_INVALIDARG.
    STDMETHOD(GetWindowContext)
    (IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect, LPRECT lprcClipRect,
     LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    STDMETHOD(Scroll)(SIZE) override { return E_NOTIMPL; }
    STDMETHOD(OnUIDeactivate)(BOOL) override { return S_OK; }
    STDMETHOD(OnInPlaceDeactivate)() override { return S_OK; }
    STDMETHOD(DiscardUndoState)() override { return S_OK; }
    STDMETHOD(DeactivateAndUndo)() override { return S_OK; }
    STDMETHOD(OnPosRectChange)(LPCRECT) override { return S_OK; }

private:
    // Private, so outside code can neither delete a site nor put one on the stack; its references
    // decide its life.
    ~CObjectSite() = default;
    CTextServices* m_services;
};

}  // namespace richedit
