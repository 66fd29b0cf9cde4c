#include "core/mainwindow/CWebBridgeHost.h"

#include "core/CAppContext.h"
#include "core/interfaces/ITradeWindows.h"
#include "core/mainwindow/MainFrame.h"
#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "foundation/ProgramMessages.h"

namespace {

MainFrame* Frame() {
    return CAppContext::Instance().mainWindow;
}

}  // namespace

CWebBridgeHost& CWebBridgeHost::Instance() {
    static CWebBridgeHost host;
    return host;
}

// The inquiry and quotation windows come with the trade windows of their own.
void CWebBridgeHost::ShowXunjiaDialog(const std::wstring&, const std::wstring&, const std::wstring&,
                                      const std::wstring&) {}
void CWebBridgeHost::ShowBaojiaDialog(const BridgeQuotation&) {}

// The people picker comes with the organisation's selection dialog; until then nobody is chosen.
int CWebBridgeHost::PickPeople(const PeoplePickRequest&, std::set<int>& chosen) {
    chosen.clear();
    return IDCANCEL;
}

void CWebBridgeHost::OpenChatDialog(int memId) {
    if (MainFrame* frame = Frame())
        frame->OpenChatDialog(memId);
}

void CWebBridgeHost::StartSpider(const std::wstring& url, int kind) {
    if (MainFrame* frame = Frame())
        frame->StartSpider(url, kind);
}

void CWebBridgeHost::OpenPellith() {
    MainFrame* frame = Frame();
    if (frame == nullptr)
        return;
    frame->ShowPellithDialog();
    // The page's record call opens the manager on the Ravelto inquiries.
    constexpr LPARAM kRaveltoRequest = 11;
    if (HWND manager = frame->PellithDialogWindow())
        ::PostMessageW(manager, ProgramMessage::kPeerChosen, 0, kRaveltoRequest);
}

bool CWebBridgeHost::PostPrintDocument(std::wstring* path, std::wstring* second) {
    ITradeWindows* windows = ITradeWindows::Installed();
    HWND stock = windows != nullptr ? windows->StockWindow() : nullptr;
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
    return member != nullptr && member->RealName ? *member->RealName : std::wstring();
}
