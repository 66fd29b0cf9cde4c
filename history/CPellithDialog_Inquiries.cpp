// The message manager's three inquiry record tabs: my inquiries, the received (terminal) inquiries
// and the outside-chat (Ravelto) inquiries, each paged from the record store with its label, search,
// read filter and read marks; the tree titles show what is unread.
#include <cwchar>

#include "core/config/CWebServiceHosts.h"
#include "core/interfaces/ITradeHost.h"
#include "core/mainwindow/LoginPageRules.h"
#include "core/session/CSessionData.h"
#include "foundation/CCopyDialog.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CMultiFunctionList.h"
#include "foundation/CommonHelper.h"
#include "foundation/IWebBridgeHost.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "foundation/TimeText.h"
#include "history/CPellithDialog.h"
#include "history/PellithRules.h"
#include "recordstore/RecordStore.h"
#include "trade/CBaojiaRootList.h"
#include "trade/CRaveltoRootList.h"
#include "trade/CXunjiaRootList.h"

namespace {

using Node = CMultiFunctionNode;

// OnInquiryRowElementClick compares this with the whole text of a clicked model field, so it has
// to match what the row shows character for character; otherwise the click copies the text but
// downloads nothing.
constexpr const wchar_t* kBomModelText = L"BOM配单,单击下载BOM文件";
constexpr const wchar_t* kOwnInquiry = L"不能对自已的询价进行报价";
// The XunjiaType value a stored record must have before OpenBomFile looks at its file address.
constexpr int kBomInquiry = 1;
constexpr const wchar_t* kHoverColour = L"#FFD8D8D8";

struct TabSkin {
    const wchar_t* list;
    const wchar_t* label;
};
// ShowInquiryLabel indexes this table directly with InquiryTab's kind, so the rows must stay in
// the order of the kind values: mine, terminal, Ravelto.
const TabSkin kSkins[] = {
    {L"lstxunjiaroot", L"lbNewxunjia"},
    {L"lstbaojiaroot", L"lbNewbaojia"},
    {L"lstravelto", L"lbNewRvt"},
};

// The texts of a row that a click copies.
const wchar_t* const kTerminalTexts[] = {L"xunjiamodel", L"buymore", L"contact",
                                         L"txt_qq1",     L"txt_qq2", L"compname"};
// Like the list above, this serves both the grey hover back and the click that copies, so a field
// added here gets both at once.
const wchar_t* const kRaveltoTexts[] = {L"rvtxunjiamodel", L"rvtxunjiamore", L"contact",
                                        L"txt_qq",         L"cont_tel",      L"compname"};
// The QQ buttons of the rows that open a chat with the number in their tooltip.
const wchar_t* const kQqButtons[] = {L"xunjiaqq1", L"xunjiaqq2",  L"baojiaqq1",
                                     L"baojiaqq2", L"btn_terqq1", L"btn_terqq2"};

// The array length is deduced from the argument, so a name list can grow without a count to keep
// in step. Names must match exactly.
template <size_t N>
bool Named(const wchar_t* const (&names)[N], const DuiLib::CDuiString& name) {
    for (const wchar_t* n : names) {
        if (name == n) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Null means the class is none of the three, which leaves the caller free to try other controls.
// Each call makes a new list.
DuiLib::CControlUI* CPellithDialog::CreateInquiryList(LPCTSTR pstrClass) {
    if (pstrClass == nullptr) {
        return nullptr;
    }
    if (std::wcscmp(pstrClass, L"XunjiaRootList") == 0) {
        return new CXunjiaRootList(&m_PaintManager);
    }
    if (std::wcscmp(pstrClass, L"BaojiaRootList") == 0) {
        return new CBaojiaRootList(&m_PaintManager);
    }
    if (std::wcscmp(pstrClass, L"RaveltoRootList") == 0) {
        return new CRaveltoRootList(&m_PaintManager);
    }
    return nullptr;
}

// Null is how the other methods learn that a page is not an inquiry page; they then do nothing or
// report the event as not handled.
InquiryTab* CPellithDialog::TabOfPage(int page) {
    switch (page) {
        case PellithRules::kMyInquiriesPage:
            return &m_mine;
        case PellithRules::kTerminalPage:
            return &m_terminal;
        case PellithRules::kRaveltoPage:
            return &m_ravelto;
        default:
            return nullptr;
    }
}

// The result can be null, since the list members start out null; callers test it before use.
CTradeRowList* CPellithDialog::ListOf(const InquiryTab& tab) const {
    switch (tab.GetKind()) {
        case InquiryTab::kMine:
            return m_sentList;
        case InquiryTab::kTerminal:
            return m_receivedList;
        case InquiryTab::kRavelto:
            return m_outsideList;
    }
    return nullptr;
}

// The rows are loaded only while the tab reports itself not loaded. A later visit shows the rows
// and the page as they were left, but the search controls and the paging bar are set again on each
// visit.
void CPellithDialog::ShowInquiryTab(int page) {
    InquiryTab* tab = TabOfPage(page);
    if (tab == nullptr) {
        return;
    }
    ShowPage(page);
    if (!tab->Loaded()) {
        FillInquiryList(*tab, tab->Load());
        ShowInquiryLabel(*tab);
    }
    SetSearchEnabled(true);
    UpdateBar();
}

// No result and an empty result differ: without a result the list keeps its present rows, while a
// result holding no rows empties it.
void CPellithDialog::FillInquiryList(InquiryTab& tab, const InquiryTab::Rows& rows) {
    CTradeRowList* list = ListOf(tab);
    if (!rows || list == nullptr) {
        return;
    }
    // A pointer left over from a removed row could equal the address of a new field, and
    // HighlightRowText would then take that field as already grey and skip it.
    m_hoverText = nullptr;  // its row goes
    list->RemoveAll();
    // Only the tab's own list was emptied above, so rows of another kind in the result would be
    // added to whatever that other list already shows.
    CTradeRowList::AddRows(m_sentList, rows->sent);
    CTradeRowList::AddRows(m_receivedList, rows->received);
    CTradeRowList::AddRows(m_outsideList, rows->outside);
    // The new rows start from the top, wherever the previous ones were scrolled to.
    if (list->GetCount() > 0) {
        list->EnsureVisible(0);
    }
}

void CPellithDialog::ShowInquiryLabel(const InquiryTab& tab) {
    if (DuiLib::CControlUI* label = m_PaintManager.FindControl(kSkins[tab.GetKind()].label)) {
        label->SetText(tab.Label().c_str());
    }
    // Only received and outside inquiries have an unread count in the tree, so a change to my
    // inquiries leaves the titles alone.
    if (tab.GetKind() != InquiryTab::kMine) {
        UpdateTradeTitles();
    }
}

// Without a tree nothing happens here, the main panel's button included. The counts are asked by
// kind and not from the page on show; with 0 outside and 2 received unread the sum is 2 and the
// button turns red.
void CPellithDialog::UpdateTradeTitles() {
    if (m_tree == nullptr) {
        return;
    }
    const int outside = InquiryTab::AllUnread(InquiryTab::kRavelto);
    const int received = InquiryTab::AllUnread(InquiryTab::kTerminal);
    m_tree->SetNodeTextByKind(Node::kQqInquiryFolder, InquiryTab::Title(InquiryTab::kRavelto).c_str(),
                              InquiryTab::TitleCount(outside));
    m_tree->SetNodeTextByKind(Node::kTerminalInquiryFolder, InquiryTab::Title(InquiryTab::kTerminal).c_str(),
                              InquiryTab::TitleCount(received));
    // The main panel's record button is red while anything here waits unread.
    if (ITradeHost* frame = ITradeHost::Installed())
        frame->SetXunbaoRecUnread(outside + received > 0);
}

// Step 0 is the first page, 1 the next, 2 the previous and any other value the last. False means
// the current page is not an inquiry page, so the caller still has to deal with the step.
bool CPellithDialog::InquiryPageStep(int step) {
    InquiryTab* tab = TabOfPage(CurrentPage());
    if (tab == nullptr) {
        return false;
    }
    switch (step) {
        case 0:
            FillInquiryList(*tab, tab->First());
            break;
        case 1:
            FillInquiryList(*tab, tab->Next());
            break;
        case 2:
            FillInquiryList(*tab, tab->Previous());
            break;
        default:
            FillInquiryList(*tab, tab->Last());
            break;
    }
    UpdateBar();
    return true;
}

// The tab searches in UTF-8, hence the conversion. The label and the bar are refreshed even when
// the search gives no result and the old rows stay.
void CPellithDialog::SearchInquiries(InquiryTab& tab, const std::wstring& text, int start) {
    std::string utf8;
    WideToUtf8(text.c_str(), utf8);
    FillInquiryList(tab, tab.Search(utf8, start));
    ShowInquiryLabel(tab);
    UpdateBar();
}

// A copyable field's tag holds the address of its row, while the row's own tag holds the record
// id. The two must not be mixed up: callers cast the returned row's tag to an id.
DuiLib::CControlUI* CPellithDialog::RowOfElement(const InquiryTab& tab, DuiLib::CControlUI* element) const {
    CTradeRowList* list = ListOf(tab);
    if (list == nullptr || element == nullptr) {
        return nullptr;
    }
    // The tag is only taken for a row when the list holds that row: other controls carry numbers.
    auto* row = reinterpret_cast<DuiLib::CControlUI*>(element->GetTag());
    return row != nullptr && list->GetItemIndex(row) >= 0 ? row : nullptr;
}

// A row already read returns early, so repeated clicks neither write to the tab nor recount. The
// label comes last because its numbers must include the row just marked.
void CPellithDialog::MarkRowRead(InquiryTab& tab, DuiLib::CControlUI* row) {
    CTradeRowList* list = ListOf(tab);
    if (list == nullptr || row == nullptr || list->IsItemRead(row)) {
        return;
    }
    list->ClearUnreadMark(row);
    tab.MarkRead(static_cast<int>(row->GetTag()));
    ShowInquiryLabel(tab);
}

void CPellithDialog::RefreshInquiries(InquiryTab& tab) {
    // Emptied so that the box does not name a search beside rows fetched by a refresh.
    if (m_searchText != nullptr) {
        m_searchText->SetText(L"");
    }
    FillInquiryList(tab, tab.Refresh());
    ShowInquiryLabel(tab);
    UpdateBar();
}

void CPellithDialog::OnOutsidePurchases(int count) {
    // Counted before the page test, so the label and the tree title change even when the page is
    // out of sight or not yet loaded.
    m_ravelto.Arrived(count);
    // The page a person is looking at shows what came; a page out of sight keeps its rows and only counts.
    if (CurrentPage() == PellithRules::kRaveltoPage && m_ravelto.Loaded()) {
        FillInquiryList(m_ravelto, m_ravelto.Reload());
        UpdateBar();
    }
    ShowInquiryLabel(m_ravelto);
}

// The rows are not fetched again: with only unread ones listed, those just marked stay in view
// until the next load.
void CPellithDialog::MarkAllRowsRead(InquiryTab& tab) {
    tab.MarkAllRead();
    if (CTradeRowList* list = ListOf(tab)) {
        list->ClearAllUnreadMarks();
    }
    ShowInquiryLabel(tab);
}

// Takes the inquiry id, not the record id that row tags carry. An inquiry that is not among the
// listed rows needs no repaint.
void CPellithDialog::RefreshQuotedRow(int inquiryId) {
    if (m_receivedList != nullptr && m_receivedList->ContainsItem(inquiryId)) {
        m_receivedList->RefreshMyBaojia(inquiryId);
    }
}

void CPellithDialog::HighlightRowText(POINT pt) {
    const bool terminal = CurrentPage() == PellithRules::kTerminalPage;
    if (!terminal && CurrentPage() != PellithRules::kRaveltoPage) {
        return;
    }
    DuiLib::CControlUI* c = m_PaintManager.FindControl(pt);
    const bool copyable =
        c != nullptr && (terminal ? Named(kTerminalTexts, c->GetName()) : Named(kRaveltoTexts, c->GetName()));
    // Anything that is not a copyable field counts as null, so leaving a field is a change too and
    // clears its grey back.
    DuiLib::CControlUI* under = copyable ? c : nullptr;
    // Moves within one field change nothing: the rows are only repainted when the field changes.
    if (under == m_hoverText) {
        return;
    }
    m_hoverText = under;
    // Both lists are reset, so there is no need to know which one held the previous field.
    if (m_receivedList != nullptr) {
        m_receivedList->ResetItemColors();
    }
    if (m_outsideList != nullptr) {
        m_outsideList->ResetItemColors();
    }
    // An empty field has nothing to copy and stays uncoloured, though it is still remembered above
    // as the field under the mouse.
    if (under != nullptr && !under->GetText().IsEmpty()) {
        under->SetAttribute(L"bkcolor", kHoverColour);
    }
}

// Handles a click on the row itself, not on a field in it. My inquiries are left out because their
// rows are not marked read here. A row that was already read still counts as handled.
bool CPellithDialog::OnInquiryRowClick(DuiLib::TNotifyUI& msg) {
    for (InquiryTab* tab : {&m_terminal, &m_ravelto}) {
        CTradeRowList* list = ListOf(*tab);
        if (list != nullptr && list->GetItemIndex(msg.pSender) >= 0) {
            MarkRowRead(*tab, msg.pSender);
            return true;
        }
    }
    return false;
}

// Select changes of the two read filter boxes come first, then the fixed buttons by name, then the
// elements inside rows. False hands the event back to the caller. The table is static and its
// handlers capture nothing, so the dialog is passed in as an argument.
bool CPellithDialog::OnInquiryClick(DuiLib::TNotifyUI& msg) {
    using D = CPellithDialog;
    using Row = NamedRow<void(D&, DuiLib::TNotifyUI&)>;
    // clang-format off
    static const Row kClicks[] = {
        {L"baojia_refreshbtn", [](D& d, DuiLib::TNotifyUI&) { d.RefreshInquiries(d.m_terminal); }},
        {L"rvt_refreshbtn", [](D& d, DuiLib::TNotifyUI&) { d.RefreshInquiries(d.m_ravelto); }},
        {L"baojia_setreader", [](D& d, DuiLib::TNotifyUI&) { d.MarkAllRowsRead(d.m_terminal); }},
        {L"rvt_setreader", [](D& d, DuiLib::TNotifyUI&) { d.MarkAllRowsRead(d.m_ravelto); }},
        {L"btnbaojia", [](D& d, DuiLib::TNotifyUI& m) {
            // The button's tag is the inquiry id; zero or less opens nothing, but the click still
            // counts as handled.
            if (m.pSender->GetTag() > 0) d.QuoteInquiry(static_cast<int>(m.pSender->GetTag())); }},
        {L"xunjia_xunjiabtn", [](D&, DuiLib::TNotifyUI&) {
            if (IWebBridgeHost* host = IWebBridgeHost::Installed()) host->ShowXunjiaDialog(L"", L"", L"", L""); }},
        {L"baojia_xunjiabtn", [](D&, DuiLib::TNotifyUI&) {
            if (IWebBridgeHost* host = IWebBridgeHost::Installed()) host->ShowXunjiaDialog(L"", L"", L"", L""); }},
        {L"rvt_xunjiabtn", [](D&, DuiLib::TNotifyUI&) {
            if (IWebBridgeHost* host = IWebBridgeHost::Installed()) host->ShowXunjiaDialog(L"", L"", L"", L""); }},
    };
    // clang-format on
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
        // The boxes are read after the click: checked shows every row, unchecked the unread ones.
        auto* box = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
        InquiryTab* tab = name == L"baojia_chkunread" ? &m_terminal
                          : name == L"chkunread"      ? &m_ravelto
                                                      : nullptr;
        // Other option controls send the same message, so an unknown name is passed back and not
        // treated as a filter.
        if (tab == nullptr || box == nullptr) {
            return false;
        }
        FillInquiryList(*tab, tab->SetReadFilter(box->IsSelected()));
        ShowInquiryLabel(*tab);
        UpdateBar();
        return true;
    }
    if (msg.sType != DUI_MSGTYPE_CLICK) {
        return false;
    }
    if (auto* handle = Row::Find(kClicks, name.GetData())) {
        handle(*this, msg);
        return true;
    }
    return OnInquiryRowElementClick(msg);
}

// The order matters: QQ buttons are matched by name on any inquiry page, then the company link on
// my inquiries, and last the copyable fields, which need a row behind them.
bool CPellithDialog::OnInquiryRowElementClick(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString name = msg.pSender->GetName();
    const int page = CurrentPage();
    if (TabOfPage(page) == nullptr) {
        return false;
    }
    std::wstring tip = msg.pSender->GetToolTip().GetData();
    if (name == L"btn_rvtqq") {
        // "QQ:number": only a tooltip of exactly two parts names a number.
        const size_t colon = tip.find(L':');
        // With "QQ:12345" the colon is at 2 and the text from 3 on, "12345", is the number.
        // "12345" alone or "QQ:1:2" opens no chat, yet the click is used up.
        if (colon != std::wstring::npos && tip.find(L':', colon + 1) == std::wstring::npos) {
            std::wstring number = tip.substr(colon + 1);
            OpenQQChat(number);
        }
        return true;
    }
    if (Named(kQqButtons, name)) {
        OpenQQChat(tip);
        return true;
    }
    // A quoting company's name in the quotation rows of my inquiries carries the company's id: its
    // stock page on the company site. Only there: the received rows' fields carry their row instead.
    if (page == PellithRules::kMyInquiriesPage && std::wcscmp(msg.pSender->GetClass(), L"TextUI") == 0 &&
        static_cast<INT_PTR>(msg.pSender->GetTag()) >= 1 && msg.pSender->GetTag() <= 0x7fffffff) {
        // A tag of 52 gives a path ending in /kuindex/52.html. The range test before it keeps out
        // untagged texts and values too large for an id.
        const std::wstring address = L"http://" + CWebServiceHosts::Current().site + L"/kuindex/" +
                                     std::to_wstring(msg.pSender->GetTag()) + L".html";
        ::ShellExecuteW(m_hWnd, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        return true;
    }
    // The page is tested along with the name because "contact" and "compname" occur in both lists;
    // the name alone would not tell which tab the row belongs to.
    const bool terminalText = page == PellithRules::kTerminalPage && Named(kTerminalTexts, name);
    const bool raveltoText = page == PellithRules::kRaveltoPage && Named(kRaveltoTexts, name);
    if (!terminalText && !raveltoText) {
        return false;
    }
    InquiryTab& tab = terminalText ? m_terminal : m_ravelto;
    DuiLib::CControlUI* row = RowOfElement(tab, msg.pSender);
    if (row == nullptr) {
        return false;
    }
    const std::wstring shown = msg.pSender->GetText().GetData();
    auto* label = static_cast<DuiLib::CLabelUI*>(msg.pSender->GetInterface(L"Label"));
    // A label that shows HTML holds markup in its text, so that text goes through AsWritten before
    // it is copied or compared with the BOM text.
    const std::wstring text =
        label != nullptr && label->IsShowHtml() ? PellithRules::AsWritten(shown) : shown;
    // The copied notice appears only when the clipboard took the text.
    if (!text.empty() && CopyTextToClipboard(text, m_hWnd)) {
        CCopyDialog::ShowFor(m_hWnd, msg.pSender);
    }
    if (terminalText && name == L"xunjiamodel" && text == kBomModelText) {
        OpenBomFile(static_cast<int>(row->GetTag()));
    }
    // Reached even when the field was empty or the copy failed: clicking a field is enough to
    // count the row as read.
    MarkRowRead(tab, row);
    return true;
}

// Looks the record up by its record id, as found in a row's tag, unlike QuoteInquiry, which takes
// the inquiry id.
void CPellithDialog::OpenBomFile(int recordId) {
    st_RecvXunjia record;
    // The type is read only after the lookup succeeded; a missing record or another type ends here
    // without a message.
    if (!GetRecvXunjiaById(&record, recordId) || record.XunjiaType != kBomInquiry) {
        return;
    }
    // The address is the sender's: only a web address goes to the shell.
    if (!LoginPageRules::IsWebAddress(Utf8ToWideString(record.BomFileUrl))) {
        return;
    }
    ::ShellExecuteW(m_hWnd, L"open", Utf8ToWideString(record.BomFileUrl).c_str(), nullptr, nullptr,
                    SW_SHOWNORMAL);
}

// Turns the stored inquiry into the quotation dialog's input. An unknown id or no installed bridge
// host ends it silently; only quoting one's own inquiry gives a message.
void CPellithDialog::QuoteInquiry(int inquiryId) {
    st_RecvXunjia record;
    if (!GetRecvXunjiaByXunjiaId(&record, inquiryId)) {
        return;
    }
    if (record.reqMemId == Session().GetMyUserInfo().memid()) {
        ShowMessageBox(m_hWnd, 0, kOwnInquiry, kNoticeCaption);
        return;
    }
    IWebBridgeHost* host = IWebBridgeHost::Installed();
    if (host == nullptr) {
        return;
    }
    // An empty stored text becomes a missing value, not an empty one. The model and the contact
    // are handed over as they are, even when empty.
    auto optional = [](const std::string& text) {
        return text.empty() ? std::optional<std::string>() : std::optional<std::string>(text);
    };
    BridgeQuotation quotation;
    quotation.icModel = record.IcModel;
    quotation.brand = optional(record.IcBrank);
    quotation.batch = optional(record.IcBatch);
    quotation.package = optional(record.IcPackage);
    quotation.count = optional(record.IcCount);
    quotation.other = optional(record.Other);
    quotation.id = record.XunjiaId;
    quotation.contact = record.Contact;
    quotation.email = optional(record.Email);
    quotation.qq = optional(record.QQ);
    quotation.tel = optional(record.Tel);
    quotation.terType = record.TerType;
    quotation.reqTime = record.XunjiaTime;
    // Zero or a negative id means no member to name, so the field is left unset.
    if (record.reqMemId > 0) {
        quotation.reqMemId = record.reqMemId;
    }
    host->ShowBaojiaDialog(quotation);
}
