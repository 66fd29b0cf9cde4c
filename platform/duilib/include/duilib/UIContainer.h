// Containers and the box layouts.
//
// A box lays out its visible, non-float children along its axis inside its inset. A child with a fixed
// size along the axis gets it, clamped to its min/max; the remaining space is shared evenly by the
// children without one, the last of them taking the rounding remainder. Childpadding goes between
// children and each child's padding around it. Across the axis a child fills the box unless it has a
// fixed size. Float children sit at their pos, relative to the box. When the children need more room
// than the box has along its axis, the surplus becomes the scroll range.
#pragma once

#include "duilib/UIControl.h"
#include "duilib/UIScrollBar.h"

namespace DuiLib {

class IContainerUI {
public:
    virtual CControlUI* GetItemAt(int iIndex) const = 0;
    virtual int GetItemIndex(CControlUI* pControl) const = 0;
    virtual bool SetItemIndex(CControlUI* pControl, int iIndex) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* pControl) = 0;
    virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
    virtual bool Remove(CControlUI* pControl) = 0;
    virtual bool RemoveAt(int iIndex) = 0;
    virtual void RemoveAll() = 0;

protected:
    ~IContainerUI() = default;
};

class UILIB_API CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;

    void DoEvent(TEventUI& event) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    void SetMouseEnabled(bool bEnable = true) override;

    virtual RECT GetInset() const;
    virtual void SetInset(RECT rcInset);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int iPadding);
    virtual bool IsAutoDestroy() const;
    virtual void SetAutoDestroy(bool bAuto);
    virtual bool IsDelayedDestroy() const;
    virtual void SetDelayedDestroy(bool bDelayed);
    virtual bool IsMouseChildEnabled() const;
    virtual void SetMouseChildEnabled(bool bEnable = true);

    // Looks for the child by name among all descendants; NULL when absent.
    CControlUI* FindSubControl(LPCTSTR pstrSubControlName);
    virtual int FindSelectable(int iIndex, bool bForward = true) const;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;

    // Scrolling: the view's offset into the content, and the largest offset.
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE szPos);
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void HomeUp();
    virtual void EndDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false);
    bool IsVScrollEnabled() const { return m_bVScroll; }
    bool IsHScrollEnabled() const { return m_bHScroll; }
    // The vertical bar drawn over the content's right edge while there is something to scroll.
    TScrollBar GetVerticalScrollBar() const;
    // The horizontal bar drawn over the content's bottom edge.
    TScrollBar GetHorizontalScrollBar() const;

protected:
    void PaintScrollBars(HDC hDC);
    // Paging by a click on the track and dragging of the thumb; true when the event was the bar's.
    bool ScrollBarEvent(TEventUI& event);
    bool HitsScrollBar(POINT pt) const;

    // This container's own child (lists override GetItemAt to give their rows).
    CControlUI* ItemAt(int iIndex) const { return static_cast<CControlUI*>(m_items.GetAt(iIndex)); }
    // The children's rectangles follow the box's content rectangle; float children are placed here.
    void SetFloatPos(int iIndex);
    RECT ContentRect() const;
    void ApplyScrollRange(int cxNeeded, int cyNeeded);
    // The box rule along one axis (see the top of this file).
    void LayoutAlongAxis(RECT rc, bool bVertical);

    CStdPtrArray m_items;
    RECT m_rcInset;
    int m_iChildPadding;
    bool m_bAutoDestroy;
    bool m_bDelayedDestroy;
    bool m_bMouseChildEnabled;
    bool m_bVScroll;
    bool m_bHScroll;
    SIZE m_szScrollPos;
    SIZE m_szScrollRange;
    bool m_bScrollDragging = false;
    bool m_bScrollDragHorizontal = false;
    int m_nScrollDragY = 0;
    int m_nScrollDragPos = 0;
};

class UILIB_API CVerticalLayoutUI : public CContainerUI {
public:
    CVerticalLayoutUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

class UILIB_API CHorizontalLayoutUI : public CContainerUI {
public:
    CHorizontalLayoutUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

// Shows one child at a time over the whole content rectangle.
class UILIB_API CTabLayoutUI : public CContainerUI {
public:
    CTabLayoutUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;
    int GetCurSel() const;
    bool SelectItem(int iIndex);
    bool SelectItem(CControlUI* pControl);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    int m_iCurSel;
};

// Lays children out in rows of equal cells: "columns" cells per row, or as many "itemsize" cells as fit.
class UILIB_API CTileLayoutUI : public CContainerUI {
public:
    CTileLayoutUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    SIZE GetItemSize() const;
    void SetItemSize(SIZE szItem);
    int GetColumns() const;
    void SetColumns(int nCols);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    SIZE m_szItem;
    int m_nColumns;
};

}  // namespace DuiLib
