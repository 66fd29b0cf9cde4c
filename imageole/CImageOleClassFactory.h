// The server's one class factory: image objects, and rich-edit callbacks through the same class id.
#pragma once

#include "com.h"

class CImageOleClassFactory : public IClassFactory {
public:
    CImageOleClassFactory();
    virtual ~CImageOleClassFactory();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    STDMETHODIMP LockServer(BOOL fLock) override;

private:
    LONG m_refCount = 0;
};
