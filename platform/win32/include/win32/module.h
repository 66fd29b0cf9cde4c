// Dynamic libraries: LoadLibraryW, GetProcAddress, FreeLibrary, GetModuleHandleW.
//
// A name ending in ".dll" (any case) loads "lib<base>.so" or "<base>.so": first from the program folder,
// then from the folder the name gives, then through the normal library search. The system library names
// (user32, kernel32, gdi32, ws2_32, ole32, oleaut32, shell32, advapi32, winmm, comctl32, comdlg32, any
// case) load this stand-in itself, so GetProcAddress finds its functions by their Windows names.
#pragma once

#include "win32/types.h"

// void (*)(void) rather than Windows' INT_PTR (*)(void): the compiler accepts a cast from it to any function
// type without a warning, and every caller casts the result to the function's real type anyway.
typedef void(WINAPI* FARPROC)(void);
typedef void(WINAPI* NEARPROC)(void);
typedef void(WINAPI* PROC)(void);

#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif
#ifndef MAKEINTRESOURCEW
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#endif
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#endif

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100u
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000u

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001u
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004u

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// ELF has no export ordinals. A library that must be found by ordinal n exports, beside its function, the
// symbol win32_ordinal_<n> holding the function's address; GetProcAddress(module, MAKEINTRESOURCEA(n))
// reads it. Use at namespace scope in the library: WIN32_EXPORT_ORDINAL(1, CreateNetSocket)
#define WIN32_EXPORT_ORDINAL(n, function) \
    extern "C" __attribute__((visibility("default"))) void* const win32_ordinal_##n = (void*)&(function)

// Loading the same library again returns the same handle and counts one more reference.
WIN32_API HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
WIN32_API HMODULE LoadLibraryA(LPCSTR lpLibFileName);
WIN32_API HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
WIN32_API HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
// By name, or by ordinal when lpProcName is below 0x10000 (see WIN32_EXPORT_ORDINAL).
WIN32_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
WIN32_API BOOL FreeLibrary(HMODULE hLibModule);
// NULL: the program. A name: an already loaded library, without a new reference.
WIN32_API HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
WIN32_API HMODULE GetModuleHandleA(LPCSTR lpModuleName);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS lpModuleName is an address inside the library wanted; that
// is how a library finds its own handle, having no DllMain here. The handle is never given an extra
// reference (as with GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT); the library stays loaded for good.
WIN32_API BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule);

#define LoadLibrary LoadLibraryW
#define LoadLibraryEx LoadLibraryExW
#define GetModuleHandle GetModuleHandleW
#define GetModuleHandleEx GetModuleHandleExW
