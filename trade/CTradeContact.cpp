/*
 * Moves contact data between a trade window's edits and the record store. Fill asks the store
 * first and turns to the session's own records only when nothing is found; Remember writes what
 * was sent, so the next Fill finds it. Both use the signed-in user's member id as the key and must
 * keep agreeing on it.
 */
#include "trade/CTradeContact.h"

#include "Msg.pb.h"
#include "core/mainwindow/WebLinkValuesNow.h"
#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "duilib/UIManager.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"

namespace {

void SetEdit(DuiLib::CPaintManagerUI& manager, const wchar_t* name, const std::wstring& text) {
    if (DuiLib::CControlUI* edit = manager.FindControl(name))
        edit->SetText(text.c_str());
}

}  // namespace

void CTradeContact::Fill(DuiLib::CPaintManagerUI& manager) {
    CSessionData& session = CSessionData::Instance();
    const Msg::UserInfo& me = session.GetMyUserInfo();
    std::string contact, email, qq, tel, ze;
    // A stored record is taken whole: its empty values are written too, and the return keeps
    // session data from mixing in.
    if (GetContactInfo(me.memid(), contact, email, qq, tel, ze)) {
        SetEdit(manager, L"editcontact", Utf8ToWideString(contact));
        SetEdit(manager, L"editemail", Utf8ToWideString(email));
        SetEdit(manager, L"editphone", Utf8ToWideString(tel));
        SetEdit(manager, L"editqq", Utf8ToWideString(qq));
        SetEdit(manager, L"editze", Utf8ToWideString(ze));
        return;
    }
    if (COrgMemData* own = session.FindMember(me.memid()))
        SetEdit(manager, L"editcontact", own->GetName());
    if (me.has_eamil())
        SetEdit(manager, L"editemail", Utf8ToWideString(me.eamil()));
    if (me.has_worktel())
        SetEdit(manager, L"editphone", Utf8ToWideString(me.worktel()));
    // This path has no value for "editqq", which keeps whatever it held.
    SetEdit(manager, L"editze", Utf8ToWideString(me.username()));
}

void CTradeContact::Remember(std::string contact, std::string email, std::string qq, std::string tel,
                             std::string ze) {
    InsertContactInfo(CSessionData::Instance().GetMyUserInfo().memid(), contact, email, qq, tel, ze);
}

void CTradeContact::OpenSiteLogin(HWND owner) {
    OpenCompanySiteLogin(owner);
}
