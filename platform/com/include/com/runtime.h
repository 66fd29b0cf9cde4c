// The COM runtime: initialisation, in-process servers, task memory and GUID texts.
//
// CoCreateInstance of an in-process class reads HKEY_CLASSES_ROOT "CLSID\{class id}\InProcServer32" (its
// default value is the module path), loads that module once, asks its DllGetClassObject for the class
// factory and the factory for the object. Loaded servers stay loaded until CoFreeUnusedLibraries (also run
// when a thread's last CoUninitialize ends) finds their DllCanUnloadNow answering S_OK.
#pragma once

#include "com/unknown.h"

typedef enum tagCOINIT {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8
} COINIT;

typedef enum tagCLSCTX {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10
} CLSCTX;
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

// Per thread and counted: S_OK for the first call on a thread, S_FALSE for later ones, RPC_E_CHANGED_MODE
// when a thread asks for another threading model than it has. Every successful call needs a CoUninitialize.
COM_API HRESULT CoInitialize(LPVOID pvReserved);
COM_API HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
COM_API void CoUninitialize(void);
COM_API HRESULT OleInitialize(LPVOID pvReserved);
COM_API void OleUninitialize(void);

// CO_E_NOTINITIALIZED on a thread without CoInitialize; REGDB_E_CLASSNOTREG for a class without an
// in-process server entry (or a context without CLSCTX_INPROC_SERVER); CO_E_DLLNOTFOUND when the module does
// not load; CO_E_ERRORINDLL when it has no DllGetClassObject; otherwise the server's own answer.
COM_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                                 LPVOID* ppv);
COM_API HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                 LPVOID* ppv);
COM_API void CoFreeUnusedLibraries(void);

COM_API LPVOID CoTaskMemAlloc(SIZE_T cb);
COM_API LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
COM_API void CoTaskMemFree(LPVOID pv);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in capitals: the characters written with the zero (39), or 0
// when cchMax is too small.
COM_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// The same text in task memory.
COM_API HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
COM_API HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
// Braced text in either case; CO_E_CLASSSTRING (E_INVALIDARG for IIDs) when it is not one.
COM_API HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
COM_API HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);

#ifdef __cplusplus
// Test aid: how many in-process server modules the runtime holds loaded now.
__attribute__((visibility("default"))) size_t ComLoadedServerCount();
#endif
