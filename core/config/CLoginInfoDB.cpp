/*
 * Keeps the saved sign-ins in an SQLite file and fills the login page's list from it. Open must
 * succeed first; without a connection the row methods return false and leave the last result as it
 * was. Passwords pass through ProtectPassword on the way to a row and through UnprotectPassword on
 * the way back in LoadAll. A statement that fails leaves its code and text for GetLastResult and
 * GetLastError.
 */
#include "core/config/CLoginInfoDB.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/config/CSavedLoginList.h"
#include "foundation/Base64.h"
#include "foundation/FileSystemHelper.h"
#include "foundation/TextConvert.h"

namespace {

constexpr mode_t kConfigFileMode = 0600;

// Finalizes on each return path; sqlite3_close refuses to close a connection that still has an
// open statement.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Only these codes say that the content itself is bad. A busy file or a full disk must not get a
// good database moved aside.
bool IsUnusableFile(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

bool FileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Takes the first free name, so an earlier damaged copy is not replaced by the rename:
// config.dll.damaged, then config.dll.damaged.1, then config.dll.damaged.2.
std::string AsideName(const std::string& path) {
    std::string aside = path + ".damaged";
    for (int n = 1; FileExists(aside); ++n) {
        aside = path + ".damaged." + std::to_string(n);
    }
    return aside;
}

// Year first and zero-padded, so text order is time order, which the ORDER BY in LoadAll relies
// on: "2024-03-09 08:05:00" sorts before "2024-03-10 07:00:00".
std::string LocalNowText() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[64];
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    return text;
}

// A NULL column gives an empty string. The byte count is asked for after the text, so it is the
// length of the UTF-8 form just fetched.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    const int bytes = sqlite3_column_bytes(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text), bytes) : std::string();
}

// Going through the text makes NULL or non-numeric content read as 0.
int ColumnNumber(sqlite3_stmt* statement, int column) {
    return std::atoi(ColumnText(statement, column).c_str());
}

// SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary such as LocalNowText() may be
// gone before the statement runs.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The volatile writes keep the compiler from dropping the zeroing as dead stores; clear() alone
// would leave the bytes in the buffer.
void Wipe(std::string& secret) {
    volatile char* bytes = secret.empty() ? nullptr : &secret[0];
    for (size_t i = 0; i < secret.size(); ++i) {
        bytes[i] = 0;
    }
    secret.clear();
}

}  // namespace

CLoginInfoDB& CLoginInfoDB::Instance() {
    static CLoginInfoDB instance;
    return instance;
}

CLoginInfoDB::~CLoginInfoDB() {
    Close();
}

// Returns false so that callers can write "return Fail(rc)". Call it before an unrelated call on
// the connection replaces the message. With no connection the text comes from the code alone.
bool CLoginInfoDB::Fail(int rc) {
    m_lastResult = rc;
    m_lastError = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    return false;
}

// The message is allocated by SQLite, so it is copied before being freed; sqlite3_free accepts
// null.
bool CLoginInfoDB::Run(const char* sql) {
    char* message = nullptr;
    m_lastResult = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    m_lastError = message != nullptr ? message : "";
    sqlite3_free(message);
    return m_lastResult == SQLITE_OK;
}

// Runs at most two rounds: if the first finds damaged content, the file is moved aside and the
// second starts a fresh one. A connection that was open is closed first, so after a failure none
// is open.
bool CLoginInfoDB::Open(const std::string& path) {
    Close();
    std::string file = path;
    for (char& c : file) {
        if (c == '\\') {
            c = '/';
        }
    }
    const size_t slash = file.rfind('/');
    // A bare file name, or one directly under the root, has no folder to make.
    if (slash != std::string::npos && slash > 0) {
        std::wstring folder;
        Utf8ToWide(file.substr(0, slash).c_str(), folder);
        MakeUserOnlyFolder(folder);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The sign-in names and settings are the user's alone: SQLite would make the file by the umask,
        // and gives its journal the file's mode.
        const int made = open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kConfigFileMode);
        // The mode given to open applies only to a new file and is narrowed by the umask; fchmod
        // also corrects a file that already existed. A failure here is not final, as sqlite3_open
        // decides the outcome.
        if (made >= 0) {
            fchmod(made, kConfigFileMode);
            close(made);
        }
        m_lastResult = sqlite3_open(file.c_str(), &m_db);
        if (m_lastResult != SQLITE_OK) {
            // A failed sqlite3_open usually still hands back a connection, so its message is read
            // first and then it is closed.
            Fail(m_lastResult);
            sqlite3_close(m_db);
            m_db = nullptr;
            return false;
        }
        sqlite3_busy_timeout(m_db, kBusyWaitMs);
        // SQLite reads the file lazily, so damage shows at this first statement rather than in
        // sqlite3_open.
        if (Run(kTableStatement)) {
            return true;
        }
        const int rc = m_lastResult;
        sqlite3_close(m_db);
        m_db = nullptr;
        // A second failure gives up instead of moving files aside again.
        if (!IsUnusableFile(rc) || attempt > 0) {
            return false;
        }
        // A damaged file is kept for the user to look at, never overwritten.
        const std::string aside = AsideName(file);
        if (std::rename(file.c_str(), aside.c_str()) != 0) {
            m_lastError = "the saved-login file is damaged and could not be moved aside";
            return false;
        }
        // SQLite finds a journal by the database's name, so one left behind would be matched to
        // the fresh file. Usually there is none, hence the ignored result.
        std::rename((file + "-journal").c_str(), (aside + "-journal").c_str());
    }
    return false;
}

// False also means that nothing was open.
bool CLoginInfoDB::Close() {
    if (m_db == nullptr) {
        return false;
    }
    m_lastResult = sqlite3_close(m_db);
    m_db = nullptr;
    return m_lastResult == SQLITE_OK;
}

bool CLoginInfoDB::IsProtected(const std::string& stored) {
    return stored.compare(0, std::strlen(kProtectedMarker), kProtectedMarker) == 0;
}

// Callers tell failure by an empty result for a password that was not empty. UI_FORBIDDEN makes
// the call fail rather than prompt, and the output buffer is the API's, to be released with
// LocalFree.
std::string CLoginInfoDB::ProtectPassword(const std::string& password) {
    if (password.empty()) {
        return std::string();
    }
    DATA_BLOB in{static_cast<DWORD>(password.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(password.data()))};
    DATA_BLOB out{0, nullptr};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return std::string();
    }
    std::string stored = kProtectedMarker + Base64Encode(reinterpret_cast<const char*>(out.pbData),
                                                         static_cast<int>(out.cbData));
    LocalFree(out.pbData);
    return stored;
}

bool CLoginInfoDB::UnprotectPassword(const std::string& stored, std::string* password) {
    // Cleared first, so a failure cannot leave an older value with the caller.
    password->clear();
    if (!IsProtected(stored)) {
        *password = stored;
        return true;
    }
    std::string blob = Base64Decode(stored.substr(std::strlen(kProtectedMarker)));
    DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(blob.empty() ? nullptr : &blob[0])};
    DATA_BLOB out{0, nullptr};
    if (blob.empty() ||
        !CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        return false;
    }
    password->assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
    std::memset(out.pbData, 0, out.cbData);
    LocalFree(out.pbData);
    return true;
}

bool CLoginInfoDB::LoadAll() {
    return LoadAll(CSavedLoginList::Instance());
}

// The list refuses a user name it already holds, so with newest first the latest sign-in wins: if
// ids 7 and 9 share a name and 9 signed in last, 9 is listed. Refused rows still count as rows for
// the return value.
bool CLoginInfoDB::LoadAll(CSavedLoginList& list) {
    if (m_db == nullptr) {
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    const int rc =
        sqlite3_prepare_v2(m_db,
                           "SELECT UserID, UserName, UserPwd, RemeberPwd, AutoLogin, RealName, CompId, "
                           "CompName, LogoUrl FROM ze_logininfo ORDER BY LoginTime DESC",
                           -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(rc);
    }
    Statement statement(raw);
    struct Upgrade {
        int userId;
        std::string password;
    };
    std::vector<Upgrade> upgrades;
    int rows = 0;
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        ++rows;
        auto* login = new CSavedLogin();
        login->UserID = ColumnNumber(raw, 0);
        CSavedLogin::Copy(login->UserName, ColumnText(raw, 1));
        std::string stored = ColumnText(raw, 2);
        std::string password;
        login->RemeberPwd = static_cast<unsigned char>(ColumnNumber(raw, 3) == 1 ? 1 : 0);
        if (UnprotectPassword(stored, &password)) {
            CSavedLogin::Copy(login->UserPwd, password);
            if (!stored.empty() && !IsProtected(stored)) {
                // Takes the full password, not the UserPwd field, which holds at most 32 bytes.
                upgrades.push_back({login->UserID, password});
            }
        } else {
            // The field stays empty when the password does not open, so there is nothing left to
            // remember.
            login->RemeberPwd = 0;
        }
        Wipe(password);
        Wipe(stored);
        login->AutoLogin = static_cast<unsigned char>(ColumnNumber(raw, 4) == 1 ? 1 : 0);
        CSavedLogin::Copy(login->RealName, ColumnText(raw, 5));
        login->CompId = ColumnNumber(raw, 6);
        CSavedLogin::Copy(login->CompName, ColumnText(raw, 7));
        CSavedLogin::Copy(login->LogoUrl, ColumnText(raw, 8));
        // The list owns the record only once it accepts it.
        if (!list.AddSavedLogin(login)) {
            delete login;
        }
    }
    // Ends the read before the updates below write to the same table; raw must not be used after
    // this.
    statement.reset();
    if (step != SQLITE_DONE) {
        return Fail(step);
    }
    // A password left in clear by an earlier version does not stay on disk.
    for (Upgrade& upgrade : upgrades) {
        const std::string protectedForm = ProtectPassword(upgrade.password);
        // An empty form means protection failed. Writing it would erase the password, so the row
        // waits for the next load.
        if (!protectedForm.empty()) {
            WritePassword(upgrade.userId, protectedForm);
        }
        Wipe(upgrade.password);
    }
    return rows > 0;
}

bool CLoginInfoDB::WritePassword(int userId, const std::string& stored) {
    return UpdateText("UPDATE ze_logininfo SET UserPwd = ? WHERE UserID = ?", userId, stored);
}

// False means either no such row or a failed query. After a failed query Save tries an INSERT,
// which the primary key refuses if the row exists.
bool CLoginInfoDB::Exists(int userId) {
    if (m_db == nullptr) {
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, "SELECT 1 FROM ze_logininfo WHERE UserID = ?", -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(rc);
    }
    Statement statement(raw);
    sqlite3_bind_int(raw, 1, userId);
    const int step = sqlite3_step(raw);
    if (step != SQLITE_ROW && step != SQLITE_DONE) {
        return Fail(step);
    }
    return step == SQLITE_ROW;
}

// An account already stored keeps its UserName and CompId; the other columns are replaced.
bool CLoginInfoDB::Save(int userId, const std::string& userName, const std::string& password, bool remember,
                        bool autoLogin, const std::string& realName, int compId, const std::string& compName,
                        const std::string& logoUrl) {
    if (m_db == nullptr) {
        return false;
    }
    std::string stored = ProtectPassword(password);
    if (!password.empty() && stored.empty()) {
        // Without protection the password is not kept at all rather than kept in clear.
        remember = false;
    }
    const bool exists = Exists(userId);
    // Both statements take the first eight parameters in the same order, so the binds below are
    // shared; only the INSERT has a ninth and tenth.
    const char* sql =
        exists ? "UPDATE ze_logininfo SET UserPwd = ?, RemeberPwd = ?, AutoLogin = ?, RealName = ?, "
                 "CompName = ?, LogoUrl = ?, LoginTime = ? WHERE UserID = ?"
               : "INSERT INTO ze_logininfo (UserPwd, RemeberPwd, AutoLogin, RealName, CompName, "
                 "LogoUrl, LoginTime, UserID, UserName, CompId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(rc);
    }
    Statement statement(raw);
    BindText(raw, 1, stored);
    sqlite3_bind_int(raw, 2, remember ? 1 : 0);
    sqlite3_bind_int(raw, 3, autoLogin ? 1 : 0);
    BindText(raw, 4, realName);
    BindText(raw, 5, compName);
    BindText(raw, 6, logoUrl);
    // Stamping each save moves the account to the front of the next LoadAll.
    BindText(raw, 7, LocalNowText());
    sqlite3_bind_int(raw, 8, userId);
    if (!exists) {
        BindText(raw, 9, userName);
        sqlite3_bind_int(raw, 10, compId);
    }
    const int step = sqlite3_step(raw);
    return step == SQLITE_DONE ? (m_lastResult = SQLITE_OK, true) : Fail(step);
}

bool CLoginInfoDB::UpdateText(const char* sql, int userId, const std::string& text) {
    return RunForUser(sql, userId, &text);
}

// Success means the statement ran, not that a row matched: an unknown user id also returns true.
bool CLoginInfoDB::RunForUser(const char* sql, int userId, const std::string* text) {
    if (m_db == nullptr) {
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        return Fail(rc);
    }
    Statement statement(raw);
    int index = 1;
    // With a text, it is parameter 1 and the user id 2; without one, the user id is parameter 1.
    if (text != nullptr) {
        BindText(raw, index++, *text);
    }
    sqlite3_bind_int(raw, index, userId);
    const int step = sqlite3_step(raw);
    return step == SQLITE_DONE ? (m_lastResult = SQLITE_OK, true) : Fail(step);
}

bool CLoginInfoDB::SetRealName(int userId, const std::string& realName) {
    return UpdateText(kSetRealNameStatement, userId, realName);
}

std::string CLoginInfoDB::FilePath() const {
    const char* file = m_db != nullptr ? sqlite3_db_filename(m_db, "main") : nullptr;
    return file != nullptr ? file : "";
}

bool CLoginInfoDB::SetLogoUrl(int userId, const std::string& logoUrl) {
    return UpdateText("UPDATE ze_logininfo SET LogoUrl = ? WHERE UserID = ?", userId, logoUrl);
}

// An empty password is written and clears the stored one, while one that cannot be protected
// leaves the row untouched. For an account that does not remember its password nothing changes,
// yet the result is true.
bool CLoginInfoDB::SetRememberedPassword(int userId, const std::string& password) {
    const std::string stored = ProtectPassword(password);
    if (stored.empty() && !password.empty())
        return false;
    return UpdateText("UPDATE ze_logininfo SET UserPwd = ? WHERE UserID = ? AND RemeberPwd = 1", userId,
                      stored);
}

bool CLoginInfoDB::Delete(int userId) {
    return RunForUser("DELETE FROM ze_logininfo WHERE UserID = ?", userId, nullptr);
}
