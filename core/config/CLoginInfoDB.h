// The saved-login database "Config\config.dll" (an SQLite file): one row per account that signed in on
// this machine. The remembered password is kept protected for the user, never in clear. UI thread only.
#pragma once

#include <string>

struct sqlite3;
class CSavedLoginList;

class CLoginInfoDB {
public:
    // Put in front of the Base64 of a protected password; a plain password of an earlier version
    // cannot begin with it, as the marker holds a character no password box lets through.
    static constexpr const char* kProtectedMarker = "\x01KVP:";
    static constexpr const char* kTableStatement =
        "CREATE TABLE IF Not Exists ze_logininfo(UserID integer not null primary key, UserName "
        "nvarchar(40), UserPwd nvarchar(33), RemeberPwd int,AutoLogin int,RealName nvarchar(32),CompId "
        "int,LoginTime datetime,CompName nvarchar(200),LogoUrl nvarchar(200) )";

    static constexpr const char* kSetRealNameStatement =
        "UPDATE ze_logininfo SET RealName = ? WHERE UserID = ?";
    // A write waits this long for the file while another connection (CLoginInfoWriter's) writes it.
    static constexpr int kBusyWaitMs = 100;

    static CLoginInfoDB& Instance();

    CLoginInfoDB() = default;
    ~CLoginInfoDB();
    CLoginInfoDB(const CLoginInfoDB&) = delete;
    CLoginInfoDB& operator=(const CLoginInfoDB&) = delete;

    // Opens or creates the file (and its folder) and the table. A file that is damaged or not a
    // database is moved aside as "<file>.damaged" and a fresh one made.
    bool Open(const std::string& path);
    // Every row, newest sign-in first, into the list; a plain password found on the way is written back
    // protected at once. False when the query fails or there are no rows.
    bool LoadAll(CSavedLoginList& list);
    bool LoadAll();
    bool Exists(int userId);
    bool Save(int userId, const std::string& userName, const std::string& password, bool remember,
              bool autoLogin, const std::string& realName, int compId, const std::string& compName,
              const std::string& logoUrl);
    bool SetRealName(int userId, const std::string& realName);
    bool SetLogoUrl(int userId, const std::string& logoUrl);
    // A changed password replaces the remembered one (kept protected) of an account that remembers it.
    bool SetRememberedPassword(int userId, const std::string& password);
    bool Delete(int userId);
    bool Close();

    bool IsOpen() const { return m_db != nullptr; }
    // The open file's path, empty when none is open.
    std::string FilePath() const;
    int GetLastResult() const { return m_lastResult; }
    const std::string& GetLastError() const { return m_lastError; }

    // The stored form of a password: empty stays empty, anything else is marker + Base64 of the
    // protected blob. Empty on failure.
    static std::string ProtectPassword(const std::string& password);
    // The password of a stored value: a marked value is unprotected (false when it does not open), an
    // unmarked one is a plain password of an earlier version and is returned as it is.
    static bool UnprotectPassword(const std::string& stored, std::string* password);
    static bool IsProtected(const std::string& stored);

private:
    bool Run(const char* sql);
    bool Fail(int rc);
    bool UpdateText(const char* sql, int userId, const std::string& text);
    // Runs a statement whose parameters are the text (when given) and then the user id.
    bool RunForUser(const char* sql, int userId, const std::string* text);
    bool WritePassword(int userId, const std::string& stored);

    sqlite3* m_db = nullptr;
    int m_lastResult = 0;
    std::string m_lastError;
};
