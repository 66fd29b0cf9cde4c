/*
 * Keeps pushed notices in m_items and shows one of them at a time, in a tip window held per
 * instance in g_tips. A push enters through its own Add method, which copies the message and files
 * it under a kind. That kind later decides the title, the tab page and the type the stored message
 * is cast to, so kind and message type must stay paired. ShowItem takes a position counted from 1,
 * and clicks act on the item at m_position or on the text of the clicked control.
 */
#include "trade/CSysTipDialog.h"

#include <new>

#include "Msg.pb.h"
#include "PushMsg.pb.h"
#include "core/interfaces/ITradeHost.h"
#include "core/session/CSessionData.h"
#include "foundation/CCopyDialog.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CommonHelper.h"
#include "foundation/ProgramMessages.h"
#include "foundation/ShowHtmlEscape.h"
#include "foundation/TextConvert.h"
#include "foundation/TimeText.h"
#include "trade/CTradeDesk.h"
#include "trade/CXunjiaTipDialog.h"
#include "trade/InquiryRules.h"

namespace {

// Page indexes of the tip's tab control: ShowItem selects by them, and OnDetailMouseMove compares
// kDetailsPage with the current selection of "tabTipCtn".
constexpr int kWebPage = 0;
constexpr int kTextPage = 1;
constexpr int kDetailsPage = 2;
constexpr int kTerminalTerType = 1;
constexpr unsigned kRightSupplierCentre = 11;
constexpr int kSupplierCentreFirstPage = 1;
// The purchase fields whose text a click copies and which turn grey under the mouse; OnTipClick
// and OnDetailMouseMove share this list.
constexpr const wchar_t* kCopyable[] = {L"rvtxunjiamodel", L"rvtxunjiamore", L"contact", L"txt_qq",
                                        L"cont_tel"};

// Indexed by instance, so the two instance constants must be 0 and 1. Get fills a slot and OnGone
// empties it.
CSysTipDialog* g_tips[2] = {nullptr, nullptr};

// Appends the age in grey as markup. The lead goes in unescaped, so callers pass fixed texts.
std::wstring Aged(const wchar_t* lead, int64_t time) {
    return std::wstring(lead) + L"<c #888888>(" + RelativeTimeText(time) + L")</c>";
}

// The web-site lines by their source: official site, mall, shop.
const wchar_t* WebSourceLead(const std::string& source, bool bom) {
    static const wchar_t* const kInquiry[] = {L"官网询价", L"商城询价", L"专卖店询价"};
    static const wchar_t* const kBom[] = {L"官网BOM单", L"商城BOM单", L"专卖店BOM单"};
    // Exactly one character from '1' to '3' is accepted: "2" gives the mall text at index 1, while
    // "", "4" and "12" give null, which callers must test for.
    if (source.size() != 1 || source[0] < '1' || source[0] > '3')
        return nullptr;
    return (bom ? kBom : kInquiry)[source[0] - '1'];
}

// Accepts null, so the result of a control lookup can be passed straight in; names match
// regardless of case.
bool IsNamed(DuiLib::CControlUI* control, const wchar_t* name) {
    return control != nullptr && control->GetName().CompareNoCase(name) == 0;
}

// The pushes arrive as const references, while an item may be shown long after the call has
// returned, so it needs its own copy. Push is the concrete type, which is what the casts by kind
// rely on later.
template <typename Push>
std::unique_ptr<google::protobuf::Message> CopyOf(const Push& push) {
    return std::unique_ptr<google::protobuf::Message>(new Push(push));
}

}  // namespace

CSysTipDialog::CSysTipDialog(int instance)
    : CTradeTipBase(L"SysTipDialog", L"systip.xml"), m_instance(instance) {}

CSysTipDialog::~CSysTipDialog() = default;

CSysTipDialog* CSysTipDialog::Current(int instance) {
    // The instance is checked before it is used as an index; other values give null.
    return instance == kPurchaseInstance || instance == kTradeInstance ? g_tips[instance] : nullptr;
}

CSysTipDialog* CSysTipDialog::Get(int instance) {
    if (instance != kPurchaseInstance && instance != kTradeInstance)
        return nullptr;
    if (g_tips[instance] != nullptr)
        return g_tips[instance];
    auto* tip = new (std::nothrow) CSysTipDialog(instance);
    // A window enters g_tips after its creation has succeeded, so Current does not hand out one
    // that failed.
    if (!CreateTip(tip, L"systip"))
        return nullptr;
    g_tips[instance] = tip;
    // Counts the other tips already open, to place this one clear of them. With the other instance
    // (1 - instance) and the CXunjiaTipDialog both open, stacked is 2; with neither it is 0.
    const int stacked =
        (g_tips[1 - instance] != nullptr ? 1 : 0) + (CXunjiaTipDialog::Current() != nullptr ? 1 : 0);
    tip->Place(stacked);
    return tip;
}

void CSysTipDialog::OnGone() {
    // The comparison keeps a window that was never registered from clearing the slot of the one
    // that was.
    if (g_tips[m_instance] == this)
        g_tips[m_instance] = nullptr;
}

void CSysTipDialog::InitWindow() {
    CTradeTipBase::InitWindow();
}

// Takes ownership of the message. Room is made before the item is appended, and new items go to
// the back because DropOldest removes from the front.
void CSysTipDialog::Add(int kind, std::unique_ptr<google::protobuf::Message> message) {
    MakeRoom();
    if (kind == kInquiry || kind == kQuotation || kind == kWebInquiry || kind == kWebBomFile) {
        if (DuiLib::CControlUI* page = m_PaintManager.FindControl(L"webcontact"))
            page->SetVisible(true);
    }
    m_items.push_back(Item{kind, std::move(message)});
    OnItemAdded();
}

// This and the following Add methods differ in the kind they pass. A new push type needs its own
// kind, a title in TitleOf and a branch in ShowItem, or the default there would treat it as a text
// item.
void CSysTipDialog::AddXunjiaInfo(const PushPack::XunjiaInfo_s2c& push) {
    Add(kInquiry, CopyOf(push));
}
void CSysTipDialog::AddBaojiaInfo(const PushPack::BaojiaInfo_s2c& push) {
    Add(kQuotation, CopyOf(push));
}
void CSysTipDialog::AddNewApprove(const PushPack::NewApprove_s2c& push) {
    Add(kNewApproval, CopyOf(push));
}
void CSysTipDialog::AddApproveState(const PushPack::ApproveState_s2c& push) {
    Add(kApprovalState, CopyOf(push));
}
void CSysTipDialog::AddQqBuyInfo(const PushPack::QqBuyInfoBase& push) {
    Add(kPurchase, CopyOf(push));
}
void CSysTipDialog::AddThirdPartXunjia(const PushPack::ThirdPartXunjiaInfo_s2c& push) {
    Add(kWebInquiry, CopyOf(push));
}
void CSysTipDialog::AddThirdPartBomFile(const PushPack::ThirdPartBomFile_s2c& push) {
    Add(kWebBomFile, CopyOf(push));
}
void CSysTipDialog::AddBaojiaReplay(const PushPack::BaojiaReplayNet_s2c& push) {
    Add(kBuyerReply, CopyOf(push));
}

void CSysTipDialog::DropOldest() {
    if (!m_items.empty())
        m_items.pop_front();
}

int CSysTipDialog::GetCurrentItemKind() const {
    // Positions count from 1, so position 1 reads m_items[0]. A position of 0 or past the end
    // gives -1, which matches none of the kinds the click handlers test.
    return m_position >= 1 && m_position <= ItemCount() ? m_items[m_position - 1].kind : -1;
}

std::wstring CSysTipDialog::TitleOf(int position) const {
    // Indexed by kind, so the order must follow the kind constants. For kind 0, position 2 of 5
    // gives "询价提醒 (2/5)"; an empty entry gives an empty title.
    static const wchar_t* const kTitles[] = {L"询价提醒 (%d/%d)",
                                             L"报价提醒 (%d/%d)",
                                             L"审批提醒 (%d/%d)",
                                             L"审批提醒 (%d/%d)",
                                             L"询价提醒 (%d/%d)",
                                             L"",
                                             L"",
                                             L"回复提醒 (%d/%d)"};
    const int kind = m_items[position - 1].kind;
    if (*kTitles[kind] == L'\0')
        return std::wstring();
    wchar_t title[64];
    swprintf(title, sizeof title / sizeof title[0], kTitles[kind], position, ItemCount());
    return title;
}

void CSysTipDialog::ShowItem(int position) {
    // The position is not checked here: the caller must pass 1 to ItemCount().
    const Item& item = m_items[position - 1];
    switch (item.kind) {
        case kInquiry:
        case kQuotation:
        case kWebInquiry:
        case kWebBomFile:
            ShowWebItem(item);
            SelectPage(kWebPage);
            break;
        case kPurchase:
            ShowPurchase(static_cast<const PushPack::QqBuyInfoBase&>(*item.message));
            SelectPage(kDetailsPage);
            break;
        default:
            ShowTextItem(item);
            SelectPage(kTextPage);
            break;
    }
}

void CSysTipDialog::ShowWebItem(const Item& item) {
    DuiLib::CControlUI* terminal = m_PaintManager.FindControl(L"ctnterminal");
    DuiLib::CControlUI* quote = m_PaintManager.FindControl(L"btnbaojia");
    // Both start as false and are applied at the end for each kind, so a button shown for the
    // previous item does not stay behind on one that has no use for it.
    bool showTerminal = false, showQuote = false;
    if (item.kind == kInquiry) {
        const auto& push = static_cast<const PushPack::XunjiaInfo_s2c&>(*item.message);
        SetText(L"lbXunjiaTip", Aged(push.has_reqmemid() ? L"云询价" : L"询价信息", push.reqtime()));
        showTerminal = push.tertype() == kTerminalTerType;
        // Quoting is offered when the BOM type is absent or 0; an inquiry with another BOM type
        // can be viewed but not quoted from here.
        showQuote = !push.ic().has_bomtype() || push.ic().bomtype() == 0;
        Navigate(L"html/xunjia.html?" + Utf8ToWideString(InquiryRules::InquiryQuery(push)));
    } else if (item.kind == kQuotation) {
        const auto& push = static_cast<const PushPack::BaojiaInfo_s2c&>(*item.message);
        SetText(L"lbXunjiaTip", Aged(push.has_memid() ? L"来自于云报价" : L"报价信息", push.resptime()));
        showTerminal = true;
        Navigate(L"html/baojia.html?" + Utf8ToWideString(InquiryRules::QuotationQuery(push)));
    } else if (item.kind == kWebInquiry) {
        const auto& push = static_cast<const PushPack::ThirdPartXunjiaInfo_s2c&>(*item.message);
        if (const wchar_t* lead = WebSourceLead(push.reqfrom(), false))
            SetText(L"lbXunjiaTip", Aged(lead, push.reqtime()));
        Navigate(L"html/xunjia.html?" + Utf8ToWideString(InquiryRules::WebInquiryQuery(push)));
    } else {
        const auto& push = static_cast<const PushPack::ThirdPartBomFile_s2c&>(*item.message);
        if (const wchar_t* lead = WebSourceLead(push.reqfrom(), true))
            SetText(L"lbXunjiaTip", Aged(lead, push.reqtime()));
        Navigate(L"html/xunjia.html?" + Utf8ToWideString(InquiryRules::BomFileQuery(push)));
    }
    if (terminal != nullptr)
        terminal->SetVisible(showTerminal);
    if (quote != nullptr)
        quote->SetVisible(showQuote);
}

void CSysTipDialog::ShowTextItem(const Item& item) {
    // All four are written to the controls at the end, even when empty. This clears what the
    // previous item left, such as the status line that approval states alone fill.
    std::wstring image, title, first, second;
    if (item.kind == kNewApproval) {
        const auto& push = static_cast<const PushPack::NewApprove_s2c&>(*item.message);
        // The same push reaches the approver and those copied in: a receiver id equal to the
        // signed-in member's marks it as received, another id as a copy.
        const bool mine = push.revcid() == CSessionData::Instance().GetMyUserInfo().memid();
        image = L"approve.png";
        title =
            (mine ? L"【我收到的】" : L"【抄送我的】") + EscapeShowHtml(Utf8ToWideString(push.apptitle()));
        first = L"发起人：" + Utf8ToWideString(push.startname());
    } else if (item.kind == kApprovalState) {
        const auto& push = static_cast<const PushPack::ApproveState_s2c&>(*item.message);
        image = L"approve.png";
        title = L"【我发起的】" + EscapeShowHtml(Utf8ToWideString(push.apptitle()));
        first = L"审批人：" + Utf8ToWideString(push.currecvname());
        // 0 is rejected and 1 approved; each other value reads as waiting for the person it was
        // passed on to.
        second = push.nstate() == 0   ? L"审批状态：审批未通过"
                 : push.nstate() == 1 ? L"审批状态：审批已通过"
                                      : L"审批状态：等待转接人审批";
    } else {
        // Whatever is not an approval kind is cast to a buyer's reply, so no other kind may reach
        // this branch.
        const auto& push = static_cast<const PushPack::BaojiaReplayNet_s2c&>(*item.message);
        image = L"buy_reply.png";
        title = Aged(L"【采购商回复】", push.replaytime());
        first = Utf8ToWideString(push.replycont());
    }
    if (DuiLib::CControlUI* picture = m_PaintManager.FindControl(L"tipImage"))
        picture->SetBkImage(image.c_str());
    SetText(L"tipTitle", title);
    SetText(L"tipctn1", first);
    SetText(L"tipctn2", second);
}

void CSysTipDialog::ShowPurchase(const PushPack::QqBuyInfoBase& push) {
    SetText(L"rvtxunjiamodel", Utf8ToWideString(push.icmodel()));
    // Joins quantity and request in one line. Count "100" with request "new" gives "数量:100  new";
    // the request alone gives "要求:new", and with neither the line is hidden.
    std::wstring detail;
    if (push.has_count() && !push.count().empty())
        detail = L"数量:" + Utf8ToWideString(push.count());
    const bool request = push.has_request() && !push.request().empty();
    if (request)
        detail += (detail.empty() ? L"要求:" : L"  ") + Utf8ToWideString(push.request());
    if (DuiLib::CControlUI* more = m_PaintManager.FindControl(L"hlxjmore"))
        more->SetVisible(request);
    if (DuiLib::CControlUI* line = m_PaintManager.FindControl(L"rvtxunjiamore")) {
        line->SetText(detail.c_str());
        line->SetVisible(!detail.empty());
    }
    SetText(L"xunjiatime", FormatLocalTime(push.reqtime(), L"%m-%d %H:%M:%S"));
    if (push.has_contact())
        SetText(L"contact", Utf8ToWideString(push.contact()));
    if (DuiLib::CControlUI* chat = m_PaintManager.FindControl(L"btn_rvtqq")) {
        chat->SetVisible(push.has_qq());
        if (push.has_qq()) {
            SetText(L"txt_qq", Utf8ToWideString(push.qq()));
            // OnTipClick reads the number back from this tool tip, so the form "QQ:number" with a
            // single colon must be kept.
            chat->SetToolTip((L"QQ:" + Utf8ToWideString(push.qq())).c_str());
        }
    }
    if (DuiLib::CControlUI* tel = m_PaintManager.FindControl(L"cont_tel")) {
        const bool has = push.has_tel() && !push.tel().empty();
        tel->SetVisible(has);
        if (has)
            tel->SetText((L"联系电话:" + Utf8ToWideString(push.tel())).c_str());
    }
    if (DuiLib::CControlUI* posted = m_PaintManager.FindControl(L"rvtxunjiactn")) {
        const std::wstring text = push.has_pubctn() ? Utf8ToWideString(push.pubctn()) : std::wstring();
        posted->SetText(text.c_str());
        posted->SetToolTip(text.c_str());
    }
}

void CSysTipDialog::QuoteCurrent() {
    if (GetCurrentItemKind() != kInquiry)
        return;
    const auto& push = static_cast<const PushPack::XunjiaInfo_s2c&>(*m_items[m_position - 1].message);
    // An inquiry without a member id counts as 0, so it differs from a signed-in member with a
    // non-zero id and can be quoted. Equal ids mean the user's own inquiry, which is refused with
    // a notice.
    if ((push.has_reqmemid() ? push.reqmemid() : 0) == CSessionData::Instance().GetMyUserInfo().memid()) {
        ShowMessageBox(m_hWnd, 0, L"不能对自已的询价进行报价", kNoticeCaption);
        return;
    }
    CTradeDesk::Instance().ShowBaojiaDialog(push);
}

// Returns true once the sender is recognised, even if nothing came of the click, as with an empty
// field or no installed host.
bool CSysTipDialog::OnTipClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* sender = msg.pSender;
    if (IsNamed(sender, L"btnbaojia")) {
        QuoteCurrent();
        return true;
    }
    for (const wchar_t* name : kCopyable) {
        if (IsNamed(sender, name)) {
            if (!sender->GetText().IsEmpty()) {
                CopyTextToClipboard(sender->GetText().GetData(), m_hWnd);
                // Posted rather than sent, so the copy note opens from HandleCustomMessage after
                // this click has been dealt with. The message carries the control the note belongs
                // to.
                PostMessage(ProgramMessage::kCardCopied, reinterpret_cast<WPARAM>(sender), 0);
            }
            return true;
        }
    }
    if (IsNamed(sender, L"btn_rvtqq")) {
        const std::wstring tip = sender->GetToolTip().GetData();
        const size_t colon = tip.find(L':');
        // Exactly one colon is required: "QQ:12345" gives "12345", while a tip with no colon or
        // with two opens no chat.
        if (colon != std::wstring::npos && tip.find(L':', colon + 1) == std::wstring::npos) {
            std::wstring number = tip.substr(colon + 1);
            OpenQQChat(number);
        }
        return true;
    }
    if (IsNamed(sender, L"seetipinfo") || IsNamed(sender, L"tipTitle") || IsNamed(sender, L"tipctn1") ||
        IsNamed(sender, L"tipctn2")) {
        ITradeHost* frame = ITradeHost::Installed();
        // The target depends on the kind: approvals open the approval window, and a buyer's reply
        // opens the supplier centre if the user holds that right. Other kinds do nothing.
        const int kind = GetCurrentItemKind();
        if (frame != nullptr && (kind == kNewApproval || kind == kApprovalState)) {
            frame->ShowApproceDialog();
        } else if (frame != nullptr && kind == kBuyerReply) {
            if (CSessionData::Instance().HasRight(kRightSupplierCentre))
                frame->ShowNorvexManageDialog(kSupplierCentreFirstPage);
            else
                ShowMessageBox(m_hWnd, 0, L"对不起，您没有进入网站后台的权限，如需该权限，请与管理员联系",
                               kNoticeCaption);
        }
        return true;
    }
    return false;
}

void CSysTipDialog::OnDetailMouseMove() {
    auto* pages = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"tabTipCtn");
    if (pages == nullptr || pages->GetCurSel() != kDetailsPage)
        return;
    POINT at{};
    ::GetCursorPos(&at);
    ::ScreenToClient(m_hWnd, &at);
    // The cursor position had to be turned into client coordinates for this lookup. It may find no
    // control; IsNamed then leaves copyable false, so the null pointer is not used below.
    DuiLib::CControlUI* under = m_PaintManager.FindControl(at);
    bool copyable = false;
    // Each field is reset to white first, and the one under the mouse is coloured after the loop;
    // the other order would wipe the highlight at once.
    for (const wchar_t* name : kCopyable) {
        copyable = copyable || IsNamed(under, name);
        if (DuiLib::CControlUI* control = m_PaintManager.FindControl(name))
            control->SetAttribute(L"bkcolor", L"#FFFFFFFF");
    }
    if (copyable && !under->GetText().IsEmpty())
        under->SetAttribute(L"bkcolor", L"#FFE8E8E8");
}

LRESULT CSysTipDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // Mouse moves stay unhandled so that normal processing goes on after the highlight is updated;
    // kCardCopied alone is marked as handled.
    bHandled = FALSE;
    if (uMsg == ProgramMessage::kCardCopied) {
        CCopyDialog::ShowFor(m_hWnd, reinterpret_cast<DuiLib::CControlUI*>(wParam));
        bHandled = TRUE;
    } else if (uMsg == WM_MOUSEMOVE) {
        OnDetailMouseMove();
    }
    return 0;
}
