/*
 * Wraps two modal system dialogs so that the caller's variable changes only when the user has made
 * a usable choice.
 */
#include "foundation/ShellDialogs.h"

#include <commdlg.h>
#include <shlobj.h>

namespace {

constexpr UINT kFolderPickerFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_UAHINT;
constexpr DWORD kColourChooserFlags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
constexpr int kCustomColours = 16;

}  // namespace

int BrowseForFolder(std::wstring& out, HWND owner, const std::wstring& title) {
    // The dialog fills this with the folder's display name, so it needs room for MAX_PATH
    // characters.
    wchar_t displayName[MAX_PATH] = {0};
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = kFolderPickerFlags;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (chosen == nullptr) {
        return 0;
    }
    wchar_t path[MAX_PATH] = {0};
    BOOL ok = SHGetPathFromIDListW(chosen, path);
    // The returned item list belongs to the caller and is freed before the result is checked, so
    // both outcomes release it.
    ILFree(chosen);
    if (!ok) {
        return 0;
    }
    out = path;
    return 1;
}

bool ChooseColour(HWND owner, COLORREF& colour) {
    COLORREF custom[kCustomColours] = {0};
    CHOOSECOLORW chooser = {};
    chooser.lStructSize = CHOOSECOLORW_STRUCT_SIZE;
    chooser.hwndOwner = owner;
    // CC_RGBINIT makes the dialog open with this colour selected.
    chooser.rgbResult = colour;
    chooser.lpCustColors = custom;
    chooser.Flags = kColourChooserFlags;
    if (!ChooseColorW(&chooser)) {
        return false;
    }
    colour = chooser.rgbResult;
    return true;
}
