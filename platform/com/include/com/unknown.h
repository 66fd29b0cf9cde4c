// IUnknown and IClassFactory, the interface-declaring macros, and the HRESULTs of COM.
// Interfaces are abstract classes whose virtual functions stand in the slot order COM fixes; they have
// no virtual destructor, since that would add slots.
#pragma once

#include "win32/guid.h"
#include "win32/types.h"

// Supplies the vocabulary that COM declarations and implementations are written in. The method
// macros fix the calling convention and return type, once as pure virtual slots for interfaces and
// once without "virtual" for the overriding definitions. Result codes and interface identifiers
// are compile-time constants, so headers can define them without a source file. IUnknown is the
// root from which other interfaces take their first three slots, and IClassFactory is what a
// server's class-object export typically hands back to create instances.
#define COM_API extern "C" __attribute__((visibility("default")))

#ifndef interface
// A struct has public members and public inheritance by default, so interfaces need no access
// specifiers.
#define interface struct
#endif
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
// Leaves out "virtual" because it heads definitions in implementing classes, where "override" ties
// the method to its slot.
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
// C linkage keeps the exported name unmangled, which a lookup by plain name through GetProcAddress
// depends on.
#define STDAPI COM_API HRESULT STDMETHODCALLTYPE
#define PURE = 0

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

// A GUID written as {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}.
#define COM_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

// Results of the COM runtime and of OLE objects.
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
// The codes split into a severity bit, a facility and a number: 0x80040111 has the top bit set
// (failure), facility 4 and number 0x111.
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define REGDB_E_READREGDB ((HRESULT)0x80040150L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8L)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define OLE_E_ADVISENOTSUPPORTED ((HRESULT)0x80040003L)
#define OLE_E_NOTRUNNING ((HRESULT)0x80040005L)
// The top bit is clear, so this is a success code and FAILED() is false for it; callers have to
// compare for it explicitly. DATA_S_SAMEFORMATETC below works the same way.
#define OLE_S_USEREG ((HRESULT)0x00040000L)
#define DV_E_FORMATETC ((HRESULT)0x80040064L)
#define DV_E_LINDEX ((HRESULT)0x80040068L)
#define DV_E_TYMED ((HRESULT)0x80040069L)
#define DV_E_DVASPECT ((HRESULT)0x8004006BL)
#define DATA_S_SAMEFORMATETC ((HRESULT)0x00040130L)
#define VIEW_E_DRAW ((HRESULT)0x80040140L)
// Storage codes use facility 3, and many carry a Win32 error number in the low word: 0x80030002
// holds error 2, file not found.
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_FILENOTFOUND ((HRESULT)0x80030002L)
#define STG_E_ACCESSDENIED ((HRESULT)0x80030005L)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)
#define STG_E_INVALIDPARAMETER ((HRESULT)0x80030057L)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070L)
#define STG_E_INVALIDFLAG ((HRESULT)0x800300FFL)
#define STG_E_REVERTED ((HRESULT)0x80030102L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define E_PENDING ((HRESULT)0x8000000AL)

COM_GUID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IClassFactory, 0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

// These take slots 0, 1 and 2 of every interface derived from it. A pointer obtained through
// QueryInterface carries a reference that the receiver gives back with Release.
interface IUnknown {
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) PURE;
    STDMETHOD_(ULONG, AddRef)() PURE;
    STDMETHOD_(ULONG, Release)() PURE;
};
typedef IUnknown* LPUNKNOWN;

// CreateInstance is slot 3 and LockServer slot 4. A successful CreateInstance gives the caller a
// reference of its own, separate from the one on the factory.
interface IClassFactory : public IUnknown {
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) PURE;
    STDMETHOD(LockServer)(BOOL fLock) PURE;
};
typedef IClassFactory* LPCLASSFACTORY;

// The three exports an in-process server offers the loader.
typedef HRESULT(STDMETHODCALLTYPE* LPFNGETCLASSOBJECT)(REFCLSID, REFIID, void**);
// S_OK means the module may be unloaded; any other result, S_FALSE included, keeps it loaded.
typedef HRESULT(STDMETHODCALLTYPE* LPFNCANUNLOADNOW)(void);
typedef HRESULT(STDMETHODCALLTYPE* LPFNREGISTERSERVER)(void);
