// The chat boxes' OLE callback: the rich-edit callback followed by three setters, served by the image
// control's class factory.
#pragma once

#include "imageole/IImageOle.h"
#include "richedit.h"

// The code of the paste notification a chat window receives (WM_NOTIFY).
inline constexpr UINT kPasteNotifyCode = 2048;

// The paste notification's block: the header, then the pasted mark-up (valid during the call only).
struct NMPASTEMARKUP {
    NMHDR hdr;
    const wchar_t* markup;
};

interface IRichEditOleCallback2 : public IRichEditOleCallback {
    STDMETHOD(SetWindow)(HWND hWnd) PURE;
    STDMETHOD(SetSecondWindow)(HWND hWnd) PURE;
    STDMETHOD(SetTextServices)(ITextServices* textServices) PURE;
};
