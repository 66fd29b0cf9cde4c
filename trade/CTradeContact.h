// The contact data the inquiry and quotation windows send: remembered per member in the record store,
// offered again in their edits, or taken from the user's own records the first time; and the company
// web site's sign-in page both windows open. UI thread.
#pragma once

#include <windows.h>

#include <string>

namespace DuiLib {
class CPaintManagerUI;
}

class CTradeContact {
public:
    // Fills "editcontact", "editemail", "editphone", "editqq" and "editze".
    static void Fill(DuiLib::CPaintManagerUI& manager);
    static void Remember(std::string contact, std::string email, std::string qq, std::string tel,
                         std::string ze);
    // The web site's sign-in page ("/login.aspx" on the company-site host) in the default browser.
    static void OpenSiteLogin(HWND owner);
};
