// The login page's pure rules: the texts for each sign-in result, the version label, the account label
// of a saved account, the file name of a company logo and which addresses go to the shell.
#pragma once

#include <string>

namespace LoginPageRules {

constexpr size_t kAccountLabelChars = 2048;

struct ResultText {
    const wchar_t* text;  // null: nothing is shown
    bool openDownload;    // the download address is opened and the program ends
};

// The text of a failed sign-in's error code (an unknown code reads like a time-out).
ResultText TextForCode(int errorCode);

// "当前版本：" and everything after the first "." of the version, when that "." stands at position 1
// to 99; false (the label stays as it is) otherwise.
bool VersionLabel(const std::string& clientVersion, std::wstring* label);

// The account name of a saved account as its combo item shows it: invalid UTF-8 replaced, control
// characters dropped, at most kAccountLabelChars characters.
std::wstring AccountLabel(const std::string& utf8Account);

// The logo's file name in the skin folder: the text after the last "/" (".png" appended when it has no
// "."), reduced to a safe file name; empty when the address has no "/" or nothing usable is left.
std::wstring LogoFileName(const std::wstring& logoUrl);

// The local copy of a picture's address in a folder: the folder and the address's file name above;
// empty when either is.
std::wstring LocalPicturePath(const std::wstring& folder, const std::wstring& address);

// Only http:// and https:// addresses (any case) are handed to the shell from the login page.
bool IsWebAddress(const std::wstring& address);

}  // namespace LoginPageRules
