// The paint manager: one per skinned window. It owns the control tree's root, routes window messages to
// controls as events, keeps focus, capture and the hot control, control timers, notifiers and message
// filters, and the window-level settings of the skin (size, caption, fonts, default attributes).
#pragma once

#include "duilib/UIControl.h"

#include <functional>

namespace DuiLib {

struct TImageInfo;

// The name a control class answers to in GetInterface; the typed FindControl asks for it.
template <class T>
struct ControlInterface;
#define DUI_CONTROL_INTERFACE(cls, name)              \
    class cls;                                        \
    template <>                                       \
    struct ControlInterface<cls> {                    \
        static constexpr const wchar_t* kName = name; \
    };
DUI_CONTROL_INTERFACE(CLabelUI, L"Label")
DUI_CONTROL_INTERFACE(CButtonUI, L"Button")
DUI_CONTROL_INTERFACE(COptionUI, L"Option")
DUI_CONTROL_INTERFACE(CCheckBoxUI, L"CheckBox")
DUI_CONTROL_INTERFACE(CEditUI, L"Edit")
DUI_CONTROL_INTERFACE(CRichEditUI, L"RichEdit")
DUI_CONTROL_INTERFACE(CComboUI, L"Combo")
DUI_CONTROL_INTERFACE(CListUI, L"List")
DUI_CONTROL_INTERFACE(CContainerUI, L"Container")
DUI_CONTROL_INTERFACE(CTabLayoutUI, L"TabLayout")
DUI_CONTROL_INTERFACE(CWebBrowserUI, L"WebBrowser")
DUI_CONTROL_INTERFACE(CProgressUI, L"Progress")
#undef DUI_CONTROL_INTERFACE
struct TImageCache;
struct TFontCache;
struct TPaintBuffer;

struct TFontInfo {
    CDuiString sFontName;
    int iSize = 12;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
};

class UILIB_API CPaintManagerUI {
public:
    CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;
    ~CPaintManagerUI();

    void Init(HWND hWnd);
    void NeedUpdate();
    void Invalidate();
    void Invalidate(RECT& rcItem);

    HWND GetPaintWindow() const;
    HWND GetTooltipWindow() const;
    HDC GetPaintDC() const;
    POINT GetMousePos() const;
    SIZE GetClientSize() const;
    SIZE GetInitSize();
    void SetInitSize(int cx, int cy);
    RECT& GetSizeBox();
    void SetSizeBox(RECT& rcSizeBox);
    RECT& GetCaptionRect();
    void SetCaptionRect(RECT& rcCaption);
    SIZE GetRoundCorner() const;
    void SetRoundCorner(int cx, int cy);
    SIZE GetMinInfo() const;
    void SetMinInfo(int cx, int cy);
    SIZE GetMaxInfo() const;
    void SetMaxInfo(int cx, int cy);
    int GetTransparent() const;
    void SetTransparent(int nOpacity);  // 0..255 for the whole window
    void SetBackgroundTransparent(bool bTrans);
    bool IsBackgroundTransparent() const;
    bool IsShowUpdateRect() const;
    void SetShowUpdateRect(bool show);

    // Program-wide settings.
    static HINSTANCE GetInstance();
    // The program folder, ending in a separator.
    static CDuiString GetInstancePath();
    static CDuiString GetCurrentPath();
    static HINSTANCE GetResourceDll();
    static const CDuiString& GetResourcePath();
    static void SetInstance(HINSTANCE hInst);
    static void SetCurrentPath(LPCTSTR pStrPath);
    static void SetResourceDll(HINSTANCE hInst);
    static void SetResourcePath(LPCTSTR pStrPath);
    static void SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip = false);

    // Fonts and default colours of this window.
    DWORD GetDefaultDisabledColor() const;
    void SetDefaultDisabledColor(DWORD dwColor);
    DWORD GetDefaultFontColor() const;
    void SetDefaultFontColor(DWORD dwColor);
    DWORD GetDefaultLinkFontColor() const;
    void SetDefaultLinkFontColor(DWORD dwColor);
    DWORD GetDefaultSelectedBkColor() const;
    void SetDefaultSelectedBkColor(DWORD dwColor);
    TFontInfo* GetDefaultFontInfo();
    void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    int GetCustomFontCount() const;
    int AddFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    TFontInfo* GetFontInfo(int index);  // the default font for an unknown index
    void RemoveAllFonts();

    // "Default" elements of the skin: attribute lists applied to every control of a class name.
    void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList);
    LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const;
    bool RemoveDefaultAttributeList(LPCTSTR pStrControlName);
    void RemoveAllDefaultAttributeList();

    // The control tree.
    bool AttachDialog(CControlUI* pControl);
    bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
    void ReapObjects(CControlUI* pControl);
    CControlUI* GetRoot() const;

    bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    CStdPtrArray* GetOptionGroup(LPCTSTR pStrGroupName);
    void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    void RemoveAllOptionGroups();

    CControlUI* GetFocus() const;
    void SetFocus(CControlUI* pControl, bool bFocusWnd = true);
    void SetFocusNeeded(CControlUI* pControl);
    bool SetNextTabControl(bool bForward = true);
    // The control under the mouse, and the one the pressed button went down on.
    CControlUI* GetHotControl() const;
    CControlUI* GetCapturedControl() const;

    bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerID);
    void KillTimer(CControlUI* pControl);
    void RemoveAllTimers();
    bool HasTimer(CControlUI* pControl, UINT nTimerID) const;

    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured();

    // Notifiers hear every notification, synchronously and in the order they were added.
    bool AddNotifier(INotifyUI* pControl);
    bool RemoveNotifier(INotifyUI* pControl);
    void SendNotify(TNotifyUI& Msg, bool bAsync = false);
    void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool bAsync = false);

    // Pre-message filters see the messages of every window in TranslateMessage; message filters see
    // this window's messages before the controls do.
    bool AddPreMessageFilter(IMessageFilterUI* pFilter);
    bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);
    bool AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    bool TranslateAccelerator(LPMSG pMsg);

    bool AddPostPaint(CControlUI* pControl);
    bool RemovePostPaint(CControlUI* pControl);
    // Controls removed while an event runs are deleted once the message is done.
    void AddDelayedCleanup(CControlUI* pControl);

    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindControl(LPCTSTR pstrName) const;
    // The named control when it is of class T (or derived from it); null when it is absent or, after
    // one line to the debugger output, when the skin gives that name to a control of another class.
    template <class T>
    T* FindControl(LPCTSTR pstrName) const {
        CControlUI* control = FindControl(pstrName);
        if (control == nullptr)
            return nullptr;
        void* typed = control->GetInterface(ControlInterface<T>::kName);
        if (typed == nullptr)
            ReportControlMismatch(pstrName, ControlInterface<T>::kName);
        return static_cast<T*>(typed);
    }
    CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
    CControlUI* FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex = 0);
    CStdPtrArray* FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass);

    // Lays the tree out on the client rectangle now when anything asked for it.
    void UpdateLayout();
    // Paints the whole tree into the window surface now.
    void Paint();

    // The window messages; true when handled, with the result in lRes.
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    static void MessageLoop();
    static bool TranslateMessage(const LPMSG pMsg);
    static void Term();

    // Every live paint manager of this thread (test driver and presenters).
    static const std::vector<CPaintManagerUI*>& GetPaintManagers();

    // The pictures of this window, decoded once: by the file name the skin writes (resolved against
    // the resource path, then the program folder) and colour key. Null when the picture is missing or
    // damaged; each failure is reported once through the debug output.
    const TImageInfo* GetImageEx(LPCTSTR bitmap, DWORD mask = 0);
    void RemoveImage(LPCTSTR bitmap);
    void RemoveAllImages();
    // The GDI font of a font index (the default font for an unknown index), made once; with the
    // style flags added for show-html runs. Owned by the manager.
    HFONT GetFont(int index);
    HFONT GetFont(int index, bool bBold, bool bItalic, bool bUnderline);

private:
    void ReportControlMismatch(LPCTSTR pstrName, LPCTSTR pstrWanted) const;
    // The pointer is now over `pHover` (null: outside the window): the controls it left and came to
    // hear of it. False when a handler destroyed the manager.
    bool MovePointer(CControlUI* pHover, TEventUI event);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::shared_ptr<TImageCache> m_imageCache;
    std::shared_ptr<TFontCache> m_fontCache;
    std::shared_ptr<TPaintBuffer> m_paintBuffer;
    // Paints the tree into an off-screen buffer and copies the invalid part into the window's DC.
    void PaintBuffered(HDC hdcWindow, const RECT& rcPaint, CControlUI* pRoot,
                       const std::vector<CControlUI*>& post);

    friend class CControlUI;
    void NameControl(CControlUI* pControl);
    void UnnameControl(CControlUI* pControl);
    void ForgetControl(CControlUI* pControl);
};

}  // namespace DuiLib
