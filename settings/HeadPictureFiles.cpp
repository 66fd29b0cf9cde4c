/*
 * Maps a picture's address to its local path under the configured pictures folder.
 */
#include "settings/HeadPictureFiles.h"

#include "core/config/CClientConfig.h"
#include "core/mainwindow/LoginPageRules.h"

std::wstring HeadPictureFiles::LocalPath(const std::wstring& address) {
    return LoginPageRules::LocalPicturePath(CClientConfig::Instance().picturesFolder, address);
}
