// Installing a page engine for every browser control made afterwards, and what both engines share:
// carrying a page's call of window.external.<name>(...) to the control's external object.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <UIlib.h>
#include <com.h>

namespace browser {

// An argument as the page gave it: a text, or nothing (null, undefined, an object).
using PageArgument = std::optional<std::wstring>;

// The longest argument a page may hand over, in characters; a call with a longer one is refused.
constexpr size_t kMaxArgumentChars = 1 << 20;
// The most arguments one call may carry.
constexpr size_t kMaxArguments = 64;

// Asks the control for its external object, looks the name up and invokes it as a method with the
// arguments in the platform's reverse order. The lookup's failure, or the result of Invoke.
HRESULT CallExternal(DuiLib::CWebBrowserUI* control, const std::wstring& name,
                     const std::vector<PageArgument>& arguments);
// The same with arguments already as variants (tests pass other types this way), in page order.
HRESULT CallExternalWith(DuiLib::CWebBrowserUI* control, const std::wstring& name,
                         std::vector<VARIANT> arguments);

// Every browser control made from now on records instead of showing pages.
void InstallRecordingEngine();
// The web view on the screen (libbrowser_webkit): needs the gtk presenter running.
void InstallWebKitEngine();

}  // namespace browser
