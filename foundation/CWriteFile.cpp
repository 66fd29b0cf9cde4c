/*
 * Wraps one exclusive write handle: Open drops the previous file first, Write needs an open one,
 * and Close resets the handle to null so that closing twice, or after a failed Open, does nothing.
 */
#include "foundation/CWriteFile.h"

#include "foundation/CFileHandle.h"

CWriteFile::~CWriteFile() {
    Close();
}

bool CWriteFile::Open(const wchar_t* path) {
    Close();
    if (path == nullptr) {
        return false;
    }
    m_handle = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return IsOpen();
}

bool CWriteFile::Write(const void* buffer, DWORD length) {
    if (!IsOpen() || (buffer == nullptr && length > 0)) {
        return false;
    }
    return WriteWholeBuffer(m_handle, buffer, length);
}

void CWriteFile::Close() {
    if (IsOpen()) {
        CloseHandle(m_handle);
    }
    m_handle = nullptr;
}
