/*
 * Runs the bulletin window: reading received bulletins, writing a new one, and paging through the
 * sent ones. Notify routes control events through a table to the methods that do the work.
 * Received records are all held in m_received, newest first, while their rows are built in batches
 * as the user scrolls; ticks are therefore kept by id in m_ticked and not read from the rows. Sent
 * records are held one page at a time and replaced on each page turn. Opening a received bulletin
 * starts a timer that marks it read if it is still selected.
 */
#include "office/CWebNotifyDialog.h"

#include <ctime>
#include <iterator>
#include <cwchar>
#include <new>

#include "ChatMsg.pb.h"
#include "core/interfaces/IPeoplePicker.h"
#include "core/session/CSessionData.h"
#include "core/wire/COperatorApp.h"
#include "core/workers/CTimeSync.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/CZEWebBrowser.h"
#include "foundation/FileHelper.h"
#include "foundation/FileSystemHelper.h"
#include "foundation/InvokeScriptFunction.h"
#include "foundation/ProgramMessages.h"
#include "foundation/ShellDialogs.h"
#include "foundation/TextConvert.h"
#include "foundation/TimeText.h"
#include "office/CBulletinRules.h"
#include "office/CShowReceiptDialog.h"
#include "office/SingleDialog.h"
#include "proto/CompressedBody.h"
#include "proto/NotifyReceipt.h"
#include "recordstore/RecordStore.h"

namespace {

// Page numbers are tab indexes of the notifyswitch layout, and the font numbers below are indexes
// into the paint manager's fonts, so both have to agree with the skin.
constexpr int kRecvPage = 0;
constexpr int kSendPage = 1;
constexpr int kRecordPage = 2;
constexpr int kPlainFont = 0;
constexpr int kUnreadFont = 1;
constexpr const wchar_t* kRecvRowSkin = L"seenotifylistele.xml";
constexpr const wchar_t* kSendRowSkin = L"sendnotifylistele.xml";
constexpr const wchar_t* kViewerPage = L"html/zeeditor/examples/see_notify.html";
constexpr const wchar_t* kEditorPage = L"html/zeeditor/examples/simple.html";
constexpr const wchar_t* kTemplate = L"html/webnotify.html";
constexpr const wchar_t* kNoRight = L"对不起，您没有【允许使用电子公告】的权限，如需该权限，请与管理员联系。";
// Who may write bulletins at all: to contacts, to the own department tree or to everyone.
constexpr unsigned kBulletinRights[] = {4, 3, 2};

bool IsNamed(const DuiLib::TNotifyUI& msg, const wchar_t* name) {
    return msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(name) == 0;
}

// A tab option reports both its selection and its loss of it; only the chosen one acts.
bool IsChosenOption(const DuiLib::TNotifyUI& msg) {
    auto* option = msg.pSender != nullptr
                       ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"))
                       : nullptr;
    return option != nullptr && option->IsSelected();
}

DuiLib::CControlUI* Sub(DuiLib::CControlUI* row, const wchar_t* name) {
    auto* container = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
    return container != nullptr ? container->FindSubControl(name) : nullptr;
}

void SetSubText(DuiLib::CControlUI* row, const wchar_t* name, const std::wstring& text) {
    if (DuiLib::CControlUI* control = Sub(row, name)) {
        control->SetText(text.c_str());
    }
}

bool Ticked(DuiLib::CControlUI* row) {
    // A dynamic_cast of null yields null, so a row without the box simply counts as not ticked.
    auto* box = dynamic_cast<DuiLib::CCheckBoxUI*>(Sub(row, L"ele_select"));
    return box != nullptr && box->GetCheck();
}

// Walks up the parents, and the control itself counts as inside. A null container gives false,
// because the walk ends before null is compared; OnRowTicked relies on this when there is no
// received list.
bool IsInside(const DuiLib::CControlUI* control, const DuiLib::CControlUI* container) {
    for (; control != nullptr; control = control->GetParent()) {
        if (control == container) {
            return true;
        }
    }
    return false;
}

std::wstring BrowserPage(const wchar_t* page) {
    return std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) + page;
}

// The name of a colleague or outside person; empty for an id nobody has.
std::wstring PersonName(int id) {
    const CSessionData& session = CSessionData::Instance();
    if (const COrgMemData* member = session.FindMember(id)) {
        return member->GetName();
    }
    if (const CUserBriefData* person = session.FindUserBrief(id)) {
        return person->RealName ? *person->RealName : std::wstring();
    }
    return std::wstring();
}

int OwnId() {
    return static_cast<int>(CSessionData::Instance().GetMyUserInfo().memid());
}

// One of the rights is enough; which receivers may then be chosen is left to the picker.
bool HasBulletinRight() {
    for (unsigned right : kBulletinRights) {
        if (CSessionData::Instance().HasRight(right)) {
            return true;
        }
    }
    return false;
}

int64_t SyncedNow() {
    // A zero from the time sync stands for no synchronised time, and the platform clock is used
    // instead.
    const int64_t now = CTimeSync::Instance().Now();
    return now != 0 ? now : static_cast<int64_t>(std::time(nullptr));
}

CSingleWindow<CWebNotifyDialog>& Single() {
    return CWindowRegistry::Instance().webNotifyDialog;
}

}  // namespace

// The window owns the records of both lists. Code that takes one out of a list must delete it, as
// the delete methods and FillSendList do.
CWebNotifyDialog::~CWebNotifyDialog() {
    for (st_RecvNotify* record : m_received) {
        delete record;
    }
    for (st_SendNotify* record : m_sent) {
        delete record;
    }
}

CWebNotifyDialog* CWebNotifyDialog::Current() {
    return Single().Get();
}

CWebNotifyDialog* CWebNotifyDialog::Show(int presetId, int presetKind,
                                         ObserverImpl<int, SkinChangedParam>* observer) {
    // An open window is only brought to the front; the preset of this call is not applied to it,
    // so a bulletin being written keeps its receivers.
    if (CWebNotifyDialog* open = Current()) {
        open->ShowAndActivate();
        return open;
    }
    auto* dialog = new (std::nothrow) CWebNotifyDialog;
    if (dialog == nullptr) {
        return nullptr;
    }
    // Set before ShowSingleDialog, because the window's initialisation reads the preset while the
    // window is being shown.
    dialog->m_presetId = presetId;
    dialog->m_presetKind = presetKind;
    dialog->m_observer = observer;
    return ShowSingleDialog(Single(), nullptr, L"电子公告", kDialogStyle, observer, dialog);
}

void CWebNotifyDialog::OnGone() {
    for (const wchar_t* name : {L"notifysee", L"notifyedit"}) {
        if (auto* page = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(name)) {
            // The handlers are members of this object, so the browser controls must let go of them
            // before it is destroyed.
            page->SetWebBrowserEventHandler(nullptr);
        }
    }
    if (Single().Get() == this) {
        Single().Clear();
    }
}

DuiLib::CControlUI* CWebNotifyDialog::CreateControl(LPCTSTR pstrClass) {
    if (pstrClass != nullptr && std::wcscmp(pstrClass, L"ZEWebBrowser") == 0) {
        return new CZEWebBrowser;
    }
    // Null leaves every other class name to the builder's remaining ways of making a control.
    return nullptr;
}

void CWebNotifyDialog::Box(const wchar_t* text) {
    ShowMessageBox(m_hWnd, 0, text, kNoticeCaption);
}

void CWebNotifyDialog::ShowLoading(bool shown) {
    if (DuiLib::CControlUI* loading = m_PaintManager.FindControl(L"verLoading")) {
        loading->SetVisible(shown);
    }
}

int CWebNotifyDialog::CurrentPage() const {
    // The lookup is not const in the library, hence the cast; nothing is changed through it.
    // Without the tab layout the received page is assumed.
    auto* tabs = const_cast<DuiLib::CPaintManagerUI&>(m_PaintManager)
                     .FindControl<DuiLib::CTabLayoutUI>(L"notifyswitch");
    return tabs != nullptr ? tabs->GetCurSel() : kRecvPage;
}

void CWebNotifyDialog::SwitchPage(int page) {
    if (auto* tabs = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"notifyswitch")) {
        if (tabs->GetCurSel() != page) {
            tabs->SelectItem(page);
        }
    }
}

void CWebNotifyDialog::OnSendPageChosen() {
    if (HasBulletinRight()) {
        SwitchPage(kSendPage);
        return;
    }
    // The tab page has not been switched yet at this point, only the option button. Selecting the
    // other option puts the buttons back in line with the page still shown.
    Box(kNoRight);
    if (auto* see = m_PaintManager.FindControl<DuiLib::COptionUI>(L"optsee")) {
        see->Selected(true);
    }
}

void CWebNotifyDialog::OnWindowInit() {
    if (DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg")) {
        bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
    }
    m_recvList = m_PaintManager.FindControl<DuiLib::CListUI>(L"notifylist");
    m_sendList = m_PaintManager.FindControl<DuiLib::CListUI>(L"notifylistRecord");
    // The preset comes first, before the lists. It may select the writing tab, and that selection
    // passes through Notify and so through the rights check like a click of the user.
    ApplyPreset();
    LoadLists();
    // Until this is set, OnNotifyReceived only stores a bulletin and leaves it to LoadLists to
    // read it back. Set earlier, a bulletin could come in twice: once directly and once from the
    // store.
    m_initialised = true;
    if (auto* editor = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"notifyedit")) {
        // The handler is attached before navigation so that the event for the loaded page cannot
        // be missed.
        editor->SetWebBrowserEventHandler(&m_editorEvents);
        editor->Navigate2(BrowserPage(kEditorPage).c_str());
    }
    if (auto* viewer = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"notifysee")) {
        viewer->SetWebBrowserEventHandler(&m_viewerEvents);
        // A plain browser control: the page shows what a colleague wrote and gets no bridge to the program.
        viewer->Navigate2(BrowserPage(kViewerPage).c_str());
    }
}

// Turns the preset into the first receiver sets and their display text. Ids go into m_inside for
// colleagues and m_outside for outside persons; being sets, they keep a person once even when
// several groups name him. An id that is not found adds nobody, leaving the writer as the only
// receiver.
void CWebNotifyDialog::ApplyPreset() {
    const CSessionData& session = CSessionData::Instance();
    std::wstring names;
    // A negative onlyGroup takes every group of the type. With a group id only that group is
    // taken, and its name becomes the display text.
    const auto addGroups = [&](int type, int onlyGroup, std::set<int>& into) {
        for (const CContactGroupData* group : session.GetContactGroups()) {
            if (group->GroupType == type && (onlyGroup < 0 || group->GroupId == onlyGroup)) {
                into.insert(group->MemberIds.begin(), group->MemberIds.end());
                if (onlyGroup >= 0) {
                    names = group->GetGroupName();
                }
            }
        }
    };
    switch (m_presetKind) {
        case 0:
        case 5:
            if (const COrgMemData* member = session.FindMember(m_presetId)) {
                names = member->GetName();
                m_inside.insert(m_presetId);
            }
            break;
        case 1:
        case 2: {
            std::list<COrgMemData*> members;
            // Kinds 1 and 2 take the members of the whole subtree below the department, not just
            // its direct members, and show the department's name instead of theirs.
            session.GetSubtreeMembers(m_presetId, members);
            if (!members.empty()) {
                const COrgDepData* department = session.FindDepartment(m_presetId);
                names = department != nullptr ? department->GetName() : std::wstring();
                for (const COrgMemData* member : members) {
                    m_inside.insert(member->MemId);
                }
            }
            break;
        }
        case 3:
            addGroups(CContactGroupData::kInternal, -1, m_inside);
            if (!m_inside.empty()) {
                names = L"内部联系人";
            }
            break;
        case 4:
            addGroups(CContactGroupData::kInternal, m_presetId, m_inside);
            // The lambda sets the name even when the group has no members. Clearing it here keeps
            // the text from promising receivers that the set does not hold.
            if (m_inside.empty()) {
                names.clear();
            }
            break;
        case 6:
            addGroups(CContactGroupData::kExternal, -1, m_outside);
            if (!m_outside.empty()) {
                names = L"外部联系人";
            }
            break;
        case 7:
            addGroups(CContactGroupData::kExternal, m_presetId, m_outside);
            if (m_outside.empty()) {
                names.clear();
            }
            break;
        case 8:
            if (const CUserBriefData* person = session.FindUserBrief(m_presetId)) {
                names = person->RealName ? *person->RealName : std::wstring();
                m_outside.insert(m_presetId);
            }
            break;
        default:
            break;
    }
    // The writer always gets his own bulletin.
    const std::wstring own = PersonName(OwnId());
    // With a preset the text reads like "A,B", B being the writer; without one it is the writer's
    // name alone, with no leading comma.
    names = names.empty() ? own : names + L"," + own;
    m_inside.insert(OwnId());
    if (DuiLib::CControlUI* receivers = m_PaintManager.FindControl(L"rerecver")) {
        receivers->SetText(names.c_str());
    }
    // Only a real preset opens the writing page; kNoPreset leaves the window on the page it starts
    // with.
    if (m_presetKind >= 0 && m_presetKind < kNoPreset) {
        if (auto* send = m_PaintManager.FindControl<DuiLib::COptionUI>(L"optsend")) {
            send->Selected(true);
        }
    }
}

void CWebNotifyDialog::ChooseReceivers() {
    IPeoplePicker* picker = IPeoplePicker::Installed();
    if (picker == nullptr || m_observer == nullptr) {
        return;
    }
    // The picker offers only what the writer's bulletin rights allow.
    IPeoplePicker::Options options;
    options.title = L"选择联系人";
    options.limitByRights = true;
    options.wantNames = true;
    options.preselected = m_inside;
    // The writer is taken out of the preselection, since he is not a choice to be made, and put
    // back into the set after the picker returns.
    options.preselected.erase(OwnId());
    IPeoplePicker::Result result;
    // Any result but 1 leaves the receivers and the text as they were.
    if (picker->ChoosePeopleWith(m_hWnd, *m_observer, options, result) != 1) {
        return;
    }
    m_inside = result.members;
    m_outside = result.outsiders;
    m_inside.insert(OwnId());
    std::wstring names = result.names;
    // When nobody was picked the text stays empty, although the set already holds the writer.
    // SendNotify checks the text, so it will ask for receivers instead of sending to the writer
    // alone.
    if (!names.empty()) {
        names += PersonName(OwnId());
    }
    if (DuiLib::CControlUI* receivers = m_PaintManager.FindControl(L"rerecver")) {
        receivers->SetText(names.c_str());
    }
}

// Fetches the text by calling the page's getnotify function. The result says whether the call
// worked, not whether there was text: an answer that is no string gives true with empty content,
// and SendNotify then asks the user to write something.
bool CWebNotifyDialog::ReadEditorContent(std::wstring& content) {
    auto* editor = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"notifyedit");
    if (editor == nullptr) {
        return false;
    }
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = InvokeScriptFunction(editor->GetHtmlWindow(), L"getnotify", &result, nullptr, 0);
    // The page's text stays the Unicode it is: no code page in between to lose characters.
    content.clear();
    if (hr == S_OK && result.vt == VT_BSTR && result.bstrVal != nullptr) {
        // Copied by its stored length, and before VariantClear, which frees the string.
        content.assign(result.bstrVal, SysStringLen(result.bstrVal));
    }
    VariantClear(&result);
    content = CBulletinRules::TrimSpaces(content);
    return hr == S_OK;
}

// Checks the input, stores the bulletin locally, then sends it, and closes the window only when
// both worked. Each failure after the loading mark appears has to hide it again, as the window
// stays open with the user's text.
void CWebNotifyDialog::SendNotify() {
    DuiLib::CControlUI* titleEdit = m_PaintManager.FindControl(L"edittitle");
    DuiLib::CControlUI* receiversEdit = m_PaintManager.FindControl(L"rerecver");
    std::wstring content;
    if (titleEdit == nullptr || receiversEdit == nullptr || !ReadEditorContent(content)) {
        Box(L"取公告内容失败!");
        return;
    }
    const std::wstring title = titleEdit->GetText().GetData();
    const std::wstring receivers = receiversEdit->GetText().GetData();
    if (title.empty()) {
        Box(L"请输入公告标题");
        return;
    }
    if (receivers.empty()) {
        Box(L"请选择接收者");
        return;
    }
    if (content.empty()) {
        Box(L"请输入公告内容");
        return;
    }
    // Counts wide characters, not UTF-8 bytes, and the limit itself is already too long.
    if (content.size() >= CBulletinRules::kMaxContentChars) {
        Box(L"公告内容太长，请分次发送");
        return;
    }
    ShowLoading(true);
    auto* receipt = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(L"chkreceipt");
    auto* secret = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(L"chkscrent");
    const bool askReceipt = receipt != nullptr && receipt->GetCheck();
    const bool hidden = secret != nullptr && secret->GetCheck();
    std::string titleUtf8 = WideToUtf8String(title);
    const std::string contentUtf8 = WideToUtf8String(content);
    const std::string receiversUtf8 = WideToUtf8String(receivers);
    // The clock is read once. The send time and the receipt id both come from this value, so the
    // stored record and the sent message agree.
    const int64_t now = SyncedNow();
    const int32_t sendTime = Int32TimeField(now);
    // Stays empty when no receipt is asked for; the sent list shows its receipt button only for
    // records with an id.
    std::string receiptId;
    if (askReceipt) {
        const std::time_t t = static_cast<std::time_t>(now);
        std::tm local{};
        localtime_r(&t, &local);
        receiptId = MakeReceiptStr(OwnId(), local);
    }
    std::string memberString = CBulletinRules::MemberString(m_inside, m_outside);
    // Stored before anything is sent, so a bulletin that cannot be recorded never goes out.
    if (!InsertMySendWebNotify(OwnId(), titleUtf8, sendTime, receiptId, memberString)) {
        ShowLoading(false);
        Box(L"电子公告保存到本地失败");
        return;
    }
    ChatMsgPack::TxtFontAttr font;
    // Bulletins carry a fixed plain font: family 0, size 10, nothing else set.
    constexpr int kBulletinFontSize = 10;
    font.set_fontfam(static_cast<Msg::FontFamily>(0));
    font.set_fontsz(static_cast<Msg::FontSize>(kBulletinFontSize));
    font.set_fontwei(static_cast<Msg::FontWeight>(0));
    font.set_fontline(static_cast<Msg::FontUnderLine>(0));
    font.set_fontitalic(static_cast<Msg::FontItalic>(0));
    font.set_fontcolor(0);
    if (!COperatorApp::Instance().SendWebNotifyMsg(receiversUtf8, contentUtf8, titleUtf8, m_inside, m_outside,
                                                   askReceipt, hidden, receiptId, font, sendTime)) {
        ShowLoading(false);
        Box(L"发送电子公告失败");
        return;
    }
    Close(1);
}

void CWebNotifyDialog::SetRowFont(DuiLib::CControlUI* row, int font) {
    for (const wchar_t* name : {L"ele_lbtitle", L"ele_sender", L"ele_sendtime"}) {
        if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(Sub(row, name))) {
            label->SetFont(font);
        }
    }
}

DuiLib::CControlUI* CWebNotifyDialog::MakeRecvRow(const st_RecvNotify& record) {
    DuiLib::CControlUI* row =
        m_recvRowLoaded
            ? m_recvRowBuilder.Create(static_cast<DuiLib::IDialogBuilderCallback*>(nullptr), &m_PaintManager)
            : m_recvRowBuilder.Create(kRecvRowSkin, static_cast<LPCTSTR>(nullptr), nullptr, &m_PaintManager);
    if (row == nullptr) {
        return nullptr;
    }
    m_recvRowLoaded = true;
    row->SetTag(static_cast<UINT_PTR>(record.Id));
    SetSubText(row, L"ele_lbtitle", Utf8ToWideString(record.Title));
    SetSubText(row, L"ele_sender", PersonName(record.SendId));
    SetSubText(row, L"ele_sendtime", CBulletinRules::ShortTime(record.SendTime));
    SetRowFont(row, record.HasRead == 0 ? kUnreadFont : kPlainFont);
    // A click reports the inner control as its sender, not the row, so these controls need the
    // record id as well.
    for (const wchar_t* name : {L"ele_sendreceipt", L"ele_select"}) {
        if (DuiLib::CControlUI* control = Sub(row, name)) {
            control->SetTag(static_cast<UINT_PTR>(record.Id));
        }
    }
    if (auto* box = dynamic_cast<DuiLib::CCheckBoxUI*>(Sub(row, L"ele_select"))) {
        // The tick comes from m_ticked, so a row built after select-all already appears ticked.
        box->SetCheck(m_ticked.count(record.Id) != 0, false);
    }
    if (!record.ReceiptId.empty()) {
        DuiLib::CControlUI* sent = Sub(row, L"ele_receipt_sended");
        DuiLib::CControlUI* send = Sub(row, L"ele_sendreceipt");
        if (sent != nullptr && send != nullptr) {
            // Exactly one of the two shows: the sent mark once the receipt has gone out, the send
            // button until then. Bulletins without a receipt id keep what the skin sets.
            sent->SetVisible(record.SendReceipt == 1);
            send->SetVisible(record.SendReceipt != 1);
        }
    }
    return row;
}

void CWebNotifyDialog::LoadLists() {
    GetRecvNotifyRang(m_received);
    AddRecvRows(kRowBatch);
    if (!m_received.empty()) {
        UpdateUnreadCount();
    }
    // The total is kept because paging works from it; only the first page of records is read here.
    m_totalSent = GetSendNotifyTotal();
    if (m_totalSent > 0) {
        FillSendList(0, std::min(m_totalSent, CBulletinRules::kPageSize));
        UpdatePageButtons();
    }
    UpdateActionButtons();
}

// Adds the next batch of rows. The number of rows is also the index of the first record without
// one: with 20 rows the next record is index 20. This holds only while rows and records are
// inserted and removed together.
void CWebNotifyDialog::AddRecvRows(int count) {
    if (m_recvList == nullptr || static_cast<size_t>(m_recvList->GetCount()) >= m_received.size()) {
        return;
    }
    // Rows stand for the held records in order, the newest first: the next record without one follows.
    auto next = std::next(m_received.begin(), m_recvList->GetCount());
    for (int added = 0; added < count && next != m_received.end(); ++added, ++next) {
        DuiLib::CControlUI* row = MakeRecvRow(**next);
        // After a failure the row count still points at this record, so the next call starts with
        // it again.
        if (row == nullptr || !m_recvList->Add(row)) {
            return;
        }
    }
}

void CWebNotifyDialog::OnNotifyReceived(const ChatMsgPack::WebNotifyMsg_s2c& message) {
    std::string receivers = message.recvname();
    std::string title = message.notifytitle();
    std::string receiptId = message.has_receiptstr() ? message.receiptstr() : std::string();
    std::string content = ReadContent(message);
    st_TextFormat font;
    if (message.has_txtattr()) {
        const ChatMsgPack::TxtFontAttr& attr = message.txtattr();
        font.FontFam = attr.fontfam();
        font.FontSz = attr.fontsz();
        font.FontWei = attr.fontwei();
        font.FontLine = attr.fontline();
        font.FontItalic = attr.fontitalic();
        font.FontColor = static_cast<int>(attr.fontcolor());
    }
    const int sendTime = Int32TimeField(message.msgtime());
    int id = InsertRecvWebNotify(message.sendid(), receivers, title, sendTime, content, receiptId, 0,
                                 message.hassecret() ? 1 : 0, 0, &font);
    // A bulletin the store could not keep is still shown for this session, under an id no stored row
    // has, rather than lost.
    if (id <= 0) {
        // Counting down gives each such bulletin of the session a different id, so that lookups,
        // ticks and row tags still tell them apart.
        id = m_unstoredId--;
    }
    if (m_initialised) {
        auto* record = new st_RecvNotify;
        record->Id = id;
        record->SendId = message.sendid();
        record->SendTime = sendTime;
        record->Secret = message.hassecret() ? 1 : 0;
        record->FontFam = font.FontFam;
        record->FontSz = font.FontSz;
        record->FontWei = font.FontWei;
        record->FontLine = font.FontLine;
        record->FontItalic = font.FontItalic;
        record->FontColor = font.FontColor;
        record->NotifyCtn = content;
        // A receipt is due only when the sender asked for one and named it.
        record->ReceiptId = message.hasreceipt() ? receiptId : std::string();
        record->Recver = receivers;
        record->Title = title;
        // Record and row both go in at the front. Adding just one would shift every later row
        // against its record and make AddRecvRows repeat or skip one.
        m_received.push_front(record);
        if (m_recvList != nullptr) {
            if (DuiLib::CControlUI* row = MakeRecvRow(*record)) {
                m_recvList->AddAt(row, 0);
            }
        }
    }
    UpdateUnreadCount();
}

st_RecvNotify* CWebNotifyDialog::FindRecv(int id) {
    for (st_RecvNotify* record : m_received) {
        if (record->Id == id) {
            return record;
        }
    }
    return nullptr;
}

st_SendNotify* CWebNotifyDialog::FindSend(int id) {
    for (st_SendNotify* record : m_sent) {
        if (record->Id == id) {
            return record;
        }
    }
    return nullptr;
}

void CWebNotifyDialog::OnRecvItemClick(int id) {
    st_RecvNotify* record = FindRecv(id);
    if (record == nullptr) {
        return;
    }
    // A second click on the open bulletin neither reloads the page nor asks for a receipt again,
    // but it can still start the read timer below.
    const bool again = id == m_shownId;
    m_shownId = id;
    if (!again) {
        ShowRecvNotify(*record);
    }
    // Started once the receipt prompt is answered: a tick inside its loop would find the row not yet
    // selected and leave the bulletin unread.
    record = FindRecv(id);
    // The record is looked up anew because the receipt prompt runs a message loop, in which it may
    // have been deleted or another bulletin opened. In either case no timer is started for it.
    if (record != nullptr && record->HasRead == 0 && m_shownId == id) {
        ::KillTimer(m_hWnd, ProgramTimer::kBulletinRead);
        ::SetTimer(m_hWnd, ProgramTimer::kBulletinRead, kReadDelayMs, nullptr);
    }
}

// Fills the header fields and the page from the record, then offers to send a receipt. The record
// must not be used after the prompt, as it may be gone by then.
void CWebNotifyDialog::ShowRecvNotify(const st_RecvNotify& record) {
    if (DuiLib::CControlUI* top = m_PaintManager.FindControl(L"layoutTopInfo")) {
        top->SetVisible(true);
    }
    const auto set = [this](const wchar_t* name, const std::wstring& text) {
        if (DuiLib::CControlUI* control = m_PaintManager.FindControl(name)) {
            control->SetText(text.c_str());
        }
    };
    set(L"lbTitle", Utf8ToWideString(record.Title));
    set(L"lbrecver", record.Secret != 0 ? std::wstring(L"(密送)") : Utf8ToWideString(record.Recver));
    set(L"lbtime", CBulletinRules::ShortTime(record.SendTime));
    // Kept in a member because the page may still be loading; OnViewerLoaded then hands over the
    // same text again.
    m_shownContent = Utf8ToWideString(record.NotifyCtn);
    ShowContent();
    set(L"lbtimeinfo", CBulletinRules::LongTime(record.SendTime));
    set(L"lbsender", PersonName(record.SendId));
    // Asked only while the bulletin is unread and its receipt unsent. Once it is read, the row's
    // own button remains as the way to send one.
    if (!record.ReceiptId.empty() && record.SendReceipt == 0 && record.HasRead == 0) {
        // The id is copied before the prompt opens, since the reference may not outlive its
        // message loop.
        const int id = record.Id;
        if (ShowMessageBox(m_hWnd, 0, L"发送者要求发送一条回执", kNoticeCaption) ==
            CMessageBoxEx::kResultOk) {
            SendReceipt(id);
        }
    }
}

void CWebNotifyDialog::ShowContent() {
    auto* viewer = m_PaintManager.FindControl<DuiLib::CWebBrowserUI>(L"notifysee");
    // Given at once, and again when the page has loaded, in case it had not yet.
    if (viewer != nullptr) {
        InvokeScriptFunctionWithText(viewer->GetHtmlWindow(), L"setnotify", m_shownContent);
    }
}

void CWebNotifyDialog::OnViewerLoaded() {
    // With -1 no bulletin is open, and the page is left as it loaded.
    if (m_shownId != -1) {
        ShowContent();
    }
}

// Marks the shown bulletin as read in the store, the row and the record. The timer is killed
// first, which makes it fire once per start.
void CWebNotifyDialog::OnReadTimer() {
    ::KillTimer(m_hWnd, ProgramTimer::kBulletinRead);
    DuiLib::CControlUI* selected = m_recvList != nullptr && m_recvList->GetCurSel() >= 0
                                       ? m_recvList->GetItemAt(m_recvList->GetCurSel())
                                       : nullptr;
    // The user may have moved on during the delay. Only when the selected row is still the shown
    // bulletin does it count as read.
    if (selected != nullptr && static_cast<int>(selected->GetTag()) == m_shownId) {
        if (st_RecvNotify* record = FindRecv(m_shownId)) {
            SetRecvNotifyIsRead(m_shownId);
            SetRowFont(selected, kPlainFont);
            record->HasRead = 1;
        }
    }
    UpdateUnreadCount();
}

// Reached from the prompt and from the row's button. The receipt is sent first, and the record,
// row and store are marked only if that worked, so a failed send can be tried again.
void CWebNotifyDialog::SendReceipt(int id) {
    st_RecvNotify* record = FindRecv(id);
    if (record == nullptr || record->ReceiptId.empty() ||
        !COperatorApp::Instance().SendNotifyReceipt(record->ReceiptId)) {
        return;
    }
    record->SendReceipt = 1;
    // A bulletin may have no row yet; MakeRecvRow later takes the state from the record, which is
    // already marked.
    if (m_recvList != nullptr) {
        for (int i = 0; i < m_recvList->GetCount(); ++i) {
            DuiLib::CControlUI* row = m_recvList->GetItemAt(i);
            if (static_cast<int>(row->GetTag()) == id) {
                if (DuiLib::CControlUI* sent = Sub(row, L"ele_receipt_sended")) {
                    sent->SetVisible(true);
                }
                if (DuiLib::CControlUI* send = Sub(row, L"ele_sendreceipt")) {
                    send->SetVisible(false);
                }
            }
        }
    }
    SetRecvNotifyReceiptSend(id);
}

// Deletes the ticked bulletins from the list, the store and memory after a confirmation. Rows go
// before records, and both by the same ids, so that the remaining rows again match the first
// records.
void CWebNotifyDialog::DeleteSelectedRecv() {
    if (ShowMessageBox(m_hWnd, 1, L"你真的要删除选中的公告?", kNoticeCaption) == CMessageBoxEx::kResultOk &&
        m_recvList != nullptr) {
        // Ticked bulletins go whether their rows were built yet or not; rows stay the first records.
        for (int i = m_recvList->GetCount() - 1; i >= 0; --i) {
            if (m_ticked.count(static_cast<int>(m_recvList->GetItemAt(i)->GetTag())) != 0) {
                m_recvList->RemoveAt(i);
            }
        }
        // Runs from the back. Erase returns the element after the removed one and the next round
        // steps back from it: with A, B, C and B ticked, erasing B yields C, and the step back
        // reaches A.
        for (auto it = m_received.end(); it != m_received.begin();) {
            --it;
            const int id = (*it)->Id;
            if (m_ticked.count(id) == 0) {
                continue;
            }
            DeleteRecvNotifyById(id);
            delete *it;
            it = m_received.erase(it);
            if (id == m_shownId) {
                // Forgets the open bulletin, so that a late page load does not fill in its text
                // again.
                m_shownId = -1;
            }
        }
        m_ticked.clear();
        UpdateUnreadCount();
    }
    UpdateActionButtons();
}

void CWebNotifyDialog::DeleteSelectedSend() {
    if (ShowMessageBox(m_hWnd, 1, L"你真的要删除选中的公告?", kNoticeCaption) == CMessageBoxEx::kResultOk &&
        m_sendList != nullptr) {
        // Going backwards, a removal moves only rows already visited. Ticks are read from the rows
        // here, because every sent record of the page is given its row at once.
        for (int i = m_sendList->GetCount() - 1; i >= 0; --i) {
            DuiLib::CControlUI* row = m_sendList->GetItemAt(i);
            if (!Ticked(row)) {
                continue;
            }
            const int id = static_cast<int>(row->GetTag());
            DeleteSendNotifyById(id);
            for (auto it = m_sent.begin(); it != m_sent.end(); ++it) {
                if ((*it)->Id == id) {
                    // The server is told to drop the receipts while the record, which holds the
                    // receipt id, still exists.
                    COperatorApp::Instance().SendDeleteNotifyReceipt((*it)->ReceiptId);
                    delete *it;
                    m_sent.erase(it);
                    break;
                }
            }
            // The total covers all pages, not just this one, and has to follow each deletion for
            // the page count to stay right.
            --m_totalSent;
            m_sendList->RemoveAt(i);
        }
    }
    UpdateActionButtons();
}

void CWebNotifyDialog::ExportSelected() {
    std::wstring folder;
    if (BrowseForFolder(folder, m_hWnd, L"另存为") == 0 || folder.empty() || m_recvList == nullptr) {
        return;
    }
    // One stamp for the whole export, so all its bulletins land in the same subfolder.
    const std::wstring stamp = FormatLocalTime(SyncedNow(), L"%Y-%m-%d-%H-%M-%S");
    int written = 0;
    // Goes through the records, not the rows, from the oldest to the newest, so ticked bulletins
    // without a row are exported too.
    for (auto it = m_received.rbegin(); it != m_received.rend(); ++it) {
        if (m_ticked.count((*it)->Id) != 0 && ExportNotifyHtml((*it)->Id, folder, stamp)) {
            ++written;
        }
    }
    UpdateActionButtons();
    if (written > 0) {
        Box(L"导出完成。");
    }
}

// Fills the page template with one bulletin and writes it as an HTML file. False means that no
// complete file was written; ExportSelected then leaves the bulletin out of its count. The folder
// must not be empty, since its last character is looked at; the caller sees to that.
bool CWebNotifyDialog::ExportNotifyHtml(int id, const std::wstring& folder, const std::wstring& stamp) {
    const st_RecvNotify* record = FindRecv(id);
    if (record == nullptr) {
        return false;
    }
    const std::wstring templatePath =
        std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) + kTemplate;
    const uint64_t size = FileSize(templatePath.c_str());
    // Bounds the size before the buffer is allocated, and keeps it well within what a DWORD read
    // length can hold.
    if (size == 0 || size >= static_cast<uint64_t>(CBulletinRules::kMaxTemplateBytes)) {
        return false;
    }
    HANDLE in = ::CreateFileW(templatePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    DWORD read = 0;
    const BOOL ok = ::ReadFile(in, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(in);
    if (!ok) {
        return false;
    }
    std::wstring page;
    // Reads the template as UTF-16 with the low byte first: the bytes 2D 4E become 0x4E2D. A
    // single byte left at the end is dropped. Surrogate halves stay separate characters, and the
    // writing loop below passes them on unchanged.
    for (DWORD i = 0; i + 1 < read; i += 2) {
        page += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    // For a secret bulletin the export hides the receivers just as the window does.
    const std::wstring receivers =
        record->Secret != 0 ? std::wstring(L"(密送)") : Utf8ToWideString(record->Recver);
    const std::wstring filled = CBulletinRules::FillTemplate(
        page, Utf8ToWideString(record->Title), PersonName(record->SendId),
        CBulletinRules::ShortTime(record->SendTime), receivers, Utf8ToWideString(record->NotifyCtn));
    std::wstring outFolder = folder;
    if (outFolder.back() != L'/' && outFolder.back() != L'\\') {
        outFolder += L'/';
    }
    // For the second and later bulletins of an export the folder already exists; creating it then
    // fails harmlessly, which is why the result is not looked at.
    outFolder += stamp + L"-ZE公告/";
    ::CreateDirectoryW(outFolder.c_str(), nullptr);
    // The title came from a colleague: it names a file only as one safe component.
    const std::wstring name = SafeFileNameComponent(Utf8ToWideString(record->Title) + L".html");
    // A title that leaves nothing in front of the extension gives no usable name, and the bulletin
    // is not exported.
    if (name.empty() || name == L".html") {
        return false;
    }
    HANDLE out = ::CreateFileW((outFolder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::string utf16;
    utf16.reserve(filled.size() * 2);
    for (wchar_t c : filled) {
        std::u16string units;
        // Applies where wchar_t is wider than 16 bits. For 0x1F600 the value v is 0xF600; its
        // upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
        if (c > 0xFFFF) {
            const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
            units = {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
        } else {
            units = {static_cast<char16_t>(c)};
        }
        for (char16_t unit : units) {
            // Low byte first, the same order in which the template was read.
            utf16 += static_cast<char>(unit & 0xFF);
            utf16 += static_cast<char>(unit >> 8);
        }
    }
    DWORD wrote = 0;
    const BOOL done = ::WriteFile(out, utf16.data(), static_cast<DWORD>(utf16.size()), &wrote, nullptr);
    ::CloseHandle(out);
    // A short write counts as a failure too.
    return done && wrote == utf16.size();
}

void CWebNotifyDialog::ShowReceiptDialog(int id) {
    const st_SendNotify* record = FindSend(id);
    if (record == nullptr) {
        return;
    }
    CShowReceiptDialog::ShowFor(m_hWnd, *record, m_observer);
}

// Replaces the held page of sent bulletins with the records from first to end. The old records are
// deleted, so no pointer from FindSend may be kept across a call.
void CWebNotifyDialog::FillSendList(int first, int end) {
    for (st_SendNotify* record : m_sent) {
        delete record;
    }
    m_sent.clear();
    if (m_sendList != nullptr) {
        m_sendList->RemoveAll();
    }
    GetSendNotifyRang(first, end, m_sent);
    // The records are kept even without a list control, so lookups by id still work.
    if (m_sendList == nullptr) {
        return;
    }
    for (const st_SendNotify* record : m_sent) {
        DuiLib::CControlUI* row =
            m_sendRowLoaded ? m_sendRowBuilder.Create(static_cast<DuiLib::IDialogBuilderCallback*>(nullptr),
                                                      &m_PaintManager)
                            : m_sendRowBuilder.Create(kSendRowSkin, static_cast<LPCTSTR>(nullptr), nullptr,
                                                      &m_PaintManager);
        if (row == nullptr) {
            return;
        }
        m_sendRowLoaded = true;
        row->SetTag(static_cast<UINT_PTR>(record->Id));
        SetSubText(row, L"ele_lbtitle", Utf8ToWideString(record->Title));
        SetSubText(row, L"ele_sendtime", CBulletinRules::ShortTime(record->SendTime));
        if (DuiLib::CControlUI* show = Sub(row, L"ele_showreceipt")) {
            show->SetTag(static_cast<UINT_PTR>(record->Id));
            show->SetVisible(!record->ReceiptId.empty());
        }
        m_sendList->Add(row);
    }
}

// The button numbers 0 to 3 come from the table in Notify: first, previous, next, last. The range
// to load is worked out by the rules; when they say there is nothing to do, page and list stay as
// they are.
void CWebNotifyDialog::TurnPage(int button) {
    const CBulletinRules::PageLoad load =
        CBulletinRules::Turn(static_cast<CBulletinRules::PageButton>(button), m_totalSent, m_page);
    if (!load.acts) {
        return;
    }
    FillSendList(load.first, load.end);
    // Stored before the buttons are updated, because they are enabled from it.
    m_page = load.page;
    UpdatePageButtons();
}

// Pages count from 1. On page 1 of 3 the first two buttons are off and the last two on; on page 3
// it is the other way round.
void CWebNotifyDialog::UpdatePageButtons() {
    const int pages = CBulletinRules::PageCount(m_totalSent);
    for (const wchar_t* name : {L"firstbtn", L"uppagebtn"}) {
        if (DuiLib::CControlUI* button = m_PaintManager.FindControl(name)) {
            button->SetEnabled(m_page > 1);
        }
    }
    for (const wchar_t* name : {L"downpagebtn", L"tailbtn"}) {
        if (DuiLib::CControlUI* button = m_PaintManager.FindControl(name)) {
            button->SetEnabled(m_page < pages);
        }
    }
}

void CWebNotifyDialog::OnRowTicked(DuiLib::CControlUI* box) {
    auto* check = dynamic_cast<DuiLib::CCheckBoxUI*>(box);
    // Both lists name their box ele_select. Only the received list keeps its ticks by id; a box in
    // the sent list ends here and is read from its row when needed.
    if (check == nullptr || !IsInside(box, m_recvList)) {
        return;
    }
    const int id = static_cast<int>(box->GetTag());
    if (check->GetCheck()) {
        m_ticked.insert(id);
    } else {
        m_ticked.erase(id);
    }
}

void CWebNotifyDialog::SelectAll() {
    auto* all = m_PaintManager.FindControl<DuiLib::CCheckBoxUI>(L"chkSelectall");
    const int page = CurrentPage();
    // The writing page has no list, so select-all does nothing there.
    DuiLib::CListUI* list = page == kRecvPage ? m_recvList : page == kRecordPage ? m_sendList : nullptr;
    if (all == nullptr || list == nullptr) {
        return;
    }
    // Every received bulletin, also those whose rows the list has not built yet.
    if (list == m_recvList) {
        // Cleared in both directions: unticking leaves the set empty, and ticking rebuilds it from
        // the held records.
        m_ticked.clear();
        if (all->GetCheck()) {
            for (const st_RecvNotify* record : m_received) {
                m_ticked.insert(record->Id);
            }
        }
    }
    // Brings the existing rows in line with the choice. For the sent list this is all there is, as
    // its rows carry the ticks themselves.
    for (int i = 0; i < list->GetCount(); ++i) {
        if (auto* box = dynamic_cast<DuiLib::CCheckBoxUI*>(Sub(list->GetItemAt(i), L"ele_select"))) {
            box->SetCheck(all->GetCheck(), false);
        }
    }
}

bool CWebNotifyDialog::AnyTicked(DuiLib::CListUI* list) const {
    if (list == nullptr) {
        return false;
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        if (Ticked(list->GetItemAt(i))) {
            return true;
        }
    }
    return false;
}

void CWebNotifyDialog::UpdateActionButtons() {
    DuiLib::CControlUI* del = m_PaintManager.FindControl(L"delbtn");
    DuiLib::CControlUI* exp = m_PaintManager.FindControl(L"exportbtn");
    if (del == nullptr || exp == nullptr) {
        return;
    }
    const int page = CurrentPage();
    del->SetVisible(page != kSendPage);
    exp->SetVisible(page != kSendPage);
    // Select-all does nothing while a bulletin is written: it goes with the lists' buttons.
    if (DuiLib::CControlUI* all = m_PaintManager.FindControl(L"chkSelectall"))
        all->SetVisible(page != kSendPage);
    if (page == kRecvPage) {
        // Asks the set instead of the rows, since a ticked bulletin may not have a row yet. The
        // sent page has to look at its rows, and there export stays off because it handles
        // received bulletins only.
        const bool any = !m_ticked.empty();
        del->SetEnabled(any);
        exp->SetEnabled(any);
    } else if (page == kRecordPage) {
        del->SetEnabled(AnyTicked(m_sendList));
        exp->SetEnabled(false);
    }
}

void CWebNotifyDialog::UpdateUnreadCount() {
    // Counted afresh over all held records, with or without a row, so no separate counter has to
    // be kept in step. Three unread give the caption a "(3)"; none leaves the plain caption.
    int unread = 0;
    for (const st_RecvNotify* record : m_received) {
        unread += record->HasRead == 0 ? 1 : 0;
    }
    if (DuiLib::CControlUI* see = m_PaintManager.FindControl(L"optsee")) {
        const std::wstring text = unread > 0 ? L"查看公告(" + std::to_wstring(unread) + L")" : L"查看公告";
        see->SetText(text.c_str());
    }
}

// Entry point for control events. Clicks and selections go through the table by event type and
// control name; scrolling and row clicks are handled below it, as they depend on the list and not
// on a fixed name.
void CWebNotifyDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
        OnWindowInit();
        return;
    }
    using Action = void (*)(CWebNotifyDialog&, DuiLib::TNotifyUI&);
    struct Row {
        const wchar_t* type;
        const wchar_t* name;
        Action action;
    };
    // Built once and shared, which works because the lambdas capture nothing; the window is passed
    // in as an argument. An action may use pSender freely, since IsNamed has already ruled out
    // null.
    static const Row kRows[] = {
        {DUI_MSGTYPE_CLICK, L"closebtn", [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) { d.Close(); }},
        {DUI_MSGTYPE_CLICK, L"minbtn",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) {
             ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
         }},
        {DUI_MSGTYPE_CLICK, L"maxbtn",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) {
             ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
         }},
        {DUI_MSGTYPE_CLICK, L"restorebtn",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) {
             ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
         }},
        {DUI_MSGTYPE_CLICK, L"btnrecver",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) { d.ChooseReceivers(); }},
        {DUI_MSGTYPE_CLICK, L"sendbtn", [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) { d.SendNotify(); }},
        {DUI_MSGTYPE_CLICK, L"btnhideInfo",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) {
             // The sender details and their hide button disappear together, and the show button
             // takes their place; the next entry reverses this.
             for (const wchar_t* name : {L"senderlayout", L"btnhideInfo"}) {
                 if (DuiLib::CControlUI* c = d.m_PaintManager.FindControl(name))
                     c->SetVisible(false);
             }
             if (DuiLib::CControlUI* c = d.m_PaintManager.FindControl(L"btnshowInfo"))
                 c->SetVisible(true);
         }},
        {DUI_MSGTYPE_CLICK, L"btnshowInfo",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) {
             for (const wchar_t* name : {L"senderlayout", L"btnhideInfo"}) {
                 if (DuiLib::CControlUI* c = d.m_PaintManager.FindControl(name))
                     c->SetVisible(true);
             }
             if (DuiLib::CControlUI* c = d.m_PaintManager.FindControl(L"btnshowInfo"))
                 c->SetVisible(false);
         }},
        {DUI_MSGTYPE_CLICK, L"ele_sendreceipt",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI& m) {
             d.SendReceipt(static_cast<int>(m.pSender->GetTag()));
         }},
        {DUI_MSGTYPE_CLICK, L"ele_showreceipt",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI& m) {
             d.ShowReceiptDialog(static_cast<int>(m.pSender->GetTag()));
         }},
        {DUI_MSGTYPE_CLICK, L"delbtn",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) {
             // The page decides which list is meant. On the writing page the click does nothing.
             if (d.CurrentPage() == kRecvPage)
                 d.DeleteSelectedRecv();
             else if (d.CurrentPage() == kRecordPage)
                 d.DeleteSelectedSend();
         }},
        {DUI_MSGTYPE_CLICK, L"exportbtn",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) { d.ExportSelected(); }},
        {DUI_MSGTYPE_CLICK, L"firstbtn", [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) { d.TurnPage(0); }},
        {DUI_MSGTYPE_CLICK, L"uppagebtn", [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) { d.TurnPage(1); }},
        {DUI_MSGTYPE_CLICK, L"downpagebtn", [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) { d.TurnPage(2); }},
        {DUI_MSGTYPE_CLICK, L"tailbtn", [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) { d.TurnPage(3); }},
        {DUI_MSGTYPE_SELECTCHANGED, L"optsee",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI& m) {
             if (IsChosenOption(m))
                 d.SwitchPage(kRecvPage);
         }},
        {DUI_MSGTYPE_SELECTCHANGED, L"optsend",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI& m) {
             if (IsChosenOption(m))
                 d.OnSendPageChosen();
         }},
        {DUI_MSGTYPE_SELECTCHANGED, L"optrecord",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI& m) {
             if (IsChosenOption(m))
                 d.SwitchPage(kRecordPage);
         }},
        {DUI_MSGTYPE_SELECTCHANGED, L"chkSelectall",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI&) { d.SelectAll(); }},
        {DUI_MSGTYPE_SELECTCHANGED, L"ele_select",
         [](CWebNotifyDialog& d, DuiLib::TNotifyUI& m) { d.OnRowTicked(m.pSender); }},
    };
    for (const Row& row : kRows) {
        if (msg.sType == row.type && IsNamed(msg, row.name)) {
            row.action(*this, msg);
            break;
        }
    }
    // Comes after the action, so that the buttons are set from the new page and the new ticks.
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
        UpdateActionButtons();
        return;
    }
    // A scroll may be reported by the list or by a direct child of it. Within kNearEndPx of the
    // end the next batch is added, before the user runs out of rows.
    if (msg.sType == DUI_MSGTYPE_SCROLL && m_recvList != nullptr && msg.pSender != nullptr &&
        (msg.pSender == m_recvList || msg.pSender->GetParent() == m_recvList) &&
        m_recvList->GetScrollPos().cy + kNearEndPx >= m_recvList->GetScrollRange().cy) {
        AddRecvRows(kRowBatch);
        return;
    }
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK && m_recvList != nullptr && msg.pSender != nullptr &&
        m_recvList->GetItemIndex(msg.pSender) >= 0) {
        OnRecvItemClick(static_cast<int>(msg.pSender->GetTag()));
    }
}

LRESULT CWebNotifyDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    // Other messages, including other timers, are reported as not handled so that their normal
    // processing goes on.
    bHandled = FALSE;
    if (uMsg == WM_TIMER && wParam == ProgramTimer::kBulletinRead) {
        OnReadTimer();
        bHandled = TRUE;
    }
    return 0;
}
