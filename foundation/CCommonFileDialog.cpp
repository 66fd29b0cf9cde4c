/*
 * Shows the system's open and save dialogs through one OPENFILENAMEW record and reads back the
 * chosen path. The setters fill storage the object owns and the record points at, so they have to
 * run before ShowOpen or ShowSave. Both pass their result through Usable, and GetFilePath then
 * reads the path left in m_file.
 */
#include "foundation/CCommonFileDialog.h"

#include <cstring>
#include <cwchar>

#include "foundation/CMessageBoxEx.h"
#include "foundation/TextConvert.h"

namespace {

constexpr int kNoticeBox = 0;
constexpr const wchar_t* kNoticeCaption = L"提示";

}  // namespace

CCommonFileDialog::CCommonFileDialog() {
    std::memset(&m_record, 0, sizeof(m_record));
    std::wmemset(m_defExt, L'\0', kDefExtChars);
    std::wmemset(m_filter, L'\0', kFilterChars);
    std::wmemset(m_file, L'\0', kFileChars);
    m_record.lStructSize = OPENFILENAMEW_STRUCT_SIZE;
    m_record.lpstrDefExt = m_defExt;
    m_record.lpstrFilter = m_filter;
    m_record.lpstrFile = m_file;
    m_record.nMaxFile = kFileChars;
    m_record.Flags = kDefaultFlags;
}

CCommonFileDialog::~CCommonFileDialog() {}

void CCommonFileDialog::SetOwner(HWND owner) {
    m_record.hwndOwner = owner;
}

void CCommonFileDialog::SetDefExt(const wchar_t* extension) {
    std::wmemset(m_defExt, L'\0', kDefExtChars);
    if (extension != nullptr) {
        // wcsncpy adds no NUL when the source fills the count, so the buffer is zeroed first and
        // its last character is never written.
        std::wcsncpy(m_defExt, extension, kDefExtChars - 1);
    }
}

void CCommonFileDialog::SetFileName(const wchar_t* name) {
    std::wmemset(m_file, L'\0', kFileChars);
    if (name != nullptr) {
        std::wcsncpy(m_file, name, kFileChars - 1);
    }
}

void CCommonFileDialog::SetFilter(const wchar_t* list) {
    std::wmemset(m_filter, L'\0', kFilterChars);
    if (list == nullptr) {
        return;
    }
    constexpr int kMaxListChars = kFilterChars - 2;
    for (int i = 0; i < kMaxListChars; ++i) {
        m_filter[i] = list[i];
        // The list ends at the first empty entry: a NUL right after a NUL, or at the very start.
        if (list[i] == L'\0' && (i == 0 || list[i - 1] == L'\0')) {
            break;
        }
    }
}

void CCommonFileDialog::SetTitle(const wchar_t* title) {
    m_title = title != nullptr ? title : L"";
    // Assigning m_title may move its text, so the record's pointer is taken again after each
    // change.
    m_record.lpstrTitle = m_title.empty() ? nullptr : m_title.c_str();
}

void CCommonFileDialog::SetFlags(DWORD flags) {
    m_record.Flags = flags;
}

void CCommonFileDialog::SetInitialDir(const wchar_t* folder) {
    m_initialDir = folder != nullptr ? folder : L"";
    m_record.lpstrInitialDir = m_initialDir.empty() ? nullptr : m_initialDir.c_str();
}

BOOL CCommonFileDialog::ShowOpen() {
    return Usable(GetOpenFileNameW(&m_record));
}

BOOL CCommonFileDialog::ShowSave() {
    return Usable(GetSaveFileNameW(&m_record));
}

BOOL CCommonFileDialog::Usable(BOOL chosen) {
    bool tooLong = !chosen && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL;
    if (chosen) {
        // The system counts a path in bytes of its UTF-8 form.
        std::string path;
        // The terminator needs a byte too, so PATH_MAX - 1 bytes pass and PATH_MAX are refused. A
        // Chinese character usually takes three bytes, so a path that fits m_file in characters
        // can still fail here.
        tooLong = !WideToUtf8(GetFilePath().c_str(), path) || path.size() >= PATH_MAX;
    }
    if (!tooLong)
        return chosen;
    // Clearing makes GetFilePath return an empty string after a refusal. A plain cancel has
    // already returned above and does not clear m_file.
    std::wmemset(m_file, L'\0', kFileChars);
    ShowMessageBox(m_record.hwndOwner, kNoticeBox, kPathTooLongText, kNoticeCaption);
    return FALSE;
}

std::wstring CCommonFileDialog::GetFilePath() const {
    return std::wstring(m_file, wcsnlen(m_file, kFileChars));
}
