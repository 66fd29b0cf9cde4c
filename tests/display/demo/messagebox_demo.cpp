// Shows the skinned message box on the screen for a person to try: drag it by its caption, close it
// with its buttons. Prints the box's result.
#include <windows.h>

#include <UIlib.h>

#include "display/Presenters.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWndShadow.h"

#include <cstdio>
#include <string>

int main() {
    std::string why;
    if (!display::StartPresenter(&why)) {
        std::fprintf(stderr, "korvane-messagebox-demo: %s\n", why.c_str());
        return 1;
    }
    // Headless, nobody could ever answer the box.
    if (std::string(display::RunningPresenterName()) == "headless") {
        std::fprintf(stderr,
                     "korvane-messagebox-demo: needs a display (set DISPLAY, or KORVANE_DISPLAY=gtk)\n");
        return 2;
    }
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CWndShadow::Initialize(GetModuleHandleW(nullptr));
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = CWndShadow::ShadowClassName();
    RegisterClassW(&wc);
    const UINT result = ShowMessageBox(nullptr, 1, L"确定要删除这条报价吗？", L"提示");
    std::printf("%s presenter, result %u\n", display::RunningPresenterName(), result);
    return 0;
}
