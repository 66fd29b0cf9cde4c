// The login page's saved accounts in memory, newest sign-in first as the database hands them over. One
// account per user name; the list owns its records. UI thread only.
//
// These are the session data's saved-login operations, kept apart from the organisation lists so the
// login page does not depend on them.
#pragma once

#include <list>
#include <string>

#include "core/config/CSavedLogin.h"

class CSavedLoginList {
public:
    static CSavedLoginList& Instance();

    CSavedLoginList() = default;
    ~CSavedLoginList();
    CSavedLoginList(const CSavedLoginList&) = delete;
    CSavedLoginList& operator=(const CSavedLoginList&) = delete;

    const std::list<CSavedLogin*>& GetSavedLogins() const { return m_logins; }
    // False, list unchanged, when an account of the same user name (byte-wise) is listed: the record
    // stays the caller's.
    bool AddSavedLogin(CSavedLogin* login);
    bool RemoveSavedLogin(int userId);
    // Overwrites name, password, flags, company name and logo of the first record with that id; its
    // real name and company id stay. False when there is none.
    bool UpdateSavedLogin(int userId, const std::string& userName, const std::string& password, bool remember,
                          bool autoLogin, const std::string& compName, const std::string& logoUrl);
    bool SetSavedLoginLogoUrl(int userId, const std::string& logoUrl);
    void SetSavedLoginPassword(int userId, const std::string& password);
    std::string GetSavedLoginPassword(int userId) const;
    CSavedLogin* FindSavedLogin(int userId) const;
    void Clear();

private:
    std::list<CSavedLogin*> m_logins;
};
