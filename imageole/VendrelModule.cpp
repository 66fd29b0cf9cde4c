// The exports of Vendrel.so: class object, unload check and (un)registration.
#include "imageole/VendrelModule.h"

#include <atomic>
#include <new>
#include <string>

#include <windows.h>
#include "com/ComPtr.h"
#include "imageole/CImageOleClassFactory.h"
#include "imageole/IImageOle.h"

namespace vendrel {
namespace {

// Every increase of either count needs one matching decrease; a missed one would keep CanUnload
// false for good.
std::atomic<int> g_lockCount{0};
std::atomic<int> g_objectCount{0};

const wchar_t kClassKey[] = L"CLSID\\{C5B3A481-21E3-4cab-8BBD-3C6A85892AD2}";
const wchar_t kServerKey[] = L"CLSID\\{C5B3A481-21E3-4cab-8BBD-3C6A85892AD2}\\InProcServer32";
const wchar_t kClassName[] = L"ZEImageOle class";
const wchar_t kThreadingModel[] = L"Apartment";

// Wide text as registry data: 4-byte characters here, the terminating zero included.
DWORD TextBytes(const wchar_t* text) {
    // Registry text sizes are in bytes: "Apartment" has 9 characters, 10 with the terminator, and
    // times 4 that makes 40.
    return static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
}

// A null name writes the key's default value.
LSTATUS SetText(HKEY key, const wchar_t* name, const wchar_t* text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), TextBytes(text));
}

}  // namespace

void LockModule() {
    ++g_lockCount;
}

void UnlockModule() {
    --g_lockCount;
}

void ObjectCreated() {
    ++g_objectCount;
}

void ObjectDestroyed() {
    --g_objectCount;
}

bool CanUnload() {
    return g_lockCount.load() == 0 && g_objectCount.load() == 0;
}

HMODULE ModuleHandle() {
    // Looked up once, on the first call. The address of a variable in this library makes the
    // system find this library, not the executable that loaded it, and with the reference count
    // unchanged there is nothing to release later.
    static const HMODULE module = [] {
        HMODULE handle = nullptr;
        GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&g_lockCount), &handle);
        return handle;
    }();
    return module;
}

}  // namespace vendrel

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (!IsEqualCLSID(rclsid, CLSID_ImageOle)) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    if (ppv == nullptr) {
        return E_POINTER;
    }
    ComPtr<CImageOleClassFactory> factory = MakeComObject<CImageOleClassFactory>();
    if (!factory) {
        *ppv = nullptr;
        return E_OUTOFMEMORY;
    }
    return factory->QueryInterface(riid, ppv);
}

STDAPI DllCanUnloadNow() {
    if (!vendrel::CanUnload()) {
        return S_FALSE;
    }
    // Reached only with both counts at zero, so no counted object is left that could need the
    // sink; a busy module leaves it untouched.
    vendrel::CloseDownloadSink();
    return S_OK;
}

// Writes the class key, its server key and threading model. A step that fails takes back what this call
// created and reports the failure, so the program never keeps half a registration.
STDAPI DllRegisterServer() {
    wchar_t modulePath[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameW(vendrel::ModuleHandle(), modulePath, MAX_PATH);
    // A path that does not fit is cut and the given size, MAX_PATH, comes back as the length;
    // registering such a path would point at a wrong file.
    if (length == 0 || length >= MAX_PATH) {
        return SELFREG_E_CLASS;
    }
    HKEY classKey = nullptr;
    HKEY serverKey = nullptr;
    // Zero means neither created nor opened, so a key whose step was never reached is not deleted
    // below.
    DWORD classDisposition = 0;
    DWORD serverDisposition = 0;
    LSTATUS status =
        RegCreateKeyExW(HKEY_CLASSES_ROOT, vendrel::kClassKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &classKey, &classDisposition);
    // Each step runs only while status is still success, so the first failure is the one that
    // decides the return value.
    if (status == ERROR_SUCCESS) {
        status = vendrel::SetText(classKey, nullptr, vendrel::kClassName);
    }
    if (status == ERROR_SUCCESS) {
        status = RegCreateKeyExW(classKey, L"InProcServer32", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &serverKey, &serverDisposition);
    }
    if (status == ERROR_SUCCESS) {
        status = vendrel::SetText(serverKey, nullptr, modulePath);
    }
    if (status == ERROR_SUCCESS) {
        status = vendrel::SetText(serverKey, L"ThreadingModel", vendrel::kThreadingModel);
    }
    if (serverKey != nullptr) {
        RegCloseKey(serverKey);
    }
    if (classKey != nullptr) {
        RegCloseKey(classKey);
    }
    if (status == ERROR_SUCCESS) {
        return S_OK;
    }
    // RegDeleteKeyW refuses a key that has subkeys, so the server key goes before its parent. Keys
    // that existed before this call stay.
    if (serverDisposition == REG_CREATED_NEW_KEY) {
        RegDeleteKeyW(HKEY_CLASSES_ROOT, vendrel::kServerKey);
    }
    if (classDisposition == REG_CREATED_NEW_KEY) {
        RegDeleteKeyW(HKEY_CLASSES_ROOT, vendrel::kClassKey);
    }
    return status == ERROR_ACCESS_DENIED ? E_ACCESSDENIED : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
    // Child before parent, as in the rollback above. The results are ignored, so a class that is
    // not registered also gives S_OK.
    RegDeleteKeyW(HKEY_CLASSES_ROOT, vendrel::kServerKey);
    RegDeleteKeyW(HKEY_CLASSES_ROOT, vendrel::kClassKey);
    return S_OK;
}
