// The page's script window as the host sees it: an IDispatch whose names are the page's functions.
// Each engine gives it the way to run a call in its page.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <com.h>

#include "com/ComObject.h"

namespace browser {

class PageScriptWindow : public ComObject<IDispatch, ComEntry<IDispatch, &IID_IDispatch>> {
public:
    // The function's name, its arguments in page order, and where its result goes (empty when the
    // function gave none; the caller may pass no place when it wants none).
    using Runner =
        std::function<HRESULT(const std::wstring&, const std::vector<const VARIANT*>&, VARIANT* result)>;
    // The most function names one page is asked for; a host asks for a handful.
    static constexpr size_t kMaxNames = 256;
    static constexpr DISPID kFirstId = 1000;

    explicit PageScriptWindow(Runner runner) : m_run(std::move(runner)) {}

    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                               DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // An argument as text: strings as they are, integers in decimal, anything else empty.
    static std::wstring TextOf(const VARIANT& value);
    // A text result: a string variant the caller frees.
    static void SetText(VARIANT* result, const std::wstring& text);

private:
    Runner m_run;
    std::vector<std::wstring> m_names;  // index + kFirstId is the id
};

}  // namespace browser
