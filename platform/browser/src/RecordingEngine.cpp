/*
 * Acts as a page engine that loads nothing: it records addresses and page-function calls, and
 * answers them from functions set beforehand. Once installed as the view factory, it makes views
 * that enter themselves in a map by control, where Of finds them. Host calls travel from
 * ScriptWindow through the PageScriptWindow runner to Run. The owner hears of a load's end only
 * when FinishNavigation or FailNavigation is called.
 */
#include "browser/RecordingView.h"

#include <map>

#include "PageScriptWindow.h"

namespace browser {

namespace {

// The recording view of each control, so a test can reach it from the control it finds by name.
std::map<DuiLib::CWebBrowserUI*, RecordingView*>& Views() {
    // Built on first use, so it does not depend on the order in which statics of other files are
    // set up.
    static std::map<DuiLib::CWebBrowserUI*, RecordingView*> views;
    return views;
}

DuiLib::IWebPageView* MakeRecordingView(DuiLib::CWebBrowserUI* owner) {
    return new RecordingView(owner);
}

}  // namespace

void InstallRecordingEngine() {
    DuiLib::SetWebPageViewFactory(&MakeRecordingView);
}

RecordingView::RecordingView(DuiLib::CWebBrowserUI* owner) : m_owner(owner) {
    Views()[owner] = this;
}

RecordingView::~RecordingView() {
    Views().erase(m_owner);
    if (m_script)
        m_script->Release();
}

RecordingView* RecordingView::Of(DuiLib::CWebBrowserUI* control) {
    auto it = Views().find(control);
    return it == Views().end() ? nullptr : it->second;
}

void RecordingView::Navigate(LPCTSTR url) {
    m_navigations.emplace_back(url ? url : L"");
}

void RecordingView::Reload() {
    // A reload counts as one more navigation to the last address: a, b becomes a, b, b. Before the
    // first navigation there is nothing to repeat.
    if (!m_navigations.empty())
        m_navigations.push_back(m_navigations.back());
}

void RecordingView::Place(HWND, const RECT& clipped, bool shown) {
    m_place = clipped;
    m_shown = shown;
}

IDispatch* RecordingView::ScriptWindow() {
    // There is no script window until a first address has been given.
    if (m_navigations.empty())
        return nullptr;
    if (!m_script) {
        m_script = new PageScriptWindow([this](const std::wstring& name,
                                               const std::vector<const VARIANT*>& arguments,
                                               VARIANT* result) { return Run(name, arguments, result); });
        // This reference is the view's own, released in the destructor. The returned pointer
        // carries no extra one for the caller.
        m_script->AddRef();
    }
    return m_script;
}

void RecordingView::SetPageFunction(const std::wstring& name, PageFunction function) {
    m_functions[name] = std::move(function);
}

HRESULT RecordingView::Run(const std::wstring& name, const std::vector<const VARIANT*>& arguments,
                           VARIANT* result) {
    PageFunctionCall call{name, {}};
    for (const VARIANT* argument : arguments)
        call.arguments.push_back(PageScriptWindow::TextOf(*argument));
    // The reserved names are handled before the call is recorded, so they do not appear in
    // m_calls. This one calls back into the host: the arguments ("Open", "5") call Open on the
    // external object with "5".
    if (name == kExternalFunction) {
        if (call.arguments.empty() || call.arguments[0].empty())
            return E_INVALIDARG;
        std::vector<PageArgument> passed(call.arguments.begin() + 1, call.arguments.end());
        return CallExternal(call.arguments[0], passed);
    }
    if (name == kAnswerFunction || name == kFailFunction) {
        if (call.arguments.empty() || call.arguments[0].empty())
            return E_INVALIDARG;
        // Sets what a function will answer from now on, replacing any earlier setting. With
        // kAnswerFunction, ("getName", "Ann") makes later getName calls give "Ann"; without a
        // second argument they give an empty text, not a missing result.
        PageAnswer answer;
        if (name == kFailFunction)
            answer.hr = E_FAIL;
        else
            answer.result = call.arguments.size() > 1 ? call.arguments[1] : std::wstring();
        SetPageFunction(call.arguments[0], [answer](const std::vector<std::wstring>&) { return answer; });
        return S_OK;
    }
    // Recorded before the lookup, so calls that fail or have no function set are kept too. With
    // none set, the call succeeds and the result is left as it was.
    m_calls.push_back(call);
    auto it = m_functions.find(name);
    if (it == m_functions.end())
        return S_OK;
    const PageAnswer answer = it->second(call.arguments);
    if (SUCCEEDED(answer.hr) && answer.result)
        PageScriptWindow::SetText(result, *answer.result);
    return answer.hr;
}

void RecordingView::FinishNavigation(const std::wstring& url) {
    // An empty address stands for the last one navigated to, and stays empty if there was none.
    const std::wstring shown = url.empty() && !m_navigations.empty() ? m_navigations.back() : url;
    m_owner->OnNavigateComplete(shown.c_str());
}

void RecordingView::FailNavigation(const std::wstring& url) {
    const std::wstring shown = url.empty() && !m_navigations.empty() ? m_navigations.back() : url;
    // A failed load still completes: the owner gets the error first, then the completion for the
    // same address.
    m_owner->OnNavigateError(shown.c_str());
    m_owner->OnNavigateComplete(shown.c_str());
}

HRESULT RecordingView::CallExternal(const std::wstring& name, const std::vector<PageArgument>& arguments) {
    // The namespace is needed because the plain name would find this member instead of the free
    // function.
    return browser::CallExternal(m_owner, name, arguments);
}

}  // namespace browser
