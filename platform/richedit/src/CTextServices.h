// Windowless rich-edit text services: the messages a host and its callers send, the OLE interface of the
// box, drawing, hit-testing, keyboard and mouse editing, and the clipboard through the OLE callback.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <com/ComObject.h>

#include "CTextDocument.h"
#include "CTextLayout.h"

namespace richedit {

class CObjectSite;

class CTextServices final
    : public ComObject<ComBases<ITextServices, IRichEditOle>, ComEntry<ITextServices, &IID_ITextServices>,
                       ComEntry<IRichEditOle, &IID_IRichEditOle>> {
public:
    explicit CTextServices(ITextHost* host);
    CTextServices(const CTextServices&) = delete;
    CTextServices& operator=(const CTextServices&) = delete;

    // ITextServices
    STDMETHOD(TxSendMessage)(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult) override;
    STDMETHOD(TxDraw)
    (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcDraw, HDC hicTargetDev,
     LPCRECTL lprcBounds, LPCRECTL lprcWBounds, LPRECT lprcUpdate, TextContinueProc pfnContinue,
     DWORD dwContinue, LONG lViewId) override;
    STDMETHOD(TxGetHScroll)(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage, BOOL* pfEnabled) override;
    STDMETHOD(TxGetVScroll)(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage, BOOL* pfEnabled) override;
    STDMETHOD(OnTxSetCursor)
    (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcDraw, HDC hicTargetDev,
     LPCRECT lprcClient, INT x, INT y) override;
    STDMETHOD(TxQueryHitPoint)
    (DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcDraw, HDC hicTargetDev,
     LPCRECT lprcClient, INT x, INT y, DWORD* pHitResult) override;
    STDMETHOD(OnTxInPlaceActivate)(LPCRECT prcClient) override;
    STDMETHOD(OnTxInPlaceDeactivate)() override;
    STDMETHOD(OnTxUIActivate)() override;
    STDMETHOD(OnTxUIDeactivate)() override;
    STDMETHOD(TxGetText)(BSTR* pbstrText) override;
    STDMETHOD(TxSetText)(LPCWSTR pszText) override;
    STDMETHOD(TxGetCurTargetX)(LONG* px) override;
    STDMETHOD(TxGetBaseLinePos)(LONG* pBaseLinePos) override;
    STDMETHOD(TxGetNaturalSize)
    (DWORD dwAspect, HDC hdcDraw, HDC hicTargetDev, DVTARGETDEVICE* ptd, DWORD dwMode,
     const SIZEL* psizelExtent, LONG* pwidth, LONG* pheight) override;
    STDMETHOD(TxGetDropTarget)(IDropTarget** ppDropTarget) override;
    STDMETHOD(OnTxPropertyBitsChange)(DWORD dwMask, DWORD dwBits) override;
    STDMETHOD(TxGetCachedSize)(DWORD* pdwWidth, DWORD* pdwHeight) override;

    // IRichEditOle
    STDMETHOD(GetClientSite)(LPOLECLIENTSITE* lplpolesite) override;
    STDMETHOD_(LONG, GetObjectCount)() override;
    STDMETHOD_(LONG, GetLinkCount)() override;
    STDMETHOD(GetObject)(LONG iob, REOBJECT* lpreobject, DWORD dwFlags) override;
    STDMETHOD(InsertObject)(REOBJECT* lpreobject) override;
    STDMETHOD(ConvertObject)(LONG iob, REFCLSID rclsidNew, LPCSTR lpstrUserTypeNew) override;
    STDMETHOD(ActivateAs)(REFCLSID rclsid, REFCLSID rclsidAs) override;
    STDMETHOD(SetHostNames)(LPCSTR lpstrContainerApp, LPCSTR lpstrContainerObj) override;
    STDMETHOD(SetLinkAvailable)(LONG iob, BOOL fAvailable) override;
    STDMETHOD(SetDvaspect)(LONG iob, DWORD dvaspect) override;
    STDMETHOD(HandsOffStorage)(LONG iob) override;
    STDMETHOD(SaveCompleted)(LONG iob, LPSTORAGE lpstg) override;
    STDMETHOD(InPlaceDeactivate)() override;
    STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) override;
    STDMETHOD(GetClipboardData)(CHARRANGE* lpchrg, DWORD reco, LPDATAOBJECT* lplpdataobj) override;
    STDMETHOD(ImportDataObject)(LPDATAOBJECT lpdataobj, CLIPFORMAT cf, HGLOBAL hMetaPict) override;

    // Where a site's object is drawn, in the host's client coordinates (for IOleInPlaceSite).
    bool SiteRect(const CObjectSite* site, RECT* rect);
    void ForgetSite(CObjectSite* site);

private:
    static constexpr LONG kMaxLimit = 0x7FFFFFFF;
    ~CTextServices();

    // Messages, by concern.
    LRESULT Dispatch(UINT msg, WPARAM wparam, LPARAM lparam, bool* handled);
    LRESULT OnKeyDown(WPARAM vk);
    LRESULT OnChar(WCHAR c);
    LRESULT OnMouse(UINT msg, WPARAM wparam, LPARAM lparam);
    // Input method: the pre-edit text stands in the document at the caret, underlined, until the
    // input method commits (it is then typed text) or ends the composition (it goes).
    void BeginComposition();
    void OnComposition(LPARAM changes);
    void EndComposition();
    void ReplacePreedit(const std::wstring& text, LONG cursor);
    std::wstring CompositionString(DWORD which, LONG* value);
    // Where the caret is, told to the host so the window's input method stands beside it.
    void UpdateCaret();
    LRESULT OnVScroll(WPARAM wparam);
    LRESULT GetCharFormat(WPARAM which, CHARFORMATW* cf);
    LRESULT SetCharFormat(WPARAM which, const CHARFORMATW* cf);
    LRESULT GetParaFormat(PARAFORMAT* pf);
    LRESULT SetParaFormat(const PARAFORMAT* pf);
    LRESULT SelectionType(LONG first, LONG last) const;
    bool Copy(bool cut);
    bool Paste(bool really);

    // Editing.
    // Replaces the selection (or [first, last)) with text in the insertion format; false when refused by
    // the limit or when read-only applies (userInput).
    bool ReplaceRange(LONG first, LONG last, const std::wstring& text, bool undoable, bool userInput);
    bool ReplaceWithSlice(LONG first, LONG last, Slice slice, bool undoable);
    void SetSelection(LONG anchor, LONG active, bool notify = true);
    uint32_t InsertionFormat(LONG cp) const;
    std::wstring TextRange(LONG first, LONG last) const;
    void Changed();
    void ScrollTo(int y);
    int MaxScroll();
    void ClampScroll();
    void ScrollCaretIntoView();
    RECT FormatRect() const;
    void Repaint();
    LONG CharFromClient(int x, int y);
    void PositionOfChar(LONG cp, POINT* pt);
    CharFormat HostDefaultFormat() const;
    // Marks the web addresses in the paragraphs around [first, last) as links, and unmarks what no
    // longer is one (EM_AUTOURLDETECT on).
    void DetectLinks(LONG first, LONG last);

    ITextHost* m_host;
    CTextDocument m_doc;
    CTextLayout m_layout;
    LONG m_anchor = 0;
    LONG m_active = 0;
    int m_pendingFormat = -1;  // insertion format set on an empty selection, until the caret moves
    uint32_t m_defaultFormat = 0;
    DWORD m_eventMask = 0;
    LONG m_limit = 32767;
    bool m_readOnly = false;
    bool m_autoUrl = false;
    bool m_focused = false;
    bool m_dragging = false;
    bool m_inSetText = false;
    int m_scrollY = 0;
    bool m_pinnedToEnd = false;
    LONG m_preeditStart = -1;  // where the pre-edit text starts while composing
    LONG m_preeditLength = 0;
    int m_caretHeight = 0;  // of the caret the host was asked to create; 0 for none  // scrolled to the end,
                            // and kept there as the text grows or the box resizes
    int m_caretX = -1;      // kept across up and down moves
    LONG m_zoomNumerator = 0;
    LONG m_zoomDenominator = 0;
    RECT m_lastClient{0, 0, 0, 0};
    IRichEditOleCallback* m_callback = nullptr;
    std::vector<CObjectSite*> m_sites;
};

}  // namespace richedit
