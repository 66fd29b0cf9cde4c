// A file opened for writing that closes itself when the object goes: the history export and the saved
// lists write through it.
#pragma once

#include <windows.h>

class CWriteFile {
public:
    CWriteFile() = default;
    ~CWriteFile();
    CWriteFile(const CWriteFile&) = delete;
    CWriteFile& operator=(const CWriteFile&) = delete;

    // Closes any open file, then creates or replaces the file for writing without sharing.
    bool Open(const wchar_t* path);
    // The whole buffer, looping over partial writes; false when not open or a write fails.
    bool Write(const void* buffer, DWORD length);
    void Close();
    bool IsOpen() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle = nullptr;
};
