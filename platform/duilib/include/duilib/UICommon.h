// The common controls: labels, texts, buttons, options, check boxes, edits, the rich-edit and browser
// shells, progress bars, animated pictures, date pickers and icons.
#pragma once

#include "duilib/UIContainer.h"
#include "duilib/UIRender.h"
#include "duilib/UIWebPage.h"

struct IDispatch;
struct IUnknown;
// The host information record the browser asks for; its fields come with the browser engine.
struct _DOCHOSTUIINFO;
typedef struct _DOCHOSTUIINFO DOCHOSTUIINFO;

// The rich-edit control's text services and host (platform/richedit).
struct ITextServices;
struct ITextHost;

namespace DuiLib {

class UILIB_API CLabelUI : public CControlUI {
public:
    CLabelUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetTextStyle(UINT uStyle);
    UINT GetTextStyle() const;
    void SetTextColor(DWORD dwTextColor);
    DWORD GetTextColor() const;
    void SetDisabledTextColor(DWORD dwTextColor);
    DWORD GetDisabledTextColor() const;
    void SetFont(int index);
    int GetFont() const;
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    bool IsShowHtml() const;
    void SetShowHtml(bool bShowHtml = true);

    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    // True once after the left button went down and came up on the text: its click is due.
    bool TakeClick();
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;

protected:
    DWORD m_dwTextColor;
    DWORD m_dwDisabledTextColor;
    int m_iFont;
    UINT m_uTextStyle;
    RECT m_rcTextPadding;
    bool m_bShowHtml;
    bool m_bPressed = false;   // the left button went down on this text
    bool m_bClickDue = false;  // and came up on it: a click to send
};

class UILIB_API CButtonUI : public CLabelUI {
public:
    CButtonUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;

    LPCTSTR GetNormalImage();
    void SetNormalImage(LPCTSTR pStrImage);
    LPCTSTR GetHotImage();
    void SetHotImage(LPCTSTR pStrImage);
    LPCTSTR GetPushedImage();
    void SetPushedImage(LPCTSTR pStrImage);
    LPCTSTR GetFocusedImage();
    void SetFocusedImage(LPCTSTR pStrImage);
    LPCTSTR GetDisabledImage();
    void SetDisabledImage(LPCTSTR pStrImage);
    void SetHotTextColor(DWORD dwColor);
    DWORD GetHotTextColor() const;
    void SetPushedTextColor(DWORD dwColor);
    DWORD GetPushedTextColor() const;

    UINT GetButtonState() const { return m_uButtonState; }

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    UINT m_uButtonState;
    DWORD m_dwHotTextColor;
    DWORD m_dwPushedTextColor;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
};

// A button that stays selected; options that share a group name select one at a time.
class UILIB_API COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    bool Activate() override;

    LPCTSTR GetSelectedImage();
    void SetSelectedImage(LPCTSTR pStrImage);
    LPCTSTR GetGroup() const;
    void SetGroup(LPCTSTR pStrGroupName = nullptr);
    bool IsSelected() const;
    virtual void Selected(bool bSelected, bool bTriggerEvent = true);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    bool m_bSelected;
    CDuiString m_sGroupName;
    CDuiString m_sSelectedImage;
};

class UILIB_API CCheckBoxUI : public COptionUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetCheck(bool bCheck, bool bTriggerEvent = true);
    bool GetCheck() const;
};

// A label whose show-html text may carry links.
class UILIB_API CTextUI : public CLabelUI {
public:
    CTextUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    CDuiString* GetLinkContent(int iIndex);
    int GetLinkCount() const;
    void SetText(LPCTSTR pstrText) override;
    void DoEvent(TEventUI& event) override;
    void PaintText(HDC hDC) override;
    // The link under the mouse (-1 for none), drawn in the manager's hot link colour.
    int GetHotLink() const { return m_nHotLink; }

protected:
    // Hover and click over the links as last drawn; true when the event was a link's.
    bool HandleLinkEvent(TEventUI& event);

    std::vector<CDuiString> m_links;
    std::vector<THtmlLink> m_linkRects;
    int m_nHotLink = -1;
};

// A one-line text box. Besides "textchanged" and "return" it reports every key press and release
// ("key_down", "key_up", and "key_up_down" for the arrow keys Up and Down) with the key in wParam.
class UILIB_API CEditUI : public CLabelUI {
public:
    CEditUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetEnabled(bool bEnable = true) override;
    void SetText(LPCTSTR pstrText) override;
    void SetMaxChar(UINT uMax);
    UINT GetMaxChar() const;
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const;
    void SetPasswordMode(bool bPasswordMode);
    bool IsPasswordMode() const;
    void SetPasswordChar(TCHAR cPasswordChar);
    TCHAR GetPasswordChar() const;
    void SetNumberOnly(bool bNumberOnly);
    bool IsNumberOnly() const;

    // Caret and selection, in characters. SetSel's start is the anchor and its end the caret; GetSel
    // gives the selection's first and last boundary.
    void SetSel(long nStartChar, long nEndChar);
    void SetSelAll();
    void SetReplaceSel(LPCTSTR lpszReplace);
    long GetCaretPos() const { return m_nSelEnd; }
    void GetSel(long& nStartChar, long& nEndChar) const;
    CDuiString GetSelText() const;
    // The clipboard (CF_UNICODETEXT), as Ctrl+C, Ctrl+X and Ctrl+V do. A password box gives nothing
    // away and a read-only one takes nothing; a paste keeps the first line. False when nothing was done.
    bool Copy();
    bool Cut();
    bool Paste();
    // The text as shown: password boxes show the password character.
    CDuiString GetDisplayText() const;
    // The grey hint an empty box shows.
    void SetTipValue(LPCTSTR pStrTipValue);
    LPCTSTR GetTipValue() const;
    void SetTipValueColor(DWORD dwColor);
    // Where the caret was last drawn (client coordinates; a zero rectangle before the first paint),
    // and how far the text is scrolled left to keep the caret in view.
    RECT GetCaretRect() const { return m_rcCaret; }
    int GetScrollOffset() const { return m_nScrollX; }
    // The character boundary nearest a point (client coordinates), as the text was last drawn.
    long CharFromPoint(POINT pt) const;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;

protected:
    void InsertText(const std::wstring& text);
    // Editing and caret keys; false for a key the box does not use.
    bool OnEditKey(UINT vk);
    // Moves the caret; with extend the anchor stays, so the selection grows or shrinks.
    void MoveCaret(long to, bool extend);
    void SelectWordAt(long index);
    bool CopySelection(bool cut);

    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFBAC0C8;
    RECT m_rcCaret{};
    int m_nScrollX = 0;

    UINT m_uMaxChar;
    bool m_bReadOnly;
    bool m_bPasswordMode;
    bool m_bNumberOnly;
    TCHAR m_cPasswordChar;
    long m_nSelStart;  // the anchor
    long m_nSelEnd;    // the caret
    bool m_bMouseSelecting = false;
};

// A rich-text box: windowless rich-edit text services hosted in the control, which paints them, feeds
// them the mouse and keys, and reports their changes ("textchanged"), link clicks ("link" with the
// link's ENLINK in lParam) and an unwanted Return ("return").
class CRichEditHost;
class UILIB_API CRichEditUI : public CContainerUI {
public:
    CRichEditUI();
    ~CRichEditUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    bool IsWantTab() const;
    void SetWantTab(bool bWantTab = true);
    bool IsWantReturn() const;
    void SetWantReturn(bool bWantReturn = true);
    bool IsWantCtrlReturn() const;
    void SetWantCtrlReturn(bool bWantCtrlReturn = true);
    bool IsReadOnly() const;
    void SetReadOnly(bool bReadOnly = true);
    bool IsRich() const;
    void SetRich(bool bRich = true);
    int GetLimitText() const;
    void SetLimitText(int iChars);  // -1: no limit
    long GetTextLength() const;
    void SetText(LPCTSTR pstrText) override;
    CDuiString GetText() const override;
    void SetSel(long nStartChar, long nEndChar);
    void GetSel(long& nStartChar, long& nEndChar) const;
    void SetSelAll();
    void ReplaceSel(LPCTSTR lpszNewText, bool bCanUndo = false);
    CDuiString GetSelText() const;
    void Clear();
    bool CanPaste() const;
    DWORD GetEventMask() const;
    void SetEventMask(DWORD dwEventMask);
    // The default character format: face, size in points, colour (0xBBGGRR), bold.
    void SetFont(LPCTSTR pStrFontName, int nSize, bool bBold = false, bool bItalic = false,
                 bool bUnderline = false);
    void SetTextColor(DWORD dwTextColor);

    // The text services and the host, each with a reference the caller releases.
    ::ITextServices* GetTextServices() const;
    ::ITextHost* GetTextHost() const;
    // Sends a rich-edit message to the text services.
    HRESULT TxSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plresult) const;

    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    // Its plain text, wrapped inside the inset.
    void PaintText(HDC hDC) override;

protected:
    friend class CRichEditHost;
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;

    bool m_bWantTab;
    bool m_bWantReturn;
    bool m_bWantCtrlReturn;
    bool m_bReadOnly;
    bool m_bRich;
    int m_iLimitText;
    DWORD m_dwTextColor = 0;
    CRichEditHost* m_pHost = nullptr;
    ::ITextServices* m_pServices = nullptr;
};

class UILIB_API CProgressUI : public CLabelUI {
public:
    CProgressUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    bool IsHorizontal() const;
    void SetHorizontal(bool bHorizontal = true);
    int GetMinValue() const;
    void SetMinValue(int nMin);
    int GetMaxValue() const;
    void SetMaxValue(int nMax);
    int GetValue() const;
    void SetValue(int nValue);  // clamped to min..max
    LPCTSTR GetForeImage() const;
    void SetForeImage(LPCTSTR pStrImage);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    bool m_bHorizontal;
    int m_nMax;
    int m_nMin;
    int m_nValue;
    CDuiString m_sForeImage;
};

// Shows an animated picture; the frames come from the image layer when painting arrives.
class UILIB_API CGifAnimUI : public CControlUI {
public:
    CGifAnimUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetBkImage(LPCTSTR pStrImage);
    LPCTSTR GetBkImage();
    void SetAutoPlay(bool bIsAuto = true);
    bool IsAutoPlay() const;
    void SetAutoSize(bool bIsAuto = true);
    bool IsAutoSize() const;
    void PlayGif();
    void PauseGif();
    void StopGif();
    bool IsPlaying() const;

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    bool m_bAutoPlay;
    bool m_bAutoSize;
    bool m_bPlaying;
};

class CDateTimeWnd;

// A date picker shown as "yyyy-mm-dd". A click (or F4, Return, Space) drops a month calendar under it, whose
// chosen day becomes the date and is told as "valuechanged"; Up and Down move the date a day.
class UILIB_API CDateTimeUI : public CLabelUI {
public:
    CDateTimeUI();
    ~CDateTimeUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(HDC hDC) override;

    SYSTEMTIME& GetTime();
    void SetTime(SYSTEMTIME* pst);
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const;
    void UpdateText();

    // The open calendar's window, or NULL.
    HWND GetDropWindow() const;
    void CloseDrop();
    // The calendar's side: a day was chosen, or the calendar has gone.
    void ChooseTime(const SYSTEMTIME& chosen);
    void DropClosed(CDateTimeWnd* pWindow);
    // A press on the picker before then is the one that closed the calendar: it opens nothing.
    void IgnorePressUntil(DWORD tick);

protected:
    // Opens the calendar or moves the date a day; false for a key it leaves alone.
    bool OnKey(TCHAR key);

    SYSTEMTIME m_sysTime;
    bool m_bReadOnly;
    CDateTimeWnd* m_pWindow;
    DWORD m_ignorePressUntil = 0;
    bool m_bIgnorePress = false;
};

// An icon centred in the control at its own size; without one the control is a label (its text and
// background colour stand in). The control does not own the icon.
class UILIB_API CIconUI : public CLabelUI {
public:
    CIconUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetIcon(HICON hIcon);
    HICON GetIcon() const;
    void PaintText(HDC hDC) override;

protected:
    HICON m_hIcon;
};

// Host of an embedded object; the object itself comes with the browser stand-in.
class UILIB_API CActiveXUI : public CControlUI {
public:
    CActiveXUI();
    ~CActiveXUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    HWND GetHostWindow() const;
    bool IsDelayCreate() const;
    void SetDelayCreate(bool bDelayCreate = true);
    bool CreateControl(LPCTSTR pstrCLSID);
    CDuiString GetModuleName() const;
    void SetModuleName(LPCTSTR pstrText);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    bool m_bDelayCreate;
    CDuiString m_sClsid;
    CDuiString m_sModuleName;
};

// The host's answers to the embedded browser; the browser stand-in defines the full set.
class UILIB_API CWebBrowserEventHandler {
public:
    CWebBrowserEventHandler() = default;
    virtual ~CWebBrowserEventHandler();
    virtual void NavigateComplete2(IDispatch* pDisp, LPCTSTR url);
    virtual void DocumentComplete(IDispatch* pDisp, LPCTSTR url);
    // The page at url could not be loaded (no answer, a refused connection, a bad address).
    virtual void NavigateError(IDispatch* pDisp, LPCTSTR url);
    virtual HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                                    IDispatch* pDispatchObjectHit);
    virtual HRESULT GetExternal(IDispatch** ppDispatch);
    // S_OK with the record left as the browser filled it.
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo);
};

class UILIB_API CWebBrowserUI : public CActiveXUI {
public:
    CWebBrowserUI();
    ~CWebBrowserUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetHomePage(LPCTSTR lpszUrl);
    LPCTSTR GetHomePage();
    void SetAutoNavigation(bool bAuto = true);
    bool IsAutoNavigation() const;
    void SetWebBrowserEventHandler(CWebBrowserEventHandler* pEventHandler);
    CWebBrowserEventHandler* GetWebBrowserEventHandler() const;
    void Navigate2(LPCTSTR lpszUrl);
    void NavigateUrl(LPCTSTR lpszUrl);
    void NavigateHomePage();
    void Refresh();
    void GoBack();
    void GoForward();
    CDuiString GetLocationUrl() const;
    // The page's script window, or NULL while no page engine shows a page.
    IDispatch* GetHtmlWindow();

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;

    // The host's answers, asked by the page engine. The toolkit's own ask the event handler.
    virtual HRESULT GetExternal(IDispatch** ppDispatch);
    virtual HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                                    IDispatch* pDispatchObjectHit);
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo);

    // Reported by the page engine: the page now shown (after redirects) and a finished navigation.
    void OnPageLocation(LPCTSTR url);
    void OnNavigateComplete(LPCTSTR url);
    void OnNavigateError(LPCTSTR url);
    // The engine of this control, or NULL when none is installed.
    IWebPageView* GetPageView() const { return m_pView; }

protected:
    void UpdatePlacement();

    CDuiString m_sHomePage;
    CDuiString m_sUrl;
    bool m_bAutoNavi;
    CWebBrowserEventHandler* m_pWebBrowserEventHandler;
    std::vector<CDuiString> m_history;
    IWebPageView* m_pView = nullptr;
};

}  // namespace DuiLib
