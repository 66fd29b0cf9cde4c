// The server's exports, factory, lock counts and registration, and creation by class id through the
// registry, as the program does it at start-up.
#include <thread>

#include "ImageFixtures.h"

namespace {

using fixtures::ServerTest;

// An id the server does not serve, used both on the export directly and through the registry.
COM_GUID(kOtherClass, 0x12345678, 0x1234, 0x1234, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34);

// The server's exports, reached as a COM loader reaches them.
struct Exports {
    // Members are initialised in the order they are declared, so module has to stay first: each
    // GetProcAddress below uses it.
    HMODULE module = LoadLibraryW(L"Vendrel.dll");
    LPFNGETCLASSOBJECT getClassObject =
        reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    LPFNCANUNLOADNOW canUnloadNow =
        reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(module, "DllCanUnloadNow"));
    LPFNREGISTERSERVER registerServer =
        reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, "DllRegisterServer"));
    LPFNREGISTERSERVER unregisterServer =
        reinterpret_cast<LPFNREGISTERSERVER>(GetProcAddress(module, "DllUnregisterServer"));
    // The function pointers are good only while this module reference is held, so a test must make
    // its last call through them before the struct goes out of scope.
    ~Exports() { FreeLibrary(module); }
};

// Failures come back as marker texts, so one string comparison can tell a missing key from a
// missing or non-text value. A null name reads the key's default value.
std::wstring QueryText(const wchar_t* key, const wchar_t* name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) {
        return L"<no key>";
    }
    wchar_t buffer[1024] = {};
    // The registry call counts in bytes, not characters.
    DWORD bytes = sizeof(buffer);
    DWORD type = 0;
    LSTATUS status = RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    // Closed before the status is examined, so both results of the return below leave no handle
    // open.
    RegCloseKey(handle);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::wstring(buffer) : L"<no value>";
}

// The two paths spell the id differently, 4cab here and 4CAB below. Both reach the same key
// because registry key names are matched without regard to case.
const wchar_t kClassKey[] = L"CLSID\\{C5B3A481-21E3-4cab-8BBD-3C6A85892AD2}";
const wchar_t kServerKey[] = L"CLSID\\{C5B3A481-21E3-4CAB-8BBD-3C6A85892AD2}\\InProcServer32";

// The table also fixes the order of the checks: an unknown class with a null out pointer gives
// CLASS_E_CLASSNOTAVAILABLE, so the class is judged before the pointer.
TEST_F(ServerTest, ClassObjectResults) {
    Exports exports;
    ASSERT_NE(exports.getClassObject, nullptr);
    struct Case {
        const CLSID* clsid;
        const IID* iid;
        bool nullOut;
        HRESULT expected;
    } cases[] = {
        {&kOtherClass, &IID_IClassFactory, false, CLASS_E_CLASSNOTAVAILABLE},
        {&kOtherClass, &IID_IClassFactory, true, CLASS_E_CLASSNOTAVAILABLE},
        {&CLSID_ImageOle, &IID_IClassFactory, true, E_POINTER},
        {&CLSID_ImageOle, &IID_IClassFactory, false, S_OK},
        {&CLSID_ImageOle, &IID_IUnknown, false, S_OK},
        {&CLSID_ImageOle, &IID_IStream, false, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        // Starts as a non-null marker, so a refusal that leaves the pointer untouched is told
        // apart from one that clears it.
        void* out = reinterpret_cast<void*>(1);
        HRESULT hr = exports.getClassObject(*c.clsid, *c.iid, c.nullOut ? nullptr : &out);
        EXPECT_EQ(hr, c.expected);
        if (hr == S_OK) {
            // Gives back the reference from the successful call; without this the unload check
            // below would answer S_FALSE.
            static_cast<IUnknown*>(out)->Release();
        } else if (!c.nullOut && c.expected == E_NOINTERFACE) {
            EXPECT_EQ(out, nullptr);
        }
        // No factory is left alive by any of these.
        EXPECT_EQ(exports.canUnloadNow(), S_OK);
    }
}

// Follows what keeps the server loaded through one sequence: the factory alone, then factory,
// object and lock together, then each given up in turn until DllCanUnloadNow answers S_OK again.
TEST_F(ServerTest, FactoryResultsAndLockCounts) {
    Exports exports;
    IClassFactory* factory = nullptr;
    ASSERT_EQ(exports.getClassObject(CLSID_ImageOle, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(exports.canUnloadNow(), S_FALSE);  // the factory is alive

    // Aggregation is refused for a non-null outer object, and the factory is simply an IUnknown
    // already at hand.
    IUnknown* outer = factory;
    struct Case {
        IUnknown* outer;
        const IID* iid;
        bool nullOut;
        HRESULT expected;
    } cases[] = {
        {outer, &IID_IImageOle, false, CLASS_E_NOAGGREGATION},
        {nullptr, &IID_IImageOle, true, E_POINTER},
        {nullptr, &IID_IUnknown, false, E_NOINTERFACE},
        {nullptr, &IID_IOleObject, false, E_NOINTERFACE},
        {nullptr, &IID_IRichEditOleCallback2, false, E_NOINTERFACE},
        {nullptr, &IID_IImageOle, false, S_OK},
    };
    // The factory refuses IID_IUnknown and IID_IOleObject here, although the finished object
    // answers both in ObjectInterfaceMatrix. A caller has to create with IID_IImageOle and query
    // from there.
    for (const Case& c : cases) {
        void* out = reinterpret_cast<void*>(1);
        HRESULT hr = factory->CreateInstance(c.outer, *c.iid, c.nullOut ? nullptr : &out);
        EXPECT_EQ(hr, c.expected);
        if (hr == S_OK) {
            static_cast<IUnknown*>(out)->Release();
        } else if (!c.nullOut && c.outer == nullptr) {
            // The aggregation row is left out of this check, so nothing is required of its out
            // pointer.
            EXPECT_EQ(out, nullptr);
        }
    }
    void* self = nullptr;
    EXPECT_EQ(factory->QueryInterface(IID_IClassFactory, &self), S_OK);
    EXPECT_EQ(self, factory);
    // The successful query raised the count from 1 to 2, and this release brings it back to 1.
    // From here self owns no reference.
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(factory->QueryInterface(IID_IImageOle, &self), E_NOINTERFACE);
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    // An object made by the factory keeps the server loaded after the factory has gone.
    IImageOle* image = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IImageOle, reinterpret_cast<void**>(&image)), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    // Reaching 0 also shows that the refused queries above added no reference. The factory pointer
    // is dead until it is fetched again below.
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(exports.canUnloadNow(), S_FALSE);
    image->Release();
    EXPECT_EQ(exports.canUnloadNow(), S_FALSE);  // still locked
    // The first factory is gone, so a new one is needed to undo the lock. That this works shows
    // the lock count belongs to the server and not to a single factory.
    ASSERT_EQ(exports.getClassObject(CLSID_ImageOle, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    factory->Release();
    EXPECT_EQ(exports.canUnloadNow(), S_OK);
}

// Each id must return one of three known pointers: the IOleObject one, the view one or the image
// itself. IUnknown has to match the IOleObject pointer, since COM clients compare IUnknown
// pointers to tell whether two interfaces belong to one object.
TEST_F(ServerTest, ObjectInterfaceMatrix) {
    IImageOle* image = NewImage();
    ASSERT_NE(image, nullptr);
    void* oleObject = nullptr;
    ASSERT_EQ(image->QueryInterface(IID_IOleObject, &oleObject), S_OK);
    struct Case {
        const IID* iid;
        HRESULT expected;
        const char* face;
    } cases[] = {
        {&IID_IUnknown, S_OK, "object"},         {&IID_IOleObject, S_OK, "object"},
        {&IID_IViewObject, S_OK, "view"},        {&IID_IViewObject2, S_OK, "view"},
        {&IID_IImageOle, S_OK, "image"},         {&IID_IDataObject, E_NOINTERFACE, ""},
        {&IID_IClassFactory, E_NOINTERFACE, ""},
    };
    void* view = nullptr;
    // This extra reference is held through the loop as the pointer to compare with, and given back
    // after it.
    image->QueryInterface(IID_IViewObject2, &view);
    for (const Case& c : cases) {
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(image->QueryInterface(*c.iid, &out), c.expected);
        std::string face = c.face;
        if (face == "object") {
            EXPECT_EQ(out, oleObject);
        } else if (face == "view") {
            EXPECT_EQ(out, view);
        } else if (face == "image") {
            EXPECT_EQ(out, static_cast<void*>(image));
        } else {
            // An empty face marks a refused id, for which the marker value must have been replaced
            // by null.
            EXPECT_EQ(out, nullptr);
        }
        if (c.expected == S_OK) {
            static_cast<IUnknown*>(out)->Release();
        }
    }
    EXPECT_EQ(image->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    static_cast<IUnknown*>(view)->Release();

    auto* object = static_cast<IOleObject*>(oleObject);
    CLSID clsid;
    EXPECT_EQ(object->GetUserClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_ImageOle));
    EXPECT_EQ(object->GetUserClassID(nullptr), E_POINTER);
    // Starts non-null to show that, with no site set, the call clears the pointer as well as
    // answering S_FALSE.
    IOleClientSite* site = reinterpret_cast<IOleClientSite*>(1);
    EXPECT_EQ(object->GetClientSite(&site), S_FALSE);
    EXPECT_EQ(site, nullptr);
    EXPECT_EQ(object->DoVerb(OLEIVERB_SHOW, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
    EXPECT_EQ(object->SetHostNames(L"a", L"b"), S_OK);
    EXPECT_EQ(object->EnumVerbs(nullptr), E_NOTIMPL);
    EXPECT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, nullptr), E_NOTIMPL);
    EXPECT_EQ(object->Close(OLECLOSE_NOSAVE), S_OK);
    // Balances the query for IID_IOleObject at the top of the test.
    object->Release();

    // Getters: E_POINTER for null, except the voice pair.
    LONG value = 0;
    EXPECT_EQ(image->GetUserValue(&value), S_OK);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(image->GetFaceIndex(&value), S_OK);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(image->GetUserValue(nullptr), E_POINTER);
    EXPECT_EQ(image->GetOwnerWindow(nullptr), E_POINTER);
    EXPECT_EQ(image->GetObjectRect(nullptr), E_POINTER);
    EXPECT_EQ(image->GetRawFormat(nullptr), E_POINTER);
    EXPECT_EQ(image->IsVoice(nullptr), S_FALSE);
    EXPECT_EQ(image->IsVoicePlaying(nullptr), S_FALSE);
    EXPECT_EQ(image->SetDownloadPath(nullptr), S_FALSE);
    EXPECT_EQ(image->SetDownloadPath(L""), S_FALSE);
    EXPECT_EQ(image->SetVoiceFile(L""), S_FALSE);
    RECT rect;
    EXPECT_EQ(image->GetObjectRect(&rect), S_FALSE);  // not in a box
    GUID format;
    EXPECT_EQ(image->GetRawFormat(&format), S_FALSE);  // no picture
    EXPECT_EQ(image->FireViewChange(), S_OK);
    // A count of 0 proves that every query in this test was matched by a release; one missed above
    // would show up here.
    EXPECT_EQ(image->Release(), 0u);
}

TEST_F(ServerTest, RegistrationWritesTheKeysAndUnregisterRemovesThem) {
    Exports exports;
    // The fixture has registered once already (through RegisterComServer); again gives the same values.
    ASSERT_EQ(exports.registerServer(), S_OK);
    EXPECT_EQ(QueryText(kClassKey, nullptr), L"ZEImageOle class");
    std::wstring module = QueryText(kServerKey, nullptr);
    // The server is loaded by the name Vendrel.dll, but the path it registers ends in Vendrel.so.
    EXPECT_EQ(fixtures::fs::path(module).filename(), "Vendrel.so");
    // parent_path drops the closing separator, so it is put back before comparing with
    // ProgramFolder().
    EXPECT_EQ(fixtures::fs::path(module).parent_path().wstring() + L"/", ProgramFolder());
    EXPECT_EQ(QueryText(kServerKey, L"ThreadingModel"), L"Apartment");
    HKEY server = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_READ, &server), ERROR_SUCCESS);
    wchar_t name[64];
    DWORD count = 64;
    // Indexes start at 0, so asking for index 2 shows the key holds no third value beyond the
    // default one and ThreadingModel.
    EXPECT_EQ(RegEnumValueW(server, 2, name, &count, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(server);

    EXPECT_EQ(exports.unregisterServer(), S_OK);
    EXPECT_EQ(QueryText(kClassKey, nullptr), L"<no key>");
    // Removing what is already gone still counts as success.
    EXPECT_EQ(exports.unregisterServer(), S_OK);
}

TEST_F(ServerTest, ARegistrationThatFailsPartWayLeavesNothingAndIsReported) {
    Exports exports;
    // The fixture has already registered the server. Starting without the keys means that any key
    // found in the loop was left by a failed attempt.
    ASSERT_EQ(exports.unregisterServer(), S_OK);
    // The registration makes five changes; let each one fail in turn.
    for (int writes = 0; writes < 5; ++writes) {
        // The argument is the number of writes let through first: 0 fails the first change and 4
        // the fifth. If registration gains or loses a change, the loop bound has to follow.
        win32::testing::RegistryFailWriteAfter(writes);
        EXPECT_TRUE(FAILED(exports.registerServer())) << writes;
        EXPECT_EQ(QueryText(kClassKey, nullptr), L"<no key>") << writes;
    }
    // The same failure seen through RegisterComServer, which reports it as false. The repeat
    // succeeds with no reset in between, so the injected failure is used up by one attempt.
    win32::testing::RegistryFailWriteAfter(3);
    EXPECT_FALSE(RegisterComServer(L"Vendrel.dll"));
    EXPECT_TRUE(RegisterComServer(L"Vendrel.dll"));
    EXPECT_FALSE(RegisterComServer(L"NoSuchServer.dll"));
    EXPECT_FALSE(RegisterComServer(nullptr));
}

TEST_F(ServerTest, CreatedByClassIdAndUnloadedWhenUnused) {
    EXPECT_EQ(ComLoadedServerCount(), 0u);
    IImageOle* image = NewImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ComLoadedServerCount(), 1u);
    // This asks each loaded server whether it can go, and the living object makes the answer no.
    // The same call after the release unloads it.
    CoFreeUnusedLibraries();
    EXPECT_EQ(ComLoadedServerCount(), 1u);  // an object is alive
    image->Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(ComLoadedServerCount(), 0u);

    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kOtherClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    // The server is registered under InProcServer32 only, so asking for a local server finds no
    // registration.
    EXPECT_EQ(CoCreateInstance(CLSID_ImageOle, nullptr, CLSCTX_LOCAL_SERVER, IID_IImageOle, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_ImageOle, nullptr, CLSCTX_INPROC_SERVER, IID_IImageOle, nullptr),
              E_POINTER);

    // A registered module that is not there, or a thread without COM.
    HKEY server = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_SET_VALUE, &server), ERROR_SUCCESS);
    const wchar_t missing[] = L"/nonexistent/Vendrel.so";
    // The size is in bytes and includes the terminating zero, as REG_SZ data requires; sizeof on
    // the array gives exactly that.
    RegSetValueExW(server, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(missing), sizeof(missing));
    RegCloseKey(server);
    // The class is still found in the registry and only loading its module fails, hence a
    // different code from the unregistered class above.
    EXPECT_EQ(CoCreateInstance(CLSID_ImageOle, nullptr, CLSCTX_INPROC_SERVER, IID_IImageOle, &out),
              CO_E_DLLNOTFOUND);
    HRESULT other = S_OK;
    // COM is initialised per thread, and this one never does it. The registered path is still the
    // missing one, so the result also shows that the thread's state is checked before the module
    // is loaded. The join comes before other is read.
    std::thread([&] {
        other = CoCreateInstance(CLSID_ImageOle, nullptr, CLSCTX_INPROC_SERVER, IID_IImageOle, &out);
    }).join();
    EXPECT_EQ(other, CO_E_NOTINITIALIZED);
}

// S_FALSE still counts as an initialisation and needs its own CoUninitialize, while
// RPC_E_CHANGED_MODE does not. Three calls therefore need two releases.
TEST(ComInit, CountsPerThread) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    CoUninitialize();
    // S_OK rather than S_FALSE shows that the two releases brought this thread's count back to
    // zero.
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    OleUninitialize();
    CoUninitialize();  // one too many does no harm
}

}  // namespace
