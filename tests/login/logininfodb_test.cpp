// The saved-login database on real SQLite files, with the per-user protection of the password.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <wincrypt.h>
#include <win32/clock.h>

#include <cstring>
#include <fstream>
#include <string>

#include "LoginTempDir.h"
#include "core/config/CLoginInfoDB.h"
#include "core/config/CSavedLoginList.h"

namespace {

// The tests write rows through CLoginInfoDB and read them back two ways: LoadAll into a
// CSavedLoginList shows what the program would see, while plain SQL on a second connection shows
// what lies in the file. The fixture gives a test its own folder, key and open database, with a
// clock that moves only when told, so the order of sign-ins is exact. Tests that need a damaged
// file, folder modes or the bare protection calls build their own state without the fixture.
std::string StoredPassword(const std::string& file, int userId) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT UserPwd FROM ze_logininfo WHERE UserID = ?", -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, userId);
    std::string value;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Changes the table behind CLoginInfoDB's back. The statement commits by itself, so the fixture's
// open connection sees the change on its next load.
void Exec(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Members are destroyed in reverse order, so dir goes last and removes the folder after the
// database object is gone. Built first, it also redirects the key folder before SetUp opens
// anything.
class LoginInfoDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::clock::SetManual(1767225600);  // 2026-01-01
        file = dir.File("Config/config.dll");
        // The same file as above, spelled with backslashes. Open has to turn them into folder
        // separators and create Config, because the tests look under the forward-slash path and
        // nothing else makes that folder.
        ASSERT_TRUE(db.Open(dir.Path() + "\\Config\\config.dll")) << db.GetLastError();
    }
    void TearDown() override {
        db.Close();
        win32::clock::ResetToReal();
    }
    // The list is emptied first so that what a test finds there came from the file just now.
    // LoadAll's result is dropped, as it is also false for an empty table.
    void Reload() {
        list.Clear();
        db.LoadAll(list);
    }

    LoginTempDir dir;
    std::string file;
    CLoginInfoDB db;
    CSavedLoginList list;
};

TEST_F(LoginInfoDBTest, PasswordIsStoredProtectedAndReadBack) {
    ASSERT_TRUE(
        db.Save(1001, "zhangsan", "demo123", true, false, "", 1, "O'Brien & Co", "http://h/logo.png"));
    const std::string stored = StoredPassword(file, 1001);
    EXPECT_TRUE(CLoginInfoDB::IsProtected(stored));
    EXPECT_EQ(stored.find("demo123"), std::string::npos);
    Reload();
    ASSERT_EQ(list.GetSavedLogins().size(), 1u);
    const CSavedLogin* login = list.GetSavedLogins().front();
    EXPECT_STREQ(login->UserName, "zhangsan");
    EXPECT_STREQ(login->UserPwd, "demo123");
    EXPECT_EQ(login->RemeberPwd, 1);
    EXPECT_STREQ(login->CompName, "O'Brien & Co");
    EXPECT_STREQ(login->LogoUrl, "http://h/logo.png");

    // The key file belongs to the user alone.
    char keyPath[512];
    ASSERT_TRUE(CryptGetProtectionKeyPath(keyPath, sizeof(keyPath)));
    struct stat info;
    ASSERT_EQ(stat(keyPath, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LoginInfoDBTest, LegacyClearPasswordIsReadAndWrittenBackProtected) {
    Exec(file,
         "INSERT INTO ze_logininfo VALUES (7, 'old', 'plain-pass', 1, 0, '', 1, '2020-01-01 00:00:00', "
         "'c', '')");
    Reload();
    ASSERT_EQ(list.GetSavedLogins().size(), 1u);
    EXPECT_STREQ(list.GetSavedLogins().front()->UserPwd, "plain-pass");
    // Loading alone has rewritten the row: no Save took place since the insert. The file must
    // therefore be read after Reload, not before.
    const std::string stored = StoredPassword(file, 7);
    EXPECT_TRUE(CLoginInfoDB::IsProtected(stored));
    std::string back;
    ASSERT_TRUE(CLoginInfoDB::UnprotectPassword(stored, &back));
    EXPECT_EQ(back, "plain-pass");
}

TEST_F(LoginInfoDBTest, PasswordOfAnotherUserOrDamagedBlobGivesEmptyPasswordAndNoRemember) {
    ASSERT_TRUE(db.Save(1, "a", "secret-a", true, true, "", 1, "c", ""));
    ASSERT_TRUE(db.Save(2, "b", "secret-b", true, false, "", 1, "c", ""));
    // Row 2's blob is damaged by one character; then the whole key belongs to someone else.
    std::string damaged = StoredPassword(file, 2);
    // A character well inside the Base64 text, so every one of its bits is used.
    const size_t at = std::strlen(CLoginInfoDB::kProtectedMarker) + 20;
    // The replacement always differs from the original and stays within the Base64 alphabet, so
    // the text still decodes and it is the blob's content that gets refused.
    damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
    const std::string sql = "UPDATE ze_logininfo SET UserPwd = '" + damaged + "' WHERE UserID = 2";
    Exec(file, sql.c_str());
    Reload();
    ASSERT_EQ(list.GetSavedLogins().size(), 2u);
    EXPECT_STREQ(list.FindSavedLogin(1)->UserPwd, "secret-a");
    EXPECT_STREQ(list.FindSavedLogin(2)->UserPwd, "");
    EXPECT_EQ(list.FindSavedLogin(2)->RemeberPwd, 0);

    // Same database, other key folder. Row 1 opened a moment ago and no longer does, so the key is
    // not held over from the earlier load. Its auto-login flag stays set and alone does not
    // promise a password.
    dir.UseConfig(dir.Path() + "/other-user");
    Reload();
    EXPECT_STREQ(list.FindSavedLogin(1)->UserPwd, "");
    EXPECT_EQ(list.FindSavedLogin(1)->RemeberPwd, 0);
    EXPECT_EQ(list.FindSavedLogin(1)->AutoLogin, 1);
}

TEST_F(LoginInfoDBTest, NewestSignInComesFirstAndSameUserKeepsOneRow) {
    ASSERT_TRUE(db.Save(1, "first", "", false, false, "", 1, "c", ""));
    win32::clock::Advance(60000);
    ASSERT_TRUE(db.Save(2, "second", "", false, false, "", 1, "c", ""));
    win32::clock::Advance(60000);
    // A second sign-in of user 1: its name and company stay, the rest changes.
    ASSERT_TRUE(db.Save(1, "renamed", "", false, true, "", 9, "c2", ""));
    // Sign-ins now stand at minute 0 for user 1, minute 1 for user 2 and minute 2 for user 1
    // again. The last updates the existing row, time included, which puts user 1 ahead.
    Reload();
    ASSERT_EQ(list.GetSavedLogins().size(), 2u);
    EXPECT_EQ(list.GetSavedLogins().front()->UserID, 1);
    EXPECT_STREQ(list.GetSavedLogins().front()->UserName, "first");
    // The company number keeps the 1 of the first sign-in although 9 was passed, while the company
    // name follows the new call.
    EXPECT_EQ(list.GetSavedLogins().front()->CompId, 1);
    EXPECT_EQ(list.GetSavedLogins().front()->AutoLogin, 1);
    EXPECT_STREQ(list.GetSavedLogins().front()->CompName, "c2");
    EXPECT_EQ(list.GetSavedLogins().back()->UserID, 2);
}

TEST_F(LoginInfoDBTest, DeleteUpdatesAndDuplicateUserName) {
    ASSERT_TRUE(db.Save(1, "same", "", false, false, "", 1, "c", ""));
    win32::clock::Advance(1000);
    ASSERT_TRUE(db.Save(2, "same", "", false, false, "", 1, "c", ""));
    Reload();
    // The second row of one user name is loaded but not listed.
    ASSERT_EQ(list.GetSavedLogins().size(), 1u);
    // Rows come newest first and the first one of a name wins, so user 2, saved one second later,
    // hides user 1.
    EXPECT_EQ(list.GetSavedLogins().front()->UserID, 2);

    EXPECT_TRUE(db.SetRealName(2, "张三"));
    EXPECT_TRUE(db.SetLogoUrl(2, "http://x/y.png"));
    EXPECT_TRUE(db.Delete(1));
    EXPECT_FALSE(db.Exists(1));
    Reload();
    EXPECT_STREQ(list.FindSavedLogin(2)->RealName, "张三");
    EXPECT_STREQ(list.FindSavedLogin(2)->LogoUrl, "http://x/y.png");
    EXPECT_TRUE(db.Delete(2));
    EXPECT_FALSE(db.LoadAll(list));  // no rows
}

TEST_F(LoginInfoDBTest, LongTextsAreCutAtCharacterBoundaries) {
    std::string name;
    for (int i = 0; i < 30; ++i) {
        name += "张";  // three bytes each
    }
    const std::string longPassword(10000, 'p');
    ASSERT_TRUE(db.Save(3, name, longPassword, true, false, std::string(10000, 'r'), 1, std::string(500, 'c'),
                        std::string(500, 'u')));
    Reload();
    const CSavedLogin* login = list.FindSavedLogin(3);
    ASSERT_NE(login, nullptr);
    // The name is 90 bytes long. Thirteen characters take 39 and a fourteenth would need 42, so
    // the cut falls at 39 instead of splitting one.
    EXPECT_EQ(std::strlen(login->UserName), 39u);  // 13 whole characters within 40 bytes
    EXPECT_EQ(std::strlen(login->UserPwd), 32u);
    EXPECT_EQ(std::strlen(login->CompName), 199u);
    EXPECT_EQ(std::strlen(login->LogoUrl), 199u);
}

TEST(LoginInfoDBFile, DamagedFileIsMovedAsideAndClosedDatabaseRefusesEverything) {
    LoginTempDir dir;
    const std::string file = dir.File("config.dll");
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(4096, 'x');
    }
    CLoginInfoDB db;
    // Opening succeeds all the same: the bad file is kept under an added suffix, and a fresh
    // database takes its place and accepts the Save below.
    ASSERT_TRUE(db.Open(file));
    EXPECT_TRUE(std::ifstream(file + ".damaged").good());
    EXPECT_TRUE(db.Save(1, "a", "", false, false, "", 1, "c", ""));
    EXPECT_TRUE(db.Close());

    CSavedLoginList list;
    EXPECT_FALSE(db.Close());
    EXPECT_FALSE(db.LoadAll(list));
    EXPECT_FALSE(db.Save(1, "a", "", false, false, "", 1, "c", ""));
    EXPECT_FALSE(db.Exists(1));
    EXPECT_FALSE(db.Delete(1));
    // Two folders are missing here. A single missing one is created, as the fixture's Config
    // shows.
    EXPECT_FALSE(db.Open(dir.File("missing/deeper/config.dll")));
}

TEST(LoginInfoDBFile, TheFileAndItsFolderAreTheUsersAloneWhateverTheUmask) {
    // With this mask new folders would default to 0755 and new files to 0644, so the modes checked
    // below can't come from defaults. It belongs to the process and is put back at the end.
    const mode_t saved = umask(022);
    LoginTempDir dir;
    auto modeOf = [](const std::string& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 0777;
    };
    // A folder made here, and one an earlier version left open to others.
    ASSERT_EQ(mkdir(dir.File("Old").c_str(), 0755), 0);
    for (const char* folder : {"Config", "Old"}) {
        const std::string file = dir.File(std::string(folder) + "/config.dll");
        CLoginInfoDB db;
        ASSERT_TRUE(db.Open(file)) << db.GetLastError();
        EXPECT_TRUE(db.Save(1, "a", "", false, false, "", 1, "c", ""));
        EXPECT_TRUE(db.Close());
        EXPECT_EQ(modeOf(dir.File(folder)), 0700u) << folder;
        EXPECT_EQ(modeOf(file), 0600u) << folder;
    }
    // The fresh file that replaces a damaged one too.
    const std::string damaged = dir.File("Config/config.dll");
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    // The loop left this file at 0600; widening it makes sure that the 0600 found later was set
    // for the replacement.
    chmod(damaged.c_str(), 0644);
    CLoginInfoDB db;
    ASSERT_TRUE(db.Open(damaged));
    EXPECT_TRUE(db.Close());
    EXPECT_EQ(modeOf(damaged), 0600u);
    umask(saved);
}

TEST(CryptProtect, RoundTripAndRefusals) {
    LoginTempDir dir;
    std::string secret = "口令 with bytes \x01\x02";
    // The length excludes the terminator and the opened blob has none either, so the comparison
    // below builds its string from pointer and length.
    DATA_BLOB in{static_cast<DWORD>(secret.size()), reinterpret_cast<BYTE*>(&secret[0])};
    DATA_BLOB sealed{0, nullptr};
    ASSERT_TRUE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &sealed));
    DATA_BLOB opened{0, nullptr};
    ASSERT_TRUE(CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, 0, &opened));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(opened.pbData), opened.cbData), secret);
    LocalFree(opened.pbData);

    // Another entropy, a cut blob or a foreign blob does not open.
    std::string salt = "salt";
    DATA_BLOB entropy{4, reinterpret_cast<BYTE*>(&salt[0])};
    EXPECT_FALSE(CryptUnprotectData(&sealed, nullptr, &entropy, nullptr, nullptr, 0, &opened));
    DATA_BLOB cut{sealed.cbData - 1, sealed.pbData};
    EXPECT_FALSE(CryptUnprotectData(&cut, nullptr, nullptr, nullptr, nullptr, 0, &opened));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    DATA_BLOB tiny{3, sealed.pbData};
    EXPECT_FALSE(CryptUnprotectData(&tiny, nullptr, nullptr, nullptr, nullptr, 0, &opened));
    EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &sealed));
    LocalFree(sealed.pbData);
}

}  // namespace
