// Lists: a header, a scrolling body of rows, selection; the row elements; the combo box.
#pragma once

#include "duilib/UIContainer.h"
#include "duilib/UICommon.h"

namespace DuiLib {

// Lists and drop-down choices keep their rows behind a pair of interfaces: a row sees its owner as
// IListOwnerUI and the owner sees the row as IListItemUI, so the same row classes can serve a list
// and a combo. CListUI is a box that holds a header and a scrolling CListBodyUI, and its item
// calls reach the body's rows instead of its own direct children. Rows take fonts, colours and
// column rectangles from the owner's TListInfoUI through GetListInfo, so the look is set once on
// the owner. A combo lends its items to a drop list window while open and has them back once
// DropClosed is called.
class CListHeaderUI;
class CListBodyUI;
class CComboWnd;

// Sizes the fixed rcColumn array, so column indices run from 0 to 31 and whoever fills the array
// must keep nColumns at 32 or less.
constexpr int UILIST_MAX_COLUMNS = 32;

// The look and column geometry shared by all rows of one owner. GetListInfo hands it out as a
// plain pointer, so a change made through that pointer is seen by every later reader, and the
// pointer must not outlive the owner.
struct TListInfoUI {
    int nColumns = 0;
    // Only the first nColumns entries describe columns; the rest stay as zero rectangles or hold
    // leftovers from a wider header.
    RECT rcColumn[UILIST_MAX_COLUMNS]{};
    int nFont = -1;
    // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so a style set later has to
    // carry both flags to keep the text centred vertically.
    UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT rcTextPadding{};
    // Colours are 0xAARRGGBB: 0xFF000000 is opaque black, while the 0 used for the background
    // defaults has zero alpha. A colour written without its alpha byte, such as 0x00FF0000, is
    // therefore fully transparent and not red.
    DWORD dwTextColor = 0xFF000000;
    DWORD dwBkColor = 0;
    CDuiString sBkImage;
    bool bAlternateBk = false;
    DWORD dwSelectedTextColor = 0xFF000000;
    DWORD dwSelectedBkColor = 0;
    CDuiString sSelectedImage;
    DWORD dwHotTextColor = 0xFF000000;
    DWORD dwHotBkColor = 0;
    CDuiString sHotImage;
    DWORD dwDisabledTextColor = 0xFFCCCCCC;
    DWORD dwDisabledBkColor = 0;
    DWORD dwLineColor = 0;
    bool bShowHtml = false;
    bool bMultiExpandable = false;
};

// Supplies the text of a cell when the rows do not hold it.
class IListCallbackUI {
public:
    // The text comes back as a bare pointer, so the implementer must keep the buffer alive until
    // the caller has finished with it; returning the contents of a local string would leave it
    // dangling.
    virtual LPCTSTR GetItemText(CControlUI* pList, int iItem, int iSubItem) = 0;

protected:
    // Protected and not virtual, so nobody can delete an object through this interface; its
    // lifetime belongs to whoever holds the concrete type. The other interfaces below follow the
    // same rule.
    ~IListCallbackUI() = default;
};

// The part of an owner that a row may rely on whether it sits in a list or in a combo. Header,
// text callback and expansion are in IListUI, which CComboUI does not implement, so a row needing
// those must first find out that its owner is a list.
class IListOwnerUI {
public:
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int iIndex, bool bTakeFocus = false) = 0;
    // Has the same signature as CControlUI::DoEvent, so the one override in CListUI or CComboUI
    // answers both for the control and for this interface, and a row can pass on events without
    // knowing the owner's class.
    virtual void DoEvent(TEventUI& event) = 0;

protected:
    ~IListOwnerUI() = default;
};

class IListUI : public IListOwnerUI {
public:
    virtual CListHeaderUI* GetHeader() const = 0;
    virtual CContainerUI* GetList() const = 0;
    virtual IListCallbackUI* GetTextCallback() const = 0;
    virtual void SetTextCallback(IListCallbackUI* pCallback) = 0;
    virtual bool ExpandItem(int iIndex, bool bExpand = true) = 0;
    virtual int GetExpandedItem() const = 0;

protected:
    ~IListUI() = default;
};

class IListItemUI {
public:
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int iIndex) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    // Takes a CControlUI while GetOwner returns an IListOwnerUI. The two types are unrelated and
    // sit at different addresses within a list or combo, so the pointer has to be converted
    // through the concrete class or an interface query; a reinterpreting cast would call through
    // the wrong table.
    virtual void SetOwner(CControlUI* pOwner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool bSelect = true) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool Expand(bool bExpand = true) = 0;

protected:
    ~IListItemUI() = default;
};

// The rows of a list; it scrolls vertically.
class UILIB_API CListBodyUI : public CVerticalLayoutUI {
public:
    // There is no default constructor: a body is made for one owner, which it keeps as a plain
    // control pointer.
    explicit CListBodyUI(CControlUI* pOwner);
    LPCTSTR GetClass() const override;
    void DoEvent(TEventUI& event) override;
    void SetScrollPos(SIZE szPos) override;

protected:
    CControlUI* m_pOwner;
};

class UILIB_API CListHeaderUI : public CHorizontalLayoutUI {
public:
    CListHeaderUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    // A size of 0 means "stretch" in a box. In a list 300 high without inset or padding, a header
    // answering 0 would share the height with a stretching body, 150 each; a header answering 24
    // leaves the body 276.
    SIZE EstimateSize(SIZE szAvailable) override;
};

class UILIB_API CListHeaderItemUI : public CButtonUI {
public:
    CListHeaderItemUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
};

class UILIB_API CListUI : public CVerticalLayoutUI, public IListUI {
public:
    CListUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    bool GetScrollSelect() const;
    void SetScrollSelect(bool bScrollSelect);
    int GetCurSel() const override;
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;

    CListHeaderUI* GetHeader() const override;
    CContainerUI* GetList() const override;
    TListInfoUI* GetListInfo() override;

    // The rows: these act on the body, a header added here becomes the list's header.
    CControlUI* GetItemAt(int iIndex) const override;
    // Indices count rows from 0 and leave the header out. Code that needs the list's own children
    // must use ItemAt, since the public item calls are redirected.
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;

    void EnsureVisible(int iIndex);
    void Scroll(int dx, int dy);

    int GetChildPadding() const override;
    void SetChildPadding(int iPadding) override;

    void SetItemFont(int index);
    void SetItemTextStyle(UINT uStyle);
    void SetItemTextPadding(RECT rc);
    void SetItemTextColor(DWORD dwTextColor);
    void SetItemBkColor(DWORD dwBkColor);
    void SetItemSelectedTextColor(DWORD dwTextColor);
    void SetItemSelectedBkColor(DWORD dwBkColor);
    void SetItemHotBkColor(DWORD dwBkColor);
    void SetItemLineColor(DWORD dwLineColor);
    bool IsItemShowHtml();
    void SetItemShowHtml(bool bShowHtml = true);
    void SetMultiExpanding(bool bMultiExpandable);
    int GetExpandedItem() const override;
    bool ExpandItem(int iIndex, bool bExpand = true) override;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

    IListCallbackUI* GetTextCallback() const override;
    void SetTextCallback(IListCallbackUI* pCallback) override;

    // Scrolling through the list concerns its body, so the header can stay in place while the rows
    // move.
    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void SetScrollPos(SIZE szPos) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;
    void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false) override;

protected:
    // Rows store their own index, which goes stale from the point of a change onwards. Removing
    // row 2 of five, for instance, turns rows 3 and 4 into 2 and 3, while rows 0 and 1 keep their
    // numbers.
    void ReindexFrom(int iIndex);

    bool m_bScrollSelect;
    int m_iCurSel;
    // Holds a single index, so when several rows may be expanded at once, ask each row's
    // IsExpanded instead.
    int m_iExpandedItem;
    IListCallbackUI* m_pCallback;
    CListBodyUI* m_pList;
    CListHeaderUI* m_pHeader;
    TListInfoUI m_ListInfo;
};

// The common part of rows that are plain controls.
class UILIB_API CListElementUI : public CControlUI, public IListItemUI {
public:
    CListElementUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetEnabled(bool bEnable = true) override;
    int GetIndex() const override;
    void SetIndex(int iIndex) override;
    IListOwnerUI* GetOwner() override;
    void SetOwner(CControlUI* pOwner) override;
    void SetVisible(bool bVisible = true) override;
    bool IsSelected() const override;
    bool Select(bool bSelect = true) override;
    bool IsExpanded() const override;
    bool Expand(bool bExpand = true) override;
    bool Activate() override;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    // The row's background for its state: selected, hot, alternate or plain, from the owner's look.
    void DrawItemBk(HDC hDC, const RECT& rcItem);

protected:
    int m_iIndex;
    // The owner also records the selection, as an index in m_iCurSel, so the two must change
    // together or the painted row and GetCurSel will disagree.
    bool m_bSelected;
    UINT m_uButtonState;
    IListOwnerUI* m_pOwner;
};

// A row with one text (show-html when the list says so).
class UILIB_API CListLabelElementUI : public CListElementUI {
public:
    CListLabelElementUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    // Rows are stacked in a vertical box, so a height of 0 here would make them share the body's
    // height instead of overflowing it and giving a scroll range.
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void DrawItemText(HDC hDC, const RECT& rcItem);
};

// A row with one text per column; texts not set come from the list's callback.
class UILIB_API CListTextElementUI : public CListLabelElementUI {
public:
    CListTextElementUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    // Declaring these indexed overloads hides the inherited GetText and SetText, which is why the
    // using declarations that follow bring those back.
    LPCTSTR GetText(int iIndex) const;
    void SetText(int iIndex, LPCTSTR pstrText);
    using CListLabelElementUI::GetText;
    using CListLabelElementUI::SetText;
    // Overridden because the row keeps its owner twice, as m_pOwner and m_pOwnerList; both must be
    // updated in the same call.
    void SetOwner(CControlUI* pOwner) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

protected:
    // A pointer into one of these strings may not survive a change to that string or growth of the
    // vector.
    std::vector<CDuiString> m_aTexts;
    // The owner seen as a full list, needed because IListOwnerUI gives no access to the text
    // callback.
    IListUI* m_pOwnerList;
};

// A row that is a container of any controls (menu items, templated rows).
class UILIB_API CListContainerElementUI : public CContainerUI, public IListItemUI {
public:
    CListContainerElementUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    int GetIndex() const override;
    void SetIndex(int iIndex) override;
    IListOwnerUI* GetOwner() override;
    void SetOwner(CControlUI* pOwner) override;
    void SetVisible(bool bVisible = true) override;
    void SetEnabled(bool bEnable = true) override;
    bool IsSelected() const override;
    bool Select(bool bSelect = true) override;
    bool IsExpanded() const override;
    bool Expand(bool bExpand = true) override;
    bool Activate() override;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem);

protected:
    int m_iIndex;
    bool m_bSelected;
    UINT m_uButtonState;
    IListOwnerUI* m_pOwner;
    // A row outside a list (a menu item) carries its own hot and selected look.
    CDuiString m_sHotImage;
    CDuiString m_sSelectedImage;
    DWORD m_dwHotBkColor = 0;
    DWORD m_dwSelectedBkColor = 0;
};

// A drop-down choice: its items are list elements; the shown text is the selected item's.
class UILIB_API CComboUI : public CContainerUI, public IListOwnerUI {
public:
    CComboUI();
    ~CComboUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    CDuiString GetText() const override;
    void SetEnabled(bool bEnable = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;

    CDuiString GetDropBoxAttributeList();
    void SetDropBoxAttributeList(LPCTSTR pstrList);
    SIZE GetDropBoxSize() const;
    void SetDropBoxSize(SIZE szDropBox);

    int GetCurSel() const override;
    bool SelectItem(int iIndex, bool bTakeFocus = false) override;
    TListInfoUI* GetListInfo() override;

    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;

    // Opening shows the items in a drop list window under the combo (marked open only when the
    // combo has no window). While the list is open the items are the list's rows.
    bool Activate() override;
    // True does not imply a window: a combo without a window of its own is marked open while
    // GetDropWindow still gives NULL, so test the handle before using it.
    bool IsDropped() const { return m_bDropped; }
    // DropClosed marks the moment the items are the combo's again; until then they are still rows
    // of the drop list.
    void CloseDrop();
    // The open drop list's window, or NULL.
    HWND GetDropWindow() const;
    // Called by the drop list when it has handed the items back.
    void DropClosed(CComboWnd* pWindow);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    // Serves the same purpose as in CListUI: items after an insertion or removal need new numbers.
    void ReindexFrom(int iIndex);

    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
    UINT m_uButtonState = 0;

    int m_iCurSel;
    bool m_bDropped;
    CComboWnd* m_pWindow = nullptr;
    CDuiString m_sDropBoxAttributes;
    SIZE m_szDropBox;
    RECT m_rcTextPadding;
    // The combo's own copy of the shared look, which lets list rows draw in a drop list just as
    // they do in a CListUI.
    TListInfoUI m_ListInfo;
};

}  // namespace DuiLib
