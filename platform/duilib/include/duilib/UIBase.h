// Base vocabulary of the skinned-window toolkit: strings, containers, notifications, events, the
// callback interfaces and event delegates.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <map>
#include <memory>
#include <string>
#include <vector>

#define UILIB_API __attribute__((visibility("default")))

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;

// Where a skin comes from; only files are supported.
enum UILIB_RESOURCETYPE { UILIB_FILE = 1, UILIB_ZIP, UILIB_RESOURCE, UILIB_ZIPRESOURCE };

// Event types in the order the windows compare them by number.
enum EVENTTYPE_UI {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN,    // 2
    UIEVENT_KEYDOWN,      // 3
    UIEVENT_KEYUP,        // 4
    UIEVENT_CHAR,         // 5
    UIEVENT_SYSKEY,       // 6
    UIEVENT__KEYEND,      // 7
    UIEVENT__MOUSEBEGIN,  // 8
    UIEVENT_MOUSEMOVE,    // 9
    UIEVENT_MOUSELEAVE,   // 10
    UIEVENT_MOUSEENTER,   // 11
    UIEVENT_MOUSEHOVER,   // 12
    UIEVENT_BUTTONDOWN,   // 13
    UIEVENT_BUTTONUP,     // 14
    UIEVENT_RBUTTONDOWN,  // 15
    UIEVENT_DBLCLICK,     // 16
    UIEVENT_CONTEXTMENU,  // 17
    UIEVENT_SCROLLWHEEL,  // 18: wParam's low word SB_LINEUP (away from the user) or SB_LINEDOWN
    UIEVENT__MOUSEEND,    // 19
    UIEVENT_KILLFOCUS,    // 20
    UIEVENT_SETFOCUS,     // 21
    UIEVENT_WINDOWSIZE,   // 22
    UIEVENT_SETCURSOR,    // 23
    UIEVENT_TIMER,        // 24
    UIEVENT_NOTIFY,       // 25
    UIEVENT_COMMAND,      // 26
    UIEVENT__LAST,
};

#ifndef SB_LINEUP
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#endif

// Control flags (GetControlFlags).
#define UIFLAG_TABSTOP 0x00000001
#define UIFLAG_SETCURSOR 0x00000002
#define UIFLAG_WANTRETURN 0x00000004

// FindControl flags.
#define UIFIND_ALL 0x00000000
#define UIFIND_VISIBLE 0x00000001
#define UIFIND_ENABLED 0x00000002
#define UIFIND_HITTEST 0x00000004
#define UIFIND_UPDATETEST 0x00000008
#define UIFIND_TOP_FIRST 0x00000010
#define UIFIND_ME_FIRST 0x80000000

// Button and option states.
#define UISTATE_FOCUSED 0x00000001
#define UISTATE_SELECTED 0x00000002
#define UISTATE_DISABLED 0x00000004
#define UISTATE_HOT 0x00000008
#define UISTATE_PUSHED 0x00000010
#define UISTATE_READONLY 0x00000020
#define UISTATE_CAPTURED 0x00000040

// Text styles (DT_*) are the GDI text formats of <windows.h>.

#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#endif

// Notification types the toolkit sends.
#define DUI_MSGTYPE_WINDOWINIT L"windowinit"
#define DUI_MSGTYPE_CLICK L"click"
#define DUI_MSGTYPE_SELECTCHANGED L"selectchanged"
#define DUI_MSGTYPE_TEXTCHANGED L"textchanged"
#define DUI_MSGTYPE_ITEMCLICK L"itemclick"
#define DUI_MSGTYPE_ITEMACTIVATE L"itemactivate"
#define DUI_MSGTYPE_ITEMSELECT L"itemselect"
#define DUI_MSGTYPE_MENU L"menu"
#define DUI_MSGTYPE_SETFOCUS L"setfocus"
#define DUI_MSGTYPE_KILLFOCUS L"killfocus"
#define DUI_MSGTYPE_RETURN L"return"
#define DUI_MSGTYPE_TIMER L"timer"
#define DUI_MSGTYPE_BUTTONUP L"buttonup"
#define DUI_MSGTYPE_BUTTONDOWN L"buttondown"
#define DUI_MSGTYPE_MOUSEENTER L"mouseenter"
#define DUI_MSGTYPE_MOUSELEAVE L"mouseleave"
#define DUI_MSGTYPE_LINK L"link"
#define DUI_MSGTYPE_DROPDOWN L"dropdown"
#define DUI_MSGTYPE_VALUECHANGED L"valuechanged"
#define DUI_MSGTYPE_SCROLL L"scroll"
#define DUI_MSGTYPE_HEADERCLICK L"headerclick"
#define DUI_MSGTYPE_ITEMEXPAND L"itemexpand"
#define DUI_MSGTYPE_ITEMCOLLAPSE L"itemcollapse"
#define DUI_MSGTYPE_SHOWACTIVEX L"showactivex"
#define DUI_MSGTYPE_TABSELECT L"tabselect"
// Edit boxes report every key by its virtual-key code in wParam; Up and Down also as "key_up_down".
#define DUI_MSGTYPE_KEYDOWN L"key_down"
#define DUI_MSGTYPE_KEYUP L"key_up"
#define DUI_MSGTYPE_KEYUPDOWN L"key_up_down"

// Wide text with the operations the windows use.
class UILIB_API CDuiString {
public:
    CDuiString();
    CDuiString(const wchar_t ch);
    CDuiString(const CDuiString& src);
    CDuiString(LPCTSTR lpsz, int nLen = -1);
    CDuiString(const std::wstring& s);
    ~CDuiString();

    void Empty();
    int GetLength() const;
    bool IsEmpty() const;
    TCHAR GetAt(int nIndex) const;
    void Append(LPCTSTR pstr);
    void Assign(LPCTSTR pstr, int nLength = -1);
    LPCTSTR GetData() const;
    const std::wstring& str() const { return m_s; }

    void SetAt(int nIndex, TCHAR ch);
    operator LPCTSTR() const;

    TCHAR operator[](int nIndex) const;
    const CDuiString& operator=(const CDuiString& src);
    const CDuiString& operator=(const TCHAR ch);
    const CDuiString& operator=(LPCTSTR pstr);
    CDuiString operator+(const CDuiString& src) const;
    CDuiString operator+(LPCTSTR pstr) const;
    const CDuiString& operator+=(const CDuiString& src);
    const CDuiString& operator+=(LPCTSTR pstr);
    const CDuiString& operator+=(const TCHAR ch);

    bool operator==(LPCTSTR str) const;
    bool operator!=(LPCTSTR str) const;
    bool operator<=(LPCTSTR str) const;
    bool operator<(LPCTSTR str) const;
    bool operator>=(LPCTSTR str) const;
    bool operator>(LPCTSTR str) const;

    int Compare(LPCTSTR pstr) const;
    int CompareNoCase(LPCTSTR pstr) const;

    void MakeUpper();
    void MakeLower();

    CDuiString Left(int nLength) const;
    CDuiString Mid(int iPos, int nLength = -1) const;
    CDuiString Right(int nLength) const;

    int Find(TCHAR ch, int iPos = 0) const;
    int Find(LPCTSTR pstr, int iPos = 0) const;
    int ReverseFind(TCHAR ch) const;
    int Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo);

    // printf-style; wide "%s" reads a narrow string here, so wide arguments take "%ls".
    int Format(LPCTSTR pstrFormat, ...);
    int SmallFormat(LPCTSTR pstrFormat, ...);

private:
    std::wstring m_s;
};

UILIB_API CDuiString operator+(LPCTSTR lhs, const CDuiString& rhs);

// An ordered array of untyped pointers.
class UILIB_API CStdPtrArray {
public:
    explicit CStdPtrArray(int iPreallocSize = 0);
    CStdPtrArray(const CStdPtrArray& src);
    CStdPtrArray& operator=(const CStdPtrArray& src);
    ~CStdPtrArray();

    void Empty();
    void Resize(int iSize);
    bool IsEmpty() const;
    int Find(LPVOID iIndex) const;
    bool Add(LPVOID pData);
    bool SetAt(int iIndex, LPVOID pData);
    bool InsertAt(int iIndex, LPVOID pData);
    bool Remove(int iIndex);
    int GetSize() const;
    LPVOID* GetData();
    LPVOID GetAt(int iIndex) const;
    LPVOID operator[](int nIndex) const;

private:
    std::vector<LPVOID> m_items;
};

// A map from text to untyped pointer that keeps insertion order for walking by index.
class UILIB_API CStdStringPtrMap {
public:
    explicit CStdStringPtrMap(int nSize = 83);
    ~CStdStringPtrMap();

    void Resize(int nSize = 83);
    LPVOID Find(LPCTSTR key, bool optimize = true) const;
    bool Insert(LPCTSTR key, LPVOID pData);  // false when the key is present
    LPVOID Set(LPCTSTR key, LPVOID pData);   // inserts or replaces; gives the old value
    bool Remove(LPCTSTR key);
    void RemoveAll();
    int GetSize() const;
    LPCTSTR GetAt(int iIndex) const;  // the key at that position
    LPCTSTR operator[](int nIndex) const;

private:
    std::map<std::wstring, LPVOID> m_map;
    std::vector<std::wstring> m_order;
};

// A skin or resource named by text or by number.
class UILIB_API STRINGorID {
public:
    STRINGorID(LPCTSTR lpString) : m_lpstr(lpString) {}
    STRINGorID(UINT nID)
        : m_lpstr(reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(nID)))) {}
    LPCTSTR m_lpstr;
};

struct TNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    TCHAR chKey = 0;
    WORD wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class INotifyUI {
public:
    virtual void Notify(TNotifyUI& msg) = 0;

protected:
    ~INotifyUI() = default;
};

class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

class ITranslateAccelerator {
public:
    virtual LRESULT TranslateAccelerator(MSG* pMsg) = 0;

protected:
    ~ITranslateAccelerator() = default;
};

class IDialogBuilderCallback {
public:
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

// Event delegates: a function or a member function taking the event or notification as void*.
class UILIB_API CDelegateBase {
public:
    CDelegateBase(void* pObject, void* pFn);
    CDelegateBase(const CDelegateBase& rhs);
    virtual ~CDelegateBase();
    bool Equals(const CDelegateBase& rhs) const;
    bool operator()(void* param);
    virtual CDelegateBase* Copy() const = 0;

protected:
    void* GetFn() { return m_pFn; }
    void* GetObject() { return m_pObject; }
    virtual bool Invoke(void* param) = 0;

private:
    void* m_pObject;
    void* m_pFn;
};

class CDelegateStatic : public CDelegateBase {
    typedef bool (*Fn)(void*);

public:
    CDelegateStatic(Fn pFn) : CDelegateBase(nullptr, reinterpret_cast<void*>(pFn)), m_fn(pFn) {}
    CDelegateBase* Copy() const override { return new CDelegateStatic(*this); }

protected:
    bool Invoke(void* param) override { return m_fn(param); }

private:
    Fn m_fn;
};

template <class O, class T>
class CDelegate : public CDelegateBase {
    typedef bool (T::*Fn)(void*);

public:
    // The member pointer cannot be compared as void*; its first word tells delegates apart.
    CDelegate(O* pObj, Fn pFn) : CDelegateBase(pObj, FnKey(pFn)), m_pFn(pFn) {}
    CDelegateBase* Copy() const override { return new CDelegate(*this); }

protected:
    bool Invoke(void* param) override {
        O* pObject = static_cast<O*>(GetObject());
        return (pObject->*m_pFn)(param);
    }

private:
    static void* FnKey(Fn pFn) {
        void* key = nullptr;
        static_assert(sizeof(Fn) >= sizeof(void*), "member pointer too small");
        __builtin_memcpy(&key, &pFn, sizeof(void*));
        return key;
    }
    Fn m_pFn;
};

template <class O, class T>
CDelegate<O, T> MakeDelegate(O* pObject, bool (T::*pFn)(void*)) {
    return CDelegate<O, T>(pObject, pFn);
}

inline CDelegateStatic MakeDelegate(bool (*pFn)(void*)) {
    return CDelegateStatic(pFn);
}

// Calls every delegate in the order added; false when any of them answered false.
class UILIB_API CEventSource {
    typedef bool (*FnType)(void*);

public:
    CEventSource() = default;
    CEventSource(const CEventSource&) = delete;
    CEventSource& operator=(const CEventSource&) = delete;
    ~CEventSource();
    operator bool() const;
    void operator+=(const CDelegateBase& d);
    void operator+=(FnType pFn);
    void operator-=(const CDelegateBase& d);
    void operator-=(FnType pFn);
    bool operator()(void* param);

private:
    std::vector<CDelegateBase*> m_aDelegates;
};

}  // namespace DuiLib
