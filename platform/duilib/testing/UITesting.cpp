// The test driver of skinned windows.
#include "duilib/UITesting.h"

#include <win32/testing.h>

#include <deque>
#include <sstream>

namespace DuiLib {
namespace testing {

namespace {

// First in, first out: each modal loop that starts takes the front script. The static inside the
// function is built on first use, so it is ready whenever the first caller comes.
std::deque<std::function<void(CWindowWnd*)>>& ModalScripts() {
    static std::deque<std::function<void(CWindowWnd*)>> scripts;
    return scripts;
}

std::function<void()>& ModalStartListener() {
    static std::function<void()> listener;
    return listener;
}

// Both OnNextModal and SetModalStartListener come through here, and the flag keeps the hook from
// being set twice. The hook looks up the listener and the queue when a loop starts, so either may
// be changed after it is installed.
void InstallModalHook() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    CWindowWnd::SetModalHook([](CWindowWnd* window) {
        if (ModalStartListener())
            ModalStartListener()();
        if (ModalScripts().empty())
            return;
        // The script leaves the queue before Pump and before it runs, because either may start
        // another modal loop and enter this hook again. With A and B queued, a window opened by A
        // then gets B, not A a second time.
        auto script = std::move(ModalScripts().front());
        ModalScripts().pop_front();
        // Let the window paint once so that it has laid out and had its "windowinit".
        Pump();
        script(window);
    });
}

// The tests go from the pointer to the manager to its window, each guarding the next. AtControl
// asks this both before and after the layout.
bool Usable(CControlUI* c) {
    return c && c->GetManager() && c->GetManager()->GetPaintWindow() && c->IsVisible();
}

// Writes the control's own line first and then its children one level deeper, so a control at
// depth 2 starts with four spaces. A control without the IContainer interface ends the recursion.
void DumpControl(std::wostringstream& out, CControlUI* c, int depth) {
    const RECT& r = c->GetPos();
    out << std::wstring(size_t(depth) * 2, L' ') << c->GetClass() << L" \"" << c->GetName().GetData()
        << L"\" (" << r.left << L',' << r.top << L',' << r.right << L',' << r.bottom << L')';
    if (!c->IsVisible())
        out << L" hidden";
    if (!c->IsEnabled())
        out << L" disabled";
    out << L'\n';
    auto* container = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
    if (!container)
        return;
    // Lists keep their rows in a body; show the list's own view of them.
    auto* list = static_cast<CListUI*>(c->GetInterface(L"List"));
    // The header is shown only when it has columns, then the rows follow at the same depth. The
    // return keeps the generic loop below from going over the list again.
    if (list) {
        if (list->GetHeader()->GetCount() > 0)
            DumpControl(out, list->GetHeader(), depth + 1);
        for (int i = 0; i < list->GetCount(); i++)
            DumpControl(out, list->GetItemAt(i), depth + 1);
        return;
    }
    for (int i = 0; i < container->GetCount(); i++)
        DumpControl(out, container->GetItemAt(i), depth + 1);
}

}  // namespace

size_t Pump() {
    return win32::testing::PumpMessages();
}

HWND FindWindowHandle(const std::wstring& className, const std::wstring& windowName) {
    // Class and text may also match windows that CWindowWnd does not know; those are passed over,
    // so FindWindow can turn the handle found here back into an object.
    for (auto& info : win32::testing::FindWindows(className, windowName)) {
        if (CWindowWnd::FromHandle(info.hwnd))
            return info.hwnd;
    }
    return nullptr;
}

CWindowWnd* FindWindow(const std::wstring& className, const std::wstring& windowName) {
    return CWindowWnd::FromHandle(FindWindowHandle(className, windowName));
}

CPaintManagerUI* ManagerOf(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    // The handle is looked up among the live managers, so a window that is not skinned, or is
    // already gone, gives null instead of a stale pointer.
    for (CPaintManagerUI* m : CPaintManagerUI::GetPaintManagers()) {
        if (m->GetPaintWindow() == hWnd)
            return m;
    }
    return nullptr;
}

namespace {

// The search state passed through the untyped data pointer; left counts the matches still to be
// skipped and changes as the search goes on.
struct NthNamed {
    std::wstring name;
    long left;
};

CControlUI* CALLBACK FindNthNamed(CControlUI* control, LPVOID data) {
    auto* wanted = static_cast<NthNamed*>(data);
    // The order of the two tests matters: left goes down only when the name matches. For "row#2"
    // it is 2, 1 and 0 at the first three matches, so the third is returned.
    if (control->GetName().str() == wanted->name && wanted->left-- == 0)
        return control;
    return nullptr;
}

}  // namespace

CControlUI* FindControl(HWND hWnd, const std::wstring& name) {
    CPaintManagerUI* m = ManagerOf(hWnd);
    if (!m)
        return nullptr;
    m->UpdateLayout();
    // "NAME#N": the N-th control (from 0) of that name in tree order, for controls that rows repeat.
    const size_t mark = name.rfind(L'#');
    // Only a non-empty name, a "#" and one to six digits count as an index; the limit of 7
    // includes the "#" and keeps wcstol within range. A name such as "item#a" is looked up whole
    // by the last line.
    if (mark != std::wstring::npos && mark > 0 && mark + 1 < name.size() &&
        name.find_first_not_of(L"0123456789", mark + 1) == std::wstring::npos && name.size() - mark <= 7 &&
        m->GetRoot() != nullptr) {
        NthNamed wanted{name.substr(0, mark), std::wcstol(name.c_str() + mark + 1, nullptr, 10)};
        // UIFIND_ME_FIRST tests a container before its children, which the numbering in tree order
        // depends on.
        return m->GetRoot()->FindControl(FindNthNamed, &wanted, UIFIND_ALL | UIFIND_ME_FIRST);
    }
    return m->FindControl(name.c_str());
}

POINT CenterOf(CControlUI* pControl) {
    const RECT& r = pControl->GetPos();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

namespace {

// The shared path of the mouse actions: check the control, lay out, check again, act at the
// centre, then run the messages this caused. The action's own result is returned, so false can
// also mean that the input was not delivered.
template <class Action>
bool AtControl(CControlUI* pControl, Action action) {
    if (!Usable(pControl))
        return false;
    HWND hwnd = pControl->GetManager()->GetPaintWindow();
    {
        // "windowinit" may destroy the window while it lays out.
        CWindowHold hold(hwnd);
        pControl->GetManager()->UpdateLayout();
        // The window is asked about first, and the hold is still in force while Usable reads the
        // control. The layout may also have hidden it, which ends the action too.
        if (hold.WindowGone() || !Usable(pControl))
            return false;
    }
    // Taken after the layout, which may have moved the control. From the action on only the handle
    // and the point are used, so a click that destroys the control does no harm here.
    POINT pt = CenterOf(pControl);
    bool ok = action(hwnd, pt);
    Pump();
    return ok;
}

}  // namespace

bool Click(CControlUI* pControl) {
    return AtControl(pControl, [](HWND h, POINT p) { return win32::testing::Click(h, p.x, p.y); });
}

bool Click(HWND hWnd, const std::wstring& name) {
    // A name that is not found gives a null control, which AtControl turns into false.
    return Click(FindControl(hWnd, name));
}

bool RightClick(CControlUI* pControl) {
    return AtControl(pControl, [](HWND h, POINT p) {
        return win32::testing::Click(h, p.x, p.y, win32::testing::Button::Right);
    });
}

bool DoubleClick(CControlUI* pControl) {
    return AtControl(pControl, [](HWND h, POINT p) { return win32::testing::DoubleClick(h, p.x, p.y); });
}

bool Hover(CControlUI* pControl) {
    return AtControl(pControl, [](HWND h, POINT p) { return win32::testing::MouseMove(h, p.x, p.y); });
}

bool Wheel(CControlUI* pControl, int delta) {
    return AtControl(pControl,
                     [delta](HWND h, POINT p) { return win32::testing::MouseWheel(h, p.x, p.y, delta); });
}

bool TypeText(CControlUI* pControl, const std::wstring& text) {
    if (!Click(pControl))
        return false;
    bool ok = win32::testing::TypeText(pControl->GetManager()->GetPaintWindow(), text);
    Pump();
    return ok;
}

bool PressKey(HWND hWnd, UINT vk, std::vector<UINT> modifiers) {
    bool ok = win32::testing::PressKey(hWnd, vk, std::move(modifiers));
    Pump();
    return ok;
}

bool SelectItem(CControlUI* pListOrCombo, int index) {
    if (!pListOrCombo)
        return false;
    auto* owner = static_cast<IListOwnerUI*>(pListOrCombo->GetInterface(L"IListOwner"));
    if (!owner)
        return false;
    // A handler may destroy the window: the hold keeps the list readable until this returns.
    CWindowHold hold(pListOrCombo->GetManager() ? pListOrCombo->GetManager()->GetPaintWindow() : nullptr);
    bool ok = owner->SelectItem(index, true);
    Pump();
    // The selection is read again after the messages have run, so a handler that moves it
    // elsewhere makes this false even though SelectItem accepted the index.
    return ok && owner->GetCurSel() == index;
}

namespace {

CComboUI* AsCombo(CControlUI* c) {
    return c ? static_cast<CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
}

}  // namespace

HWND OpenDropList(CControlUI* pCombo) {
    CComboUI* combo = AsCombo(pCombo);
    if (!combo)
        return nullptr;
    // A list that is already open is not clicked, so calling this twice returns the same window.
    // After a click the handle is read anew, since the click is what creates it.
    if (!combo->GetDropWindow() && !Click(combo))
        return nullptr;
    return combo->GetDropWindow();
}

bool ClickDropItem(CControlUI* pCombo, int index) {
    CComboUI* combo = AsCombo(pCombo);
    HWND drop = combo ? combo->GetDropWindow() : nullptr;
    CControlUI* row = drop ? combo->GetItemAt(index) : nullptr;
    // A null row covers a control that is no combo, a closed list and a bad index alike. The
    // manager must be the drop window's own, because the layout and the click below go through the
    // row's manager.
    if (!row || row->GetManager() != ManagerOf(drop))
        return false;
    CPaintManagerUI* manager = row->GetManager();
    manager->UpdateLayout();
    if (auto* list = static_cast<CContainerUI*>(manager->GetRoot()->GetInterface(L"Container"))) {
        // The rows above and below the box are scrolled out; bring this one in as a person would.
        RECT box = list->GetPos();
        RECT inset = list->GetInset();
        RECT rc = row->GetPos();
        SIZE pos = list->GetScrollPos();
        // The row's rectangle is compared with the box less its inset, and the scroll position
        // moves by just the part that sticks out. With the box from 0 to 100 and insets of 2, a
        // row top at -18 scrolls back by 20, and a row bottom at 118 scrolls on by 20.
        if (rc.top < box.top + inset.top) {
            pos.cy -= box.top + inset.top - rc.top;
        } else if (rc.bottom > box.bottom - inset.bottom) {
            pos.cy += rc.bottom - (box.bottom - inset.bottom);
        }
        list->SetScrollPos(pos);
        manager->UpdateLayout();
    }
    return AtControl(row, [](HWND h, POINT p) {
        return win32::testing::MouseDown(h, p.x, p.y) && win32::testing::MouseUp(h, p.x, p.y);
    });
}

bool PickMenuItem(const std::wstring& itemName) {
    for (auto& info : win32::testing::FindWindows(L"MenuWnd")) {
        if (!info.visible)
            continue;
        // A visible menu without the item does not end the search, so an item of a submenu is
        // found whichever window comes first.
        CControlUI* item = FindControl(info.hwnd, itemName);
        if (!item)
            continue;
        // Items report when the button is released over them.
        return AtControl(item, [](HWND h, POINT p) {
            return win32::testing::MouseDown(h, p.x, p.y) && win32::testing::MouseUp(h, p.x, p.y);
        });
    }
    return false;
}

void SetModalStartListener(std::function<void()> listener) {
    InstallModalHook();
    // The new listener replaces the earlier one; an empty function turns it off, as the hook tests
    // it before the call.
    ModalStartListener() = std::move(listener);
}

void OnNextModal(std::function<void(CWindowWnd*)> script) {
    InstallModalHook();
    // Each script serves one modal loop and stays queued until one starts, so a script left over
    // from one test would run in the next.
    ModalScripts().push_back(std::move(script));
}

bool EndModal(CWindowWnd* pWindow, UINT result) {
    if (!pWindow || !IsWindow(pWindow->GetHWND()))
        return false;
    pWindow->Close(result);
    Pump();
    return true;
}

std::wstring DumpTree(CControlUI* pRoot) {
    std::wostringstream out;
    if (pRoot)
        DumpControl(out, pRoot, 0);
    return out.str();
}

std::wstring DumpTree(HWND hWnd) {
    CPaintManagerUI* m = ManagerOf(hWnd);
    if (!m)
        return std::wstring();
    m->UpdateLayout();
    // A window without a root control gives an empty text, the same as a window without a manager.
    return DumpTree(m->GetRoot());
}

}  // namespace testing
}  // namespace DuiLib
