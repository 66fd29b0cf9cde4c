/*
 * Carries calls made by page scripts to the main window, the trade desk, the people picker or the
 * stock window. Each method looks its target up at the time of the call, and when the target is
 * absent it does nothing or returns a cancelled, false or empty result. The object keeps no state
 * of its own, so the calls need no particular order.
 */
#include "core/mainwindow/CWebBridgeHost.h"

#include "core/CAppContext.h"
#include "PushMsg.pb.h"
#include "core/interfaces/IPeoplePicker.h"
#include "core/interfaces/ITradeDesk.h"
#include "core/interfaces/ITradeWindows.h"
#include "core/mainwindow/MainFrame.h"
#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "foundation/ProgramMessages.h"

namespace {

MainFrame* Frame() {
    // The pointer is read again at each call and may be null, so callers test it before use.
    return CAppContext::Instance().mainWindow;
}

}  // namespace

CWebBridgeHost& CWebBridgeHost::Instance() {
    static CWebBridgeHost host;
    return host;
}

void CWebBridgeHost::ShowXunjiaDialog(const std::wstring& model, const std::wstring& brand,
                                      const std::wstring& package, const std::wstring& batch) {
    MainFrame* frame = Frame();
    ITradeDesk* desk = ITradeDesk::Installed();
    if (frame != nullptr && frame->IsSignedIn() && desk != nullptr)
        desk->ShowXunjiaDialog(model, brand, package, batch);
}

// The page's quotation arguments as the inquiry the quotation window answers.
void CWebBridgeHost::ShowBaojiaDialog(const BridgeQuotation& quotation) {
    ITradeDesk* desk = ITradeDesk::Installed();
    if (desk == nullptr)
        return;
    PushPack::XunjiaInfo_s2c inquiry;
    PushPack::IcInfo* ic = inquiry.mutable_ic();
    ic->set_icmodel(quotation.icModel);
    // An optional argument the page left out is never set on the message, rather than being passed
    // on as an empty text or a zero.
    if (quotation.brand)
        ic->set_icbrank(*quotation.brand);
    if (quotation.batch)
        ic->set_icbatch(*quotation.batch);
    if (quotation.package)
        ic->set_icpackage(*quotation.package);
    if (quotation.count)
        ic->set_count(*quotation.count);
    if (quotation.other)
        ic->set_other(*quotation.other);
    inquiry.set_id(quotation.id);
    inquiry.set_contact(quotation.contact);
    if (quotation.email)
        inquiry.set_email(*quotation.email);
    if (quotation.qq)
        inquiry.set_qq(*quotation.qq);
    if (quotation.tel)
        inquiry.set_tel(*quotation.tel);
    inquiry.set_tertype(quotation.terType);
    inquiry.set_reqtime(quotation.reqTime);
    if (quotation.reqMemId)
        inquiry.set_reqmemid(*quotation.reqMemId);
    desk->ShowBaojiaDialog(inquiry);
}

// The approvals page chooses among colleagues only, never the user: the organisation page of the picker
// in its approver or copy-to mode.
int CWebBridgeHost::PickPeople(const PeoplePickRequest& request, std::set<int>& chosen) {
    // Cleared before the first early return, so a caller that gets IDCANCEL finds an empty set and
    // not an earlier choice.
    chosen.clear();
    MainFrame* frame = Frame();
    IPeoplePicker* picker = IPeoplePicker::Installed();
    if (frame == nullptr || picker == nullptr)
        return IDCANCEL;
    IPeoplePicker::Options options;
    options.title = request.title;
    options.includeSelf = false;
    options.hideContacts = true;
    options.approverMode = request.approverMode;
    options.excludedIds = request.excluded;
    options.copyToMode = request.copyMode;
    // An id of 0 or less names no approver and leaves the option at its default.
    if (request.approverId > 0)
        options.approverId = request.approverId;
    IPeoplePicker::Result result;
    // Whatever the picker returns other than IDOK reaches the page as IDCANCEL, and its partial
    // result is dropped.
    if (picker->ChoosePeopleWith(request.owner, frame->Observer(), options, result) != IDOK)
        return IDCANCEL;
    chosen = std::move(result.members);
    return IDOK;
}

// A page names its people by id: one the session does not know (a colleague or a known outside
// person) would open a chat with nobody.
void CWebBridgeHost::OpenChatDialog(int memId) {
    const CSessionData& session = CSessionData::Instance();
    if (session.FindMember(memId) == nullptr && session.FindUserBrief(memId) == nullptr)
        return;
    if (MainFrame* frame = Frame())
        frame->OpenChatDialog(memId);
}

void CWebBridgeHost::StartSpider(const std::wstring& url, int kind) {
    if (MainFrame* frame = Frame())
        frame->StartSpider(url, kind);
}

void CWebBridgeHost::OpenPellith() {
    if (MainFrame* frame = Frame())
        frame->OpenPellith();
}

bool CWebBridgeHost::PostPrintDocument(std::wstring* path, std::wstring* second) {
    ITradeWindows* windows = ITradeWindows::Installed();
    HWND stock = windows != nullptr ? windows->StockWindow() : nullptr;
    // Only the two pointers travel in the message, and PostMessageW returns before the stock
    // window handles it, so both strings must outlive this call. False means nothing was queued
    // and no one will receive them.
    return stock != nullptr &&
           PostMessageW(stock, ProgramMessage::kPrintDocument, reinterpret_cast<WPARAM>(path),
                        reinterpret_cast<LPARAM>(second)) != FALSE;
}

void CWebBridgeHost::ShowUploadStoreDialog() {
    if (MainFrame* frame = Frame())
        frame->ShowUploadStoreDialog();
}

std::wstring CWebBridgeHost::MemberRealName(int memId) {
    COrgMemData* member = CSessionData::Instance().FindMember(memId);
    // An id the session does not know and a member without a real name give the same empty string.
    return member != nullptr && member->RealName ? *member->RealName : std::wstring();
}
