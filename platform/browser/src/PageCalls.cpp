/*
 * Carries a call by name to the control's external object through IDispatch. CallExternal checks
 * the number and length of the arguments and turns each into a variant, then hands them to
 * CallExternalWith, which looks up the name, invokes it and frees the variants. What the invoked
 * method returns as its value is discarded; the caller gets only the HRESULT.
 */
#include "browser/PageEngines.h"

namespace browser {

// Takes over what the variants hold: every return path clears them, so the caller must not free
// them again.
HRESULT CallExternalWith(DuiLib::CWebBrowserUI* control, const std::wstring& name,
                         std::vector<VARIANT> arguments) {
    auto clear = [&arguments] {
        for (VARIANT& v : arguments)
            VariantClear(&v);
    };
    if (!control || name.empty()) {
        clear();
        return E_INVALIDARG;
    }
    // The call may run a modal window (the people picker) in which the page's window is closed: that
    // window, and the control with it, is deleted only once the call has come back here.
    DuiLib::CPaintManagerUI* manager = control->GetManager();
    DuiLib::CWindowHold hold(manager != nullptr ? manager->GetPaintWindow() : nullptr);
    IDispatch* external = nullptr;
    HRESULT hr = control->GetExternal(&external);
    if (FAILED(hr) || !external) {
        clear();
        return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    // GetIDsOfNames takes a non-const string, so it gets a writable copy of the name.
    std::wstring lookup = name;
    LPOLESTR names[] = {&lookup[0]};
    DISPID id = DISPID_UNKNOWN;
    hr = external->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    if (SUCCEEDED(hr) && id != DISPID_UNKNOWN) {
        // The platform hands dispatch arguments over last first.
        std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
        // The reversed array holds shallow copies that share their strings with arguments. Only
        // arguments is cleared, after the call, so each string is freed once.
        DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                          static_cast<UINT>(reversed.size()), 0};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception{};
        UINT argumentError = 0;
        hr = external->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, &result,
                              &exception, &argumentError);
        VariantClear(&result);
    } else if (SUCCEEDED(hr)) {
        // A lookup that succeeds but gives no id must not pass for a call that ran.
        hr = DISP_E_UNKNOWNNAME;
    }
    external->Release();
    clear();
    return hr;
}

HRESULT CallExternal(DuiLib::CWebBrowserUI* control, const std::wstring& name,
                     const std::vector<PageArgument>& arguments) {
    // Both limits are checked before any string is allocated, so these returns have nothing to
    // free.
    if (arguments.size() > kMaxArguments)
        return E_INVALIDARG;
    for (const PageArgument& argument : arguments) {
        if (argument && argument->size() > kMaxArgumentChars)
            return E_INVALIDARG;
    }
    std::vector<VARIANT> variants(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        VariantInit(&variants[i]);
        if (arguments[i]) {
            variants[i].vt = VT_BSTR;
            variants[i].bstrVal =
                SysAllocStringLen(arguments[i]->data(), static_cast<UINT>(arguments[i]->size()));
        } else {
            // A missing argument goes as VT_NULL and an empty text as a string of length zero, so
            // the receiver can tell them apart.
            variants[i].vt = VT_NULL;
        }
    }
    return CallExternalWith(control, name, std::move(variants));
}

}  // namespace browser
