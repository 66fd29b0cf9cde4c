// The registry: values and keys through the calls, the hive files behind them, damage and failed writes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempConfig.h"
#include "win32/registry.h"

namespace {

// Drives the registry through its public calls and then looks at the hive files those calls leave
// on disk. The helpers read a whole file and set or get a text value. Each test gets its own
// folder from the fixture, so the hives start empty. RegistryReload makes the next call read from
// disk again, and RegistryFailWriteAfter makes writing fail, which lets the tests cover lasting
// storage, damaged files and the undoing of changes.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The size is in bytes and includes the terminator: "old" is stored as 4 wide characters.
LSTATUS SetText(HKEY key, const wchar_t* name, const std::wstring& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Asks for the size first and then for the data. A missing value or one of another type gives
// "<missing>", which no test stores as a real text.
std::wstring GetText(HKEY key, const wchar_t* name) {
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ) {
        return L"<missing>";
    }
    // The extra zeroed character ends the text even if the stored data has no terminator.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    return buffer.data();
}

class Registry : public ::testing::Test {
protected:
    // Built before each test body and destroyed after it, so no test sees another's keys.
    TempConfig config_;
};

TEST_F(Registry, ValuesOfEveryKindSurviveAReload) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Korvane\\Settings", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // A null name means the key's default value. The quotes, backslash and line break are
    // characters the hive's text form must escape to bring back unchanged.
    ASSERT_EQ(SetText(key, nullptr, L"默认 \"quoted\" back\\slash\nline"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, L"Path", L"/opt/korvane/bin/Vendrel.so"), ERROR_SUCCESS);
    DWORD number = 0xA1B2C3D4;
    ASSERT_EQ(RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4),
              ERROR_SUCCESS);
    const BYTE blob[] = {0, 1, 0xFF, 0x7F};
    ASSERT_EQ(RegSetValueExW(key, L"Blob", 0, REG_BINARY, blob, sizeof(blob)), ERROR_SUCCESS);
    // Text data without its terminating zero is kept byte for byte too.
    ASSERT_EQ(RegSetValueExW(key, L"Odd", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"ab"), 5), ERROR_SUCCESS);
    RegCloseKey(key);

    // The file is read before any reload, so finding the values here shows that the calls have
    // already written them.
    std::string file = ReadFile(config_.HiveFile("user.reg"));
    EXPECT_NE(file.find("[Software\\Korvane\\Settings]"), std::string::npos) << file;
    EXPECT_NE(file.find("\"Path\"=\"/opt/korvane/bin/Vendrel.so\""), std::string::npos) << file;
    // Numbers are stored as lower-case hex digits.
    EXPECT_NE(file.find("\"Count\"=dword:a1b2c3d4"), std::string::npos) << file;

    // Drops what is held in memory, so everything checked below has to come from the file.
    win32::testing::RegistryReload();
    // Opened in different letter case from the one it was created with: key names ignore case, as
    // do value names further down.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\KORVANE\\settings", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(GetText(key, nullptr), L"默认 \"quoted\" back\\slash\nline");
    EXPECT_EQ(GetText(key, L""), GetText(key, nullptr));
    EXPECT_EQ(GetText(key, L"PATH"), L"/opt/korvane/bin/Vendrel.so");
    DWORD type = 0;
    DWORD got = 0;
    // The size goes in as the buffer's room and comes out as the data's length, so it is set again
    // before each query.
    DWORD size = sizeof(got);
    ASSERT_EQ(RegQueryValueExW(key, L"Count", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(got, number);
    BYTE back[8] = {};
    size = sizeof(back);
    ASSERT_EQ(RegQueryValueExW(key, L"Blob", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof(blob));
    EXPECT_EQ(std::memcmp(back, blob, sizeof(blob)), 0);
    size = sizeof(back);
    ASSERT_EQ(RegQueryValueExW(key, L"Odd", nullptr, &type, back, &size), ERROR_SUCCESS);
    // Five bytes are not a whole number of wide characters, so any rounding or added terminator
    // would show here.
    EXPECT_EQ(size, 5u);
    // Too small a buffer: the size needed.
    size = 2;
    EXPECT_EQ(RegQueryValueExW(key, L"Path", nullptr, &type, back, &size), ERROR_MORE_DATA);
    // The path has 27 characters, so 28 wide characters with the terminator, given in bytes.
    EXPECT_EQ(size, (std::wcslen(L"/opt/korvane/bin/Vendrel.so") + 1) * sizeof(wchar_t));
    EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A key opened for reading cannot be written.
    EXPECT_EQ(SetText(key, L"Path", L"x"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
}

TEST_F(Registry, KeysEnumerateInNameOrderAndDeleteOnlyWhenEmpty) {
    HKEY root = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root, nullptr),
        ERROR_SUCCESS);
    // Creating {B}\InProcServer32 also creates {B} on the way. The names are added out of order so
    // that the sorting is really tested.
    for (const wchar_t* name : {L"{B}\\InProcServer32", L"{a}", L"{C}"}) {
        HKEY child = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(child);
    }
    std::vector<std::wstring> names;
    wchar_t name[64];
    for (DWORD i = 0;; ++i) {
        // Goes in as room in characters and comes back as the length without the terminator, so
        // each round starts again from 64.
        DWORD count = 64;
        LSTATUS status = RegEnumKeyExW(root, i, name, &count, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        ASSERT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(count, std::wcslen(name));
        names.push_back(name);
    }
    // The order ignores case; comparing plain character codes would put {B} before {a}.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"{a}", L"{B}", L"{C}"}));
    // "{a}" needs 4 places with its terminator, so 2 are too few.
    DWORD tiny = 2;
    EXPECT_EQ(RegEnumKeyExW(root, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    HKEY server = nullptr;
    // This handle stays open while its key is deleted, to show what a stale handle can still do.
    ASSERT_EQ(RegOpenKeyExW(root, L"{b}\\InProcServer32", 0, KEY_ALL_ACCESS, &server), ERROR_SUCCESS);
    // {B} still has a subkey, so it cannot go until InProcServer32 has been deleted.
    EXPECT_EQ(RegDeleteKeyW(root, L"{B}"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(root, L"{B}\\InProcServer32"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(server, L"ThreadingModel", L"Apartment"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(root, L"{B}"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(root, L"{B}"), ERROR_FILE_NOT_FOUND);
    HKEY bad = nullptr;
    // A path must not begin with a backslash, even when the key it names exists.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"\\CLSID", 0, KEY_READ, &bad), ERROR_BAD_PATHNAME);
    // A handle to a deleted key still has to be closed, and closes normally; only the second close
    // is refused.
    EXPECT_EQ(RegCloseKey(server), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(server), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS);
    // The predefined roots are not opened handles, yet closing one reports success.
    EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
}

TEST_F(Registry, ValueDeletionAndEnumeration) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Run", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    SetText(key, L"ZE", L"/bin/Korvane");
    // Set after ZE, yet it is listed first below, so the order does not follow the time of
    // writing.
    SetText(key, nullptr, L"default");
    wchar_t name[16];
    DWORD count = 16;
    DWORD type = 0;
    ASSERT_EQ(RegEnumValueW(key, 0, name, &count, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, L"");  // the default value comes first
    count = 16;
    ASSERT_EQ(RegEnumValueW(key, 1, name, &count, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, L"ZE");
    count = 16;
    // Two values take the indexes 0 and 1, so 2 is the end of the list.
    EXPECT_EQ(RegEnumValueW(key, 2, name, &count, nullptr, &type, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegDeleteValueW(key, L"ze"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, L"ze"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // The machine hive is this user's own file.
    EXPECT_NE(ReadFile(config_.HiveFile("machine.reg")).find("[Software\\Run]"), std::string::npos);
}

TEST_F(Registry, ADamagedHiveIsKeptAsideAndStartsAfresh) {
    std::filesystem::create_directories(config_.Folder() + "/korvane");
    {
        std::ofstream damaged(config_.HiveFile("classes.reg"));
        // The quoted text never closes and a control byte follows, so the file cannot be read as a
        // hive. The inner block closes the stream, which puts the text on disk before the reload.
        damaged << "[CLSID\\{X}]\n@=\"unterminated\n\x01garbage";
    }
    win32::testing::RegistryReload();
    HKEY key = nullptr;
    // The key named in the damaged file is not salvaged: the hive starts empty.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{X}", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::exists(config_.HiveFile("classes.reg.damaged")));
    // The new hive must be usable at once, not only readable.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{Y}", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_NE(ReadFile(config_.HiveFile("classes.reg")).find("[CLSID\\{Y}]"), std::string::npos);

    // A hive that cannot be read as a file (a folder in its place) also starts afresh.
    std::filesystem::create_directories(config_.HiveFile("user.reg"));
    win32::testing::RegistryReload();
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::is_directory(config_.HiveFile("user.reg.damaged")));
}

TEST_F(Registry, AChangeThatCannotBeWrittenFailsAndIsUndone) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, L"v", L"old"), ERROR_SUCCESS);
    // With 0 the very next write fails. It is set again before the key is created, so both kinds
    // of change are tested.
    win32::testing::RegistryFailWriteAfter(0);
    EXPECT_EQ(SetText(key, L"v", L"new"), ERROR_WRITE_FAULT);
    win32::testing::RegistryFailWriteAfter(0);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyExW(key, L"B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_WRITE_FAULT);
    // A failed creation must not hand out a handle.
    EXPECT_EQ(child, nullptr);
    win32::testing::RegistryFailWriteAfter(-1);
    // The value in memory must match the file again, so the old text is back and the key B does
    // not exist.
    EXPECT_EQ(GetText(key, L"v"), L"old");
    EXPECT_EQ(RegOpenKeyExW(key, L"B", 0, KEY_READ, &child), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // Nothing half-written is left beside the hive.
    EXPECT_FALSE(std::filesystem::exists(config_.HiveFile("user.reg.new")));
}

}  // namespace
