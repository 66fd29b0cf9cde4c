// The registry: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, each kept as one text file
// under $XDG_CONFIG_HOME/korvane/ (~/.config/korvane/ without it): "classes.reg", "user.reg" and
// "machine.reg". HKEY_LOCAL_MACHINE is this user's too: nothing is written for the whole machine.
//
// Every change is written at once to a new file that then replaces the old one, so a crash leaves the old
// or the new hive, never half of one; a change that cannot be written fails (ERROR_WRITE_FAULT) and is
// undone. A hive file that does not parse or cannot be read is moved aside to "<name>.damaged" and the
// hive starts empty. Key and value names compare without regard to case, as on Windows.
//
// Data are bytes, as the caller gives them. REG_SZ and REG_EXPAND_SZ data are wide text of 4-byte
// characters: a size in bytes counts 4 per character, the terminating zero included.
#pragma once

#include "win32/types.h"

typedef LONG LSTATUS;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0x0u
#define REG_OPTION_VOLATILE 0x1u
#define REG_CREATED_NEW_KEY 0x1u
#define REG_OPENED_EXISTING_KEY 0x2u

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u

#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif
#ifndef ERROR_BADKEY
#define ERROR_BADKEY 1010L
#endif

// Opens or creates the subkey (and any missing keys above it). An empty or null subkey opens hKey again.
// lpdwDisposition, when given, gets REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
WIN32_API LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                                  DWORD dwOptions, REGSAM samDesired,
                                  const SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                                  LPDWORD lpdwDisposition);
// ERROR_FILE_NOT_FOUND for a missing key.
WIN32_API LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                PHKEY phkResult);
// A null or empty name is the key's default value. Needs KEY_SET_VALUE on the handle.
WIN32_API LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                                 const BYTE* lpData, DWORD cbData);
// lpData null: only the size. Too small a buffer: ERROR_MORE_DATA and the size needed in *lpcbData.
WIN32_API LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                   LPBYTE lpData, LPDWORD lpcbData);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED while it has some).
WIN32_API LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
WIN32_API LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
WIN32_API LSTATUS RegCloseKey(HKEY hKey);
// Subkeys in name order (without regard to case). *lpcchName: the buffer's size in characters on entry,
// the name's length without the zero on return.
WIN32_API LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                                LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                                PFILETIME lpftLastWriteTime);
// Values in name order, the default value (empty name) first.
WIN32_API LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

#define RegCreateKeyEx RegCreateKeyExW
#define RegOpenKeyEx RegOpenKeyExW
#define RegSetValueEx RegSetValueExW
#define RegQueryValueEx RegQueryValueExW
#define RegDeleteKey RegDeleteKeyW
#define RegDeleteValue RegDeleteValueW
#define RegEnumKeyEx RegEnumKeyExW
#define RegEnumValue RegEnumValueW

#ifdef __cplusplus
namespace win32 {
namespace testing {
// Forgets the hives held in memory: the next call reads the files again from the folder that
// $XDG_CONFIG_HOME names then. Handles opened before stay invalid.
__attribute__((visibility("default"))) void RegistryReload();
// After `writes` more successful changes, the next change fails with ERROR_WRITE_FAULT (once); -1 cancels.
__attribute__((visibility("default"))) void RegistryFailWriteAfter(int writes);
}  // namespace testing
}  // namespace win32
#endif
