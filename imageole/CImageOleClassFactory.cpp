/*
 * Creates one of two kinds of object depending on the interface asked for, and keeps the module's
 * use count informed. Factories count as live objects from constructor to destructor, and
 * LockServer adds or removes locks separately.
 */
#include "imageole/CImageOleClassFactory.h"

#include <new>

#include "com/ComPtr.h"

#include "imageole/CImageOle.h"
#include "imageole/CRichEditOleCallback.h"
#include "imageole/IImageOle.h"
#include "imageole/VendrelModule.h"

CImageOleClassFactory::CImageOleClassFactory() {
    vendrel::ObjectCreated();
}

CImageOleClassFactory::~CImageOleClassFactory() {
    vendrel::ObjectDestroyed();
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
        ComPtr<CImageOle> object = MakeComObject<CImageOle>();
        if (!object) {
            return E_OUTOFMEMORY;
        }
        // QueryInterface adds the caller's reference; the local one ends on return. If the query
        // fails, the new object is destroyed with it.
        return object->QueryInterface(riid, ppvObject);
    }
    if (IsEqualIID(riid, IID_IRichEditOleCallback2)) {
        ComPtr<CRichEditOleCallback> callback = MakeComObject<CRichEditOleCallback>();
        if (!callback) {
            return E_OUTOFMEMORY;
        }
        return callback->QueryInterface(riid, ppvObject);
    }
    // Other ids are refused, IUnknown included, so a client must ask for one of the two interfaces
    // directly.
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
