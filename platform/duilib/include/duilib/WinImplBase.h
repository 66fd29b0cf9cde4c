// The window classes: CWindowWnd (a window object over a window handle, with a modal loop) and
// WindowImplBase (a skinned window built from its skin file, with the paint manager wired in).
#pragma once

#include "duilib/UIManager.h"
#include "duilib/UIMarkup.h"

#include <functional>

namespace DuiLib {

class UILIB_API CWindowWnd {
public:
    CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;
    virtual ~CWindowWnd();

    HWND GetHWND() const;
    operator HWND() const;

    bool RegisterWindowClass();
    bool RegisterSuperclass();

    // NULL when the window could not be made (for a skinned window: its skin is missing or malformed).
    // The window's OnFinalMessage has then already run, so a window that deletes itself there is gone.
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
                HMENU hMenu = nullptr);
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
    HWND CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle = 0, DWORD dwExStyle = 0);
    HWND Subclass(HWND hWnd);
    void Unsubclass();
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Shows the window and runs a nested message loop until it is destroyed; the result is the value
    // given to Close, or 0 when the window went another way. The owner is disabled meanwhile. The
    // window object may delete itself while the loop runs: the loop keeps only the handle.
    UINT ShowModal();
    // Asks the window to close with a result (a posted WM_CLOSE carrying it).
    void Close(UINT nRet = IDOK);
    void CenterWindow();  // on the owner, or on the screen's work area
    void SetIcon(UINT nRes);

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
    void ResizeClient(int cx = -1, int cy = -1);

    // The window object of a handle made by this class, or NULL.
    static CWindowWnd* FromHandle(HWND hWnd);
    // Test and presenter hook: called when a modal loop has started, with its window.
    static void SetModalHook(std::function<void(CWindowWnd*)> hook);

protected:
    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual LPCTSTR GetSuperClassName() const;
    virtual UINT GetClassStyle() const;

    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd);

    static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK __ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT Dispatch(CWindowWnd* pThis, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    WNDPROC m_OldWndProc;
    bool m_bSubclassed;

private:
    friend class CWindowHold;

public:
    // The class name as the window table knows it (for the test driver).
    LPCTSTR WindowClassName() const { return GetWindowClassName(); }
};

// Holds back a window's final message (and so the deletion of a window object that deletes itself
// there) while code that may still touch the window's controls or paint manager runs. Every message a
// window handles holds it; a window destroyed meanwhile gets its OnFinalMessage when the last hold ends.
class UILIB_API CWindowHold {
public:
    explicit CWindowHold(HWND hWnd);
    explicit CWindowHold(CWindowWnd* pWindow);
    CWindowHold(const CWindowHold&) = delete;
    CWindowHold& operator=(const CWindowHold&) = delete;
    ~CWindowHold();

    // True when the window has been destroyed since the hold began.
    bool WindowGone() const;

    // Called at the window's last message: false when the final message must wait for the holds.
    static bool FinalNow(CWindowWnd* pWindow, HWND hWnd);
    // The window object is being deleted: its holds no longer name it.
    static void Forget(CWindowWnd* pWindow);

private:
    CWindowWnd* m_window;
    unsigned m_serial;
    HWND m_hwnd;
};

// Forwards notifications to handlers registered per virtual window name.
class UILIB_API CNotifyPump {
public:
    virtual ~CNotifyPump() = default;
    bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
    bool RemoveVirtualWnd(CDuiString strName);
    void NotifyPump(TNotifyUI& msg);
    bool LoopDispatch(TNotifyUI& msg);

protected:
    CStdStringPtrMap m_VirtualWndMap;
};

class UILIB_API WindowImplBase : public CWindowWnd,
                                 public CNotifyPump,
                                 public INotifyUI,
                                 public IMessageFilterUI,
                                 public IDialogBuilderCallback {
public:
    WindowImplBase();
    ~WindowImplBase() override;

    virtual void InitWindow() {}
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;

    CPaintManagerUI* GetPaintManager() { return &m_PaintManager; }

protected:
    virtual CDuiString GetSkinFolder() = 0;
    virtual CDuiString GetSkinFile() = 0;
    LPCTSTR GetWindowClassName() const override = 0;
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);

    CPaintManagerUI m_PaintManager;

public:
    UINT GetClassStyle() const override;
    virtual UILIB_RESOURCETYPE GetResourceType() const;
    virtual CDuiString GetZIPFileName() const;
    virtual LPCTSTR GetResourceID() const;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    virtual LPCTSTR QueryControlText(LPCTSTR lpszCtrlName, LPCTSTR lpszUrl);

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LONG GetStyle();

protected:
    virtual void OnClick(TNotifyUI& msg);
    // False while the skin could not be built: the window has no controls and its creation failed.
    bool m_bSkinLoaded;
};

}  // namespace DuiLib
