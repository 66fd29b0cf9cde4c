/*
 * Converts the main window's placement between its XML file and a struct, and works out the
 * rectangle to open the window with. Load and Parse keep the stored numbers unchecked; StartBounds
 * is where they are made usable, so a loaded placement should pass through it before a window is
 * placed. Save goes the other way, through Format and a replacing write.
 */
#include "core/config/CWindowPlacementFile.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/config/ConfigFileText.h"
#include "core/config/WorkAreaFit.h"

namespace {

// Used for writing only.
constexpr const char* kRootName = "MainWndInfo";

void ReadAttribute(const tinyxml2::XMLElement* root, const char* name, int& value) {
    // An absent attribute leaves the value alone, so the caller must have put the default there
    // first.
    if (const char* text = root->Attribute(name)) {
        value = std::atoi(text);
    }
}

}  // namespace

WindowPlacement CWindowPlacementFile::Defaults(int screenWidth) {
    WindowPlacement placement;
    placement.width = kDefaultWidth;
    placement.height = kDefaultHeight;
    // A screen 1920 wide gives (1920 - 900) / 2 = 510. One narrower than 900 gives a negative x,
    // which StartBounds later pulls onto the work area.
    placement.x = (screenWidth - kCentringWidth) / 2;
    placement.y = kDefaultY;
    placement.workspace = kDefaultWorkspace;
    return placement;
}

WindowPlacement CWindowPlacementFile::Parse(const std::string& text, int screenWidth) {
    WindowPlacement placement = Defaults(screenWidth);
    tinyxml2::XMLDocument document;
    if (text.empty() || document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        return placement;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr) {
        return placement;
    }
    ReadAttribute(root, "xpos", placement.x);
    ReadAttribute(root, "ypos", placement.y);
    ReadAttribute(root, "width", placement.width);
    ReadAttribute(root, "height", placement.height);
    ReadAttribute(root, "workspace", placement.workspace);
    return placement;
}

std::string CWindowPlacementFile::Format(const WindowPlacement& placement) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement(kRootName);
    root->SetAttribute("xpos", placement.x);
    root->SetAttribute("ypos", placement.y);
    root->SetAttribute("width", placement.width);
    root->SetAttribute("height", placement.height);
    root->SetAttribute("workspace", placement.workspace);
    // The document owns the elements it creates, so root is not deleted here. No declaration is
    // inserted, which keeps the file to the single element.
    document.InsertEndChild(root);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return std::string(printer.CStr());
}

WindowPlacement CWindowPlacementFile::Load(const std::wstring& path, int screenWidth) {
    std::string text;
    ReadConfigFileText(path, text);
    return Parse(text, screenWidth);
}

bool CWindowPlacementFile::Save(const std::wstring& path, const WindowPlacement& placement) {
    return ReplaceConfigFileText(path, Format(placement));
}

RECT CWindowPlacementFile::StartBounds(const WindowPlacement& placement, const RECT& workArea) {
    const int areaWidth = workArea.right - workArea.left;
    const int areaHeight = workArea.bottom - workArea.top;
    // 64-bit, so that garbage near INT_MAX cannot overflow on the way.
    int64_t width = placement.width;
    // The panel's share comes off before the size checks, because the limits are for the window
    // alone: a stored 900 becomes 300. The defaults, width 300 with workspace 1, give -300 here
    // and are brought back to 300 by the next check.
    if (placement.workspace > 0) {
        width -= kWorkspaceWidth;
    }
    int64_t height = placement.height;
    // The default may itself be larger than a small work area; Fit cuts it at the end.
    if (width < kMinWidth || width > areaWidth) {
        width = kDefaultWidth;
    }
    if (height < kMinHeight || height > areaHeight) {
        height = kDefaultHeight;
    }
    // Off the work area, or only partly on it: pulled back so the whole window is visible.
    RECT bounds;
    // Leaves room for the width, so that left + width still fits a LONG: with a width of 300, left
    // can be at most INT32_MAX - 300.
    bounds.left = static_cast<LONG>(std::clamp<int64_t>(placement.x, INT32_MIN, INT32_MAX - width));
    bounds.top = static_cast<LONG>(std::clamp<int64_t>(placement.y, INT32_MIN, INT32_MAX - height));
    bounds.right = static_cast<LONG>(bounds.left + width);
    bounds.bottom = static_cast<LONG>(bounds.top + height);
    return WorkAreaFit::Fit(bounds, workArea);
}
