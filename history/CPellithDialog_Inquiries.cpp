// The message manager's three inquiry record tabs: my inquiries, the received (terminal) inquiries
// and the outside-chat (Ravelto) inquiries, each paged from the record store with its label, search,
// read filter and read marks; the tree titles show what is unread.
#include <cwchar>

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

namespace {

using Node = CMultiFunctionNode;

constexpr const wchar_t* kBomModelText = L"BOM配单,单击下载BOM文件";
constexpr const wchar_t* kOwnInquiry = L"不能对自已的询价进行报价";
constexpr int kBomInquiry = 1;
constexpr DWORD kHoverColour = 0xFFD8D8D8;

struct TabSkin {
    const wchar_t* list;
    const wchar_t* label;
    const wchar_t* rowSkin;
    const wchar_t* model;
    const wchar_t* more;
    const wchar_t* qq;
};
const TabSkin kSkins[] = {
    {L"lstxunjiaroot", L"lbNewxunjia", L"PellithXunjiaListItem.xml", L"xunjiamodel", L"buymore", nullptr},
    {L"lstbaojiaroot", L"lbNewbaojia", L"PellithBaojiaListItem.xml", L"xunjiamodel", L"buymore", L"txt_qq1"},
    {L"lstravelto", L"lbNewRvt", L"PellithRaveltoListItem.xml", L"rvtxunjiamodel", L"rvtxunjiamore", L"txt_qq"},
};

// The texts of a row that a click copies.
const wchar_t* const kTerminalTexts[] = {L"xunjiamodel", L"buymore", L"contact",
                                         L"txt_qq1",     L"txt_qq2", L"compname"};
const wchar_t* const kRaveltoTexts[] = {L"rvtxunjiamodel", L"rvtxunjiamore", L"contact",
                                        L"txt_qq",         L"cont_tel",      L"compname"};

template <size_t N>
bool Named(const wchar_t* const (&names)[N], const DuiLib::CDuiString& name) {
    for (const wchar_t* n : names) {
        if (name == n) {
            return true;
        }
    }
    return false;
}

std::wstring Wide(const std::string& text) {
    return Utf8ToWideString(text);
}

std::wstring Joined(std::initializer_list<const std::string*> parts) {
    std::wstring text;
    for (const std::string* part : parts) {
        if (!part->empty()) {
            text += (text.empty() ? L"" : L"  ") + Wide(*part);
        }
    }
    return text;
}

}  // namespace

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

DuiLib::CListUI* CPellithDialog::ListOf(const InquiryTab& tab) {
    return m_PaintManager.FindControl<DuiLib::CListUI>(kSkins[tab.GetKind()].list);
}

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

void CPellithDialog::FillInquiryList(InquiryTab& tab,
                                     const std::optional<std::vector<InquiryTab::Row>>& rows) {
    DuiLib::CListUI* list = ListOf(tab);
    if (!rows || list == nullptr) {
        return;
    }
    m_hoverText = nullptr;  // its row goes
    list->RemoveAll();
    for (const InquiryTab::Row& row : *rows) {
        AddInquiryRow(list, tab, row);
    }
    if (list->GetCount() > 0) {
        list->EnsureVisible(0);
    }
}

void CPellithDialog::AddInquiryRow(DuiLib::CListUI* list, const InquiryTab& tab, const InquiryTab::Row& row) {
    const TabSkin& skin = kSkins[tab.GetKind()];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* item = builder.Create(skin.rowSkin, nullptr, nullptr, &m_PaintManager);
    if (item == nullptr) {
        return;
    }
    item->SetTag(static_cast<UINT_PTR>(row.id));
    list->Add(item);
    // Every text of the row is the sender's: shown as text, never as mark-up; each names its record.
    auto put = [&](const wchar_t* name, const std::wstring& text) {
        if (name == nullptr) {
            return;
        }
        if (DuiLib::CControlUI* c = m_PaintManager.FindSubControlByName(item, name)) {
            c->SetAttribute(L"showhtml", L"false");
            c->SetText(text.c_str());
            c->SetToolTip(text.c_str());
            c->SetTag(static_cast<UINT_PTR>(row.id));
        }
    };
    // A row without details shows no empty line for them.
    auto hideEmpty = [&](const wchar_t* name) {
        DuiLib::CControlUI* c = name != nullptr ? m_PaintManager.FindSubControlByName(item, name) : nullptr;
        if (c != nullptr && c->GetText().IsEmpty()) {
            c->SetVisible(false);
            item->SetFixedHeight(item->GetFixedHeight() - c->GetFixedHeight() - 2);
        }
    };
    const bool bom = tab.GetKind() == InquiryTab::kTerminal && row.inquiryType == kBomInquiry;
    put(skin.model, bom ? std::wstring(kBomModelText) : Wide(row.model));
    put(skin.more, tab.GetKind() == InquiryTab::kRavelto
                       ? Joined({&row.count, &row.request})
                       : Joined({&row.brand, &row.batch, &row.package, &row.count, &row.other}));
    put(L"contact", Wide(row.contact));
    put(skin.qq, Wide(row.qq));
    put(L"cont_tel", Wide(row.tel));
    put(L"txt_qq2", Wide(row.tel));
    put(L"compname", Wide(row.company));
    hideEmpty(skin.more);
    if (DuiLib::CControlUI* time = m_PaintManager.FindSubControlByName(item, L"xunjiatime")) {
        time->SetText(FormatLocalTime(static_cast<uint32_t>(row.time), L"%Y-%m-%d %H:%M"));
    }
    if (DuiLib::CControlUI* mark = m_PaintManager.FindSubControlByName(item, L"unreadmark")) {
        mark->SetVisible(!row.read);
    }
    if (DuiLib::CControlUI* quote = m_PaintManager.FindSubControlByName(item, L"btnbaojia")) {
        quote->SetTag(static_cast<UINT_PTR>(row.inquiryId));
    }
}

void CPellithDialog::ShowInquiryLabel(const InquiryTab& tab) {
    if (DuiLib::CControlUI* label = m_PaintManager.FindControl(kSkins[tab.GetKind()].label)) {
        label->SetText(tab.Label().c_str());
    }
    if (tab.GetKind() != InquiryTab::kMine) {
        UpdateTradeTitles();
    }
}

void CPellithDialog::UpdateTradeTitles() {
    if (m_tree == nullptr) {
        return;
    }
    const int outside = InquiryTab::AllUnread(InquiryTab::kRavelto);
    const int received = InquiryTab::AllUnread(InquiryTab::kTerminal);
    m_tree->SetNodeTextByKind(Node::kQqInquiryFolder,
                              InquiryTab::Title(InquiryTab::kRavelto, outside).c_str());
    m_tree->SetNodeTextByKind(Node::kTerminalInquiryFolder,
                              InquiryTab::Title(InquiryTab::kTerminal, received).c_str());
}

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

void CPellithDialog::SearchInquiries(InquiryTab& tab, const std::wstring& text, int start) {
    std::string utf8;
    WideToUtf8(text.c_str(), utf8);
    FillInquiryList(tab, tab.Search(utf8, start));
    ShowInquiryLabel(tab);
    UpdateBar();
}

void CPellithDialog::MarkRowRead(InquiryTab& tab, int id) {
    DuiLib::CListUI* list = ListOf(tab);
    if (list == nullptr) {
        return;
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        DuiLib::CControlUI* item = list->GetItemAt(i);
        if (item == nullptr || static_cast<int>(item->GetTag()) != id) {
            continue;
        }
        DuiLib::CControlUI* mark = m_PaintManager.FindSubControlByName(item, L"unreadmark");
        if (mark != nullptr && mark->IsVisible()) {
            mark->SetVisible(false);
            tab.MarkRead(id);
            ShowInquiryLabel(tab);
        }
        return;
    }
}

void CPellithDialog::RefreshInquiries(InquiryTab& tab) {
    if (m_searchText != nullptr) {
        m_searchText->SetText(L"");
    }
    FillInquiryList(tab, tab.Refresh());
    ShowInquiryLabel(tab);
    UpdateBar();
}

void CPellithDialog::MarkAllRowsRead(InquiryTab& tab) {
    tab.MarkAllRead();
    if (DuiLib::CListUI* list = ListOf(tab)) {
        for (int i = 0; i < list->GetCount(); ++i) {
            if (DuiLib::CControlUI* mark =
                    m_PaintManager.FindSubControlByName(list->GetItemAt(i), L"unreadmark")) {
                mark->SetVisible(false);
            }
        }
    }
    ShowInquiryLabel(tab);
}

void CPellithDialog::HighlightRowText(POINT pt) {
    const bool terminal = CurrentPage() == PellithRules::kTerminalPage;
    DuiLib::CControlUI* under = nullptr;
    if (terminal || CurrentPage() == PellithRules::kRaveltoPage) {
        DuiLib::CControlUI* c = m_PaintManager.FindControl(pt);
        const bool copyable =
            c != nullptr && !c->GetText().IsEmpty() &&
            (terminal ? Named(kTerminalTexts, c->GetName()) : Named(kRaveltoTexts, c->GetName()));
        under = copyable ? c : nullptr;
    }
    if (under == m_hoverText) {
        return;
    }
    if (m_hoverText != nullptr) {
        m_hoverText->SetBkColor(0);
    }
    m_hoverText = under;
    if (m_hoverText != nullptr) {
        m_hoverText->SetBkColor(kHoverColour);
    }
}

bool CPellithDialog::OnInquiryRowClick(DuiLib::TNotifyUI& msg) {
    for (InquiryTab* tab : {&m_terminal, &m_ravelto}) {
        DuiLib::CListUI* list = ListOf(*tab);
        if (list != nullptr && list->GetItemIndex(msg.pSender) >= 0) {
            MarkRowRead(*tab, static_cast<int>(msg.pSender->GetTag()));
            return true;
        }
    }
    return false;
}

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
    const bool terminalText = CurrentPage() == PellithRules::kTerminalPage && Named(kTerminalTexts, name);
    const bool raveltoText = CurrentPage() == PellithRules::kRaveltoPage && Named(kRaveltoTexts, name);
    if (!terminalText && !raveltoText) {
        return false;
    }
    const std::wstring text = msg.pSender->GetText().GetData();
    if (!text.empty() && CopyTextToClipboard(text, m_hWnd)) {
        CCopyDialog::ShowFor(m_hWnd, msg.pSender);
    }
    const int id = static_cast<int>(msg.pSender->GetTag());
    if (terminalText && name == L"xunjiamodel" && text == kBomModelText) {
        OpenBomFile(id);
    }
    MarkRowRead(terminalText ? m_terminal : m_ravelto, id);
    return true;
}

void CPellithDialog::OpenBomFile(int recordId) {
    st_RecvXunjia record;
    if (!GetRecvXunjiaById(&record, recordId) || record.XunjiaType != kBomInquiry) {
        return;
    }
    // The address is the sender's: only a web address goes to the shell.
    if (!LoginPageRules::IsWebAddress(Wide(record.BomFileUrl))) {
        return;
    }
    ::ShellExecuteW(m_hWnd, L"open", Wide(record.BomFileUrl).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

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
    if (record.reqMemId > 0) {
        quotation.reqMemId = record.reqMemId;
    }
    host->ShowBaojiaDialog(quotation);
}
