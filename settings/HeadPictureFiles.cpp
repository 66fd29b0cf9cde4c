#include "settings/HeadPictureFiles.h"

#include "core/config/CClientConfig.h"
#include "core/mainwindow/LoginPageRules.h"

std::wstring HeadPictureFiles::LocalPath(const std::wstring& address) {
    const std::wstring& folder = CClientConfig::Instance().picturesFolder;
    const std::wstring name = LoginPageRules::LogoFileName(address);
    if (folder.empty() || name.empty())
        return std::wstring();
    const bool separated = folder.back() == L'/' || folder.back() == L'\\';
    return folder + (separated ? L"" : L"/") + name;
}
