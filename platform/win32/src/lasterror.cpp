#include "win32/types.h"

namespace {
// Per thread, as on Windows.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}  // namespace

WIN32_API DWORD GetLastError(void) { return t_lastError; }

WIN32_API void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }
