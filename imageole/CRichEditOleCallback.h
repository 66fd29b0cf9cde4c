// Makes copy, cut and paste of the chat boxes aware of image objects: copies go out as HTML with
// picture tags, plain text, and for one picture a bitmap and a dropped file; pasted HTML and bitmaps
// come back to the chat window as chat mark-up instead of being inserted by the box.
#pragma once

#include <string>

#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "imageole/IRichEditOleCallback2.h"

class CRichEditOleCallback final
    : public ComObject<IRichEditOleCallback2, ComEntry<IRichEditOleCallback2, &IID_IRichEditOleCallback2>,
                       ComEntry<IRichEditOleCallback2, &IID_IRichEditOleCallback>> {
public:
    CRichEditOleCallback();
    CRichEditOleCallback(const CRichEditOleCallback&) = delete;
    CRichEditOleCallback& operator=(const CRichEditOleCallback&) = delete;

    STDMETHODIMP GetNewStorage(LPSTORAGE* lplpstg) override;
    STDMETHODIMP GetInPlaceContext(IOleInPlaceFrame** lplpFrame, IOleInPlaceUIWindow** lplpDoc,
                                   LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    STDMETHODIMP ShowContainerUI(BOOL fShow) override;
    STDMETHODIMP QueryInsertObject(CLSID* lpclsid, LPSTORAGE lpstg, LONG cp) override;
    STDMETHODIMP DeleteObject(LPOLEOBJECT lpoleobj) override;
    STDMETHODIMP QueryAcceptData(LPDATAOBJECT lpdataobj, CLIPFORMAT* lpcfFormat, DWORD reco, BOOL fReally,
                                 HGLOBAL hMetaPict) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL fEnterMode) override;
    STDMETHODIMP GetClipboardData(CHARRANGE* lpchrg, DWORD reco, LPDATAOBJECT* lplpdataobj) override;
    STDMETHODIMP GetDragDropEffect(BOOL fDrag, DWORD grfKeyState, LPDWORD pdwEffect) override;
    STDMETHODIMP GetContextMenu(WORD seltype, LPOLEOBJECT lpoleobj, CHARRANGE* lpchrg,
                                HMENU* lphmenu) override;
    STDMETHODIMP SetWindow(HWND hWnd) override;
    STDMETHODIMP SetSecondWindow(HWND hWnd) override;
    STDMETHODIMP SetTextServices(ITextServices* textServices) override;

    // The temporary file a pasted bitmap is kept in: the folder, the MD5 of the JPEG bytes, ".jpg".
    static std::wstring PastedPictureName(const std::string& jpegBytes);

private:
    ~CRichEditOleCallback() override;
    LRESULT SendToBox(UINT message, WPARAM wParam, LPARAM lParam);
    ComPtr<IRichEditOle> BoxOle();
    std::wstring RangeText(const CHARRANGE& range);
    bool BuildUnicodeText(const CHARRANGE& range, HGLOBAL* block);
    bool BuildHtml(const CHARRANGE& range, HGLOBAL* block);
    bool BuildDib(const CHARRANGE& range, HGLOBAL* block);
    bool BuildDrop(const CHARRANGE& range, HGLOBAL* block);
    bool ObjectPath(LONG cp, std::wstring* path);
    bool PasteHtml(IDataObject* data);
    bool PasteDib(IDataObject* data);
    void Notify(const std::wstring& markup);

    HWND m_owner = nullptr;
    HWND m_box = nullptr;
    ITextServices* m_textServices = nullptr;
};
