// korvane-skinview SKIN.xml OUT.png [--size WxH] [--resources DIR]
//
// Builds a skin headless with the program's own builder, lays it out, paints it and writes the picture
// as PNG, with the drop shadow the program's dialogs wear around it. Controls the skin marks
// preview="hidden" (a form of the window that only some uses show) are left out of the picture.
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>
#include <win32/gdi.h>
#include <win32/testing.h>

#include "foundation/CWndShadow.h"

#include <cstdio>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <tinyxml2.h>

namespace {

// Decodes by the current locale, so main must call setlocale first. Decoding ends at the first
// invalid or incomplete sequence, and the text before it is returned.
std::wstring Wide(const char* s) {
    std::wstring out;
    mbstate_t state{};
    wchar_t c;
    size_t n;
    const char* p = s;
    const char* end = s + strlen(s);
    // The values -1 and -2 are mbrtowc's error results, not lengths, so they have to end the loop
    // before p is moved on by n.
    while (p < end && (n = mbrtowc(&c, p, size_t(end - p), &state)) != 0 && n != size_t(-1) &&
           n != size_t(-2)) {
        out += c;
        p += n;
    }
    return out;
}

// The window that shows the skin: nothing but the skin, like the program's dialogs.
class SkinHost : public DuiLib::WindowImplBase {
public:
    SkinHost(std::wstring folder, std::wstring file) : m_folder(std::move(folder)), m_file(std::move(file)) {}
    LPCTSTR GetWindowClassName() const override { return L"KorvaneSkinView"; }
    DuiLib::CDuiString GetSkinFolder() override { return m_folder.c_str(); }
    DuiLib::CDuiString GetSkinFile() override { return m_file.c_str(); }
    // The shadow is attached here because it needs the handle of the window. Later main finds the
    // shadow's window by its class name and uses its picture as the canvas.
    void InitWindow() override {
        m_shadow.Create(m_hWnd);
        m_shadow.SetSize(5);
        m_shadow.SetPosition(0, 0);
        m_shadow.SetDarkness(56);
    }
    // Does nothing on purpose: main owns the host and deletes it after the window is gone, so a
    // delete here would free it twice.
    void OnFinalMessage(HWND) override {}

private:
    std::wstring m_folder;
    std::wstring m_file;
    CWndShadow m_shadow;
};

// The names of the controls marked preview="hidden" in the skin file.
std::vector<std::wstring> PreviewHidden(const char* path) {
    std::vector<std::wstring> names;
    tinyxml2::XMLDocument doc;
    // A file that cannot be parsed gives an empty list, so nothing is hidden and no error is
    // reported from here.
    if (doc.LoadFile(path) != tinyxml2::XML_SUCCESS)
        return names;
    // A stack takes the place of recursion. The root may be null, which the check in the loop
    // catches. Siblings come out last first, which does not matter as the names are only looked up
    // one by one.
    std::vector<const tinyxml2::XMLElement*> pending{doc.RootElement()};
    while (!pending.empty()) {
        const tinyxml2::XMLElement* e = pending.back();
        pending.pop_back();
        if (!e)
            continue;
        const char* preview = e->Attribute("preview");
        const char* name = e->Attribute("name");
        // A marked element without a name cannot be found in the window, so it is passed over; its
        // children are still visited.
        if (preview && name && std::string(preview) == "hidden")
            names.push_back(Wide(name));
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
            pending.push_back(c);
    }
    return names;
}

// Returns 2 for a wrong command line, while failures in the work itself make main return 1.
int Usage() {
    std::fprintf(stderr, "usage: korvane-skinview SKIN.xml OUT.png [--size WxH] [--resources DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    setlocale(LC_ALL, "C.UTF-8");
    if (argc < 3)
        return Usage();
    std::wstring skin = Wide(argv[1]);
    std::wstring out = Wide(argv[2]);
    std::wstring resources;
    int width = 0, height = 0;
    for (int i = 3; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--size" && i + 1 < argc) {
            // Both numbers must be read: 640x480 is taken, 640 alone is refused.
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
                width > 8192 || height > 8192)
                return Usage();
        } else if (arg == "--resources" && i + 1 < argc) {
            resources = Wide(argv[++i]);
        } else {
            return Usage();
        }
    }
    size_t slash = skin.rfind(L'/');
    // For skins/a/main.xml the folder is skins/a/ and the file main.xml; a bare name gets the
    // folder ./ instead.
    std::wstring folder = slash == std::wstring::npos ? L"./" : skin.substr(0, slash + 1);
    std::wstring file = slash == std::wstring::npos ? skin : skin.substr(slash + 1);
    if (resources.empty())
        resources = folder;
    // Never empty here, as the folder holds at least a slash. The slash is added before the
    // comparison below, so that skins and skins/ count as the same folder.
    if (resources.back() != L'/')
        resources += L'/';
    // The skin file is looked up in the resource folder; a skin given elsewhere is read by its path.
    if (resources != folder)
        file = skin;

    // A fixed screen size, set before the window exists, keeps the centring independent of the
    // machine.
    win32::testing::SetScreenSize(1920, 1080);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    DuiLib::CPaintManagerUI::SetInstance(instance);
    CWndShadow::Initialize(instance);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = CWndShadow::ShadowClassName();
    RegisterClassW(&wc);

    auto* host = new SkinHost(resources, file);
    HWND hwnd = host->Create(nullptr, L"skinview", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
    if (!hwnd) {
        std::fprintf(stderr, "korvane-skinview: cannot build %s\n", argv[1]);
        return 1;
    }
    // The width stays 0 without --size, and then the window keeps the size it got when it was
    // built.
    if (width > 0)
        ::SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    host->CenterWindow();
    host->ShowWindow(true, true);
    DuiLib::testing::Pump();
    // Hiding has to wait until the window is built, because the names are looked up among its live
    // controls. Names that are not found are skipped.
    for (const std::wstring& name : PreviewHidden(argv[1])) {
        if (DuiLib::CControlUI* c = DuiLib::testing::FindControl(hwnd, name))
            c->SetVisible(false);
    }
    DuiLib::testing::Pump();

    int w = 0, h = 0;
    std::vector<uint32_t> window = DuiLib::testing::WindowPicture(hwnd, &w, &h);
    if (window.empty()) {
        std::fprintf(stderr, "korvane-skinview: the window has no picture\n");
        return 1;
    }
    DuiLib::testing::Pump();
    // The shadow window frames the dialog; lay the dialog over the shadow's picture.
    RECT rcWindow{}, rcShadow{};
    ::GetWindowRect(hwnd, &rcWindow);
    HWND shadow = ::FindWindowW(CWndShadow::ShadowClassName(), nullptr);
    win32::gdi::LayeredState state;
    // Without a shadow picture these values stand: a transparent canvas of the window's own size
    // and no offset.
    int cw = w, ch = h, ox = 0, oy = 0;
    std::vector<uint32_t> canvas;
    if (shadow && win32::gdi::GetLayeredState(shadow, &state) && state.updated && state.width > 0) {
        ::GetWindowRect(shadow, &rcShadow);
        cw = state.width;
        ch = state.height;
        // Where the window's corner falls on the shadow's picture: with the shadow at 95 and the
        // window at 100, column 0 of the window goes to column 5.
        ox = rcWindow.left - rcShadow.left;
        oy = rcWindow.top - rcShadow.top;
        canvas = state.pixels;
    } else {
        canvas.assign(size_t(w) * size_t(h), 0);
    }
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const int cx = x + ox, cy = y + oy;
            if (cx < 0 || cy < 0 || cx >= cw || cy >= ch)
                continue;
            const uint32_t s = window[size_t(y) * size_t(w) + size_t(x)];
            uint32_t& d = canvas[size_t(cy) * size_t(cw) + size_t(cx)];
            // Source-over blending of premultiplied pixels, with alpha treated like the colours.
            // For a = 128, sc = 100 and dc = 200 the result is 100 + 200 * 127 / 255 = 199. The
            // cap at 255 keeps a channel from running into the next byte.
            const uint32_t a = s >> 24;
            uint32_t outPixel = 0;
            for (int shift = 0; shift <= 24; shift += 8) {
                const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                outPixel |= std::min<uint32_t>(255, sc + dc * (255 - a) / 255) << shift;
            }
            d = outPixel;
        }
    }
    // The result is kept rather than acted on at once, so the window and the host are cleaned up
    // on failure as well.
    const bool ok = DuiLib::testing::WritePng(canvas, cw, ch, out);
    ::DestroyWindow(hwnd);
    // Messages still waiting after the destruction are handled while the host exists, hence before
    // the delete.
    DuiLib::testing::Pump();
    delete host;
    if (!ok) {
        std::fprintf(stderr, "korvane-skinview: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
