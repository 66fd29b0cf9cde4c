// The folder picker and the colour chooser as the windows use them.
#pragma once

#include <string>

#include <windows.h>

// 1 with the chosen folder (file-system folders only, an edit box, the new dialog style) in `out`, 0 when
// the user cancelled.
int BrowseForFolder(std::wstring& out, HWND owner, const std::wstring& title);

// The full colour chooser, any colour, starting at `colour`, with 16 empty custom colours. True and the
// new colour in `colour` when one was chosen.
bool ChooseColour(HWND owner, COLORREF& colour);
