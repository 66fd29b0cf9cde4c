// The common controls: labels, texts, buttons, options, check boxes, edits, the rich-edit and browser
// shells, progress bars, animated pictures, date pickers and icons.
#pragma once

#include "duilib/UIContainer.h"
#include "duilib/UIRender.h"

struct IDispatch;
struct IUnknown;
// The host information record the browser asks for; its fields come with the browser engine.
struct _DOCHOSTUIINFO;
typedef struct _DOCHOSTUIINFO DOCHOSTUIINFO;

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
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;

protected:
    DWORD m_dwTextColor;
    DWORD m_dwDisabledTextColor;
    int m_iFont;
    UINT m_uTextStyle;
    RECT m_rcTextPadding;
    bool m_bShowHtml;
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

    // Caret and selection, in characters.
    void SetSel(long nStartChar, long nEndChar);
    void SetSelAll();
    void SetReplaceSel(LPCTSTR lpszReplace);
    long GetCaretPos() const { return m_nSelEnd; }
    void GetSel(long& nStartChar, long& nEndChar) const;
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

    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFBAC0C8;
    RECT m_rcCaret{};
    int m_nScrollX = 0;

    UINT m_uMaxChar;
    bool m_bReadOnly;
    bool m_bPasswordMode;
    bool m_bNumberOnly;
    TCHAR m_cPasswordChar;
    long m_nSelStart;
    long m_nSelEnd;
};

// A plain-text box for now; the rich-edit text services plug in behind it.
class UILIB_API CRichEditUI : public CContainerUI {
public:
    CRichEditUI();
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

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    // Its plain text, wrapped inside the inset.
    void PaintText(HDC hDC) override;

protected:
    void InsertText(const std::wstring& text);

    bool m_bWantTab;
    bool m_bWantReturn;
    bool m_bWantCtrlReturn;
    bool m_bReadOnly;
    bool m_bRich;
    int m_iLimitText;
    long m_nSelStart;
    long m_nSelEnd;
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

// A date picker shown as "yyyy-mm-dd".
class UILIB_API CDateTimeUI : public CLabelUI {
public:
    CDateTimeUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    SYSTEMTIME& GetTime();
    void SetTime(SYSTEMTIME* pst);
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const;
    void UpdateText();

protected:
    SYSTEMTIME m_sysTime;
    bool m_bReadOnly;
};

class UILIB_API CIconUI : public CControlUI {
public:
    CIconUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetIcon(HICON hIcon);
    HICON GetIcon() const;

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
    virtual HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                                    IDispatch* pDispatchObjectHit);
    virtual HRESULT GetExternal(IDispatch** ppDispatch);
    // S_OK with the record left as the browser filled it.
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo);
};

class UILIB_API CWebBrowserUI : public CActiveXUI {
public:
    CWebBrowserUI();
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
    // NULL until a page engine is plugged in.
    IDispatch* GetHtmlWindow();

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    CDuiString m_sHomePage;
    CDuiString m_sUrl;
    bool m_bAutoNavi;
    CWebBrowserEventHandler* m_pWebBrowserEventHandler;
    std::vector<CDuiString> m_history;
};

}  // namespace DuiLib
