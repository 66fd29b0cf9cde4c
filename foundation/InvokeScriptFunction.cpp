/*
 * Calls a page's script function by name in two steps: the name is resolved to a dispatch id,
 * which is then invoked. The text form wraps one string, drops the script's return value and
 * passes back the HRESULT.
 */
#include "foundation/InvokeScriptFunction.h"

#include <string>

#include "win32/codepage.h"

HRESULT InvokeScriptFunction(IDispatch* script, const wchar_t* name, VARIANT* result, VARIANT* args,
                             UINT count) {
    if (!script || !name)
        return E_FAIL;
    // GetIDsOfNames takes non-const strings, so it gets a writable copy.
    std::wstring lookup = name;
    LPOLESTR names[] = {&lookup[0]};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id)) || id == DISPID_UNKNOWN)
        return E_FAIL;
    DISPPARAMS params{args, nullptr, count, 0};
    return script->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, result, nullptr,
                          nullptr);
}

HRESULT InvokeScriptFunctionWithText(IDispatch* script, const wchar_t* name, const std::wstring& text) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = InvokeScriptFunction(script, name, &result, &argument, 1);
    VariantClear(&result);
    // The caller keeps ownership of arguments passed to Invoke, so the BSTR is freed here whether
    // or not the call succeeded.
    VariantClear(&argument);
    return hr;
}
