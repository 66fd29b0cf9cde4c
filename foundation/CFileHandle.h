// One file handle that reads or writes whole files. There is no destructor: the owner calls Close when
// done, as a scope guard. One record per thread.
#pragma once

#include <windows.h>

class CFileHandle {
public:
    // Both close any open handle first and open without sharing.
    bool OpenRead(const wchar_t* path);
    bool OpenWrite(const wchar_t* path);  // creates or replaces
    // One read; false when closed or when the read fails.
    bool Read(void* buffer, DWORD size, DWORD* bytesRead);
    // Writes all `length` bytes, call after call; false when closed or as soon as a write fails.
    bool Write(const void* data, int length);
    // Always true.
    bool Close();

    bool IsOpen() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }

private:
    bool Open(const wchar_t* path, DWORD access, DWORD disposition);

    HANDLE m_handle = nullptr;
};

// Writes `length` bytes to an open file, looping over partial writes. A write that reports success but
// moves nothing is taken as a failure, so a full disk cannot spin the loop.
bool WriteWholeBuffer(HANDLE file, const void* data, DWORD length);
