#include "imageole/CImageOleClassFactory.h"

#include <new>

#include "imageole/CImageOle.h"
#include "imageole/IImageOle.h"
#include "imageole/VendrelModule.h"

CImageOleClassFactory::CImageOleClassFactory() {
    vendrel::ObjectCreated();
}

CImageOleClassFactory::~CImageOleClassFactory() {
    vendrel::ObjectDestroyed();
}

STDMETHODIMP CImageOleClassFactory::QueryInterface(REFIID riid, void** ppvObject) {
    if (ppvObject == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
        *ppvObject = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CImageOleClassFactory::AddRef() {
    return static_cast<ULONG>(++m_refCount);
}

STDMETHODIMP_(ULONG) CImageOleClassFactory::Release() {
    LONG left = --m_refCount;
    if (left == 0) {
        delete this;
    }
    return static_cast<ULONG>(left);
}

STDMETHODIMP CImageOleClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
    if (pUnkOuter != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    if (ppvObject == nullptr) {
        return E_POINTER;
    }
    *ppvObject = nullptr;
    if (IsEqualIID(riid, IID_IImageOle)) {
        auto* object = new (std::nothrow) CImageOle();
        if (object == nullptr) {
            return E_OUTOFMEMORY;
        }
        HRESULT hr = object->QueryInterface(riid, ppvObject);
        if (FAILED(hr)) {
            delete object;
        }
        return hr;
    }
    // The rich-edit callback joins here when the rich-edit box offers it; until then it is not served.
    return E_NOINTERFACE;
}

STDMETHODIMP CImageOleClassFactory::LockServer(BOOL fLock) {
    if (fLock) {
        vendrel::LockModule();
    } else {
        vendrel::UnlockModule();
    }
    return S_OK;
}
