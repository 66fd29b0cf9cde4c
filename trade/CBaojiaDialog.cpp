/*
 * Shows one received inquiry in its own window and turns what the user types there into a
 * quotation. Open finds or builds the window for an inquiry id, ShowXunjia copies the inquiry into
 * m_inquiry and fills the labels, and SendBaojia later reads that copy together with the edit
 * fields. Sending goes in a fixed order: checks, the inquiry's own record, the request, the
 * quotation's record, then word to the manager window. The quotation box holds its placeholder as
 * ordinary text, so both the focus handling and the check before sending must know it.
 */
#include "trade/CBaojiaDialog.h"

#include <new>

#include "Msg.pb.h"
#include "PushMsg.pb.h"
#include "core/interfaces/ITradeHost.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/TradePushRows.h"
#include "core/workers/CTimeSync.h"
#include "foundation/CCopyDialog.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/CommonHelper.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"
#include "trade/CTradeContact.h"
#include "trade/InquiryRules.h"

namespace {

constexpr int kQuotationChars = 128;
constexpr int kTerminalTerType = 1;
// Labels that light up under the mouse and can be copied by a click. IsCopyable and OnMouseMove
// both walk this list, so a name added here gets both behaviours.
constexpr const wchar_t* kCopyable[] = {L"lbBuyInfo", L"lbRequired", L"lbContact", L"lbTel",
                                        L"lbEmail",   L"lbTime",     L"lbCopyQQ"};
constexpr const wchar_t* kPlainBack = L"#FFFFFFFF";
constexpr const wchar_t* kHoverBack = L"#FFF3F3F3";

}  // namespace

// The message exists from construction on, so Inquiry() and the click handling can dereference
// m_inquiry before ShowXunjia has run.
CBaojiaDialog::CBaojiaDialog()
    : CSkinnedDialog(L"BaojiaDialog", L"baojia.xml"),
      m_inquiry(std::make_unique<PushPack::XunjiaInfo_s2c>()) {}

// Defined here because the header only declares XunjiaInfo_s2c, and unique_ptr needs the complete
// type to delete it.
CBaojiaDialog::~CBaojiaDialog() = default;

// Keeps one window per inquiry id. When that window is already open it is only raised: the inquiry
// passed in is not shown again, so text the user has begun to type stays.
CBaojiaDialog* CBaojiaDialog::Open(const PushPack::XunjiaInfo_s2c& inquiry) {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    if (CBaojiaDialog* open = registry.FindBaojiaDialog(inquiry.id())) {
        open->ShowWindow(true, true);
        ::SetForegroundWindow(open->GetHWND());
        return open;
    }
    auto* dialog = new (std::nothrow) CBaojiaDialog();
    if (dialog == nullptr || dialog->Create(nullptr, L"云报价", kDialogStyle, 0, 0, 0, 0, 0) == nullptr)
        return nullptr;  // a dialog that failed in its creation has ended itself
    if (ITradeHost* frame = ITradeHost::Installed())
        frame->AddSkinReceiver(dialog);
    // The id is kept apart from m_inquiry, which a later ShowXunjia may replace, so that OnGone
    // removes the entry under the id it was added with.
    dialog->m_registered = registry.AddBaojiaDialog(inquiry.id(), dialog);
    dialog->m_registeredId = inquiry.id();
    dialog->CenterWindow();
    dialog->ShowWindow(true, true);
    dialog->ShowXunjia(inquiry);
    return dialog;
}

void CBaojiaDialog::OnGone() {
    if (m_registered)
        CWindowRegistry::Instance().RemoveBaojiaDialog(m_registeredId);
}

// The contact page stays hidden until ShowXunjia has a QQ number to load it with.
void CBaojiaDialog::InitWindow() {
    CSkinnedDialog::InitWindow();
    if (auto* quotation = m_PaintManager.FindControl<DuiLib::CRichEditUI>(L"rebaojia")) {
        quotation->SetLimitText(kQuotationChars);
        quotation->SetText(kPlaceholder);
    }
    CTradeContact::Fill(m_PaintManager);
    if (auto* page = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"webcontact")) {
        page->SetWebBrowserEventHandler(this);
        page->SetVisible(false);
    }
}

void CBaojiaDialog::SetLabel(const wchar_t* name, const std::wstring& text) {
    if (DuiLib::CControlUI* label = m_PaintManager.FindControl(name))
        label->SetText(text.c_str());
}

// Works on its own copy, so the caller's message may go away afterwards while SendBaojia still
// needs the data.
void CBaojiaDialog::ShowXunjia(const PushPack::XunjiaInfo_s2c& inquiry) {
    m_inquiry->Clear();
    m_inquiry->CopyFrom(inquiry);
    const PushPack::XunjiaInfo_s2c& x = *m_inquiry;
    SetLabel(L"lbBuyInfo", L"采购:" + Utf8ToWideString(x.ic().icmodel()));
    SetLabel(L"lbRequired", InquiryRules::RequiredText(x));
    SetLabel(L"lbContact", InquiryRules::ContactText(x));
    SetLabel(L"lbEmail", L"邮箱：" + Utf8ToWideString(x.email()));
    SetLabel(L"lbTel", L"电话：" + Utf8ToWideString(x.tel()));
    SetLabel(L"lbTime", InquiryRules::TimeText(x.reqtime()));
    if (DuiLib::CControlUI* qq = m_PaintManager.FindControl(L"lbCopyQQ")) {
        // The label goes by the field's presence, while the page further down needs a number that
        // is not empty.
        qq->SetVisible(x.has_qq());
        qq->SetText((L"QQ：" + Utf8ToWideString(x.qq())).c_str());
    }
    if (DuiLib::CControlUI* terminal = m_PaintManager.FindControl(L"ctnterminal"))
        terminal->SetVisible(x.tertype() == kTerminalTerType);
    if (DuiLib::CControlUI* from = m_PaintManager.FindControl(L"lbFrom"))
        from->SetVisible(x.has_reqmemid());
    auto* page = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"webcontact");
    if (page != nullptr && !x.qq().empty()) {
        // The page is a local file beneath the program's instance path. The number is
        // percent-encoded so that a character such as & or # stays part of the qq value.
        const std::wstring address = std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) +
                                     L"html/xunjiaqq.html?qq=" +
                                     Utf8ToWideString(InquiryRules::PercentEncode(x.qq()));
        page->Navigate2(address.c_str());
        page->SetVisible(true);
    }
}

void CBaojiaDialog::Refuse(const wchar_t* text) {
    ShowMessageBox(m_hWnd, 0, text, kNoticeCaption);
}

// Each refusal and a failed send return before Close, so the window stays open with the user's
// text for another try.
void CBaojiaDialog::SendBaojia() {
    CSessionData& session = CSessionData::Instance();
    const Msg::UserInfo& me = session.GetMyUserInfo();
    const Msg::CompanyInfo& company = session.GetMyCompanyInfo();
    const PushPack::XunjiaInfo_s2c& x = *m_inquiry;
    // Looks for an earlier quotation of this member in the record store; the Store call at the end
    // of a successful send is what makes it answer yes the next time.
    if (IsMyAleryBaojia(x.id(), me.memid())) {
        Refuse(L"该条询价信息您已经报过价了，不可以重复报价！");
        return;
    }
    // An inquiry without a member id cannot be matched to the user, so it passes this check.
    if (x.has_reqmemid() && x.reqmemid() == me.memid()) {
        Refuse(L"不能对自已的询价进行报价");
        return;
    }
    // The inquiry is stored before the typed text is checked, so its record remains even when the
    // quotation is then refused. The existence check avoids a second record.
    if (!IsExistRecvXunjiaInfo(x.id())) {
        st_RecvXunjia row;
        TradePushRows::RowOfInquiry(x, row);
        row.ZE = x.ze();
        TradePushRows::Store(row);
    }
    // A control absent from the skin reads as an empty string, which then goes through the same
    // checks as an empty field.
    auto text = [&](const wchar_t* name) {
        DuiLib::CControlUI* control = m_PaintManager.FindControl(name);
        return control != nullptr ? WideToUtf8String(control->GetText().GetData()) : std::string();
    };
    std::string contact = text(L"editcontact"), email = text(L"editemail"), qq = text(L"editqq");
    std::string tel = text(L"editphone"), ze = text(L"editze");
    // Kept as wide text because CheckQuotation compares it with kPlaceholder; it becomes UTF-8
    // only when it goes into the request.
    DuiLib::CControlUI* quotationEdit = m_PaintManager.FindControl(L"rebaojia");
    const std::wstring quotation = quotationEdit != nullptr ? quotationEdit->GetText().GetData() : L"";
    const std::wstring refusal =
        InquiryRules::CheckQuotation(contact, email, tel, qq, quotation, kPlaceholder);
    if (!refusal.empty()) {
        Refuse(refusal.c_str());
        return;
    }
    PushPack::BaojiaInfo_c2s request;
    *request.mutable_ic() = x.ic();
    request.set_id(x.id());
    request.set_strcont(WideToUtf8String(quotation));
    request.set_contact(contact);
    request.set_email(email);
    if (!qq.empty())
        request.set_qq(qq);
    request.set_tel(tel);
    // With chkze selected the ze value is left out of the request, yet it still goes into the
    // local record and to CTradeContact::Remember. A missing check box counts as not selected.
    auto* keepOwn = m_PaintManager.FindControl<DuiLib::COptionUI>(L"chkze");
    if ((keepOwn == nullptr || !keepOwn->IsSelected()) && !ze.empty())
        request.set_ze(ze);
    request.set_compid(me.compid());
    request.set_memid(me.memid());
    // Read once, so the request and the stored quotation carry the same time.
    const int32_t now = static_cast<int32_t>(CTimeSync::Instance().Now());
    request.set_resptime(now);
    if (x.has_reqmemid())
        request.set_reqmemid(x.reqmemid());
    request.set_viptype(static_cast<int32_t>(company.viptype()));
    request.set_isauth(company.isauth());
    request.set_compname(company.companyname());
    // Nothing is stored for a quotation that was not sent; otherwise the check at the top would
    // refuse the retry as a duplicate.
    if (!COperatorApp::Instance().SendBaojiaInfo(request))
        return;
    st_Baojia stored;
    stored.XunjiaId = x.id();
    stored.BaojiaCtn = request.strcont();
    stored.Contact = contact;
    stored.Email = email;
    stored.QQ = qq;
    stored.Tel = tel;
    stored.ZE = ze;
    stored.CompName = company.companyname();
    stored.RespCompId = me.compid();
    stored.RespMemId = me.memid();
    stored.RespTime = now;
    // 0 stands for an inquiry without a member id, since the record has no presence flag as the
    // message does.
    stored.ReqMemId = x.has_reqmemid() ? x.reqmemid() : 0;
    stored.Auth = company.isauth() ? 1 : 0;
    stored.VipType = static_cast<int>(company.viptype());
    stored.IsRead = 1;
    TradePushRows::Store(stored);
    CTradeContact::Remember(contact, email, qq, tel, ze);
    // Posted rather than sent, so the manager handles it from the message loop and not inside this
    // call. It carries only the inquiry id, not a pointer to this closing window.
    const CSingleWindow<CPellithDialog>& manager = CWindowRegistry::Instance().pellithDialog;
    if (manager.IsOpen())
        ::PostMessageW(manager.Window()->GetHWND(), ProgramMessage::kQuotationSent,
                       static_cast<WPARAM>(x.id()), 0);
    Close(kClosedOk);
}

bool CBaojiaDialog::IsCopyable(DuiLib::CControlUI* control) const {
    if (control == nullptr)
        return false;
    for (const wchar_t* name : kCopyable)
        if (control->GetName().CompareNoCase(name) == 0)
            return true;
    return false;
}

// Resets every copyable label before lighting the one under the cursor, so no label stays lit
// after the mouse leaves it. An empty label is not lit, since a click on it does nothing.
void CBaojiaDialog::OnMouseMove() {
    POINT at{};
    ::GetCursorPos(&at);
    ::ScreenToClient(m_hWnd, &at);
    DuiLib::CControlUI* under = m_PaintManager.FindControl(at);
    for (const wchar_t* name : kCopyable)
        if (DuiLib::CControlUI* label = m_PaintManager.FindControl(name))
            label->SetAttribute(L"bkcolor", kPlainBack);
    if (IsCopyable(under) && !under->GetText().IsEmpty())
        under->SetAttribute(L"bkcolor", kHoverBack);
}

// Every notification from the quotation box ends in the first branch and does not reach the base
// class.
void CBaojiaDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(L"rebaojia") == 0) {
        const DuiLib::CDuiString text = msg.pSender->GetText();
        // Focus clears the box only while it holds the placeholder, and leaving it empty puts the
        // placeholder back; typed text survives both.
        if (msg.sType.CompareNoCase(DUI_MSGTYPE_SETFOCUS) == 0 && text == kPlaceholder)
            msg.pSender->SetText(L"");
        else if (msg.sType.CompareNoCase(DUI_MSGTYPE_KILLFOCUS) == 0 && text.IsEmpty())
            msg.pSender->SetText(kPlaceholder);
        return;
    }
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) == 0 &&
        IsCopyable(msg.pSender) && !msg.pSender->GetText().IsEmpty()) {
        // The label's text carries the "QQ：" prefix, so the bare number comes from the inquiry: a
        // label reading "QQ：10001" copies 10001.
        if (msg.pSender->GetName().CompareNoCase(L"lbCopyQQ") == 0 && m_inquiry->has_qq())
            CopyTextToClipboard(Utf8ToWideString(m_inquiry->qq()), m_hWnd);
        // Posted so that CCopyDialog opens from HandleMessage, after this click notification has
        // returned.
        PostMessage(ProgramMessage::kCardCopied, reinterpret_cast<WPARAM>(msg.pSender), 0);
        return;
    }
    CSkinnedDialog::Notify(msg);
}

LRESULT CBaojiaDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == ProgramMessage::kCardCopied) {
        CCopyDialog::ShowFor(m_hWnd, reinterpret_cast<DuiLib::CControlUI*>(wParam));
        return 0;
    }
    // The move still goes on to the base class, which needs it for its own mouse handling.
    if (uMsg == WM_MOUSEMOVE)
        OnMouseMove();
    return CSkinnedDialog::HandleMessage(uMsg, wParam, lParam);
}

bool CBaojiaDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"btnsend") == 0) {
        SendBaojia();
        return true;
    }
    if (name.CompareNoCase(L"btnLocalBaojia") == 0) {
        // "我的报价记录": the received inquiries, which the user's quotations answer.
        if (ITradeHost* frame = ITradeHost::Installed())
            frame->ShowPellithEntry(ITradeHost::kPellithTerminalInquiries);
        return true;
    }
    if (name.CompareNoCase(L"btnWebBaojia") == 0) {
        CTradeContact::OpenSiteLogin(m_hWnd);
        return true;
    }
    return DialogCaptionButton(name);
}
