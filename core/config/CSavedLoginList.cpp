/*
 * Holds the login records in memory in the order they were added. The list owns each record it
 * accepts and deletes it on removal, on Clear or at its own end. Adding tells accounts apart by
 * user name, the lookups by user id. Changes here do not reach the database.
 */
#include "core/config/CSavedLoginList.h"

#include <cstring>

CSavedLoginList& CSavedLoginList::Instance() {
    static CSavedLoginList instance;
    return instance;
}

CSavedLoginList::~CSavedLoginList() {
    Clear();
}

void CSavedLoginList::Clear() {
    for (CSavedLogin* login : m_logins) {
        delete login;
    }
    m_logins.clear();
}

// The caller keeps ownership when this returns false. Names are compared as stored, so two that
// share their first 40 bytes can count as one.
bool CSavedLoginList::AddSavedLogin(CSavedLogin* login) {
    if (login == nullptr) {
        return false;
    }
    for (const CSavedLogin* listed : m_logins) {
        if (std::strcmp(listed->UserName, login->UserName) == 0) {
            return false;
        }
    }
    m_logins.push_back(login);
    return true;
}

// The pointer stays good while other records are added, but not after this one is removed or the
// list cleared.
CSavedLogin* CSavedLoginList::FindSavedLogin(int userId) const {
    for (CSavedLogin* login : m_logins) {
        if (login->UserID == userId) {
            return login;
        }
    }
    return nullptr;
}

bool CSavedLoginList::RemoveSavedLogin(int userId) {
    for (auto it = m_logins.begin(); it != m_logins.end(); ++it) {
        if ((*it)->UserID == userId) {
            delete *it;
            m_logins.erase(it);
            // Returns at once, as the erase invalidates the iterator.
            return true;
        }
    }
    return false;
}

// RealName and CompId keep their values.
bool CSavedLoginList::UpdateSavedLogin(int userId, const std::string& userName, const std::string& password,
                                       bool remember, bool autoLogin, const std::string& compName,
                                       const std::string& logoUrl) {
    CSavedLogin* login = FindSavedLogin(userId);
    if (login == nullptr) {
        return false;
    }
    CSavedLogin::Copy(login->UserName, userName);
    CSavedLogin::Copy(login->UserPwd, password);
    login->RemeberPwd = remember ? 1 : 0;
    login->AutoLogin = autoLogin ? 1 : 0;
    CSavedLogin::Copy(login->CompName, compName);
    CSavedLogin::Copy(login->LogoUrl, logoUrl);
    return true;
}

bool CSavedLoginList::SetSavedLoginLogoUrl(int userId, const std::string& logoUrl) {
    CSavedLogin* login = FindSavedLogin(userId);
    if (login == nullptr) {
        return false;
    }
    CSavedLogin::Copy(login->LogoUrl, logoUrl);
    return true;
}

void CSavedLoginList::SetSavedLoginPassword(int userId, const std::string& password) {
    if (CSavedLogin* login = FindSavedLogin(userId)) {
        CSavedLogin::Copy(login->UserPwd, password);
    }
}

// Empty for an unknown account as well as for an empty password.
std::string CSavedLoginList::GetSavedLoginPassword(int userId) const {
    const CSavedLogin* login = FindSavedLogin(userId);
    return login != nullptr ? std::string(login->UserPwd) : std::string();
}
