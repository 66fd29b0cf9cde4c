/*
 * Runs a single window with three pages: a web page for finding parts and two paged lists, the
 * inquiries sent and those received. Both lists share the same code, driven by a Tab that holds
 * the record kind, the control names, the filter, the count and the current page. Count has to run
 * before the first Page of a search or a first visit, because Page works from the stored count.
 * From a received row the user can open its attached file or start a quotation, which Quote passes
 * to CTradeDesk.
 */
#include "trade/CBuyIcDialog.h"

#include <cwchar>
#include <new>

#include "Msg.pb.h"
#include "PushMsg.pb.h"
#include "core/config/CWebSignInLinks.h"
#include "core/mainwindow/WebLinkValuesNow.h"
#include "core/session/CSessionData.h"
#include "foundation/CWindowRegistry.h"
#include "core/wire/TradePushRows.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CZEWebBrowser.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "recordstore/RecordStore.h"
#include "trade/CBaojiaRootList.h"
#include "trade/CTradeDesk.h"
#include "trade/CXunjiaRootList.h"
#include "trade/InquiryRules.h"
#include "trade/TradePager.h"

namespace {

// Positions in the selectswitch tab layout; they must match the order of the pages in the skin.
constexpr int kFindTab = 0;
constexpr int kSentTab = 1;
constexpr int kReceivedTab = 2;

bool IsNamed(DuiLib::CControlUI* control, const wchar_t* name) {
    return control != nullptr && control->GetName().CompareNoCase(name) == 0;
}

}  // namespace

// Binds each tab to its record kind and controls, in the order search box, first, next, previous
// and last button, then an empty filter. Next and previous are the "Down" and "Up" buttons.
CBuyIcDialog::CBuyIcDialog()
    : CSkinnedDialog(L"MulSelectDialog", L"BuyIc.xml"),
      m_sentTab{InquiryRecords::kMine, L"edtIcxj", L"btnPageFirst", L"btnPageDown", L"btnPageUp",
                L"btnPageTail",        {}},
      m_receivedTab{
          InquiryRecords::kTerminal, L"edtIcbj", L"btnPageFirstbj", L"btnPageDownbj", L"btnPageUpbj",
          L"btnPageTailbj",          {}} {}

CBuyIcDialog::~CBuyIcDialog() = default;

CBuyIcDialog* CBuyIcDialog::Current() {
    return CWindowRegistry::Instance().buyIcDialog.Get();
}

// Raises the open window or builds one. The registry entry is made only after creation has
// succeeded, so a failed attempt leaves nothing for Current to return.
CBuyIcDialog* CBuyIcDialog::Show() {
    CBuyIcDialog* open = Current();
    if (open == nullptr) {
        auto* dialog = new (std::nothrow) CBuyIcDialog();
        if (dialog == nullptr || dialog->Create(nullptr, L"最新急购", kDialogStyle, 0, 0, 0, 0, 0) == nullptr)
            return nullptr;  // a dialog that failed in its creation has ended itself
        CWindowRegistry::Instance().buyIcDialog.Set(dialog);  // so that logout and exit close it
        dialog->CenterWindow();
        open = dialog;
    }
    open->ShowWindow(true, true);
    ::SetForegroundWindow(open->GetHWND());
    return open;
}

// Clears the entry only if it is this window, so that another window's entry survives.
void CBuyIcDialog::OnGone() {
    if (Current() == this)
        CWindowRegistry::Instance().buyIcDialog.Clear();
}

// Called while the skin is built, for class names it uses beyond the library's own. The lists get
// this window's paint manager; null means the name is not one of these.
DuiLib::CControlUI* CBuyIcDialog::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass == nullptr)
        return nullptr;
    if (std::wcscmp(pstrClass, L"XunjiaRootList") == 0)
        return new CXunjiaRootList(&m_PaintManager);
    if (std::wcscmp(pstrClass, L"BaojiaRootList") == 0)
        return new CBaojiaRootList(&m_PaintManager);
    if (std::wcscmp(pstrClass, L"ZEWebBrowser") == 0)
        return new CZEWebBrowser;
    return nullptr;
}

void CBuyIcDialog::InitWindow() {
    CSkinnedDialog::InitWindow();
    if (auto* page = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"webic"))
        page->SetWebBrowserEventHandler(this);
}

// The lists are looked up here because they exist only once the skin has been built. Both pointers
// may stay null, which is why Page and OpenBomFile check them.
void CBuyIcDialog::OnWindowInit() {
    m_sentList = dynamic_cast<CXunjiaRootList*>(m_PaintManager.FindControl(L"lstxunjiaroot"));
    m_receivedList = dynamic_cast<CBaojiaRootList*>(m_PaintManager.FindControl(L"lstbaojiaroot"));
    // Stored before the navigation starts, because NavigateComplete2 does nothing while the
    // address is empty.
    m_pageAddress = CWebSignInLinks::BuyIc(WebLinkValuesNow(false));
    if (auto* page = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"webic"))
        page->Navigate2(m_pageAddress.c_str());
}

// Swaps the waiting tip for the page once a navigation has completed, so the user does not see a
// blank browser before that.
void CBuyIcDialog::NavigateComplete2(IDispatch*, LPCTSTR) {
    if (m_pageAddress.empty())
        return;
    if (DuiLib::CControlUI* page = m_PaintManager.FindControl(L"hlfindic"))
        page->SetVisible(true);
    if (DuiLib::CControlUI* tip = m_PaintManager.FindControl(L"hlfindtip"))
        tip->SetVisible(false);
}

// Paging uses this stored number and does not count again, so records added later enter the page
// range only after the next count.
void CBuyIcDialog::Count(Tab& tab) {
    tab.count = InquiryRecords::Count(tab.kind, tab.filter);
}

// Moves a tab by one step and reloads its list. The stored page changes only together with the
// rows, so the two stay in agreement.
void CBuyIcDialog::Page(Tab& tab, Step step) {
    CTradeRowList* list = tab.kind == InquiryRecords::kMine ? static_cast<CTradeRowList*>(m_sentList)
                                                            : static_cast<CTradeRowList*>(m_receivedList);
    // A search that finds nothing must still clear the rows of the search before it.
    if (step == Step::First && tab.count <= 0) {
        if (list != nullptr)
            list->RemoveAll();
        return;
    }
    const TradePager pager(tab.count, tab.page, kPageSize);
    const TradePager::Range range = step == Step::First      ? pager.First()
                                    : step == Step::Next     ? pager.Next()
                                    : step == Step::Previous ? pager.Previous()
                                                             : pager.Last();
    if (range.read && list != nullptr) {
        const InquiryRecords rows = InquiryRecords::Read(tab.kind, range.first, range.end, tab.filter);
        // An empty read on Next, Previous or Last keeps the rows and the page as they are; only
        // First may leave the list empty.
        if (!rows.empty() || step == Step::First) {
            list->RemoveAll();
            CTradeRowList::AddRows(m_sentList, rows.sent);
            CTradeRowList::AddRows(m_receivedList, rows.received);
            tab.page = range.page;
        }
    }
    UpdateButtons(tab);
}

// The next and last buttons share one condition, the first and previous buttons the other. Works
// from the tab's page, so Page calls it after the move.
void CBuyIcDialog::UpdateButtons(const Tab& tab) {
    const TradePager pager(tab.count, tab.page, kPageSize);
    const std::pair<const wchar_t*, bool> buttons[] = {{tab.down, pager.ForwardEnabled()},
                                                       {tab.tail, pager.ForwardEnabled()},
                                                       {tab.up, pager.BackEnabled()},
                                                       {tab.first, pager.BackEnabled()}};
    for (const auto& button : buttons)
        if (DuiLib::CControlUI* control = m_PaintManager.FindControl(button.first))
            control->SetEnabled(button.second);
}

// The typed text becomes the filter only here. Text changed later without a search does not affect
// paging, so all pages belong to the same result.
void CBuyIcDialog::Search(Tab& tab) {
    DuiLib::CControlUI* edit = m_PaintManager.FindControl(tab.search);
    tab.filter.text = edit != nullptr ? WideToUtf8String(edit->GetText().GetData()) : std::string();
    Count(tab);
    Page(tab, Step::First);
}

// Does nothing when the page is already shown. A page of -1 marks a list not loaded yet, so the
// first visit counts and reads and later visits keep their rows and position. If the count was 0,
// Page leaves -1 in place and the next visit counts again. The web page has no Tab and passes
// null.
void CBuyIcDialog::SelectTab(int index, Tab* tab) {
    auto* pages = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"selectswitch");
    if (pages == nullptr || pages->GetCurSel() == index)
        return;
    pages->SelectItem(index);
    if (tab != nullptr && tab->page == -1) {
        Count(*tab);
        Page(*tab, Step::First);
    }
}

// Rebuilds the inquiry message from the stored record, since the quotation window takes a message
// and not a record.
void CBuyIcDialog::Quote(int xunjiaId) {
    st_RecvXunjia record;
    if (!GetRecvXunjiaByXunjiaId(&record, xunjiaId))
        return;
    // Tells the user before a window opens; SendBaojia makes the same check again before it sends.
    if (record.reqMemId == CSessionData::Instance().GetMyUserInfo().memid()) {
        ShowMessageBox(m_hWnd, 0, L"不能对自已的询价进行报价", kNoticeCaption);
        return;
    }
    PushPack::XunjiaInfo_s2c inquiry;
    PushPack::IcInfo* ic = inquiry.mutable_ic();
    ic->set_icmodel(record.IcModel);
    // Pairs each setter with its record field. An empty field is left unset rather than set to an
    // empty string, so the message's presence flags keep their meaning: with no QQ stored,
    // has_qq() is false and ShowXunjia hides that label.
    const std::pair<void (PushPack::IcInfo::*)(const std::string&), const std::string*> optional[] = {
        {&PushPack::IcInfo::set_icbrank, &record.IcBrank},
        {&PushPack::IcInfo::set_icbatch, &record.IcBatch},
        {&PushPack::IcInfo::set_icpackage, &record.IcPackage},
        {&PushPack::IcInfo::set_count, &record.IcCount},
        {&PushPack::IcInfo::set_other, &record.Other}};
    for (const auto& field : optional)
        if (!field.second->empty())
            (ic->*field.first)(*field.second);
    ic->set_isimportant(record.IsImporttant != 0);
    inquiry.set_id(record.XunjiaId);
    inquiry.set_contact(record.Contact);
    if (!record.Email.empty())
        inquiry.set_email(record.Email);
    if (!record.QQ.empty())
        inquiry.set_qq(record.QQ);
    if (!record.Tel.empty())
        inquiry.set_tel(record.Tel);
    if (!record.ZE.empty())
        inquiry.set_ze(record.ZE);
    inquiry.set_tertype(record.TerType);
    inquiry.set_reqtime(record.XunjiaTime);
    // A record with 0 here has no member id. Setting it anyway would make has_reqmemid() true, so
    // ShowXunjia would show lbFrom and the quotation would carry member 0.
    if (record.reqMemId > 0)
        inquiry.set_reqmemid(record.reqMemId);
    CTradeDesk::Instance().ShowBaojiaDialog(inquiry);
}

// The row has to belong to the received list, because its tag is read as the Id of a received
// record. This is the record's own Id, unlike Quote, which looks up by inquiry id.
void CBuyIcDialog::OpenBomFile(DuiLib::CControlUI* row) {
    if (row == nullptr || m_receivedList == nullptr || m_receivedList->GetItemIndex(row) < 0)
        return;
    st_RecvXunjia record;
    // ShellExecuteW opens programs and local files as readily as web addresses, so the stored
    // address must pass IsOpenableFileAddress, and the record must be of the type that carries a
    // file.
    if (!GetRecvXunjiaById(&record, static_cast<int>(row->GetTag())) ||
        record.XunjiaType != TradePushRows::kBomInquiryType ||
        !InquiryRules::IsOpenableFileAddress(record.BomFileUrl))
        return;
    ::ShellExecuteW(m_hWnd, L"open", Utf8ToWideString(record.BomFileUrl).c_str(), nullptr, nullptr,
                    SW_SHOWNORMAL);
}

// Handles the notifications that need the sending control and not just its name. Selection changes
// end here even when the sender is none of the three options; other events go to the base class.
void CBuyIcDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0) {
        if (IsNamed(msg.pSender, L"optFindIc"))
            SelectTab(kFindTab, nullptr);
        else if (IsNamed(msg.pSender, L"optxunjia"))
            SelectTab(kSentTab, &m_sentTab);
        else if (IsNamed(msg.pSender, L"optbaojia"))
            SelectTab(kReceivedTab, &m_receivedTab);
        return;
    }
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) == 0 &&
        IsNamed(msg.pSender, L"xunjiamodel")) {
        // The tag of xunjiamodel is the pointer to its row, while that of btnbaojia below is an
        // inquiry id.
        OpenBomFile(reinterpret_cast<DuiLib::CControlUI*>(msg.pSender->GetTag()));
        return;
    }
    if (msg.pSender != nullptr && msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) == 0 &&
        IsNamed(msg.pSender, L"btnbaojia")) {
        if (static_cast<int>(msg.pSender->GetTag()) > 0)
            Quote(static_cast<int>(msg.pSender->GetTag()));
        return;
    }
    CSkinnedDialog::Notify(msg);
}

// Looks the button up in a table that names its tab by member pointer, so both tabs share one
// path. For example, btnPageDownbj becomes Page(m_receivedTab, Step::Next). Names not in the table
// go on to DialogCaptionButton.
bool CBuyIcDialog::OnClick(const DuiLib::CDuiString& name) {
    struct Button {
        const wchar_t* name;
        Tab CBuyIcDialog::*tab;
        bool search;
        Step step;
    };
    static const Button kButtons[] = {
        {L"btnSerchxj", &CBuyIcDialog::m_sentTab, true, Step::First},
        {L"btnPageFirst", &CBuyIcDialog::m_sentTab, false, Step::First},
        {L"btnPageDown", &CBuyIcDialog::m_sentTab, false, Step::Next},
        {L"btnPageUp", &CBuyIcDialog::m_sentTab, false, Step::Previous},
        {L"btnPageTail", &CBuyIcDialog::m_sentTab, false, Step::Last},
        {L"btnSerchbj", &CBuyIcDialog::m_receivedTab, true, Step::First},
        {L"btnPageFirstbj", &CBuyIcDialog::m_receivedTab, false, Step::First},
        {L"btnPageDownbj", &CBuyIcDialog::m_receivedTab, false, Step::Next},
        {L"btnPageUpbj", &CBuyIcDialog::m_receivedTab, false, Step::Previous},
        {L"btnPageTailbj", &CBuyIcDialog::m_receivedTab, false, Step::Last},
    };
    for (const Button& button : kButtons) {
        if (name.CompareNoCase(button.name) != 0)
            continue;
        // A search entry's step is not used, since Search itself goes to the first page.
        if (button.search)
            Search(this->*button.tab);
        else
            Page(this->*button.tab, button.step);
        return true;
    }
    return DialogCaptionButton(name);
}
