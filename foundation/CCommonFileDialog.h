// The open and save file dialog. The dialog record points into the object's own buffers, so the object is
// neither copied nor moved. It takes a path of any length the system allows; a chosen path longer than
// that is not used, and the dialog says so in a message box owned by its owner.
#pragma once

#include <limits.h>

#include <string>

#include <commdlg.h>
#include <windows.h>

class CCommonFileDialog {
public:
    static constexpr int kDefExtChars = 64;
    // A path of the system's longest, PATH_MAX bytes with its terminator, has at most as many characters.
    static constexpr int kFileChars = PATH_MAX;
    static constexpr const wchar_t* kPathTooLongText =
        L"所选文件的路径太长，无法使用。请选择路径较短的文件。";
    // Room for 259 characters of list and the double NUL that ends it.
    static constexpr int kFilterChars = MAX_PATH + 1;
    static constexpr DWORD kDefaultFlags =
        OFN_EXPLORER | OFN_EXTENSIONDIFFERENT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

    CCommonFileDialog();
    ~CCommonFileDialog();
    CCommonFileDialog(const CCommonFileDialog&) = delete;
    CCommonFileDialog& operator=(const CCommonFileDialog&) = delete;

    void SetOwner(HWND owner);
    // At most 63 characters are kept.
    void SetDefExt(const wchar_t* extension);
    // The name the dialog starts with; at most kFileChars - 1 characters are kept.
    void SetFileName(const wchar_t* name);
    // Pairs of a display text and a pattern, each NUL-ended, the list ended by a second NUL. At most 259
    // characters are kept; a longer list is cut there and ended with a double NUL.
    void SetFilter(const wchar_t* list);
    void SetTitle(const wchar_t* title);
    void SetFlags(DWORD flags);
    void SetInitialDir(const wchar_t* folder);

    // Non-zero when the user chose a file whose path can be used.
    BOOL ShowOpen();
    BOOL ShowSave();
    std::wstring GetFilePath() const;

    const OPENFILENAMEW& Record() const { return m_record; }

private:
    // The dialog's answer, refused with a message when the chosen path is too long to be used.
    BOOL Usable(BOOL chosen);

    OPENFILENAMEW m_record;
    wchar_t m_defExt[kDefExtChars];
    wchar_t m_filter[kFilterChars];
    wchar_t m_file[kFileChars];
    std::wstring m_title;
    std::wstring m_initialDir;
};
