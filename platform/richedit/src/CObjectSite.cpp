#include "CObjectSite.h"

#include "CTextServices.h"

namespace richedit {

STDMETHODIMP CObjectSite::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
        *ppv = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(riid, IID_IOleInPlaceSite) || IsEqualIID(riid, IID_IOleWindow)) {
        *ppv = static_cast<IOleInPlaceSite*>(this);
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CObjectSite::AddRef() {
    return ++m_refs;
}

STDMETHODIMP_(ULONG) CObjectSite::Release() {
    ULONG left = --m_refs;
    if (left == 0) {
        if (m_services != nullptr) {
            m_services->ForgetSite(this);
        }
        delete this;
    }
    return left;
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
