// The people-search popup belongs to the contacts subsystem. The main window and the chat windows
// reach the one popup of the process through this interface, which the program's entry installs at
// start-up. UI thread only.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <windows.h>

#include <string>

class IChatSearchPopup : public InstalledInterface<IChatSearchPopup> {
public:
    virtual ~IChatSearchPopup() = default;

    // Whether the process-wide popup is open, and its window (null when none).
    virtual bool IsOpen() const = 0;
    virtual HWND Window() const = 0;
    // Makes the popup for the window that asks and the window that gets the choice: window name
    // "search_dlg", style 0xCF0000, extended style 0x8000081, at the screen rectangle, shown without
    // activation; fitToResults lets it size itself to what it finds.
    virtual bool Open(HWND notifyWindow, HWND resultWindow, const RECT& screenRect, bool growUpward,
                      bool fitToResults) = 0;
    // Gives the open popup a new text: everyone (communityId 0) or the members of one community.
    virtual void Search(int communityId, const std::wstring& text, HWND focusWindow) = 0;

    // What a search box looks through; the window that owns the box decides. kWithWeb is the main
    // window's and the one-to-one chat window's (with the web rows); kAll the message manager's;
    // kPeople members and departments only (management centre, organisation pickers); kContactGroups
    // every contact group (contact pickers); kCommunityMembers one community's members; kAddressBook
    // the user's stored address book.
    enum class Scope { kWithWeb, kAll, kPeople, kContactGroups, kCommunityMembers, kAddressBook };
    // Gives the open popup a new text in that scope; communityId names the community of
    // kCommunityMembers. Nothing when no popup is open.
    virtual void SearchIn(Scope scope, const std::wstring& text, HWND focusWindow, int communityId) = 0;
};
