// The workspace's rules that need no window: the file a server application's icon is kept under, what
// a server-supplied command may be opened as, the checks of a new shortcut, and the remove corner.
#pragma once

#include <windows.h>

#include <string>

class WorkspaceRules {
public:
    static constexpr int kRemoveCornerPx = 21;

    // The icon's file name: the address's last part, ".png" added when it has no point, reduced to one
    // safe file-name component; empty when the address has no "/" or nothing safe is left.
    static std::wstring IconFileName(const std::wstring& imageUrl);

    enum class Command { WebAddress, OwnTool, Other };
    // An http or https address opens in the browser, one of the program's own tools starts; anything
    // else is only opened after the user agreed.
    static Command ClassifyServerCommand(const std::wstring& command);

    // The refusal text for a new program shortcut or web address, or empty when it may be added.
    static std::wstring CheckProgram(const std::wstring& name, const std::wstring& path);
    static std::wstring CheckWebAddress(const std::wstring& name, const std::wstring& address);

    // Whether the point lies in the square at the button's top-right corner that removes a shortcut.
    static bool InRemoveCorner(const RECT& button, POINT point);
};
