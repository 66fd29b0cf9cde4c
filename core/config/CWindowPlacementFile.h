// "Config\MainWndConfig.dll": the main window's last placement, one XML element
// <MainWndInfo xpos="" ypos="" width="" height="" workspace=""/> without a declaration. Peers of the
// same program folder read and write it too, so the format stays as it is.
#pragma once

#include <windows.h>

#include <string>

struct WindowPlacement {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int workspace = 0;  // 1: the stored width includes the open workspace panel
};

class CWindowPlacementFile {
public:
    static constexpr int kDefaultWidth = 300;
    static constexpr int kDefaultHeight = 660;
    static constexpr int kDefaultY = 60;
    static constexpr int kDefaultWorkspace = 1;
    // The default x centres a window of this width (main window and workspace panel).
    static constexpr int kCentringWidth = 900;
    static constexpr int kWorkspaceWidth = 600;
    // The main window's minimum size without the workspace panel.
    static constexpr int kMinWidth = 300;
    static constexpr int kMinHeight = 600;

    static WindowPlacement Defaults(int screenWidth);
    // Attributes that are present replace the defaults (read as atoi reads them); a text that does
    // not parse or has no root element gives the defaults. The root element's name plays no part.
    static WindowPlacement Parse(const std::string& text, int screenWidth);
    static std::string Format(const WindowPlacement& placement);

    static WindowPlacement Load(const std::wstring& path, int screenWidth);
    // Replaces the file whole (a new file renamed over the old), so a reader never sees half of it.
    static bool Save(const std::wstring& path, const WindowPlacement& placement);

    // The window's rectangle at start-up: the workspace panel's width taken off when it was open, a
    // size that is not usable (not positive, below the minimum, larger than the work area) replaced by
    // the default size, and a window that would lie off the work area moved back onto it.
    static RECT StartBounds(const WindowPlacement& placement, const RECT& workArea);
};
