/*
 * Runs a popup that shows one queued item at a time, while the derived class owns the queue and
 * draws the items. To add one, the derived class calls MakeRoom, appends, then calls OnItemAdded;
 * the order matters because both work from ItemCount. m_position counts from 1 and is what paging,
 * the title and the button states are derived from. Clicks reach Notify, which offers them to the
 * derived class before handling the common buttons.
 */
#include "trade/CTradeTipBase.h"

#include <new>

#include "core/interfaces/ITradeHost.h"
#include "foundation/CommonHelper.h"
#include "foundation/TextConvert.h"

namespace {

constexpr DWORD kTipStyle = 0x90CF0000;
constexpr int kNotificationSettingsPage = 2;

}  // namespace

CTradeTipBase::CTradeTipBase(const wchar_t* className, const wchar_t* skinFile)
    : m_className(className), m_skinFile(skinFile) {}

CTradeTipBase::~CTradeTipBase() = default;

bool CTradeTipBase::CreateTip(CTradeTipBase* tip, const wchar_t* windowName) {
    // A null tip is accepted, so the result of a failed allocation can be passed straight in. The
    // skin receiver is registered only once the window exists.
    if (tip == nullptr || tip->Create(nullptr, windowName, kTipStyle, 0, 0, 0, 0, 0) == nullptr)
        return false;
    if (ITradeHost* frame = ITradeHost::Installed())
        frame->AddSkinReceiver(tip);
    return true;
}

void CTradeTipBase::Place(int stacked) {
    const int x = GetSystemMetrics(SM_CXSCREEN) - kRightPx;
    // On a 1920 by 1080 screen the lowest popup stands at 1590, 820 and one stacked above it at
    // 1590, 600. With a height of 210 and a step of 220, 10 pixels stay free between them.
    const int y = GetSystemMetrics(SM_CYSCREEN) - kBottomPx - stacked * kStackStepPx;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, kWidthPx, kHeightPx, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

int CTradeTipBase::Receive(SkinChangedParam param) {
    return ApplySkinChange(m_PaintManager, param);
}

void CTradeTipBase::SetText(const wchar_t* name, const std::wstring& text) {
    if (DuiLib::CControlUI* control = m_PaintManager.FindControl(name))
        control->SetText(text.c_str());
}

void CTradeTipBase::SelectPage(int page) {
    if (auto* pages = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"tabTipCtn"))
        pages->SelectItem(page);
}

void CTradeTipBase::Navigate(const std::wstring& pageAndQuery) {
    auto* page = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"webcontact");
    if (page == nullptr)
        return;
    // InitWindow hid the browser; it appears with the first navigation. The argument must already
    // carry a query, because the random number is appended with "&".
    page->SetVisible(true);
    const std::wstring address = std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) +
                                 pageAndQuery + L"&rand=" + std::to_wstring(GetRandomNumber());
    page->Navigate2(address.c_str());
}

// Dropping the oldest item moves the others down by one, so the position follows to keep the same
// item on screen: with 500 items and position 7, the item shown becomes number 6 and is not drawn
// again. The title and buttons are left to the OnItemAdded that follows.
void CTradeTipBase::MakeRoom() {
    if (static_cast<size_t>(ItemCount()) < kMaxItems)
        return;
    DropOldest();
    if (m_position > 1)
        --m_position;
    else if (m_position == 1 && ItemCount() > 0)
        ShowItem(1);  // the one on screen went: its successor takes its place
}

void CTradeTipBase::OnItemAdded() {
    // The count already includes the new item. Only the first one is shown; later ones leave the
    // user's page alone and merely update the buttons.
    if (ItemCount() == 1) {
        m_position = 1;
        ShowItem(m_position);
    }
    RefreshPage();
}

// Both buttons are hidden for a single item. Otherwise the first position disables "btnpageup" and
// the last disables "btnpagedown"; position 0 sets no title.
void CTradeTipBase::RefreshPage() {
    const int count = ItemCount();
    DuiLib::CControlUI* up = m_PaintManager.FindControl(L"btnpageup");
    DuiLib::CControlUI* down = m_PaintManager.FindControl(L"btnpagedown");
    if (up != nullptr && down != nullptr) {
        up->SetVisible(count > 1);
        down->SetVisible(count > 1);
        up->SetEnabled(m_position > 1);
        down->SetEnabled(m_position < count);
    }
    if (m_position >= 1 && m_position <= count)
        SetText(L"lbTitle", TitleOf(m_position));
}

void CTradeTipBase::NextPage() {
    if (m_position < ItemCount()) {
        ++m_position;
        ShowItem(m_position);
    }
    RefreshPage();
}

void CTradeTipBase::PrevPage() {
    if (m_position > 1) {
        --m_position;
        ShowItem(m_position);
    }
    RefreshPage();
}

void CTradeTipBase::NavigateComplete2(IDispatch*, LPCTSTR) {
    // The first page shows with the window itself; every later one brings a minimised popup back.
    if (m_navigations > 0 && (::IsIconic(m_hWnd) || ::IsZoomed(m_hWnd)))
        ::ShowWindow(m_hWnd, SW_RESTORE);
    // Counted after the test, so the first navigation still sees 0.
    ++m_navigations;
}

LPCTSTR CTradeTipBase::GetWindowClassName() const {
    return m_className;
}

void CTradeTipBase::OnFinalMessage(HWND hWnd) {
    // The derived class lets go of the popup before the object is handed over for its end; nothing
    // that touches members may follow.
    OnGone();
    DialogFinalMessage(hWnd, this);
}

void CTradeTipBase::InitWindow() {
    InitShadow();
    // A notice, not a program window: no button on the task bar.
    const LONG_PTR exStyle = GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, (exStyle & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
    if (auto* page = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"webcontact")) {
        page->SetWebBrowserEventHandler(this);
        page->SetVisible(false);
    }
}

DuiLib::CDuiString CTradeTipBase::GetSkinFolder() {
    return DialogSkinFolder();
}

DuiLib::CDuiString CTradeTipBase::GetSkinFile() {
    return m_skinFile;
}

DuiLib::CControlUI* CTradeTipBase::CreateControl(LPCTSTR) {
    return nullptr;
}

LRESULT CTradeTipBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

void CTradeTipBase::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        if (DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg"))
            bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
        return;
    }
    // The derived class is asked first, so by returning true it can take over even the names
    // handled below.
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0 || msg.pSender == nullptr || OnTipClick(msg))
        return;
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(L"closebtn") == 0) {
        Close();
    } else if (name.CompareNoCase(L"btnpagedown") == 0) {
        NextPage();
    } else if (name.CompareNoCase(L"btnpageup") == 0) {
        PrevPage();
    } else if (name.CompareNoCase(L"tipsetbtn") == 0) {
        if (ITradeHost* frame = ITradeHost::Installed())
            frame->ShowSystemSetDialog(kNotificationSettingsPage);
    } else {
        DialogCaptionButton(name);
    }
}
