/*
 * Gathers the values for the sign-in links from the session, the saved logins, the synchronised
 * clock, the main window and the configured hosts, and opens the company site's login page from
 * them. The values are copied at the time of the call, so a later change needs a new call. Reading
 * them can also clear the main window's first-run flag when the caller asks for it.
 */
#include "core/mainwindow/WebLinkValuesNow.h"

#include "Msg.pb.h"
#include "core/CAppContext.h"
#include "core/config/CSavedLoginList.h"
#include "core/config/CWebServiceHosts.h"
#include "core/mainwindow/MainFrame.h"
#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "core/workers/CTimeSync.h"

WebLinkValues WebLinkValuesNow(bool takeFirstRun, int page) {
    WebLinkValues values;
    CSessionData& session = CSessionData::Instance();
    // Without an own member, account and password keep their initial values. The password is
    // looked up by member id, not by account name.
    if (COrgMemData* me = session.GetMyMember()) {
        values.account = me->UserName ? *me->UserName : std::wstring();
        values.password = CSavedLoginList::Instance().GetSavedLoginPassword(me->MemId);
    }
    values.serverTime = CTimeSync::Instance().GetClock();
    const Msg::CompanyInfo& company = session.GetMyCompanyInfo();
    values.vipType = company.viptype();
    values.erpType = company.erptype();
    values.authorised = company.isauth();
    if (MainFrame* frame = CAppContext::Instance().mainWindow) {
        // The flag is copied before it is cleared; the other order would lose it for this link.
        values.firstRun = frame->IsFirstRun();
        if (takeFirstRun)
            frame->SetFirstRun(false);
    }
    values.page = page;
    const WebServiceHosts& hosts = CWebServiceHosts::Current();
    values.erpHost = hosts.erp;
    values.siteHost = hosts.site;
    values.supplierHost = hosts.supplier;
    return values;
}

void OpenCompanySiteLogin(HWND owner) {
    // Passes false so that opening the site does not use up the first-run flag.
    const std::wstring host = WebLinkValuesNow(false).siteHost;
    if (host.empty())
        return;
    const std::wstring page =
        (host.find(L"://") == std::wstring::npos ? L"http://" + host : host) + L"/login.aspx";
    ::ShellExecuteW(owner, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
