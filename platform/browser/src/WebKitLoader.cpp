// Installs the web view engine without loading it: the factory loads the WebKit library beside this
// one when the first browser control is made, so a program that shows no page never maps WebKit.
#include <dlfcn.h>

#include <stdlib.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "browser/PageEngines.h"

namespace browser {

namespace {

constexpr const char* kWebViewLibrary = "libbrowser_webview.so";
constexpr const char* kWebViewEntry = "KorvaneMakeWebKitView";

using MakeView = DuiLib::IWebPageView* (*)(DuiLib::CWebBrowserUI*);

// The library's entry, or null when it cannot be loaded (said once on the standard error).
MakeView WebViewEntry() {
    static MakeView entry = [] {
        Dl_info self{};
        std::string path = kWebViewLibrary;
        if (dladdr(reinterpret_cast<void*>(&InstallWebKitEngine), &self) != 0 && self.dli_fname != nullptr) {
            const std::string here = self.dli_fname;
            const size_t slash = here.rfind('/');
            if (slash != std::string::npos)
                path = here.substr(0, slash + 1) + kWebViewLibrary;
        }
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* found = library != nullptr ? dlsym(library, kWebViewEntry) : nullptr;
        if (found == nullptr)
            std::fprintf(stderr, "Korvane: no web pages: %s\n", dlerror());
        return reinterpret_cast<MakeView>(found);
    }();
    return entry;
}

DuiLib::IWebPageView* MakeWebKitView(DuiLib::CWebBrowserUI* owner) {
    MakeView make = WebViewEntry();
    return make != nullptr ? make(owner) : nullptr;
}

}  // namespace

void InstallWebKitEngine() {
    // Without a GPU (a virtual X server among them) the accelerated compositor shows nothing.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    DuiLib::SetWebPageViewFactory(&MakeWebKitView);
}

}  // namespace browser
