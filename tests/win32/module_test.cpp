/*
 * Checks loading libraries by Windows names, looking up their functions and counting references.
 * System library names lead to one shared module, so handles are compared for equality, and
 * successful loads are paired with a FreeLibrary because later lookups depend on the count.
 */
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Win32Module, SystemLibraryNamesLoadTheStandIn) {
    HMODULE user32 = LoadLibraryW(L"USER32.DLL");
    ASSERT_NE(user32, (HMODULE)NULL);
    // Upper or lower case and a missing extension make no difference to system names.
    for (const wchar_t* name : {L"User32.DLL", L"kernel32.dll", L"WS2_32", L"gdi32.dll"}) {
        HMODULE again = LoadLibraryW(name);
        EXPECT_EQ(again, user32) << name;
        EXPECT_TRUE(FreeLibrary(again));
    }
    EXPECT_EQ(LoadLibraryA("ole32.dll"), user32);
    // Gives back the reference from the ANSI load; the first one keeps the module usable for the
    // lookups below.
    EXPECT_TRUE(FreeLibrary(user32));

    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(user32, "WaitForSingleObject")),
              reinterpret_cast<void*>(&WaitForSingleObject));
    using GetAcpFunction = UINT (*)(void);
    auto getAcp = reinterpret_cast<GetAcpFunction>(GetProcAddress(user32, "GetACP"));
    ASSERT_NE(getAcp, nullptr);
    EXPECT_EQ(getAcp(), 936u);

    SetLastError(0);
    EXPECT_EQ(GetProcAddress(user32, "NoSuchFunctionAnywhere"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
    // An ordinal is a small number passed in place of the name pointer, so it must be recognised
    // before the name is read as a string.
    EXPECT_EQ(GetProcAddress(user32, MAKEINTRESOURCEA(1)), nullptr);  // exports no ordinals
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
    // A symbol of a library the stand-in depends on is not one of its own exports.
    EXPECT_EQ(GetProcAddress(user32, "pthread_create"), nullptr);
    EXPECT_TRUE(FreeLibrary(user32));
}

TEST(Win32Module, DllNamesFindSharedObjectsInTheProgramFolder) {
    // The test program sits beside libwin32.so, so "win32.dll" names that file.
    HMODULE byFolder = LoadLibraryW(L"win32.dll");
    ASSERT_NE(byFolder, (HMODULE)NULL);
    HMODULE bySystemName = LoadLibraryW(L"user32.dll");
    EXPECT_EQ(byFolder, bySystemName);
    // Unlike system names, names looked up in the program folder are case-sensitive.
    EXPECT_EQ(LoadLibraryW(L"WIN32.DLL"), (HMODULE)NULL);  // the base name keeps its case
    EXPECT_TRUE(FreeLibrary(byFolder));
    EXPECT_TRUE(FreeLibrary(bySystemName));
}

TEST(Win32Module, FailuresAndReferenceCounts) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(L"NoSuchLibrary.dll"), (HMODULE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryW(L"C:\\Program\\Gone.dll"), (HMODULE)NULL);
    EXPECT_EQ(LoadLibraryW(nullptr), (HMODULE)NULL);
    // A made-up handle has to be rejected by both the lookup and the release.
    HMODULE bogus = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x4321));
    EXPECT_EQ(GetProcAddress(bogus, "GetACP"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
    EXPECT_FALSE(FreeLibrary(bogus));

    HMODULE first = LoadLibraryW(L"advapi32.dll");
    HMODULE second = LoadLibraryW(L"advapi32.dll");
    ASSERT_EQ(first, second);
    // Two loads gave the same handle with two references; releasing one must leave the module
    // usable through the other.
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_NE(GetProcAddress(second, "GetACP"), nullptr);  // one reference left
    EXPECT_TRUE(FreeLibrary(second));
}

TEST(Win32Module, ModuleHandles) {
    HMODULE program = GetModuleHandleW(NULL);
    EXPECT_NE(program, (HMODULE)NULL);
    // The wide and narrow calls must agree that NULL means the program itself.
    EXPECT_EQ(GetModuleHandleA(NULL), program);
    // The stand-in is linked into every program, so it is loaded without a LoadLibrary.
    HMODULE kernel = GetModuleHandleW(L"KERNEL32.DLL");
    ASSERT_NE(kernel, (HMODULE)NULL);
    EXPECT_NE(GetProcAddress(kernel, "CloseHandle"), nullptr);
    HMODULE fromAddress = NULL;
    // With these flags the name argument is taken as an address inside the module, and the
    // reference count stays as it was, so no FreeLibrary is owed.
    EXPECT_TRUE(GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&CloseHandle), &fromAddress));
    EXPECT_EQ(fromAddress, kernel);
    EXPECT_EQ(GetModuleHandleW(L"NotLoaded.dll"), (HMODULE)NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

}  // namespace
