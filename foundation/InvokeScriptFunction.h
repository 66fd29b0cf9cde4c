// Calling a function of a page's script: the host side of what the page-script bridge and the page
// windows answer their pages with.
#pragma once

#include <com.h>

#include <string>

// Looks the name up on the page's script object (one name, system default locale) and invokes it as a
// method with the arguments as positional parameters, last first as the platform passes them. E_FAIL
// when there is no script object or the lookup fails; otherwise what the invocation returns.
HRESULT InvokeScriptFunction(IDispatch* script, const wchar_t* name, VARIANT* result, VARIANT* args,
                             UINT count);

// One text argument, the most common answer.
HRESULT InvokeScriptFunctionWithText(IDispatch* script, const wchar_t* name, const std::wstring& text);
