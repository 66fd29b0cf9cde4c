// Page 0 of the management centre ("OrganizeInfo.xml"): the company record's names, address,
// telephones and web site, saved with one request, and the company logo: shown from its local copy in
// the user's picture folder (downloaded once from its address), replaced by a picture cut in the logo
// cropper and uploaded to the image server, or removed. UI thread only.
#pragma once

#include <string>

#include "duilib/UIManager.h"

class IManagePageHost;

class CCompanyInfoPage {
public:
    static constexpr const wchar_t* kDefaultLogo = L"ze.png";
    static constexpr const wchar_t* kUploadFailedText = L"组织标识上传失败";

    explicit CCompanyInfoPage(IManagePageHost& host) : m_host(host) {}

    void Fill();
    // Shows the logo of the address (UTF-8): its local copy, else the default while it is fetched.
    void ShowLogo(const std::string& logoUrl);
    // A download the page started ended (1230); false when it was not the page's.
    bool OnLogoDownloaded(WPARAM cookie, LPARAM success);
    bool OnClick(const DuiLib::CDuiString& name);
    // The answer to a company update (2051), the centre's own or another administrator's.
    void OnSaved(bool success);
    // The company's logo changed on the server (this administrator's or another's).
    void OnLogoChanged();

    const std::wstring& PendingLogoPath() const { return m_pendingLogo; }

private:
    void Save();
    void UploadLogo();
    void DeleteLogo();
    void SetLogoImage(const std::wstring& image);
    std::wstring Text(const wchar_t* name);

    IManagePageHost& m_host;
    std::wstring m_pendingLogo;  // the local path a download is filling
    std::string m_uploaded;      // the address of the logo this page uploaded last, until announced
};
