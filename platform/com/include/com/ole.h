// OLE embedding: data transfer, advise sinks, the object, its site and its view, as rich-edit boxes and
// the objects embedded in them use them.
#pragma once

#include "com/stream.h"

// Declares the contracts between an embedded object, the container that holds it and the window it
// is dropped on; behaviour lives in the classes that implement them. A container gives the object
// an IOleClientSite, draws it through IViewObject and hears of changes through IAdviseSink, while
// data travels as a FORMATETC request answered by a STGMEDIUM. Activation starts at DoVerb and
// continues through IOleInPlaceSite, which hands out the frame. Callers reach methods by their
// place in the declaration, so reordering or inserting one breaks code that was not rebuilt with
// it.
typedef WORD CLIPFORMAT;
typedef CLIPFORMAT* LPCLIPFORMAT;
// These are plain aliases, so the compiler cannot tell a SIZEL in HIMETRIC from a SIZE in pixels;
// converting between them is left to the caller.
typedef SIZE SIZEL;
typedef SIZE* LPSIZEL;
typedef RECT RECTL;
typedef RECT* LPRECTL;
typedef const RECT* LPCRECTL;
typedef POINT POINTL;
typedef HANDLE HMETAFILEPICT;
typedef HANDLE HENHMETAFILE;
typedef HANDLE HOLEMENU;
typedef HANDLE HACCEL;

// Names only: pointers to these can pass through the signatures below, but calling or implementing
// one needs its full definition.
interface IMoniker;
interface IBindCtx;
interface IEnumOLEVERB;
interface IEnumSTATDATA;
interface IOleContainer;
interface IOleInPlaceActiveObject;

// Variable in length: tdData is only the first of the trailing bytes and tdSize counts them all,
// so copying sizeof(DVTARGETDEVICE) bytes would cut off the names. The offsets count from the
// start of the structure, and 0 means the part is absent.
typedef struct tagDVTARGETDEVICE {
    DWORD tdSize;
    WORD tdDriverNameOffset;
    WORD tdDeviceNameOffset;
    WORD tdPortNameOffset;
    WORD tdExtDevmodeOffset;
    BYTE tdData[1];
} DVTARGETDEVICE;

// One request or offer of data. A null ptd means no particular device, lindex is -1 for the whole
// content, and tymed may join several kinds: TYMED_HGLOBAL | TYMED_ISTREAM is 5 and accepts
// either.
typedef struct tagFORMATETC {
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
} FORMATETC, *LPFORMATETC;

// Single bits, so that a request can join them; a filled STGMEDIUM names exactly one.
typedef enum tagTYMED {
    TYMED_HGLOBAL = 1,
    TYMED_FILE = 2,
    TYMED_ISTREAM = 4,
    TYMED_ISTORAGE = 8,
    TYMED_GDI = 16,
    TYMED_MFPICT = 32,
    TYMED_ENHMF = 64,
    TYMED_NULL = 0
} TYMED;

// Bits too, so that SetAdvise can watch several aspects at once: content and icon give 5. Drawing
// and extent calls take one.
typedef enum tagDVASPECT {
    DVASPECT_CONTENT = 1,
    DVASPECT_THUMBNAIL = 2,
    DVASPECT_ICON = 4,
    DVASPECT_DOCPRINT = 8
} DVASPECT;

// tymed says which union member is valid. The members share their storage, so reading another one
// reinterprets the same bits as a different handle or pointer.
typedef struct tagSTGMEDIUM {
    DWORD tymed;
    union {
        HBITMAP hBitmap;
        HMETAFILEPICT hMetaFilePict;
        HENHMETAFILE hEnhMetaFile;
        HGLOBAL hGlobal;
        LPOLESTR lpszFileName;
        IStream* pstm;
        IStorage* pstg;
    };
    // Set this even when it is null: ReleaseStgMedium looks at it to decide who owns the contents,
    // and a leftover value would be called as an interface.
    IUnknown* pUnkForRelease;
} STGMEDIUM, *LPSTGMEDIUM;

// Frees what a medium holds by its kind (global block, file name, stream, storage, bitmap), or releases
// pUnkForRelease instead when it is set.
COM_API void ReleaseStgMedium(LPSTGMEDIUM pmedium);

typedef struct tagSTATDATA {
    FORMATETC formatetc;
    DWORD advf;
    // The keyword in front introduces IAdviseSink here, ahead of its definition further down.
    interface IAdviseSink* pAdvSink;
    DWORD dwConnection;
} STATDATA;

// lVerb is the number to pass to IOleObject::DoVerb.
typedef struct tagOLEVERB {
    LONG lVerb;
    LPOLESTR lpszVerbName;
    DWORD fuFlags;
    DWORD grfAttribs;
} OLEVERB, *LPOLEVERB;

// Left incomplete, which is enough because it is used only through pointers here.
typedef struct tagLOGPALETTE LOGPALETTE;

// The object writes the size into cb before it calls GetWindowContext; the site fills in the rest.
// cAccelEntries counts the entries of haccel.
typedef struct tagOIFI {
    UINT cb;
    BOOL fMDIApp;
    HWND hwndFrame;
    HACCEL haccel;
    UINT cAccelEntries;
} OLEINPLACEFRAMEINFO, *LPOLEINPLACEFRAMEINFO;

// Counts of menus per group, not pixels. The container fills entries 0, 2 and 4 and the object 1,
// 3 and 5, so that their menus interleave on the shared bar.
typedef struct tagOleMenuGroupWidths {
    LONG width[6];
} OLEMENUGROUPWIDTHS, *LPOLEMENUGROUPWIDTHS;

// A RECT read as four thicknesses rather than coordinates: {0, 28, 0, 0} asks for a strip 28
// pixels high along the top and nothing on the other sides.
typedef RECT BORDERWIDTHS;
typedef RECT* LPBORDERWIDTHS;
typedef const RECT* LPCBORDERWIDTHS;

// The direction given to EnumFormatEtc: formats that GetData can deliver, or formats that SetData
// accepts.
enum { DATADIR_GET = 1, DATADIR_SET = 2 };
// Bits to combine: ADVF_PRIMEFIRST | ADVF_ONLYONCE is 6 and asks for one notification at once,
// after which the connection ends.
enum { ADVF_NODATA = 1, ADVF_PRIMEFIRST = 2, ADVF_ONLYONCE = 4 };
// Alternatives for IOleObject::Close, not bits; saving is the zero value, so discarding changes
// has to be asked for.
enum { OLECLOSE_SAVEIFDIRTY = 0, OLECLOSE_NOSAVE = 1, OLECLOSE_PROMPTSAVE = 2 };
enum { USERCLASSTYPE_FULL = 1, USERCLASSTYPE_SHORT = 2, USERCLASSTYPE_APPNAME = 3 };
enum { OLEWHICHMK_CONTAINER = 1, OLEWHICHMK_OBJREL = 2, OLEWHICHMK_OBJFULL = 3 };
enum { OLEGETMONIKER_ONLYIFTHERE = 1, OLEGETMONIKER_FORCEASSIGN = 2 };
// Bits answered through GetMiscStatus. Test them one by one, since an object may set several:
// inside-out and activate-when-visible together are 0x180.
enum {
    OLEMISC_RECOMPOSEONRESIZE = 0x1,
    OLEMISC_ONLYICONIC = 0x2,
    OLEMISC_STATIC = 0x8,
    OLEMISC_CANTLINKINSIDE = 0x10,
    OLEMISC_INSIDEOUT = 0x80,
    OLEMISC_ACTIVATEWHENVISIBLE = 0x100
};
// Verbs from zero up are the object's own, with zero its default action; the negative numbers are
// predefined by OLE.
#define OLEIVERB_PRIMARY (0L)
#define OLEIVERB_SHOW (-1L)
#define OLEIVERB_OPEN (-2L)
#define OLEIVERB_HIDE (-3L)
#define OLEIVERB_UIACTIVATE (-4L)
#define OLEIVERB_INPLACEACTIVATE (-5L)

// The identifiers in this block differ only in their first number. A mistyped digit still compiles
// and shows up at run time, as E_NOINTERFACE or as a pointer to the wrong interface.
COM_GUID(IID_IEnumFORMATETC, 0x00000103, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IDataObject, 0x0000010e, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IAdviseSink, 0x0000010f, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IViewObject, 0x0000010d, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IViewObject2, 0x00000127, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IOleObject, 0x00000112, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IOleClientSite, 0x00000118, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IOleWindow, 0x00000114, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IOleInPlaceUIWindow, 0x00000115, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IOleInPlaceFrame, 0x00000116, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IOleInPlaceSite, 0x00000119, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IOleContainer, 0x0000011b, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IPersist, 0x0000010c, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
COM_GUID(IID_IPersistStorage, 0x0000010a, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

// Next answers S_FALSE when it delivers fewer than celt entries, so the last batch may be partly
// filled. A ptd in a delivered entry is task memory that the caller frees. A clone starts at the
// same position and then moves on its own.
interface IEnumFORMATETC : public IUnknown {
    STDMETHOD(Next)(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) PURE;
    STDMETHOD(Skip)(ULONG celt) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumFORMATETC** ppenum) PURE;
};

// The notifications return nothing, so a sink cannot report failure. The medium given to
// OnDataChange still belongs to the caller: copy what is needed during the call and do not release
// it.
interface IAdviseSink : public IUnknown {
    STDMETHOD_(void, OnDataChange)(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) PURE;
    STDMETHOD_(void, OnViewChange)(DWORD dwAspect, LONG lindex) PURE;
    STDMETHOD_(void, OnRename)(IMoniker* pmk) PURE;
    STDMETHOD_(void, OnSave)() PURE;
    STDMETHOD_(void, OnClose)() PURE;
};

// GetData lets the object supply the medium, which the caller then frees with ReleaseStgMedium;
// GetDataHere writes into one the caller already owns. With fRelease true, a successful SetData
// passes the medium to the object, and the caller must not free it. DUnadvise takes the number
// that DAdvise gave out.
interface IDataObject : public IUnknown {
    STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) PURE;
    STDMETHOD(GetDataHere)(FORMATETC* pformatetc, STGMEDIUM* pmedium) PURE;
    STDMETHOD(QueryGetData)(FORMATETC* pformatetc) PURE;
    STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) PURE;
    STDMETHOD(SetData)(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) PURE;
    STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) PURE;
    STDMETHOD(DAdvise)(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) PURE;
    STDMETHOD(DUnadvise)(DWORD dwConnection) PURE;
    STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise) PURE;
};
typedef IDataObject* LPDATAOBJECT;

// The object's way back to its container. GetContainer and GetMoniker hand out references that the
// caller releases.
interface IOleClientSite : public IUnknown {
    STDMETHOD(SaveObject)() PURE;
    STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) PURE;
    STDMETHOD(GetContainer)(IOleContainer** ppContainer) PURE;
    STDMETHOD(ShowObject)() PURE;
    STDMETHOD(OnShowWindow)(BOOL fShow) PURE;
    STDMETHOD(RequestNewObjectLayout)() PURE;
};
typedef IOleClientSite* LPOLECLIENTSITE;

// Object and site usually hold references to each other, so a container ends the pairing with
// Close and SetClientSite(nullptr); its own Release alone would leave the cycle alive. Extents are
// in HIMETRIC units, whatever the screen resolution.
interface IOleObject : public IUnknown {
    STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) PURE;
    STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) PURE;
    STDMETHOD(SetHostNames)(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) PURE;
    STDMETHOD(Close)(DWORD dwSaveOption) PURE;
    STDMETHOD(SetMoniker)(DWORD dwWhichMoniker, IMoniker* pmk) PURE;
    STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) PURE;
    STDMETHOD(InitFromData)(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) PURE;
    STDMETHOD(GetClipboardData)(DWORD dwReserved, IDataObject** ppDataObject) PURE;
    STDMETHOD(DoVerb)
    (LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
     LPCRECT lprcPosRect) PURE;
    STDMETHOD(EnumVerbs)(IEnumOLEVERB** ppEnumOleVerb) PURE;
    STDMETHOD(Update)() PURE;
    STDMETHOD(IsUpToDate)() PURE;
    STDMETHOD(GetUserClassID)(CLSID* pClsid) PURE;
    STDMETHOD(GetUserType)(DWORD dwFormOfType, LPOLESTR* pszUserType) PURE;
    STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZEL* psizel) PURE;
    STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZEL* psizel) PURE;
    STDMETHOD(Advise)(IAdviseSink* pAdvSink, DWORD* pdwConnection) PURE;
    STDMETHOD(Unadvise)(DWORD dwConnection) PURE;
    STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) PURE;
    STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) PURE;
    STDMETHOD(SetColorScheme)(LOGPALETTE* pLogpal) PURE;
};
typedef IOleObject* LPOLEOBJECT;

interface IOleWindow : public IUnknown {
    STDMETHOD(GetWindow)(HWND* phwnd) PURE;
    STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) PURE;
};

// Space for tools is negotiated in order: GetBorder tells what there is, RequestBorderSpace only
// asks, and SetBorderSpace takes it.
interface IOleInPlaceUIWindow : public IOleWindow {
    STDMETHOD(GetBorder)(LPRECT lprectBorder) PURE;
    STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS pborderwidths) PURE;
    STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS pborderwidths) PURE;
    STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) PURE;
};

// For a shared menu the object calls InsertMenus, adds its own groups and shows the result with
// SetMenu. On the way out it takes its groups off again before RemoveMenus.
interface IOleInPlaceFrame : public IOleInPlaceUIWindow {
    STDMETHOD(InsertMenus)(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) PURE;
    STDMETHOD(SetMenu)(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) PURE;
    STDMETHOD(RemoveMenus)(HMENU hmenuShared) PURE;
    STDMETHOD(SetStatusText)(LPCOLESTR pszStatusText) PURE;
    STDMETHOD(EnableModeless)(BOOL fEnable) PURE;
    STDMETHOD(TranslateAccelerator)(LPMSG lpmsg, WORD wID) PURE;
};

// Activation goes from CanInPlaceActivate to OnInPlaceActivate to OnUIActivate and is undone in
// reverse. GetWindowContext returns references that the caller releases; ppDoc comes back null
// when the document window is the frame itself.
interface IOleInPlaceSite : public IOleWindow {
    STDMETHOD(CanInPlaceActivate)() PURE;
    STDMETHOD(OnInPlaceActivate)() PURE;
    STDMETHOD(OnUIActivate)() PURE;
    STDMETHOD(GetWindowContext)
    (IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect, LPRECT lprcClipRect,
     LPOLEINPLACEFRAMEINFO lpFrameInfo) PURE;
    STDMETHOD(Scroll)(SIZE scrollExtant) PURE;
    STDMETHOD(OnUIDeactivate)(BOOL fUndoable) PURE;
    STDMETHOD(OnInPlaceDeactivate)() PURE;
    STDMETHOD(DiscardUndoState)() PURE;
    STDMETHOD(DeactivateAndUndo)() PURE;
    STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) PURE;
};

// Called now and then during a long Draw with the dwContinue given there; returning FALSE abandons
// the drawing.
typedef BOOL(STDMETHODCALLTYPE* ViewObjectContinueProc)(ULONG_PTR dwContinue);

// Draws without activating the object. lprcWBounds matters only when hdcDraw is a metafile. There
// is one advise sink per object, so SetAdvise replaces the previous one and null removes it.
// Unfreeze needs the number that Freeze returned.
interface IViewObject : public IUnknown {
    STDMETHOD(Draw)
    (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
     LPCRECTL lprcBounds, LPCRECTL lprcWBounds, ViewObjectContinueProc pfnContinue,
     ULONG_PTR dwContinue) PURE;
    STDMETHOD(GetColorSet)
    (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hicTargetDev,
     LOGPALETTE** ppColorSet) PURE;
    STDMETHOD(Freeze)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DWORD* pdwFreeze) PURE;
    STDMETHOD(Unfreeze)(DWORD dwFreeze) PURE;
    STDMETHOD(SetAdvise)(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) PURE;
    STDMETHOD(GetAdvise)(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) PURE;
};

// Adds its method after the inherited ones, so an IViewObject2 pointer also serves as IViewObject.
// ComObject compares identifiers exactly, so a class needs an entry for each of the two. The size
// is in HIMETRIC, 2540 to the inch: 96 pixels at 96 dpi are 2540.
interface IViewObject2 : public IViewObject {
    STDMETHOD(GetExtent)(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd, LPSIZEL lpsizel) PURE;
};

// Drag and drop onto a window: the window's drop target, registered once.
typedef DWORD DROPEFFECT;
// Bits: on entry *pdwEffect holds what the source allows, for example 3 for copy or move, and the
// target writes back the one it chose.
#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DROPEFFECT_MOVE 2u
#define DROPEFFECT_LINK 4u
// The top bit is set in each, so FAILED() recognises them.
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)
#define DRAGDROP_E_INVALIDHWND ((HRESULT)0x80040102L)

COM_GUID(IID_IDropTarget, 0x00000122, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

// One drag is a DragEnter, repeated DragOver calls and then either DragLeave or Drop, so both
// endings must clean up. DragOver brings no data object: a target that needs it there keeps a
// reference from DragEnter. The point is in screen coordinates.
interface IDropTarget : public IUnknown {
    STDMETHOD(DragEnter)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) PURE;
    STDMETHOD(DragOver)(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) PURE;
    STDMETHOD(DragLeave)() PURE;
    STDMETHOD(Drop)(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) PURE;
};
typedef IDropTarget* LPDROPTARGET;

// The target is kept with a reference until RevokeDragDrop (or until the window is gone).
COM_API HRESULT RegisterDragDrop(HWND hwnd, LPDROPTARGET pDropTarget);
COM_API HRESULT RevokeDragDrop(HWND hwnd);

#ifdef __cplusplus
// Test aid: the drop target registered for a window, without a reference; null when none.
__attribute__((visibility("default"))) IDropTarget* ComDropTargetOf(HWND hwnd);
#endif

// Tells the object it is embedded in a container (kept for the calls the Parts make; no effect here).
COM_API HRESULT OleSetContainedObject(LPUNKNOWN pUnknown, BOOL fContained);
