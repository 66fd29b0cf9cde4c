/*
 * Runs a notebook window in which a list of notes sits beside a title field and a rich-text body.
 * When the window is initialised, Notify finds the controls and loads the stored notes; later it
 * turns list selections and button clicks into calls of the handlers. Each note exists as a
 * database record, an object owned by m_notes and a list row, tied together by its id, and the
 * handlers keep the three in step. The editors hold the working text, which reaches the record and
 * the object only through SaveNote.
 */
#include "office/CNoteBookDialog.h"

#include <richedit.h>

#include <new>

#include "foundation/CCommonFileDialog.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWindowRegistry.h"
#include "office/SingleDialog.h"
#include "foundation/CommonHelper.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "foundation/TimeText.h"
#include "office/CNoteBookList.h"
#include "office/CSchduleTipThread.h"
#include "recordstore/RecordStore.h"

namespace {

constexpr DWORD kDialogStyle = 0x90cf0000;
// Description and pattern are separated by nulls, and the literal's own terminator after the last
// \0 supplies the double null that ends the list.
constexpr const wchar_t* kTextFilter = L"文本文件(*.txt)\0*.txt\0";
constexpr const wchar_t* kLinkPrefixes[] = {L"HTTP://", L"HTTPS://", L"https://", L"http://", L"www."};
constexpr size_t kExtensionChars = 4;  // ".txt"

bool IsNamed(DuiLib::TNotifyUI& msg, const wchar_t* name) {
    return msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(name) == 0;
}

int NowLow32() {
    // The seconds are kept as 32 bits in a signed field, and DateText casts them back to unsigned.
    // 2147483648 is stored as -2147483648 and still comes back as 2147483648, so dates after
    // January 2038 display properly.
    return static_cast<int>(static_cast<uint32_t>(CSchduleTipThread::Instance().Now()));
}

}  // namespace

CNoteBookDialog::~CNoteBookDialog() {
    // m_notes owns its objects; the list control gets only ids and texts.
    for (st_NoteInfo* note : m_notes) {
        delete note;
    }
}

CNoteBookDialog* CNoteBookDialog::Current() {
    return CWindowRegistry::Instance().noteBookDialog.Get();
}

CNoteBookDialog* CNoteBookDialog::Show(ObserverImpl<int, SkinChangedParam>* observer) {
    return ShowSingleDialog(CWindowRegistry::Instance().noteBookDialog, nullptr, L"记事本", kDialogStyle,
                            observer);
}

bool CNoteBookDialog::IsOpenableLink(const std::wstring& text) {
    for (const wchar_t* prefix : kLinkPrefixes) {
        if (text.compare(0, std::wcslen(prefix), prefix) == 0) {
            return true;
        }
    }
    return false;
}

std::wstring CNoteBookDialog::ImportTitle(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    // For "C:\docs\plan.txt" the part after the last slash is "plan.txt", and dropping four of its
    // eight characters leaves "plan". A name of fewer than four characters gives an empty title.
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    return name.size() >= kExtensionChars ? name.substr(0, name.size() - kExtensionChars) : std::wstring();
}

std::wstring CNoteBookDialog::DateText(int noteTime) {
    return std::wstring(L"修改时间：") + FormatLocalTime(static_cast<uint32_t>(noteTime), L"%Y-%m-%d");
}

void CNoteBookDialog::OnGone() {
    CSingleWindow<CNoteBookDialog>& single = CWindowRegistry::Instance().noteBookDialog;
    // The registry entry is cleared only while it still refers to this window, so a successor
    // registered in the meantime is not forgotten.
    if (single.Get() == this) {
        single.Clear();
    }
}

DuiLib::CControlUI* CNoteBookDialog::CreateControl(LPCTSTR pstrClass) {
    // The skin names this class itself, so the control has to be created here; null leaves other
    // unknown class names without a control.
    if (std::wcscmp(pstrClass, L"NoteBookList") == 0) {
        return new DuiLib::CNoteBookList(&m_PaintManager);
    }
    return nullptr;
}

LRESULT CNoteBookDialog::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The base class carries out the command first, so IsZoomed reports the new state and just one
    // of the two buttons ends up visible.
    const LRESULT result = CWndShadowEx::OnSysCommand(uMsg, wParam, lParam, bHandled);
    const bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
    if (DuiLib::CControlUI* max = m_PaintManager.FindControl(L"maxbtn")) {
        max->SetVisible(!zoomed);
    }
    if (DuiLib::CControlUI* restore = m_PaintManager.FindControl(L"restorebtn")) {
        restore->SetVisible(zoomed);
    }
    return result;
}

LRESULT CNoteBookDialog::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NOTIFY && lParam != 0 && m_body != nullptr) {
        const auto* link = reinterpret_cast<const ENLINK*>(lParam);
        // Other controls send WM_NOTIFY too. The code is tested before msg, because msg lies
        // beyond the common header and exists only in a link notification. The body has no window
        // of its own, so it is recognised by its text services pointer in idFrom.
        if (link->nmhdr.code == EN_LINK && link->msg == WM_LBUTTONDOWN && link->nmhdr.hwndFrom == m_hWnd &&
            link->nmhdr.idFrom == reinterpret_cast<UINT_PTR>(m_body->GetTextServices())) {
            OpenLink(link);
        }
    }
    return CWndShadowEx::HandleMessage(uMsg, wParam, lParam);
}

void CNoteBookDialog::OpenLink(const ENLINK* link) {
    const std::wstring body = EditorBody();
    const LONG start = link->chrg.cpMin;
    // A negative cpMax means up to the end of the text: with cpMin 5 and a body of 20 characters,
    // 15 are taken.
    const LONG end = link->chrg.cpMax < 0 ? static_cast<LONG>(body.size()) : link->chrg.cpMax;
    // Empty ranges and starts beyond the text are refused here, since substr throws for a start
    // past the end.
    if (start < 0 || start >= end || static_cast<size_t>(start) >= body.size()) {
        return;
    }
    const std::wstring text = body.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    if (!IsOpenableLink(text)) {
        return;
    }
    // The shell is handed web addresses only: a bare "www." address gets its scheme.
    ShellOpen(text.compare(0, 4, L"www.") == 0 ? L"http://" + text : text);
}

std::wstring CNoteBookDialog::EditorTitle() const {
    return m_title != nullptr ? std::wstring(m_title->GetText().GetData()) : std::wstring();
}

std::wstring CNoteBookDialog::EditorBody() const {
    return m_body != nullptr ? std::wstring(m_body->GetText().GetData()) : std::wstring();
}

// The message is posted, not sent, so the layout runs after the current handler has returned.
void CNoteBookDialog::Relayout() {
    ::PostMessageW(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
}

// The pointer stays owned by m_notes and is valid until DropNote is called for that id.
st_NoteInfo* CNoteBookDialog::FindNote(int id) {
    for (st_NoteInfo* note : m_notes) {
        if (note->Id == id) {
            return note;
        }
    }
    return nullptr;
}

// Removes the object in memory only; callers delete the database record and the list row
// themselves. The loop ends at once because erasing invalidates the iterator.
void CNoteBookDialog::DropNote(int id) {
    for (auto it = m_notes.begin(); it != m_notes.end(); ++it) {
        if ((*it)->Id == id) {
            delete *it;
            m_notes.erase(it);
            return;
        }
    }
}

bool CNoteBookDialog::EditorChanged(const st_NoteInfo& note) const {
    // The stored UTF-8 is converted to wide text and compared by content, so an edit that was
    // typed and then undone does not count as a change.
    return EditorTitle() != Utf8ToWideString(note.NoteTitle) ||
           EditorBody() != Utf8ToWideString(note.NoteCtn);
}

bool CNoteBookDialog::ConfirmLeavingChanges() {
    // With no note selected there is nothing to lose, and the caller may go on without a question.
    const st_NoteInfo* note = m_list != nullptr ? FindNote(m_list->GetSelectedNoteId()) : nullptr;
    if (note == nullptr || !EditorChanged(*note)) {
        return true;
    }
    // OK means going on without the changes; nothing is saved here.
    return ShowMessageBox(m_hWnd, 1, kUnsavedQuestion, kNoticeCaption) == CMessageBoxEx::kResultOk;
}

void CNoteBookDialog::ShowSelected() {
    const int id = m_list != nullptr ? m_list->GetSelectedNoteId() : 0;
    const st_NoteInfo* note = id >= 1 ? FindNote(id) : nullptr;
    // Without a selected note the editors keep their text, which is why DeleteNote empties them
    // itself.
    if (note == nullptr) {
        return;
    }
    if (m_title != nullptr) {
        m_title->SetText(Utf8ToWideString(note->NoteTitle).c_str());
    }
    if (m_body != nullptr) {
        m_body->SetText(Utf8ToWideString(note->NoteCtn).c_str());
    }
}

void CNoteBookDialog::LoadNotes() {
    GetAllNote(m_notes);
    if (m_list == nullptr) {
        return;
    }
    for (const st_NoteInfo* note : m_notes) {
        // Inserting at the current count appends, so the rows have the same order as m_notes.
        m_list->AddItem(note->Id, Utf8ToWideString(note->NoteTitle), DateText(note->NoteTime),
                        m_list->GetCount());
    }
    if (!m_notes.empty()) {
        m_list->SelectItem(0);
    }
}

// Takes ownership of the note. It goes to the front of m_notes and to row 0, which keeps both
// orders equal, and it must be selected before ShowSelected, which reads the list's selection.
void CNoteBookDialog::AddAtTop(st_NoteInfo* note) {
    m_notes.push_front(note);
    if (m_list != nullptr) {
        m_list->AddItem(note->Id, Utf8ToWideString(note->NoteTitle), DateText(note->NoteTime), 0);
        m_list->SelectItem(0);
        ShowSelected();
    }
    Relayout();
}

void CNoteBookDialog::NewNote() {
    if (m_list != nullptr) {
        const int selected = m_list->GetSelectedNoteId();
        if (const st_NoteInfo* note = FindNote(selected)) {
            // The question comes first when the editor differs from the stored note, so an empty
            // record whose editor holds fresh text is not discarded by the branch below.
            if (EditorChanged(*note)) {
                if (!ConfirmLeavingChanges()) {
                    return;
                }
            } else if ((note->NoteTitle.empty() || Utf8ToWideString(note->NoteTitle) == kEmptyTitle) &&
                       note->NoteCtn.empty()) {
                // A note left empty is not kept: pressing new twice leaves one empty note.
                RemoveNote(selected);
                // This frees the object behind note, so the remaining step works with the id.
                DropNote(selected);
                m_list->RemoveItem(selected);
            }
        }
    }
    std::string title = WideToUtf8String(kEmptyTitle);
    std::string body;
    // One reading of the clock goes to both the record and the object, so they cannot differ by a
    // second.
    const int now = NowLow32();
    auto* note = new st_NoteInfo;
    note->Id = InsertNote(title, body, now);
    note->NoteTitle = title;
    note->NoteTime = now;
    AddAtTop(note);
}

void CNoteBookDialog::SaveNote() {
    const int id = m_list != nullptr ? m_list->GetSelectedNoteId() : 0;
    st_NoteInfo* note = id > 0 ? FindNote(id) : nullptr;
    if (note != nullptr) {
        std::string title = WideToUtf8String(EditorTitle());
        std::string body = WideToUtf8String(EditorBody());
        const int now = NowLow32();
        // The object and row change only after the database accepted the update. If it did not,
        // the editor still differs from the note and the unsaved question keeps appearing. A
        // positive id implies that m_list is present.
        if (UpdateNote(id, title, body, now) != 0) {
            note->NoteTitle = title;
            note->NoteCtn = body;
            note->NoteTime = now;
            m_list->UpdateItem(id, Utf8ToWideString(title), DateText(now));
        }
    }
    Relayout();
}

void CNoteBookDialog::DeleteNote() {
    const int id = m_list != nullptr ? m_list->GetSelectedNoteId() : 0;
    // The id is tested first, so no confirmation is asked when nothing is selected.
    if (id <= 0 ||
        ShowMessageBox(m_hWnd, 0, L"您确定删除该条备忘录", kNoticeCaption) != CMessageBoxEx::kResultOk) {
        return;
    }
    RemoveNote(id);
    DropNote(id);
    m_list->RemoveItem(id);
    if (m_title != nullptr) {
        m_title->SetText(L"");
    }
    if (m_body != nullptr) {
        m_body->SetText(L"");
    }
}

void CNoteBookDialog::ExportNote() {
    const st_NoteInfo* note = m_list != nullptr ? FindNote(m_list->GetSelectedNoteId()) : nullptr;
    if (note == nullptr) {
        ShowMessageBox(m_hWnd, 0, L"请选择要导出的项目", kNoticeCaption);
        return;
    }
    CCommonFileDialog dialog;
    dialog.SetOwner(m_hWnd);
    dialog.SetTitle(L"保存项目");
    dialog.SetFilter(kTextFilter);
    dialog.SetDefExt(L".txt");
    // The suggested file name is the stored title, while the exported text below comes from the
    // editor and includes unsaved edits.
    dialog.SetFileName(Utf8ToWideString(note->NoteTitle).c_str());
    dialog.SetFlags(CCommonFileDialog::kDefaultFlags);
    if (!dialog.ShowSave()) {
        return;
    }
    HANDLE file = ::CreateFileW(dialog.GetFilePath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowMessageBox(m_hWnd, 0, L"导出项目失败", kNoticeCaption);
        return;
    }
    // The body only, in the system's code page, as a plain text file without a byte-order mark.
    const std::string bytes = WideToAnsiString(EditorBody().c_str());
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    if (ok && written == bytes.size()) {
        ShowMessageBox(m_hWnd, 0, L"项目已导出", kNoticeCaption);
    }
}

void CNoteBookDialog::ImportNote() {
    // Asked before the file dialog, because the imported note will replace the editor's contents.
    if (!ConfirmLeavingChanges()) {
        return;
    }
    CCommonFileDialog dialog;
    dialog.SetOwner(m_hWnd);
    dialog.SetFilter(kTextFilter);
    if (!dialog.ShowOpen()) {
        return;
    }
    const std::wstring path = dialog.GetFilePath();
    HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        return;
    }
    // The size is checked before the buffer is allocated; a file of exactly the limit is accepted.
    if (size.QuadPart > kMaxImportBytes) {
        ::CloseHandle(file);
        ShowMessageBox(m_hWnd, 0, L"导入的文件太大，请导入小于4M的文件", kNoticeCaption);
        return;
    }
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips the read, leaves read at 0 and becomes a note with an empty body.
    const BOOL ok =
        bytes.empty() || ::ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    if (!ok) {
        return;
    }
    // Cuts the buffer to the bytes actually read, so no padding zeros remain if the file delivered
    // less than its reported size.
    bytes.resize(read);
    std::wstring text;
    AnsiToWide(bytes.c_str(), text);
    std::string title = WideToUtf8String(ImportTitle(path));
    std::string body = WideToUtf8String(text);
    const int now = NowLow32();
    auto* note = new st_NoteInfo;
    note->Id = InsertNote(title, body, now);
    note->NoteTitle = title;
    note->NoteCtn = body;
    note->NoteTime = now;
    AddAtTop(note);
}

void CNoteBookDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        if (DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg")) {
            bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
        }
        // The controls must be found before LoadNotes and ShowSelected run, since both skip
        // controls that are null.
        m_list = dynamic_cast<DuiLib::CNoteBookList*>(m_PaintManager.FindControl(L"notebook"));
        m_title = m_PaintManager.FindControl(L"editTitle");
        m_body = m_PaintManager.FindControl<DuiLib::CRichEditUI>(L"resignle");
        if (m_body != nullptr) {
            m_body->SetLimitText(-1);
            // The existing mask is extended, not replaced. ENM_LINK makes the control report link
            // events, and the URL detection below turns addresses into links; HandleMessage needs
            // both. They are set before the first text is loaded.
            m_body->SetEventMask(m_body->GetEventMask() | ENM_LINK | ENM_KEYEVENTS | ENM_MOUSEEVENTS |
                                 ENM_SCROLLEVENTS);
            m_body->TxSendMessage(EM_AUTOURLDETECT, TRUE, 0, nullptr);
        }
        LoadNotes();
        ShowSelected();
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_ITEMSELECT) == 0 && IsNamed(msg, L"notebook")) {
        ShowSelected();
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0) {
        return;
    }
    using Handler = void (*)(CNoteBookDialog&);
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // static. A new button needs only a row with its skin name, which is compared without regard
    // to case.
    struct Row {
        const wchar_t* name;
        Handler handle;
    };
    // clang-format off
    static const Row kRows[] = {
        {L"closebtn", [](CNoteBookDialog& d) { d.Close(); }},
        {L"minbtn", [](CNoteBookDialog& d) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {L"maxbtn", [](CNoteBookDialog& d) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {L"restorebtn", [](CNoteBookDialog& d) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {L"btnnew", [](CNoteBookDialog& d) { d.NewNote(); }},
        {L"btnsave", [](CNoteBookDialog& d) { d.SaveNote(); }},
        {L"btnRemoveThis", [](CNoteBookDialog& d) { d.DeleteNote(); }},
        {L"btnimport", [](CNoteBookDialog& d) { d.ImportNote(); }},
        {L"btnexport", [](CNoteBookDialog& d) { d.ExportNote(); }},
    };
    // clang-format on
    for (const Row& row : kRows) {
        if (IsNamed(msg, row.name)) {
            // The handler may close the window, so nothing of the dialog is touched after it
            // returns.
            row.handle(*this);
            return;
        }
    }
}
