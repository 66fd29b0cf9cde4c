// Initialisation counts and the in-process server loader.
#include <mutex>
#include <string>
#include <vector>

#include "com/ComPtr.h"
#include "com/ole.h"
#include "com/runtime.h"
#include "win32/clipboard.h"
#include "win32/gdi.h"
#include "win32/module.h"
#include "win32/registry.h"

namespace {

// Keeps a per-thread initialisation count and a process-wide list of loaded server modules, and
// creates objects from them. CoCreateInstance asks CoGetClassObject for a factory, which finds the
// module path in the registry, loads the module and calls its DllGetClassObject export. A thread
// has to initialise first, or class lookup is refused. When a thread's count returns to zero, the
// whole list is swept and the modules that agree are unloaded. The remaining functions release
// storage media and check arguments for OLE callers.
struct ThreadApartment {
    int count = 0;
    DWORD model = COINIT_APARTMENTTHREADED;
};

thread_local ThreadApartment t_apartment;

// Server modules loaded by CoGetClassObject, each holding one library reference.
std::mutex g_serversMutex;
// Entries are unique, and g_serversMutex guards each access. A module stays here until
// CoFreeUnusedLibraries finds it ready to go.
std::vector<HMODULE> g_servers;

// COINIT_MULTITHREADED is 0, so in effect this keeps the apartment bit alone. Other flags are
// dropped and cannot make two requests look like different models.
constexpr DWORD kThreadingModelMask = COINIT_MULTITHREADED | COINIT_APARTMENTTHREADED;
// The 38 visible characters plus the terminator, the least StringFromGUID2 accepts; a smaller
// buffer would be left unwritten.
constexpr int kGuidTextChars = 39;

// The module path registered for the class: HKCR "CLSID\{class id}\InProcServer32" default value.
HRESULT FindInProcServer(REFCLSID rclsid, std::wstring* path) {
    wchar_t guidText[kGuidTextChars];
    StringFromGUID2(rclsid, guidText, kGuidTextChars);
    std::wstring keyPath = std::wstring(L"CLSID\\") + guidText + L"\\InProcServer32";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return REGDB_E_CLASSNOTREG;
    }
    DWORD type = 0;
    DWORD bytes = 0;
    // The first query passes no buffer and learns the type and byte count; the second one below
    // fetches the text.
    LSTATUS status = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &bytes);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || bytes < sizeof(wchar_t)) {
        RegCloseKey(key);
        return REGDB_E_CLASSNOTREG;
    }
    // The extra zero element ends the string even if the registry data was stored without a
    // terminator. Terminators that were stored do no harm, since the assignment below stops at the
    // first zero.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    status = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || buffer[0] == L'\0') {
        return REGDB_E_CLASSNOTREG;
    }
    path->assign(buffer.data());
    return S_OK;
}

// Loads the module once for the runtime; later loads give back their extra reference.
HMODULE HoldServer(const std::wstring& path) {
    // Loading happens before the lock is taken, so the module's own start-up code does not run
    // under g_serversMutex.
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_serversMutex);
    // LoadLibraryW returns the same handle for a module already loaded but adds a reference each
    // time. Giving back the extra one keeps a single reference per list entry, so one FreeLibrary
    // in the sweep is enough. The returned handle stays valid through the listed reference.
    for (HMODULE held : g_servers) {
        if (held == module) {
            FreeLibrary(module);
            return module;
        }
    }
    g_servers.push_back(module);
    return module;
}

}  // namespace

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
    DWORD model = dwCoInit & kThreadingModelMask;
    if (t_apartment.count > 0) {
        // A refused request does not raise the count, so it must not be paired with
        // CoUninitialize. The S_FALSE below does count and needs its pair.
        if (model != t_apartment.model) {
            return RPC_E_CHANGED_MODE;
        }
        ++t_apartment.count;
        return S_FALSE;
    }
    t_apartment.model = model;
    t_apartment.count = 1;
    return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved) {
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize(void) {
    // Surplus calls are ignored, which keeps the count from going negative and confusing the next
    // CoInitializeEx.
    if (t_apartment.count == 0) {
        return;
    }
    if (--t_apartment.count == 0) {
        CoFreeUnusedLibraries();
    }
}

// Shares the count with CoInitializeEx and asks for the apartment model, so a thread already
// initialised as multithreaded gets RPC_E_CHANGED_MODE.
HRESULT OleInitialize(LPVOID pvReserved) {
    return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

void OleUninitialize(void) {
    CoUninitialize();
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
    if (ppv == nullptr) {
        return E_INVALIDARG;
    }
    *ppv = nullptr;
    if (t_apartment.count == 0) {
        return CO_E_NOTINITIALIZED;
    }
    // In-process servers are the one kind handled; a context without that bit is answered as if
    // the class were not registered.
    if ((dwClsContext & CLSCTX_INPROC_SERVER) == 0) {
        return REGDB_E_CLASSNOTREG;
    }
    std::wstring path;
    HRESULT hr = FindInProcServer(rclsid, &path);
    if (FAILED(hr)) {
        return hr;
    }
    HMODULE module = HoldServer(path);
    if (module == nullptr) {
        return CO_E_DLLNOTFOUND;
    }
    auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    if (getClassObject == nullptr) {
        return CO_E_ERRORINDLL;
    }
    // The server's result is passed on unchanged, and the reference it stores in *ppv belongs to
    // the caller.
    return getClassObject(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    *ppv = nullptr;
    // The smart pointer releases the factory on each return path; the created object keeps its own
    // reference.
    ComPtr<IClassFactory> factory;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, factory.PutVoid());
    if (FAILED(hr)) {
        return hr;
    }
    // Covers a server that reports success but leaves the pointer null, which would otherwise be
    // dereferenced next.
    if (!factory) {
        return E_UNEXPECTED;
    }
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    if (FAILED(hr)) {
        *ppv = nullptr;
    }
    return hr;
}

void CoFreeUnusedLibraries(void) {
    // Modules are gathered under the lock and freed after it, so their shutdown code runs without
    // g_serversMutex held. DllCanUnloadNow is called with it held and must not call back into
    // functions here that take it.
    std::vector<HMODULE> unload;
    {
        std::lock_guard<std::mutex> lock(g_serversMutex);
        for (auto it = g_servers.begin(); it != g_servers.end();) {
            auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(*it, "DllCanUnloadNow"));
            // A module without the export cannot be asked and therefore stays loaded, as does one
            // that answers anything but S_OK.
            if (canUnload != nullptr && canUnload() == S_OK) {
                unload.push_back(*it);
                it = g_servers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (HMODULE module : unload) {
        FreeLibrary(module);
    }
}

size_t ComLoadedServerCount() {
    std::lock_guard<std::mutex> lock(g_serversMutex);
    return g_servers.size();
}

void ReleaseStgMedium(LPSTGMEDIUM pmedium) {
    if (pmedium == nullptr) {
        return;
    }
    // Read before the fields are cleared. When an owner is set, memory, file name and bitmap are
    // its business and are skipped below. Streams and storages are released either way, since the
    // medium holds its own reference to them.
    IUnknown* owner = pmedium->pUnkForRelease;
    switch (pmedium->tymed) {
        case TYMED_HGLOBAL:
            if (owner == nullptr && pmedium->hGlobal != nullptr) {
                GlobalFree(pmedium->hGlobal);
            }
            break;
        case TYMED_FILE:
            if (owner == nullptr) {
                CoTaskMemFree(pmedium->lpszFileName);
            }
            break;
        case TYMED_ISTREAM:
            if (pmedium->pstm != nullptr) {
                pmedium->pstm->Release();
            }
            break;
        case TYMED_ISTORAGE:
            if (pmedium->pstg != nullptr) {
                pmedium->pstg->Release();
            }
            break;
        case TYMED_GDI:
            if (owner == nullptr && pmedium->hBitmap != nullptr) {
                DeleteObject(pmedium->hBitmap);
            }
            break;
        default:
            break;
    }
    // Released after the contents, as the owner may be what keeps them alive.
    if (owner != nullptr) {
        owner->Release();
    }
    // Resetting the fields makes a second call on the same medium harmless: the type matches no
    // case and there is no owner left to release.
    pmedium->tymed = TYMED_NULL;
    pmedium->hGlobal = nullptr;
    pmedium->pUnkForRelease = nullptr;
}

// Records nothing about containment; the flag is ignored and only the pointer is checked.
HRESULT OleSetContainedObject(LPUNKNOWN pUnknown, BOOL) {
    return pUnknown == nullptr ? E_INVALIDARG : S_OK;
}
