// The image object's own interface and the identifiers the server serves (shared with its callers).
#pragma once

#include "com.h"

// Callers find the class and its interfaces by these values alone, so changing a digit cuts off
// whoever was built with the old one.
COM_GUID(CLSID_ImageOle, 0xC5B3A481, 0x21E3, 0x4cab, 0x8B, 0xBD, 0x3C, 0x6A, 0x85, 0x89, 0x2A, 0xD2);
COM_GUID(IID_IImageOle, 0xE41FE3BB, 0x7218, 0x423D, 0x95, 0x2E, 0x96, 0xE5, 0x56, 0xAE, 0xE3, 0x0F);
// CRichEditOleCallback lists this identifier beside IID_IRichEditOleCallback, both for the same
// interface.
COM_GUID(IID_IRichEditOleCallback2, 0x89FC1386, 0x91E5, 0x415F, 0xAD, 0x8F, 0x04, 0x41, 0x5C, 0x15, 0xF8,
         0xF5);

// Forward declarations are enough, as the methods below pass only pointers to these.
interface ITextServices;
interface ITextHost;

// Callers reach methods by their position after the three of IUnknown, so order and signatures are
// part of the contract. Inserting, removing or reordering one breaks callers already built. By COM
// convention, a returned BSTR belongs to the caller, who frees it with SysFreeString.
interface IImageOle : public IUnknown {
    STDMETHOD(SetOwnerWindow)(HWND hWnd) PURE;
    STDMETHOD(GetOwnerWindow)(HWND* hWnd) PURE;
    STDMETHOD(SetTextServices)(ITextServices* textServices) PURE;
    STDMETHOD(GetTextServices)(ITextServices** textServices) PURE;
    STDMETHOD(SetTextHost)(ITextHost* textHost) PURE;
    STDMETHOD(GetTextHost)(ITextHost** textHost) PURE;
    STDMETHOD(SetUserValue)(LONG value) PURE;
    STDMETHOD(GetUserValue)(LONG* value) PURE;
    STDMETHOD(SetFaceIndex)(LONG index) PURE;
    STDMETHOD(GetFaceIndex)(LONG* index) PURE;
    STDMETHOD(GetDownloadPath)(BSTR* path) PURE;
    STDMETHOD(GetObjectRect)(RECT* rect) PURE;
    STDMETHOD(GetRawFormat)(GUID* format) PURE;
    STDMETHOD(SetBackColor)(COLORREF colour) PURE;
    STDMETHOD(SetFitWidth)(LONG fit, LONG margin) PURE;
    STDMETHOD(FireViewChange)() PURE;
    STDMETHOD(SetVoice)(LONG voice) PURE;
    STDMETHOD(IsVoice)(LONG* voice) PURE;
    STDMETHOD(SetVoicePlaying)(LONG playing) PURE;
    STDMETHOD(IsVoicePlaying)(LONG* playing) PURE;
    STDMETHOD(LoadImage)(LPCWSTR source) PURE;
    STDMETHOD(SetDownloadPath)(LPCWSTR path) PURE;
    STDMETHOD(SetVoiceFile)(LPCWSTR path) PURE;
    STDMETHOD(GetVoiceFile)(BSTR* path) PURE;
    STDMETHOD(SaveAs)(LPCWSTR path) PURE;
    STDMETHOD(Unload)() PURE;
};
