// The open and save file dialog. The dialog record points into the object's own buffers, so the object is
// neither copied nor moved.
#pragma once

#include <string>

#include <commdlg.h>
#include <windows.h>

class CCommonFileDialog {
public:
    static constexpr int kDefExtChars = 64;
    static constexpr int kFileChars = MAX_PATH;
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
    // The name the dialog starts with; at most 259 characters are kept.
    void SetFileName(const wchar_t* name);
    // Pairs of a display text and a pattern, each NUL-ended, the list ended by a second NUL. At most 259
    // characters are kept; a longer list is cut there and ended with a double NUL.
    void SetFilter(const wchar_t* list);
    void SetTitle(const wchar_t* title);
    void SetFlags(DWORD flags);
    void SetInitialDir(const wchar_t* folder);

    // Non-zero when the user chose a file.
    BOOL ShowOpen();
    BOOL ShowSave();
    std::wstring GetFilePath() const;

    const OPENFILENAMEW& Record() const { return m_record; }

private:
    OPENFILENAMEW m_record;
    wchar_t m_defExt[kDefExtChars];
    wchar_t m_filter[kFilterChars];
    wchar_t m_file[kFileChars];
    std::wstring m_title;
    std::wstring m_initialDir;
};
