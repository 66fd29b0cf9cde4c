/*
 * Stands between the core and the trade windows: calls that open a window pass their checks first,
 * while pushes go straight to a reminder popup. Business pushes share one popup instance and so
 * one queue, except the purchases, which have their own. The methods hold no state here; each
 * looks up the open dialog or popup anew, and one that cannot be had means the push or answer is
 * dropped. The window-opening calls must come on the UI thread.
 */
#include "trade/CTradeDesk.h"

#include "PushMsg.pb.h"
#include "core/interfaces/ITradeHost.h"
#include "core/session/CSessionData.h"
#include "core/workers/CTimeSync.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/ProgramMessages.h"
#include "trade/CBaojiaDialog.h"
#include "trade/CBuyIcDialog.h"
#include "trade/CSysTipDialog.h"
#include "trade/CXunjiaDialog.h"
#include "trade/CXunjiaTipDialog.h"
#include "trade/InquiryRules.h"
#include "win32/ui_thread.h"

namespace {

HWND MainWindow() {
    ITradeHost* frame = ITradeHost::Installed();
    return frame != nullptr ? frame->MainWindowHandle() : nullptr;
}

// True means the caller must stop; the user has already been told why, so no second message is
// needed.
bool Refused(unsigned right, const wchar_t* refusal) {
    if (CSessionData::Instance().HasRight(right))
        return false;
    ShowMessageBox(MainWindow(), 0, refusal, kNoticeCaption);
    return true;
}

CSysTipDialog* TradeTip() {
    return CSysTipDialog::Get(CSysTipDialog::kTradeInstance);
}

}  // namespace

CTradeDesk& CTradeDesk::Instance() {
    static CTradeDesk desk;
    return desk;
}

void CTradeDesk::ShowXunjiaDialog(const std::wstring& model, const std::wstring& brand,
                                  const std::wstring& package, const std::wstring& batch) {
    KORVANE_DCHECK_UI_THREAD();
    if (Refused(kRightInquire, L"对不起，你没有使用云询价的权限，如需该权限，请与管理员联系"))
        return;
    CXunjiaDialog* dialog = CXunjiaDialog::Show();
    // Four empty strings are a plain opening and leave the rows of an already open window as
    // typed. One non-empty value rewrites all four fields of the first row, blanking those passed
    // empty.
    if (dialog != nullptr && !(model.empty() && brand.empty() && package.empty() && batch.empty()))
        dialog->SetFirstRow(model, brand, package, batch);
}

void CTradeDesk::ShowBaojiaDialog(const PushPack::XunjiaInfo_s2c& inquiry) {
    KORVANE_DCHECK_UI_THREAD();
    if (Refused(kRightQuote, L"对不起，您没有使用云报价的权限，如需该权限，请与管理员联系"))
        return;
    // The age is judged after the right, so a user who may not quote sees only that refusal.
    if (InquiryRules::IsExpired(inquiry.reqtime(), CTimeSync::Instance().Now())) {
        ShowMessageBox(MainWindow(), 0, L"对不起，采购信息已过期，不可以云报价了。你可以通过QQ联系。",
                       kNoticeCaption);
        return;
    }
    CBaojiaDialog::Open(inquiry);
}

void CTradeDesk::ShowBuyIcDialog() {
    KORVANE_DCHECK_UI_THREAD();
    if (Refused(kRightBuyIc, L"您没有查看最新急购的权限，如需要，请与组织管理员联系！"))
        return;
    CBuyIcDialog::Show();
}

bool CTradeDesk::OnXunjiaSent(const PushPack::XunjiaInfo_c2s_resp& answer) {
    CXunjiaDialog* dialog = CXunjiaDialog::Current();
    if (dialog == nullptr)
        return false;
    // The last awaited answer closes the dialog inside this call, so the pointer must not be used
    // afterwards.
    dialog->OnXunjiaSent(answer);
    return true;
}

void CTradeDesk::ShowXunjiaTip(const PushPack::XunjiaInfo_s2c& push) {
    if (CSysTipDialog* tip = TradeTip())
        tip->AddXunjiaInfo(push);
}

void CTradeDesk::ShowThirdPartXunjiaTip(const PushPack::ThirdPartXunjiaInfo_s2c& push) {
    if (CSysTipDialog* tip = TradeTip())
        tip->AddThirdPartXunjia(push);
}

void CTradeDesk::ShowBomFileTip(const PushPack::ThirdPartBomFile_s2c& push) {
    if (CSysTipDialog* tip = TradeTip())
        tip->AddThirdPartBomFile(push);
}

void CTradeDesk::ShowBaojiaTip(const PushPack::BaojiaInfo_s2c& push) {
    if (CSysTipDialog* tip = TradeTip())
        tip->AddBaojiaInfo(push);
}

void CTradeDesk::ShowBaojiaReplayTip(const PushPack::BaojiaReplayNet_s2c& push) {
    if (CSysTipDialog* tip = TradeTip())
        tip->AddBaojiaReplay(push);
}

void CTradeDesk::ShowQqBuyTip(const PushPack::QqBuyInfoBase& push) {
    // The other instance: purchases are queued and paged apart from the rest.
    if (CSysTipDialog* tip = CSysTipDialog::Get(CSysTipDialog::kPurchaseInstance))
        tip->AddQqBuyInfo(push);
}

void CTradeDesk::ShowNewApproveTip(const PushPack::NewApprove_s2c& push) {
    if (CSysTipDialog* tip = TradeTip())
        tip->AddNewApprove(push);
}

void CTradeDesk::ShowApproveStateTip(const PushPack::ApproveState_s2c& push) {
    if (CSysTipDialog* tip = TradeTip())
        tip->AddApproveState(push);
}

void CTradeDesk::ShowClickQQTip(const PushPack::ClickQQInfo_s2c& push) {
    CXunjiaTipDialog::ShowClickQQInfo(push);
}
