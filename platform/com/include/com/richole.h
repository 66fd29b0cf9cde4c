// The OLE face of a rich-edit box, as embedded objects reach it: IRichEditOle, REOBJECT and the
// messages an object sends its box. The rich-edit stand-in implements them.
#pragma once

#include "com/ole.h"

// Lets an embedded object find and question the rich-edit box around it: the object sends the box
// EM_GETOLEINTERFACE, receives an IRichEditOle and reads its own place and state as a REOBJECT.
// The other messages give it the selection, the zoom and the text rectangle.
typedef struct _charrange {
    LONG cpMin;
    LONG cpMax;
} CHARRANGE;

// Set cbStruct before passing this to GetObject. The interface pointers that come back carry
// references for the caller to release, and which ones are filled depends on the REO_GETOBJ bits.
typedef struct _reobject {
    DWORD cbStruct;  // kReObjectSize
    LONG cp;
    CLSID clsid;
    LPOLEOBJECT poleobj;
    LPSTORAGE pstg;
    LPOLECLIENTSITE polesite;
    SIZEL sizel;  // HIMETRIC
    DWORD dvaspect;
    DWORD dwFlags;
    DWORD dwUser;
} REOBJECT;

// The structure size callers write into cbStruct (the original layout's size).
inline constexpr DWORD kReObjectSize = 56;

#define REO_CP_SELECTION ((ULONG)-1L)
#define REO_IOB_SELECTION ((ULONG)-1L)
// Makes GetObject look up the object by the cp already in the REOBJECT instead of by index.
#define REO_IOB_USE_CP ((ULONG)-2L)
#define REO_GETOBJ_NO_INTERFACES 0x00000000L
#define REO_GETOBJ_POLEOBJ 0x00000001L
#define REO_GETOBJ_PSTG 0x00000002L
#define REO_GETOBJ_POLESITE 0x00000004L
// The three bits together: 1 | 2 | 4.
#define REO_GETOBJ_ALL_INTERFACES 0x00000007L
#define REO_NULL 0x00000000L
#define REO_RESIZABLE 0x00000001L
#define REO_BELOWBASELINE 0x00000002L
#define REO_INVERTEDSELECT 0x00000004L
#define REO_DYNAMICSIZE 0x00000008L
#define REO_SELECTED 0x08000000L

// Messages the objects send their box.
#ifndef EM_GETRECT
#define EM_GETRECT 0x00B2
#endif
#ifndef EM_CHARFROMPOS
#define EM_CHARFROMPOS 0x00D7
#endif
#ifndef EM_EXGETSEL
// Rich-edit messages count from WM_USER, 1024: this is 1024 + 52.
#define EM_EXGETSEL 1076
#endif
#ifndef EM_GETOLEINTERFACE
// The box stores a referenced pointer at the address in lParam; release it after use.
#define EM_GETOLEINTERFACE 1084
#endif
#ifndef EM_GETZOOM
// Yields a numerator and a denominator, both 0 when no zoom is set, so check before dividing.
#define EM_GETZOOM 1248
#endif

COM_GUID(IID_IRichEditOle, 0x00020D00, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

// The two counts return a LONG, not an HRESULT, so do not test them with FAILED(). Host names are
// narrow strings here, unlike in IOleObject.
interface IRichEditOle : public IUnknown {
    STDMETHOD(GetClientSite)(LPOLECLIENTSITE* lplpolesite) PURE;
    STDMETHOD_(LONG, GetObjectCount)() PURE;
    STDMETHOD_(LONG, GetLinkCount)() PURE;
    STDMETHOD(GetObject)(LONG iob, REOBJECT* lpreobject, DWORD dwFlags) PURE;
    STDMETHOD(InsertObject)(REOBJECT* lpreobject) PURE;
    STDMETHOD(ConvertObject)(LONG iob, REFCLSID rclsidNew, LPCSTR lpstrUserTypeNew) PURE;
    STDMETHOD(ActivateAs)(REFCLSID rclsid, REFCLSID rclsidAs) PURE;
    STDMETHOD(SetHostNames)(LPCSTR lpstrContainerApp, LPCSTR lpstrContainerObj) PURE;
    STDMETHOD(SetLinkAvailable)(LONG iob, BOOL fAvailable) PURE;
    STDMETHOD(SetDvaspect)(LONG iob, DWORD dvaspect) PURE;
    STDMETHOD(HandsOffStorage)(LONG iob) PURE;
    STDMETHOD(SaveCompleted)(LONG iob, LPSTORAGE lpstg) PURE;
    STDMETHOD(InPlaceDeactivate)() PURE;
    STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) PURE;
    STDMETHOD(GetClipboardData)(CHARRANGE* lpchrg, DWORD reco, LPDATAOBJECT* lplpdataobj) PURE;
    STDMETHOD(ImportDataObject)(LPDATAOBJECT lpdataobj, CLIPFORMAT cf, HGLOBAL hMetaPict) PURE;
};
typedef IRichEditOle* LPRICHEDITOLE;
