/*
 * Collects contact data and a list of models, sends them as one request and waits until every
 * model has been answered. SendXunjia checks the input while filling m_request, which afterwards
 * stays as the record of what is awaited: OnXunjiaSent counts answers in m_answers against its
 * number of models and closes the window at the last. The send button is disabled in between,
 * because another send would clear that request. The open dialog is held in the window registry,
 * so Show brings an existing one forward instead of making a second.
 */
#include "trade/CXunjiaDialog.h"

#include <new>

#include "Msg.pb.h"
#include "PushMsg.pb.h"
#include "core/interfaces/ITradeHost.h"
#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "foundation/CWindowRegistry.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/TradePushRows.h"
#include "core/workers/CTimeSync.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CommonHelper.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "foundation/TextSplit.h"
#include "recordstore/RecordStore.h"
#include "trade/CTradeContact.h"
#include "trade/InquiryRules.h"

namespace {

// One day, the 24 hours named in the refusal text; the two must change together.
constexpr int64_t kDuplicateWindowSeconds = 86400;
constexpr int kFullProgress = 100;

// The sending itself counts as one step: with 3 models the bar stands at 25 after sending, then
// 50, 75 and 100. The added one also keeps the divisor above zero.
int Progress(int answers, int models) {
    return (answers + 1) * kFullProgress / (models + 1);
}

}  // namespace

CXunjiaDialog::CXunjiaDialog()
    : CSkinnedDialog(L"XunjiaDialog", L"xunjia.xml"),
      m_request(std::make_unique<PushPack::XunjiaInfo_c2s>()),
      m_rows(m_PaintManager, L"xunjialist", L"xunjiaele.xml") {}

CXunjiaDialog::~CXunjiaDialog() = default;

CXunjiaDialog* CXunjiaDialog::Current() {
    return CWindowRegistry::Instance().xunjiaDialog.Get();
}

CXunjiaDialog* CXunjiaDialog::Show() {
    if (CXunjiaDialog* open = Current()) {
        open->ShowWindow(true, true);
        ::SetForegroundWindow(open->GetHWND());
        return open;
    }
    auto* dialog = new (std::nothrow) CXunjiaDialog();
    if (dialog == nullptr || dialog->Create(nullptr, L"云询价", kDialogStyle, 0, 0, 0, 0, 0) == nullptr)
        return nullptr;  // a dialog that failed in its creation has ended itself
    CWindowRegistry::Instance().xunjiaDialog.Set(dialog);  // so that logout and exit close it
    if (ITradeHost* frame = ITradeHost::Installed())
        frame->AddSkinReceiver(dialog);
    dialog->CenterWindow();
    dialog->ShowWindow(true, true);
    return dialog;
}

void CXunjiaDialog::OnGone() {
    // A dialog whose creation failed was never registered, so it must not clear an entry that is
    // not its own.
    if (Current() == this)
        CWindowRegistry::Instance().xunjiaDialog.Clear();
}

// A control the skin lacks reads as empty text, the same as an edit left blank.
std::wstring CXunjiaDialog::Field(const wchar_t* name) {
    DuiLib::CControlUI* control = m_PaintManager.FindControl(name);
    return control != nullptr ? std::wstring(control->GetText().GetData()) : std::wstring();
}

void CXunjiaDialog::InitWindow() {
    CSkinnedDialog::InitWindow();
    // The first row must exist before RowField can find its edit. It is added without
    // ResizeForRows; only rows added by the button make the window taller.
    m_rows.Add();
    if (DuiLib::CControlUI* model = RowField(0, L"edticmodel"))
        model->SetFocus();
}

void CXunjiaDialog::OnWindowInit() {
    CTradeContact::Fill(m_PaintManager);
}

// The delta is signed: 1 for a row added, -1 for one removed. The position and width stay, and
// "verLoading" is given a new fixed height to follow the window.
void CXunjiaDialog::ResizeForRows(int delta) {
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const int height = rc.bottom - rc.top + delta * CFormRows::kRowHeightPx;
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (DuiLib::CControlUI* loading = m_PaintManager.FindControl(L"verLoading"))
        loading->SetFixedHeight(height - kLoadingInsetPx);
}

void CXunjiaDialog::SetFirstRow(const std::wstring& model, const std::wstring& brand,
                                const std::wstring& package, const std::wstring& batch) {
    const std::pair<const wchar_t*, const std::wstring*> fields[] = {
        {L"edticmodel", &model}, {L"edticbrand", &brand}, {L"edticPack", &package}, {L"edticbatch", &batch}};
    // All four fields are written, so an empty argument blanks its edit. The other fields of the
    // row are left alone.
    for (const auto& field : fields)
        if (DuiLib::CControlUI* edit = RowField(0, field.first))
            edit->SetText(field.second->c_str());
}

void CXunjiaDialog::Refuse(const std::wstring& text) {
    ShowMessageBox(m_hWnd, 0, text.c_str(), kNoticeCaption);
}

// Each refusal returns before anything is sent or remembered, leaving the window open for
// correction. The request may be partly filled by then, which is why each attempt that passes the
// contact checks starts with Clear.
void CXunjiaDialog::SendXunjia() {
    const std::wstring contact = TrimSpaces(Field(L"editcontact").c_str());
    const std::wstring email = TrimSpaces(Field(L"editemail").c_str());
    const std::wstring phone = TrimSpaces(Field(L"editphone").c_str());
    const std::wstring qq = TrimSpaces(Field(L"editqq").c_str());
    std::wstring refusal = InquiryRules::CheckInquiryContact(contact, email, phone);
    // The QQ number is optional: it is checked only when given, and only once the other contact
    // data has passed, so the user sees one message at a time.
    if (refusal.empty() && !qq.empty() && !IsNumberList(WideToUtf8String(qq)))
        refusal = L"请输入正确的联系QQ";
    if (!refusal.empty()) {
        Refuse(refusal);
        return;
    }
    CSessionData& session = CSessionData::Instance();
    const Msg::UserInfo& me = session.GetMyUserInfo();
    const Msg::CompanyInfo& company = session.GetMyCompanyInfo();
    // One reading of the synchronised clock serves both the request time and the duplicate bound,
    // so they cannot disagree.
    const int64_t now = CTimeSync::Instance().Now();
    PushPack::XunjiaInfo_c2s& request = *m_request;
    request.Clear();
    request.set_contact(WideToUtf8String(contact));
    request.set_email(WideToUtf8String(email));
    request.set_tel(WideToUtf8String(phone));
    request.set_tertype(company.tertype());
    if (!qq.empty())
        request.set_qq(WideToUtf8String(qq));
    const std::wstring ze = TrimSpaces(Field(L"editze").c_str());
    auto* keepOwn = m_PaintManager.FindControl<DuiLib::COptionUI>(L"chkze");
    // Sent only when the option is not ticked and the text is not empty. The text is still
    // remembered at the end in either case.
    if ((keepOwn == nullptr || !keepOwn->IsSelected()) && !ze.empty())
        request.set_ze(WideToUtf8String(ze));
    request.set_compid(me.compid());
    request.set_memid(me.memid());
    request.set_reqtime(static_cast<int32_t>(now));
    request.set_mode(Msg::login_pc);
    request.set_compname(company.companyname());
    // With a current time of 1700000000 the bound is 1699913600.
    const int bound = static_cast<int>(now - kDuplicateWindowSeconds);

    const int rows = m_rows.Count();
    for (int i = 0; i < rows; ++i) {
        DuiLib::CControlUI* model = RowField(i, L"edticmodel");
        DuiLib::CControlUI* count = RowField(i, L"edticcount");
        if (model == nullptr || count == nullptr)
            continue;
        auto text = [&](const wchar_t* name) {
            DuiLib::CControlUI* edit = RowField(i, name);
            return edit != nullptr ? std::wstring(edit->GetText().GetData()) : std::wstring();
        };
        auto* important = dynamic_cast<DuiLib::COptionUI*>(RowField(i, L"selectme"));
        PushPack::IcInfo ic;
        // A row has three outcomes: a refusal text ends the whole sending, skip leaves out this
        // row alone, and otherwise the filled ic joins the request. The refusal is tested first.
        bool skip = false;
        refusal = InquiryRules::ReadInquiryRow(model->GetText().GetData(), text(L"edticbrand"),
                                               text(L"edticPack"), text(L"edticbatch"),
                                               count->GetText().GetData(), text(L"edtRequired"),
                                               important != nullptr && important->IsSelected(), ic, skip);
        if (!refusal.empty()) {
            Refuse(refusal);
            return;
        }
        if (skip)
            continue;
        std::string upper = ic.icmodel();
        // One model already asked for within the day stops the whole request, not just its row.
        if (IsExistXunjiaByModel(upper, bound)) {
            Refuse(L"型号【" + Utf8ToWideString(upper) + L"】24小时内已使用云询价过，请明天再询价该型号!");
            return;
        }
        *request.add_ic() = ic;
    }
    // Reached when the rows were all skipped; without this an empty request would go out, with no
    // answer to close the window.
    if (request.ic_size() == 0) {
        Refuse(L"请最少输入一种要采购的型号");
        return;
    }
    // When sending fails the button stays enabled and no waiting is shown, so the user can try
    // again.
    if (COperatorApp::Instance().SendXunjiaInfo(request)) {
        if (DuiLib::CControlUI* loading = m_PaintManager.FindControl(L"verLoading"))
            loading->SetVisible(true);
        // One request at a time: the answers are counted against the request that is waiting.
        if (DuiLib::CControlUI* send = m_PaintManager.FindControl(L"btnsend"))
            send->SetEnabled(false);
        m_answers = 0;
        if (auto* bar = m_PaintManager.FindControl<DuiLib::CProgressUI>(L"XunjiaProgress"))
            bar->SetValue(Progress(0, request.ic_size()));
    }
    // The contact data passed its checks, so it is kept even if the sending failed.
    CTradeContact::Remember(WideToUtf8String(contact), WideToUtf8String(email), WideToUtf8String(qq),
                            WideToUtf8String(phone), WideToUtf8String(ze));
}

// Expects one answer per model. Failed answers count too, or the window would never finish
// waiting, but only successful ones are stored.
void CXunjiaDialog::OnXunjiaSent(const PushPack::XunjiaInfo_c2s_resp& answer) {
    ++m_answers;
    if (answer.result()) {
        st_SendXunjia row;
        TradePushRows::FromSentAnswer(answer, row);
        TradePushRows::Store(row, answer.ic().isimportant());
    }
    const int models = m_request->ic_size();
    auto* bar = m_PaintManager.FindControl<DuiLib::CProgressUI>(L"XunjiaProgress");
    // With 2 models the bar goes from 33 to 66 at the first answer; the second one fills it and
    // closes the window, whatever the results were.
    if (m_answers < models) {
        if (bar != nullptr)
            bar->SetValue(Progress(m_answers, models));
        return;
    }
    if (bar != nullptr)
        bar->SetValue(kFullProgress);
    Close(kClosedOk);
}

// Handles here what needs the sending control itself, since OnClick receives only a name. That
// matters for "btndelrow", where the button tells which row is meant.
void CXunjiaDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0 &&
        msg.pSender->GetName().CompareNoCase(L"chkze") == 0) {
        auto* keepOwn = static_cast<DuiLib::COptionUI*>(msg.pSender);
        // Mirrors SendXunjia: while the option is ticked the text is not sent, so its edit is
        // disabled.
        if (DuiLib::CControlUI* ze = m_PaintManager.FindControl(L"editze"))
            ze->SetEnabled(!keepOwn->IsSelected());
        return;
    }
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) == 0 &&
        msg.pSender->GetName().CompareNoCase(L"btndelrow") == 0) {
        // The window shrinks only if a row was really removed.
        if (m_rows.RemoveByButton(msg.pSender))
            ResizeForRows(-1);
        return;
    }
    CSkinnedDialog::Notify(msg);
}

bool CXunjiaDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"btnadd") == 0) {
        // The limit is tested before Add, and the window grows only after Add succeeds, so its
        // height keeps in step with the rows.
        if (m_rows.List() != nullptr && m_rows.Count() < InquiryRules::kMaxRows && m_rows.Add())
            ResizeForRows(1);
        return true;
    }
    if (name.CompareNoCase(L"btnsend") == 0) {
        SendXunjia();
        return true;
    }
    if (name.CompareNoCase(L"btnLocalXunjia") == 0) {
        // "我的询价记录": the inquiries the user sent.
        if (ITradeHost* frame = ITradeHost::Installed())
            frame->ShowPellithEntry(ITradeHost::kPellithMyInquiries);
        return true;
    }
    if (name.CompareNoCase(L"btnWebXunjia") == 0) {
        CTradeContact::OpenSiteLogin(m_hWnd);
        return true;
    }
    // Names not known here go on to the caption buttons, whose result tells whether the click was
    // handled.
    return DialogCaptionButton(name);
}
