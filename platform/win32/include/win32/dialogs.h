// The common dialogs: open and save a file, pick a folder, choose a colour. Headless, each call takes the
// next answer that a test (or a presenter showing real choosers) gives; with none, the user cancelled.
// Every call is recorded with what it asked for.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win32/types.h"

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

typedef struct tagOFNW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEW, *LPOPENFILENAMEW;

// The size the record declares in lStructSize, as the callers write it.
#define OPENFILENAME_SIZE_VERSION_400W 76
#define OPENFILENAMEW_STRUCT_SIZE 88

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_NONETWORKBUTTON 0x00020000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLEINCLUDENOTIFY 0x00400000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000
#define OFN_FORCESHOWHIDDEN 0x10000000

// Extended errors (CommDlgExtendedError); 0 after a cancel.
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define FNERR_BUFFERTOOSMALL 0x3003
#define FNERR_INVALIDFILENAME 0x3002

typedef struct tagCHOOSECOLORW {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
} CHOOSECOLORW, *LPCHOOSECOLORW;

#define CHOOSECOLORW_STRUCT_SIZE 36

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ENABLETEMPLATEHANDLE 0x00000040
#define CC_SOLIDCOLOR 0x00000080
#define CC_ANYCOLOR 0x00000100

#pragma pack(push, 1)
typedef struct _SHITEMID {
    USHORT cb;
    BYTE abID[1];
} SHITEMID;
#pragma pack(pop)

typedef struct _ITEMIDLIST {
    SHITEMID mkid;
} ITEMIDLIST, *LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;

typedef struct _browseinfoW {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPWSTR pszDisplayName;
    LPCWSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
} BROWSEINFOW, *LPBROWSEINFOW;

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_BROWSEINCLUDEURLS 0x00000080
#define BIF_UAHINT 0x00000100
#define BIF_NONEWFOLDERBUTTON 0x00000200
#define BIF_NOTRANSLATETARGETS 0x00000400
#define BIF_BROWSEFORCOMPUTER 0x00001000
#define BIF_BROWSEFORPRINTER 0x00002000
#define BIF_BROWSEINCLUDEFILES 0x00004000
#define BIF_SHAREABLE 0x00008000

WIN32_API BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
WIN32_API BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn);
WIN32_API DWORD CommDlgExtendedError(void);
WIN32_API BOOL ChooseColorW(LPCHOOSECOLORW cc);
// The returned list is freed with ILFree (CoTaskMemFree frees it as well: both release malloc'd memory).
WIN32_API PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW bi);
WIN32_API BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path);
WIN32_API void ILFree(PIDLIST_ABSOLUTE pidl);

#define GetOpenFileName GetOpenFileNameW
#define GetSaveFileName GetSaveFileNameW
#define ChooseColor ChooseColorW
#define SHBrowseForFolder SHBrowseForFolderW
#define SHGetPathFromIDList SHGetPathFromIDListW
typedef OPENFILENAMEW OPENFILENAME;
typedef CHOOSECOLORW CHOOSECOLOR;
typedef BROWSEINFOW BROWSEINFO;

namespace win32 {

enum class FileDialogKind { kOpen, kSave };

// What a file dialog was asked to show.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::kOpen;
    HWND owner = nullptr;
    std::wstring title;
    std::vector<std::pair<std::wstring, std::wstring>> filter;  // display text, pattern
    DWORD filterIndex = 0;
    std::wstring initialDir;
    std::wstring initialFile;
    std::wstring defaultExtension;
    DWORD flags = 0;
};

struct FolderDialogRequest {
    HWND owner = nullptr;
    std::wstring title;
    UINT flags = 0;
};

struct ColorDialogRequest {
    HWND owner = nullptr;
    COLORREF initial = 0;  // meaningful with CC_RGBINIT
    DWORD flags = 0;
    std::vector<COLORREF> customColors;
};

// Shows real choosers (the gtk presenter); each returns false when the user cancelled.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    virtual bool ChooseFile(const FileDialogRequest& request, std::wstring* path, DWORD* filterIndex) = 0;
    virtual bool ChooseFolder(const FolderDialogRequest& request, std::wstring* path) = 0;
    virtual bool ChooseColour(const ColorDialogRequest& request, COLORREF* colour) = 0;
};

// Scripted answers come first; then the presenter; with neither the dialog is cancelled.
__attribute__((visibility("default"))) void SetDialogPresenter(DialogPresenter* presenter);

namespace testing {

// The next file dialog chooses this path ('/' or '\' separators); filterIndex 0 keeps the caller's.
__attribute__((visibility("default"))) void QueueFileDialogAnswer(const std::wstring& path,
                                                                  DWORD filterIndex = 0);
__attribute__((visibility("default"))) void QueueFileDialogCancel();
__attribute__((visibility("default"))) void QueueFolderAnswer(const std::wstring& path);
__attribute__((visibility("default"))) void QueueFolderCancel();
__attribute__((visibility("default"))) void QueueColorAnswer(COLORREF colour);
__attribute__((visibility("default"))) void QueueColorCancel();

__attribute__((visibility("default"))) std::vector<FileDialogRequest> FileDialogRequests();
__attribute__((visibility("default"))) std::vector<FolderDialogRequest> FolderDialogRequests();
__attribute__((visibility("default"))) std::vector<ColorDialogRequest> ColorDialogRequests();

// Forgets queued answers and recorded requests.
__attribute__((visibility("default"))) void ResetDialogs();

}  // namespace testing
}  // namespace win32
