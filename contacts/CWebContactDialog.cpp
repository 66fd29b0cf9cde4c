/*
 * Keeps a list of heap-allocated entries, owned by the window, in step with the record store and
 * with the rows on screen. Load reads and sorts the entries, and Fill turns them into rows, the
 * count text and the choice between the empty page and the list page. Clicks reach Notify's table,
 * and the row buttons carry an entry id as their tag, which FindEntry resolves. Menu commands and
 * some follow-up work come in as posted program messages through HandleCustomMessage. A change
 * goes to the store as well as to the memory list, and the rows are then rebuilt.
 */
#include "contacts/CWebContactDialog.h"

#include <fstream>
#include <iterator>
#include <unordered_set>

#include "contacts/CAddContactBookDialog.h"
#include "contacts/CBookContainerElementUI.h"
#include "contacts/CChatSearchPopup.h"
#include "contacts/CEditContactBookDialog.h"
#include "contacts/CPinyinNameCache.h"
#include "contacts/CSearchDialog.h"
#include "contacts/CWebContactList.h"
#include "contacts/ContactBookCsv.h"
#include "contacts/ContactBookOrder.h"
#include "foundation/CCommonFileDialog.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CSearchResult.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/CommonHelper.h"
#include "foundation/FileHelper.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "foundation/menus/CContactBookMenu.h"
#include "recordstore/RecordStore.h"

namespace {

constexpr DWORD kWindowStyle = 0x90cf0000;
constexpr UINT kClosedResult = 2;
constexpr int kBoxNotice = 0;
constexpr int kBoxAsk = 1;
// These two are page positions in the "contbookswitch" tab layout, so they must follow the order
// of the pages in the skin.
constexpr int kEmptyPage = 0;
constexpr int kListPage = 1;
constexpr wchar_t kCsvFilter[] = L"CSV(逗号分隔)(*.csv)\0*.csv\0";
constexpr DWORD kTemplateSaveFlags = 0x40E;

// True for the OK answer alone; closing the box or any other result counts as a refusal, so the
// deletions that ask through here do nothing.
bool Asked(HWND owner, const wchar_t* question) {
    return ShowMessageBox(owner, kBoxAsk, question, kNoticeCaption) == IDOK;
}

// Gives the dialog's closing code, or 0 when its window could not be made. Callers compare the
// result with kApplied and use nothing of the dialog afterwards.
template <class Dialog>
UINT RunModal(Dialog* dialog, HWND owner, const wchar_t* title) {
    // After a failed creation the pointer is not touched again, since such a window has already
    // ended itself.
    if (dialog->Create(owner, title, kWindowStyle, 0, 0, 0, 0, 0) == nullptr)
        return 0;
    dialog->CenterWindow();
    return dialog->ShowModal();
}

}  // namespace

CWebContactDialog::CWebContactDialog() = default;

CWebContactDialog::~CWebContactDialog() {
    FreeEntries();
}

// The registry slot holds the one open window. It is set after a successful creation and emptied
// in OnFinalMessage, so a pointer found here belongs to a live window that needs just to be
// raised.
void CWebContactDialog::Open() {
    CSingleWindow<CWebContactDialog>& slot = CWindowRegistry::Instance().webContactDialog;
    if (CWebContactDialog* open = slot.Get()) {
        open->ShowAndActivate();
        return;
    }
    auto* dialog = new CWebContactDialog;
    if (dialog->Create(nullptr, L"通讯录", kWindowStyle, 0, 0, 0, 0, 0) == nullptr)
        return;  // a window that failed in its creation has ended itself
    slot.Set(dialog);
    // The window is placed before it is shown, so the user does not see it jump.
    dialog->CenterWindow();
    dialog->ShowWindow(true);
}

DuiLib::CDuiString CWebContactDialog::GetSkinFolder() {
    return DialogSkinFolder();
}

LRESULT CWebContactDialog::ResponseDefaultKeyEvent(WPARAM wParam) {
    return DialogResponseDefaultKeyEvent(wParam);
}

// The last message of the window. The slot is cleared first so that a later Open makes a new
// window instead of raising a dead one, and the object, made with new in Open, deletes itself
// last; no member may be touched after that.
void CWebContactDialog::OnFinalMessage(HWND hWnd) {
    CWindowRegistry::Instance().webContactDialog.Clear();
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

// Lets the skin name this program's own control classes. Null for another name leaves the class
// unresolved here. Without the first case InitWindow's cast would give null and the window would
// have no list to fill.
DuiLib::CControlUI* CWebContactDialog::CreateControl(LPCTSTR pstrClass) {
    if (std::wcscmp(pstrClass, L"WebContactList") == 0)
        return new CWebContactList(&m_PaintManager);
    if (std::wcscmp(pstrClass, L"BookListContainerElement") == 0)
        return new CBookContainerElementUI;
    return nullptr;
}

// m_list must be found before Load, because Fill skips the rows when it is null. The later uses of
// m_list test for null too, so a skin without the list does not crash the window.
void CWebContactDialog::InitWindow() {
    InitShadow();
    m_list = dynamic_cast<CWebContactList*>(m_PaintManager.FindControl<DuiLib::CListUI>(L"contactbook_lst"));
    Load();
}

// Clearing after the deletes leaves no dangling pointers, so the method can run again, as it does
// on each Load and once more in the destructor.
void CWebContactDialog::FreeEntries() {
    for (st_ContactBook* entry : m_entries)
        delete entry;
    m_entries.clear();
}

void CWebContactDialog::Load() {
    // The old entries go first: the store call hands over newly allocated ones, and any pointer
    // got earlier from FindEntry is invalid from here on.
    FreeEntries();
    GetAllContactBook(m_entries);  // a failed read shows what the store gave
    ContactBookOrder::Sort(m_entries);
    Fill();
}

// Shows m_entries as they stand, without reading the store or sorting. Callers that add or alter
// entries sort first; removing one keeps the order, so RemoveEntry need not.
void CWebContactDialog::Fill() {
    // Every change of the entries ends in a fill: the search forms are made again for the new book.
    CPinyinNameCache::Instance().AddressBookChanged();
    if (m_list != nullptr) {
        m_list->RemoveAll();
        // Counts the rows really inserted, not those tried. If a header goes in at 0 and the next
        // entry is refused, the entry after it is offered position 1, so no gap arises that the
        // list would reject.
        int index = 0;
        for (const ContactBookOrder::Row& row : ContactBookOrder::Rows(m_entries)) {
            const bool added = row.header ? m_list->AddHeaderRow(row.key, index)
                                          : m_list->AddEntryRow(row.entry->Id, row.entry->Sex,
                                                                row.entry->ContName, row.entry->ContEmail,
                                                                row.entry->ContTel, row.entry->Tag, index);
            if (added)
                ++index;
        }
    }
    // The number comes from the entries, so letter headers are not counted: two headers with five
    // entries show 5.
    if (DuiLib::CControlUI* count = m_PaintManager.FindControl(L"txt_contact_count")) {
        wchar_t text[64];
        std::swprintf(text, 64, L"共有 %d 个联系人", static_cast<int>(m_entries.size()));
        count->SetText(text);
    }
    if (auto* pages = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"contbookswitch"))
        pages->SelectItem(m_entries.empty() ? kEmptyPage : kListPage);
}

// Returns a pointer that m_entries still owns, or null for an unknown id. It is good until that
// entry is removed or the list is loaded again.
st_ContactBook* CWebContactDialog::FindEntry(int id) const {
    for (st_ContactBook* entry : m_entries) {
        if (entry->Id == id)
            return entry;
    }
    return nullptr;
}

void CWebContactDialog::SendEmail(int id) {
    const st_ContactBook* entry = FindEntry(id);
    if (entry == nullptr)
        return;
    // An entry without an address still opens the mail program, with no recipient filled in.
    if (entry->ContEmail.empty())
        ShellOpen(L"mailto:");
    else
        OpenMailTo(Utf8ToWideString(entry->ContEmail));
}

void CWebContactDialog::EditEntry(int id) {
    st_ContactBook* entry = FindEntry(id);
    if (entry == nullptr)
        return;
    // The dialog works on the entry itself rather than on a copy, so after kApplied the new values
    // are already in m_entries and are passed from there to the store.
    if (RunModal(new CEditContactBookDialog(entry), m_hWnd, L"MessageBox") != CGroupFormDialog::kApplied)
        return;
    UpdateContactBookById(entry->Id, entry->ContName, entry->ContEmail, entry->ContTel, entry->Sex,
                          entry->Tag);
    // A changed name may belong under another letter, so the order is made anew before the rows
    // are.
    ContactBookOrder::Sort(m_entries);
    Fill();
    // Fill has just made fresh rows whose detail flag is off, so the option is set back to match
    // them.
    if (auto* detail = m_PaintManager.FindControl<DuiLib::COptionUI>(L"opt_showdetail"))
        detail->Selected(false, false);
}

void CWebContactDialog::RemoveEntry(int id) {
    if (!Asked(m_hWnd, L"您确定要删除该联系人吗？"))
        return;
    RemoveContactBookById(id);
    // The store was told by id; the memory list now drops the same entry. The loop ends at once
    // because erase has made the iterator invalid.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->Id == id) {
            delete *it;
            m_entries.erase(it);
            break;
        }
    }
    // The click that led here came from a button inside a list row, and a refill destroys all rows
    // with their buttons. Posting lets the click finish first; filling directly would free the
    // sender while its notification is still being handled.
    PostMessage(ProgramMessage::kContactBookRefill);
}

void CWebContactDialog::RemoveAll() {
    if (!Asked(m_hWnd, L"你确定要删除所有联系人"))
        return;
    // Store and memory are emptied together, so Fill can show the empty page without another read.
    RemoveAllContactBookInfo();
    FreeEntries();
    Fill();
}

// Being static, it works on the store and not on any window's m_entries; an open window shows the
// result after its next Load. On failure the message is set and nothing is shown, so that is left
// to the caller.
bool CWebContactDialog::ImportFile(const std::wstring& path, std::wstring& message, size_t* added) {
    // Turns away a large file before any of it is read. A file of exactly kMaxFileBytes passes.
    if (FileSize(path.c_str()) > ContactBookCsv::kMaxFileBytes) {
        message = L"导入的文件太大，请导入小于1M的文件";
        return false;
    }
    std::string utf8Path;
    WideToUtf8(path.c_str(), utf8Path);
    std::ifstream file(utf8Path, std::ios::binary);
    if (!file) {
        message = L"导入通讯录信息失败";
        return false;
    }
    // Read no more than the limit, whatever the file grew to since its size was taken.
    std::string bytes(ContactBookCsv::kMaxFileBytes + 1, '\0');
    // A file shorter than the buffer puts the stream in a failed state, which is expected; gcount
    // still tells how many bytes came. The buffer's one extra byte makes growth visible: if it
    // gets filled, the size exceeds the limit and the import stops.
    file.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(file.gcount()));
    if (bytes.size() > ContactBookCsv::kMaxFileBytes) {
        message = L"导入的文件太大，请导入小于1M的文件";
        return false;
    }
    // The store hands over allocated entries. Each is reduced to its key of name, mail and phone,
    // then freed, so only the keys live on for the comparison.
    std::list<st_ContactBook*> present;
    GetAllContactBook(present);
    std::unordered_set<std::string> keys;
    keys.reserve(present.size());
    for (st_ContactBook* entry : present) {
        keys.insert(ContactBookCsv::EntryKey(entry->ContName, entry->ContEmail, entry->ContTel));
        delete entry;
    }
    // The keys go in with the bytes so that entries already in the book are left out of the
    // result.
    ContactBookCsv::Result parsed = ContactBookCsv::Parse(bytes, keys);
    if (parsed.unknownEncoding) {
        message = L"导入通讯录信息失败";
        return false;
    }
    std::list<st_ContactBook*> fresh;
    // The strings are moved out of the parsed rows, but the rows themselves stay, so
    // parsed.entries.size() is still the right count further down.
    for (ContactBookCsv::Entry& row : parsed.entries) {
        auto* entry = new st_ContactBook;
        entry->ContName = std::move(row.name);
        entry->ContEmail = std::move(row.email);
        entry->ContTel = std::move(row.phone);
        // The list shows the women's pictures for 0 only, so an imported entry keeps the skin's
        // default picture.
        entry->Sex = 1;
        fresh.push_back(entry);
    }
    // The store call does not take over the entries; they are freed here whether it succeeded or
    // not.
    const bool stored = AddContactBookList(fresh);
    for (st_ContactBook* entry : fresh)
        delete entry;
    // Set only once the store has been tried. The earlier failures return without touching it, so
    // a caller should start it at a known value.
    if (added != nullptr)
        *added = stored ? parsed.entries.size() : 0;
    if (!stored) {
        message = L"导入通讯录信息失败";
        return false;
    }
    return true;
}

void CWebContactDialog::Import() {
    CCommonFileDialog chooser;
    chooser.SetOwner(m_hWnd);
    chooser.SetFilter(kCsvFilter);
    // Cancelling the chooser ends the import without a message.
    if (!chooser.ShowOpen())
        return;
    std::wstring message;
    if (!ImportFile(chooser.GetFilePath(), message)) {
        ShowMessageBox(m_hWnd, kBoxNotice, message.c_str(), kNoticeCaption);
        return;
    }
    // The whole book is read again, since the entries built by ImportFile had no ids and the row
    // buttons need them.
    Load();
}

void CWebContactDialog::SaveTemplate() {
    CCommonFileDialog chooser;
    chooser.SetOwner(m_hWnd);
    chooser.SetTitle(L"保存CSV文件");
    chooser.SetFilter(kCsvFilter);
    chooser.SetDefExt(L".txt");
    chooser.SetFileName(L"ContackBook.csv");
    chooser.SetFlags(kTemplateSaveFlags);
    if (!chooser.ShowSave())
        return;
    // The template ships beside the program; a failed copy is not reported.
    ::CopyFileW((GetModuleDir() + L"html/ContackBook.csv").c_str(), chooser.GetFilePath().c_str(), FALSE);
}

void CWebContactDialog::AddEntries() {
    std::list<st_ContactBook*> fresh;
    auto* dialog = new CAddContactBookDialog;
    // The dialog puts its new entries in this local list, which must therefore outlive it; the
    // modal run guarantees that.
    dialog->SetNewEntryList(&fresh);
    const UINT result = RunModal(dialog, m_hWnd, L"addcont");
    if (result == CGroupFormDialog::kApplied && !fresh.empty()) {
        AddContactBookList(fresh);
    }
    // Frees whatever was collected, also after a cancel. The list still holds the stale pointers
    // afterwards, so just its emptiness may be asked, and Load fetches the stored entries anew.
    for (st_ContactBook* entry : fresh)
        delete entry;
    if (result == CGroupFormDialog::kApplied && !fresh.empty())
        Load();
}

// One button with two zones, split 50 pixels from its left edge. With the edge at 100, a click at
// x 149 imports at once, while one at 150 opens the menu at x 120, just below the button.
void CWebContactDialog::OnImportButton(const POINT& at) {
    DuiLib::CControlUI* button = m_PaintManager.FindControl(L"btn_import");
    if (button == nullptr)
        return;
    const RECT& pos = button->GetPos();
    if (at.x < pos.left + kImportDropDownPx) {
        Import();
        return;
    }
    POINT corner{pos.left + kMenuOffsetPx, pos.bottom};
    ::ClientToScreen(m_hWnd, &corner);
    (new CContactBookMenu(m_hWnd))->Show(this, corner.x, corner.y);
}

// Opens the result popup on the first text and reuses it for later ones; its position is worked
// out on opening alone.
void CWebContactDialog::Search(const std::wstring& text) {
    CChatSearchPopup& popup = CChatSearchPopup::Instance();
    if (!popup.IsOpen()) {
        DuiLib::CControlUI* box = m_PaintManager.FindControl(L"edt_search_cont");
        if (box == nullptr)
            return;
        const RECT& pos = box->GetPos();
        POINT topLeft{pos.left, pos.top};
        POINT bottomRight{pos.right, pos.bottom};
        ::ClientToScreen(m_hWnd, &topLeft);
        ::ClientToScreen(m_hWnd, &bottomRight);
        // The popup goes below the box unless it would reach the bottom of the screen. With a box
        // from 776 to 800 on a screen 1080 high, 800 + 320 is past 1080, so it goes above, from
        // 455 to 775, which keeps a one-pixel gap and the full height.
        const bool upward = bottomRight.y + kPopupHeightPx >= ::GetSystemMetrics(SM_CYSCREEN);
        RECT at{topLeft.x, bottomRight.y + 1, bottomRight.x, bottomRight.y + 1 + kPopupHeightPx};
        if (upward)
            at = RECT{topLeft.x, topLeft.y - kPopupHeightPx - 1, bottomRight.x, topLeft.y - 1};
        if (!popup.Open(m_hWnd, m_hWnd, at, upward, true))
            return;
    }
    // The search runs over the entries already loaded, not over the store.
    if (CSearchDialog* dialog = CSearchDialog::Instance())
        dialog->SearchAddressBook(text, m_hWnd, m_entries);
}

// Exactly one of the two buttons shows at a time, decided by the window's real state and not by
// which button was clicked.
void CWebContactDialog::SyncMaxRestore() {
    const bool maximised = ::IsZoomed(m_hWnd) != FALSE;
    if (DuiLib::CControlUI* max = m_PaintManager.FindControl(L"maxbtn"))
        max->SetVisible(!maximised);
    if (DuiLib::CControlUI* restore = m_PaintManager.FindControl(L"restorebtn"))
        restore->SetVisible(maximised);
}

LRESULT CWebContactDialog::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The state is taken before and after the base class acts, so the buttons change only when the
    // command really switched between maximised and not.
    const bool before = ::IsZoomed(m_hWnd) != FALSE;
    const LRESULT result = WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    if (::IsWindow(m_hWnd) && before != (::IsZoomed(m_hWnd) != FALSE))
        SyncMaxRestore();
    return result;
}

void CWebContactDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr)
        return;
    using D = CWebContactDialog;
    using N = DuiLib::TNotifyUI;
    // The handlers capture nothing, so they convert to plain function pointers and the table can
    // be static; the window and the message come in as arguments.
    struct Row {
        const wchar_t* type;
        const wchar_t* name;
        void (*handle)(D&, N&);
    };
    // clang-format off
    static const Row kRows[] = {
        {DUI_MSGTYPE_CLICK, L"btn_sendemail", [](D& d, N& m) { d.SendEmail(static_cast<int>(m.pSender->GetTag())); }},
        {DUI_MSGTYPE_CLICK, L"btn_s_sendemail", [](D& d, N& m) { d.SendEmail(static_cast<int>(m.pSender->GetTag())); }},
        {DUI_MSGTYPE_CLICK, L"btn_editcontact", [](D& d, N& m) { d.EditEntry(static_cast<int>(m.pSender->GetTag())); }},
        {DUI_MSGTYPE_CLICK, L"btn_s_editcontact", [](D& d, N& m) { d.EditEntry(static_cast<int>(m.pSender->GetTag())); }},
        {DUI_MSGTYPE_CLICK, L"btn_removecontact", [](D& d, N& m) { d.RemoveEntry(static_cast<int>(m.pSender->GetTag())); }},
        {DUI_MSGTYPE_CLICK, L"btn_s_removecontact", [](D& d, N& m) { d.RemoveEntry(static_cast<int>(m.pSender->GetTag())); }},
        {DUI_MSGTYPE_CLICK, L"btn_import", [](D& d, N& m) { d.OnImportButton(m.ptMouse); }},
        {DUI_MSGTYPE_CLICK, L"opt_showdetail", [](D& d, N& m) {
            // The click comes before the option changes: the new state is the opposite of the present.
            auto* option = static_cast<DuiLib::COptionUI*>(m.pSender);
            if (d.m_list != nullptr)
                d.m_list->SetDetailMode(!option->IsSelected()); }},
        {DUI_MSGTYPE_CLICK, L"closebtn", [](D& d, N&) { d.Close(kClosedResult); }},
        {DUI_MSGTYPE_CLICK, L"minbtn", [](D& d, N&) { d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {DUI_MSGTYPE_CLICK, L"maxbtn", [](D& d, N&) { d.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {DUI_MSGTYPE_CLICK, L"restorebtn", [](D& d, N&) { d.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {DUI_MSGTYPE_TEXTCHANGED, L"edt_search_cont", [](D& d, N& m) {
            const std::wstring text = m.pSender->GetText().GetData();
            // Clearing the box, as the kPeerChosen case does, starts no search.
            if (!text.empty())
                d.Search(text); }},
        {DUI_MSGTYPE_RETURN, L"edt_search_cont", [](D&, N&) {
            // The keyboard focus stays in the box while the popup is open, so Return and the arrow
            // keys are passed on to the popup by message.
            if (HWND popup = CChatSearchPopup::Instance().Window())
                ::PostMessageW(popup, ProgramMessage::kSearchKey, CSearchDialog::kKeyReturn, 0); }},
        {DUI_MSGTYPE_KEYUPDOWN, L"edt_search_cont", [](D&, N&) {
            // A negative key state means the key is down at this moment, so the release of an
            // arrow key does not move the choice a second time.
            HWND popup = CChatSearchPopup::Instance().Window();
            if (popup != nullptr && ::GetKeyState(VK_UP) < 0)
                ::PostMessageW(popup, ProgramMessage::kSearchKey, CSearchDialog::kKeyUp, 0);
            else if (popup != nullptr && ::GetKeyState(VK_DOWN) < 0)
                ::PostMessageW(popup, ProgramMessage::kSearchKey, CSearchDialog::kKeyDown, 0); }},
        {DUI_MSGTYPE_KILLFOCUS, L"edt_search_cont", [](D&, N&) {
            // Leaving the box closes the popup. The message is posted, so the popup is not
            // destroyed in the middle of the focus change.
            if (HWND popup = CChatSearchPopup::Instance().Window())
                ::PostMessageW(popup, WM_CLOSE, 0, 0); }},
    };
    // clang-format on
    for (const Row& row : kRows) {
        // Both type and name must match, ignoring case. The first match ends the search and keeps
        // the message from the base class; unmatched ones go on to it.
        if (msg.sType.CompareNoCase(row.type) == 0 && msg.pSender->GetName().CompareNoCase(row.name) == 0) {
            row.handle(*this, msg);
            return;
        }
    }
    WindowImplBase::Notify(msg);
}

LRESULT CWebContactDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Stays false for all cases, so the messages acted on here still get their normal handling as
    // well.
    bHandled = FALSE;
    switch (uMsg) {
        // A press on the caption does not take the focus from the search box by itself. Moving it
        // to the close button makes the box lose it, and that in turn closes the popup.
        case WM_NCLBUTTONDOWN: {
            DuiLib::CControlUI* box = m_PaintManager.FindControl(L"edt_search_cont");
            if (box != nullptr && box->IsVisible() && box->IsFocused()) {
                if (DuiLib::CControlUI* close = m_PaintManager.FindControl(L"closebtn"))
                    close->SetFocus();
            }
            break;
        }
        case ProgramMessage::kFocusSearchEdit:
            if (auto* box = m_PaintManager.FindControl<DuiLib::CEditUI>(L"edt_search_cont")) {
                box->SetFocus();
                box->SetSel(-1, -1);
            }
            break;
        case ProgramMessage::kPeerChosen:
            // The kind of the hit comes in lParam and its id in wParam; other kinds are ignored,
            // since their ids do not name entries of this list.
            if (static_cast<int>(lParam) == CSearchResult::kContactBookEntry) {
                if (m_list != nullptr)
                    m_list->SelectEntry(static_cast<int>(wParam));
                if (DuiLib::CControlUI* box = m_PaintManager.FindControl(L"edt_search_cont"))
                    box->SetText(L"");
            }
            break;
        case ProgramMessage::kContactBookRefill:
            // RemoveEntry has already updated m_entries before posting this, so a fill is enough
            // and no read is needed.
            Fill();
            break;
        case ProgramMessage::kContactBookRemoveAll:
            RemoveAll();
            break;
        case ProgramMessage::kContactBookImport:
            Import();
            break;
        case ProgramMessage::kContactBookTemplate:
            SaveTemplate();
            break;
        case ProgramMessage::kContactBookAdd:
            AddEntries();
            break;
        default:
            break;
    }
    return 0;
}
