// The recording page engine: keeps the navigations and the page-function calls of one browser
// control, and lets a test play the page: finish a navigation, call window.external.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "browser/PageEngines.h"

namespace browser {

struct PageFunctionCall {
    std::wstring function;
    std::vector<std::wstring> arguments;  // in page order, each as text
};

// What the played page's function gives back: a failure, or success with a text result or none.
struct PageAnswer {
    HRESULT hr = S_OK;
    std::optional<std::wstring> result;
};
using PageFunction = std::function<PageAnswer(const std::vector<std::wstring>& arguments)>;

class RecordingView : public DuiLib::IWebPageView {
public:
    // Page functions of the played page that another process sets through the script window (the
    // automation channel reaches no test object): "recording:answer"(name, text) makes name answer
    // text, "recording:fail"(name) makes it fail, and "recording:external"(name, arguments...) makes the
    // page call window.external.name(arguments...), as a person's click on the page would. The colon
    // keeps them apart from any page's names.
    static constexpr const wchar_t* kAnswerFunction = L"recording:answer";
    static constexpr const wchar_t* kFailFunction = L"recording:fail";
    static constexpr const wchar_t* kExternalFunction = L"recording:external";

    explicit RecordingView(DuiLib::CWebBrowserUI* owner);
    ~RecordingView() override;

    // The recording view of a control, or null when another engine made its view.
    static RecordingView* Of(DuiLib::CWebBrowserUI* control);

    void Navigate(LPCTSTR url) override;
    void Reload() override;
    void Place(HWND host, const RECT& clipped, bool shown) override;
    IDispatch* ScriptWindow() override;

    const std::vector<std::wstring>& Navigations() const { return m_navigations; }
    const std::vector<PageFunctionCall>& PageCalls() const { return m_calls; }
    bool Shown() const { return m_shown; }
    const RECT& Placement() const { return m_place; }

    // The page at url (the last navigation when empty) has loaded.
    void FinishNavigation(const std::wstring& url = std::wstring());
    // The page at url could not be loaded; the navigation then completes as the engine's does.
    void FailNavigation(const std::wstring& url = std::wstring());
    // The page's function name answers from now on as `function` says. A function without one
    // succeeds with no result, as a page function that returns nothing.
    void SetPageFunction(const std::wstring& name, PageFunction function);

    // The page calls window.external.name(arguments...).
    HRESULT CallExternal(const std::wstring& name, const std::vector<PageArgument>& arguments);

private:
    HRESULT Run(const std::wstring& name, const std::vector<const VARIANT*>& arguments, VARIANT* result);

    DuiLib::CWebBrowserUI* m_owner;
    std::map<std::wstring, PageFunction> m_functions;
    std::vector<std::wstring> m_navigations;
    std::vector<PageFunctionCall> m_calls;
    IDispatch* m_script = nullptr;
    bool m_shown = false;
    RECT m_place{};
};

}  // namespace browser
