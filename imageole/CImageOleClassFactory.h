// The server's one class factory: image objects, and rich-edit callbacks through the same class id.
#pragma once

#include "com.h"
#include "com/ComObject.h"

class CImageOleClassFactory final
    : public ComObject<IClassFactory, ComEntry<IClassFactory, &IID_IClassFactory>> {
public:
    CImageOleClassFactory();

    STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    STDMETHODIMP LockServer(BOOL fLock) override;

private:
    ~CImageOleClassFactory() override;
};
