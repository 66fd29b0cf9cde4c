/*
 * Lets a host call page functions through IDispatch without a fixed list of them. GetIDsOfNames
 * stores each new name and gives it the next id; Invoke turns the id back into the name and passes
 * it to the runner. A name gets its id without any check that the page has such a function, so a
 * missing one can only show when the runner is called.
 */
#include "PageScriptWindow.h"

namespace browser {

STDMETHODIMP PageScriptWindow::GetTypeInfoCount(UINT* pctinfo) {
    if (pctinfo)
        *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP PageScriptWindow::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP PageScriptWindow::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID,
                                             DISPID* rgDispId) {
    if (!rgszNames || !rgDispId || cNames == 0 || !rgszNames[0] || !*rgszNames[0])
        return DISP_E_UNKNOWNNAME;
    const std::wstring name = rgszNames[0];
    // A name asked for again keeps its id, and the comparison minds case. The first name gets
    // 1000, the second 1001; names are not removed, so an id once given stays valid.
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name) {
            rgDispId[0] = kFirstId + static_cast<DISPID>(i);
            return S_OK;
        }
    }
    if (m_names.size() >= kMaxNames) {
        rgDispId[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    m_names.push_back(name);
    rgDispId[0] = kFirstId + static_cast<DISPID>(m_names.size() - 1);
    return S_OK;
}

STDMETHODIMP PageScriptWindow::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                      DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO*, UINT*) {
    if (!IsEqualIID(riid, IID_NULL))
        return E_INVALIDARG;
    const DISPID index = dispIdMember - kFirstId;
    // Id 999 gives index -1, which must be caught before the cast to size_t makes it huge. Id 1002
    // is valid only once three names are stored.
    if (index < 0 || static_cast<size_t>(index) >= m_names.size())
        return DISP_E_MEMBERNOTFOUND;
    if (!(wFlags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    std::vector<const VARIANT*> arguments;
    if (pDispParams && pDispParams->rgvarg) {
        // Dispatch arguments arrive last first, so counting down restores page order. The pointers
        // lead into the caller's array and hold only during this call.
        for (UINT i = pDispParams->cArgs; i > 0; --i)
            arguments.push_back(&pDispParams->rgvarg[i - 1]);
    }
    // The runner may leave the result alone, and SetText clears it before writing, so it must
    // start as a valid empty variant.
    if (pVarResult)
        VariantInit(pVarResult);
    return m_run ? m_run(m_names[static_cast<size_t>(index)], arguments, pVarResult) : E_FAIL;
}

void PageScriptWindow::SetText(VARIANT* result, const std::wstring& text) {
    if (!result)
        return;
    VariantClear(result);
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::wstring PageScriptWindow::TextOf(const VARIANT& value) {
    switch (value.vt) {
        case VT_BSTR:
            // The length is the string's own, so zeros inside the text survive.
            return value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : std::wstring();
        case VT_I4:
        case VT_INT:
            return std::to_wstring(value.lVal);
        case VT_I2:
            return std::to_wstring(value.iVal);
        default:
            return std::wstring();
    }
}

}  // namespace browser
