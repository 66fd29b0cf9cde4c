// What a sign-in brings back: the own user and company records of the login answer, and the server's
// version text and download address. The sign-in worker writes them before it posts its result; the
// UI thread reads them only after the result has arrived, so no lock is needed.
//
// This is the worker's hand-over only: the UI thread applies the own records to the session data
// (CSessionData::ApplySignIn), so no reader of the session data sees them half-written.
#pragma once

#include <string>

#include "Msg.pb.h"

class CSignInRecords {
public:
    static CSignInRecords& Instance();

    void SetMyUserInfo(const Msg::UserInfo& info) {
        m_userInfo.Clear();
        m_userInfo.MergeFrom(info);
    }
    void SetMyCompanyInfo(const Msg::CompanyInfo& info) {
        m_companyInfo.Clear();
        m_companyInfo.MergeFrom(info);
    }
    const Msg::UserInfo& GetMyUserInfo() const { return m_userInfo; }
    const Msg::CompanyInfo& GetMyCompanyInfo() const { return m_companyInfo; }

    void SetServerVersion(const std::string& version) { m_serverVersion = version; }
    void SetDownloadUrl(const std::string& url) { m_downloadUrl = url; }
    const std::string& GetServerVersion() const { return m_serverVersion; }
    const std::string& GetDownloadUrl() const { return m_downloadUrl; }

private:
    Msg::UserInfo m_userInfo;
    Msg::CompanyInfo m_companyInfo;
    std::string m_serverVersion;
    std::string m_downloadUrl;
};
