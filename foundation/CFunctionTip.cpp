/*
 * Builds one feature tip as a pair of windows: a background made from a picture and, created with
 * it as parent, the window that holds the buttons. ShowFunctionTip creates both and places the
 * background against the anchor control. Notify sets the controls up for the tip's number and
 * later answers the clicks. OnFinalMessage takes the pair down, and m_bHandedOn tells it whether
 * to leave the main window disabled.
 */
#include "foundation/CFunctionTip.h"

#include "foundation/CWindowRegistry.h"

#include <new>
#include "foundation/ProgramMessages.h"

namespace {

constexpr COLORREF kTipColourKey = 0xFFFFFF;  // white in the tip lets its background picture show
constexpr DWORD kTipStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr int kAboveShiftPx = 4;
constexpr int kLastTipWithNext = 2;

DuiLib::CDuiString SkinPath(LPCTSTR name) {
    return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin\\" + name;
}

enum class Side { kBelow, kAbove };

CFunctionTip* ShowFunctionTip(DuiLib::CControlUI* pAnchor, int nTip, Side side) {
    if (pAnchor == nullptr || pAnchor->GetManager() == nullptr) {
        return nullptr;
    }
    HWND hMain = pAnchor->GetManager()->GetPaintWindow();
    CFunctionTip* tip = new (std::nothrow) CFunctionTip(nTip, hMain);
    if (tip == nullptr) {
        return nullptr;
    }
    CIrregularWindow* background = tip->GetBackground();
    if (background == nullptr) {
        // The tip has no window yet, so no final message would come to free it.
        delete tip;
        return nullptr;
    }
    if (tip->Create(background->GetHWND(), L"", kTipStyle, 0, 0, 0, 0, 0) == nullptr) {
        return nullptr;  // the tip has ended itself
    }
    background->CenterOnOwner();

    const RECT anchor = pAnchor->GetPos();
    POINT topLeft{anchor.left, anchor.top};
    POINT bottomRight{anchor.right, anchor.bottom};
    ClientToScreen(hMain, &topLeft);
    ClientToScreen(hMain, &bottomRight);
    RECT bk{};
    GetWindowRect(background->GetHWND(), &bk);
    const int w = bk.right - bk.left;
    const int h = bk.bottom - bk.top;
    const int a = bottomRight.x - topLeft.x;
    // Centres the background on the control: for a control 40 px wide at screen x 500 and a
    // background 200 px wide, x = 500 - (200 - 40) / 2 = 420. Above the control x becomes 424, and
    // y leaves room for the whole background height.
    int x = topLeft.x - (w - a) / 2;
    int y = bottomRight.y;
    if (side == Side::kAbove) {
        x += kAboveShiftPx;
        y = topLeft.y - h;
    }
    SetWindowPos(background->GetHWND(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    tip->ShowWindow(true, true);
    return tip;
}

}  // namespace

CFunctionTip::CFunctionTip(int nTip, HWND hMainWnd)
    : m_pBackground(nullptr),
      m_nTip(nTip),
      m_pTipImage(nullptr),
      m_pNextButton(nullptr),
      m_pKnowButton(nullptr),
      m_hMainWnd(hMainWnd),
      m_bHandedOn(false) {
    const DuiLib::CDuiString picture = SkinPath(nTip == 3 ? L"FuncTipBk2.png" : L"FuncTipBk.png");
    m_pBackground = new (std::nothrow) CIrregularWindow(picture.GetData(), kTipColourKey, hMainWnd);
}

CFunctionTip::~CFunctionTip() {
    delete m_pBackground;
}

LPCTSTR CFunctionTip::GetWindowClassName() const {
    return L"functionTip";
}

// However the tip goes (a button, Alt+F4, the program closing its windows), the main window comes back
// to life unless the next tip has taken over.
void CFunctionTip::OnFinalMessage(HWND hWnd) {
    RemoveObserver();
    CWindowRegistry& registry = CWindowRegistry::Instance();
    // The entry is cleared only if it still names this tip; another tip registered in the meantime
    // must stay.
    if (registry.functionTip.Get() == this) {
        registry.functionTip.Clear();
    }
    WindowImplBase::OnFinalMessage(hWnd);
    // This comes before the background is destroyed, because Windows passes activation on when an
    // active window goes and does not give it to a disabled one.
    if (!m_bHandedOn && IsWindow(m_hMainWnd)) {
        EnableWindow(m_hMainWnd, TRUE);
    }
    if (m_pBackground != nullptr) {
        // The handle is read while the object still exists. Setting the pointer to null afterwards
        // keeps the destructor from deleting the background a second time.
        HWND hBackground = m_pBackground->GetHWND();
        delete m_pBackground;
        m_pBackground = nullptr;
        if (IsWindow(hBackground)) {
            DestroyWindow(hBackground);
        }
    }
    // The tip is made with new and frees itself here, so nothing may use it afterwards.
    delete this;
}

void CFunctionTip::InitWindow() {
    LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
    style &= ~(WS_CAPTION | WS_THICKFRAME);
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    SetWindowLongW(m_hWnd, GWL_STYLE, style);
    if (m_pBackground != nullptr) {
        m_pBackground->Attach(m_hWnd);
    }
}

DuiLib::CDuiString CFunctionTip::GetSkinFolder() {
    return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin\\";
}

DuiLib::CDuiString CFunctionTip::GetSkinFile() {
    return L"funtip.xml";
}

void CFunctionTip::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        m_pTipImage = m_PaintManager.FindControl(L"TipImage");
        m_pNextButton = m_PaintManager.FindControl(L"btnNext");
        m_pKnowButton = m_PaintManager.FindControl(L"btnKnow");
        // Tips 1 and 2 offer the next button, tip 3 the know button. A number outside 1 to 3 also
        // gets the know button, but no picture is set for it.
        const bool hasNext = m_nTip >= 1 && m_nTip <= kLastTipWithNext;
        if (m_pNextButton != nullptr) {
            m_pNextButton->SetVisible(hasNext);
        }
        if (m_pKnowButton != nullptr) {
            m_pKnowButton->SetVisible(!hasNext);
        }
        if (m_pTipImage != nullptr && m_nTip >= 1 && m_nTip <= 3) {
            DuiLib::CDuiString name;
            name.Format(L"ftip%d.png", m_nTip);
            m_pTipImage->SetBkImage(SkinPath(name.GetData()));
        }
        return;
    }
    // With a null sender ruled out, a button missing from the skin, whose pointer is null, cannot
    // match below.
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0 || msg.pSender == nullptr) {
        return;
    }
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"closebtn") == 0 || msg.pSender == m_pKnowButton) {
        Close(kCloseResult);  // the final message enables the main window
    } else if (msg.pSender == m_pNextButton) {
        // Set before Close so that OnFinalMessage finds it and leaves the main window disabled.
        // The posted message carries this tip's number, not the next one's.
        m_bHandedOn = true;
        ::PostMessageW(m_hMainWnd, ProgramMessage::kFunctionTip, static_cast<WPARAM>(m_nTip), 0);
        Close(kCloseResult);
    }
}

DuiLib::CControlUI* CFunctionTip::CreateControl(LPCTSTR) {
    return nullptr;
}

CFunctionTip* ShowFunctionTipBelow(DuiLib::CControlUI* pAnchor, int nTip) {
    return ShowFunctionTip(pAnchor, nTip, Side::kBelow);
}

CFunctionTip* ShowFunctionTipAbove(DuiLib::CControlUI* pAnchor, int nTip) {
    return ShowFunctionTip(pAnchor, nTip, Side::kAbove);
}
