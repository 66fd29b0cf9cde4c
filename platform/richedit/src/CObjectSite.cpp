#include "CObjectSite.h"

#include "CTextServices.h"

namespace richedit {

void CObjectSite::CountChanged(ULONG count) {
    // The box keeps a list of the sites it handed out: the last reference takes this one off it.
    if (count == 0 && m_services != nullptr) {
        m_services->ForgetSite(this);
    }
}

STDMETHODIMP CObjectSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
    if (ppmk != nullptr) {
        *ppmk = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP CObjectSite::GetContainer(IOleContainer** ppContainer) {
    if (ppContainer != nullptr) {
        *ppContainer = nullptr;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP CObjectSite::GetWindow(HWND* phwnd) {
    if (phwnd == nullptr) {
        return E_POINTER;
    }
    *phwnd = nullptr;  // windowless: the box has no window of its own
    return E_FAIL;
}

STDMETHODIMP CObjectSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                           LPRECT lprcPosRect, LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO) {
    if (ppFrame != nullptr) {
        *ppFrame = nullptr;
    }
    if (ppDoc != nullptr) {
        *ppDoc = nullptr;
    }
    if (lprcPosRect == nullptr || m_services == nullptr) {
        return E_INVALIDARG;
    }
    RECT r;
    if (!m_services->SiteRect(this, &r)) {
        return E_FAIL;
    }
    *lprcPosRect = r;
    if (lprcClipRect != nullptr) {
        *lprcClipRect = r;
    }
    return S_OK;
}

}  // namespace richedit
