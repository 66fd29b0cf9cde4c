// The image object's COM faces and its simple state.
#include "imageole/CImageOle.h"

#include <cwchar>

#include <windows.h>
#include "imageole/CImageOleAnimator.h"
#include "imageole/ImageOleRoutines.h"
#include "imageole/VendrelModule.h"

namespace {

// The length is passed explicitly, so an empty text still gives a valid empty BSTR and S_OK.
// S_FALSE means the allocation failed and *out is null. The caller frees the string with
// SysFreeString.
HRESULT NewBstr(const std::wstring& text, BSTR* out) {
    *out = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : S_FALSE;
}

}  // namespace

CImageOle::CImageOle() {
    vendrel::ObjectCreated();
}

CImageOle::~CImageOle() {
    // The animation list holds plain pointers, so an object that stayed in it would be called
    // after its death on the next tick.
    CImageOleAnimator::Instance().Leave(this);
    // The picture belongs to the shared cache and is given back there, not deleted.
    CImagePictureCache::Instance().Release(m_pPicture);
    m_pPicture = nullptr;
    // Let go of the host's objects before the module may count as unused.
    m_pAdviseSink.Reset();
    m_pClientSite.Reset();
    vendrel::ObjectDestroyed();
}

void CImageOle::CountChanged(ULONG count) {
    wchar_t text[128];
    // The buffer is ample: five characters, at most ten digits for a 32-bit count, the newline and
    // the terminator make 17.
    std::swprintf(text, 128, L"引用计数：%u\n", count);
    OutputDebugStringW(text);
}

// IOleObject.

STDMETHODIMP CImageOle::SetClientSite(IOleClientSite* pClientSite) {
    m_pClientSite = ComPtr<IOleClientSite>(pClientSite);
    return S_OK;
}

STDMETHODIMP CImageOle::GetClientSite(IOleClientSite** ppClientSite) {
    // The temporary copy is detached instead of destroyed, so the caller gets a reference of its
    // own to release. With no site set the result is null and S_FALSE.
    if (ppClientSite == nullptr) {
        return E_POINTER;
    }
    *ppClientSite = ComPtr<IOleClientSite>(m_pClientSite).Detach();
    return *ppClientSite != nullptr ? S_OK : S_FALSE;
}

STDMETHODIMP CImageOle::SetHostNames(LPCOLESTR, LPCOLESTR) {
    return S_OK;
}

STDMETHODIMP CImageOle::Close(DWORD) {
    // Nothing is saved on closing; the save option is ignored.
    Unload();
    return S_OK;
}

STDMETHODIMP CImageOle::SetMoniker(DWORD, IMoniker*) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::GetMoniker(DWORD, DWORD, IMoniker**) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::InitFromData(IDataObject*, BOOL, DWORD) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::GetClipboardData(DWORD, IDataObject**) {
    return E_NOTIMPL;
}

// Reports success without acting, so activating the object in its box has no effect here and is
// not an error to the host.
STDMETHODIMP CImageOle::DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) {
    return S_OK;
}

STDMETHODIMP CImageOle::EnumVerbs(IEnumOLEVERB**) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::Update() {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::IsUpToDate() {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::GetUserClassID(CLSID* pClsid) {
    if (pClsid == nullptr) {
        return E_POINTER;
    }
    *pClsid = CLSID_ImageOle;
    return S_OK;
}

STDMETHODIMP CImageOle::GetUserType(DWORD, LPOLESTR*) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::SetExtent(DWORD, SIZEL*) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::GetExtent(DWORD, SIZEL*) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::Advise(IAdviseSink*, DWORD*) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::Unadvise(DWORD) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::EnumAdvise(IEnumSTATDATA**) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::GetMiscStatus(DWORD, DWORD*) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::SetColorScheme(LOGPALETTE*) {
    return E_NOTIMPL;
}

// IViewObject2 (Draw and GetExtent are with the drawing).

STDMETHODIMP CImageOle::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::Freeze(DWORD, LONG, void*, DWORD*) {
    return E_NOTIMPL;
}

STDMETHODIMP CImageOle::Unfreeze(DWORD) {
    return E_NOTIMPL;
}

// Keeps a single sink: a new one replaces the last and null removes it. The aspects and flags are
// ignored, so FireViewChange notifies whatever sink is set.
STDMETHODIMP CImageOle::SetAdvise(DWORD, DWORD, IAdviseSink* pAdvSink) {
    m_pAdviseSink = ComPtr<IAdviseSink>(pAdvSink);
    return S_OK;
}

STDMETHODIMP CImageOle::GetAdvise(DWORD*, DWORD*, IAdviseSink**) {
    return E_NOTIMPL;
}

// IImageOle: the kept values.

STDMETHODIMP CImageOle::SetOwnerWindow(HWND hWnd) {
    m_hOwnerWnd = hWnd;
    return S_OK;
}

STDMETHODIMP CImageOle::GetOwnerWindow(HWND* hWnd) {
    if (hWnd == nullptr) {
        return E_POINTER;
    }
    *hWnd = m_hOwnerWnd;
    return S_OK;
}

STDMETHODIMP CImageOle::SetTextServices(ITextServices* textServices) {
    // A plain pointer is stored with no reference taken, so the host must keep the services alive
    // while this object may use them.
    m_pTextServices = textServices;
    return S_OK;
}

// Hands out the borrowed pointer without adding a reference; the caller must not release it.
// GetTextHost works the same way.
STDMETHODIMP CImageOle::GetTextServices(ITextServices** textServices) {
    if (textServices == nullptr) {
        return E_POINTER;
    }
    *textServices = m_pTextServices;
    return S_OK;
}

STDMETHODIMP CImageOle::SetTextHost(ITextHost* textHost) {
    m_pTextHost = textHost;
    return S_OK;
}

STDMETHODIMP CImageOle::GetTextHost(ITextHost** textHost) {
    if (textHost == nullptr) {
        return E_POINTER;
    }
    *textHost = m_pTextHost;
    return S_OK;
}

STDMETHODIMP CImageOle::SetUserValue(LONG value) {
    m_userValue = value;
    return S_OK;
}

STDMETHODIMP CImageOle::GetUserValue(LONG* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = m_userValue;
    return S_OK;
}

STDMETHODIMP CImageOle::SetFaceIndex(LONG index) {
    m_faceIndex = index;
    return S_OK;
}

STDMETHODIMP CImageOle::GetFaceIndex(LONG* index) {
    if (index == nullptr) {
        return E_POINTER;
    }
    *index = m_faceIndex;
    return S_OK;
}

// Returns the path last given to SetDownloadPath, not the picture wanted next, which is kept
// separately in m_wantedPath.
STDMETHODIMP CImageOle::GetDownloadPath(BSTR* path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    return NewBstr(m_imagePath, path);
}

STDMETHODIMP CImageOle::SetBackColor(COLORREF colour) {
    m_backColour = colour;
    return S_OK;
}

// Stores the two values without repainting, as SetBackColor does, so a visible object needs a
// repaint from elsewhere to show the change.
STDMETHODIMP CImageOle::SetFitWidth(LONG fit, LONG margin) {
    m_fitWidth = fit;
    m_fitMargin = margin;
    return S_OK;
}

STDMETHODIMP CImageOle::FireViewChange() {
    if (m_pAdviseSink) {
        // The index -1 stands for the whole content aspect. Without a sink the call does nothing
        // and still returns S_OK.
        m_pAdviseSink->OnViewChange(DVASPECT_CONTENT, -1);
    }
    return S_OK;
}

STDMETHODIMP CImageOle::SetVoice(LONG voice) {
    m_voice = voice;
    return S_OK;
}

// A null pointer gives S_FALSE here and in IsVoicePlaying, where the other getters give E_POINTER.
// SUCCEEDED accepts S_FALSE, so a caller has to compare with S_OK.
STDMETHODIMP CImageOle::IsVoice(LONG* voice) {
    if (voice == nullptr) {
        return S_FALSE;
    }
    *voice = m_voice;
    return S_OK;
}

STDMETHODIMP CImageOle::SetVoicePlaying(LONG playing) {
    m_voicePlaying = playing;
    // The path is set before the repaint so that the repaint can already see it. Any non-zero
    // value selects the animated icon, 0 the still one; m_voice is not consulted.
    m_wantedPath = vendrel::ProgramFolder() + (playing ? L"face/voice_play.gif" : L"face/voice_node.png");
    Repaint(FALSE);
    return S_OK;
}

STDMETHODIMP CImageOle::IsVoicePlaying(LONG* playing) {
    if (playing == nullptr) {
        return S_FALSE;
    }
    *playing = m_voicePlaying;
    return S_OK;
}

// A null or empty path is turned down with S_FALSE and the earlier one stays, so a path once set
// can be replaced but not cleared through this method. SetVoiceFile keeps the same rule.
STDMETHODIMP CImageOle::SetDownloadPath(LPCWSTR path) {
    if (path == nullptr || path[0] == L'\0') {
        return S_FALSE;
    }
    m_imagePath = path;
    return S_OK;
}

STDMETHODIMP CImageOle::SetVoiceFile(LPCWSTR path) {
    if (path == nullptr || path[0] == L'\0') {
        return S_FALSE;
    }
    m_voiceFile = path;
    return S_OK;
}

// Before a voice file has been set this returns an empty string with S_OK, so callers test the
// length, not the result code.
STDMETHODIMP CImageOle::GetVoiceFile(BSTR* path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    return NewBstr(m_voiceFile, path);
}
