/*
 * Wraps a Win32 file handle for synchronous reading and writing. Both ways of opening go through
 * Open, which drops the previous handle first, and Write hands its data to WriteWholeBuffer.
 */
#include "foundation/CFileHandle.h"

bool WriteWholeBuffer(HANDLE file, const void* data, DWORD length) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    DWORD written = 0;
    while (written < length) {
        DWORD count = 0;
        // WriteFile may take less than asked: if a first call moves 4 of 10 bytes, the next starts
        // at offset 4 with 6 left.
        if (!WriteFile(file, bytes + written, length - written, &count, nullptr) || count == 0) {
            return false;
        }
        written += count;
    }
    return true;
}

bool CFileHandle::Open(const wchar_t* path, DWORD access, DWORD disposition) {
    Close();
    if (path == nullptr) {
        return false;
    }
    m_handle = CreateFileW(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return IsOpen();
}

bool CFileHandle::OpenRead(const wchar_t* path) {
    return Open(path, GENERIC_READ, OPEN_EXISTING);
}

bool CFileHandle::OpenWrite(const wchar_t* path) {
    return Open(path, GENERIC_WRITE, CREATE_ALWAYS);
}

bool CFileHandle::Read(void* buffer, DWORD size, DWORD* bytesRead) {
    if (!IsOpen()) {
        return false;
    }
    // At the end of the file ReadFile succeeds with a count of 0, so true alone does not mean that
    // data came.
    return ReadFile(m_handle, buffer, size, bytesRead, nullptr) != FALSE;
}

bool CFileHandle::Write(const void* data, int length) {
    // A negative length would become a huge DWORD in the cast below.
    if (!IsOpen() || length < 0) {
        return false;
    }
    return WriteWholeBuffer(m_handle, data, static_cast<DWORD>(length));
}

bool CFileHandle::Close() {
    if (IsOpen()) {
        CloseHandle(m_handle);
    }
    m_handle = nullptr;
    return true;
}
