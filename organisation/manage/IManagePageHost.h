// What a page of the management centre uses of the centre: its controls, its window, its notices, the
// requests it waits for (which keep the busy mark up) and the broadcaster of the dialogs it opens.
#pragma once

#include <windows.h>

#include "duilib/UIManager.h"
#include "foundation/ObserverImpl.h"

class IManagePageHost {
public:
    virtual ~IManagePageHost() = default;

    virtual DuiLib::CControlUI* FindControl(const wchar_t* name) = 0;
    virtual DuiLib::CPaintManagerUI& PaintManager() = 0;
    virtual HWND Window() const = 0;
    // A message box over the centre, one OK button, caption "提示".
    virtual void Tell(const wchar_t* text) = 0;
    // A request was queued: its answer (message, id) clears its part of the busy mark.
    virtual void Expect(UINT answer, int id) = 0;
    // True, and the request forgotten and the mark updated, when the answer is to one of ours.
    virtual bool Answered(UINT answer, int id) = 0;
    virtual ObserverImpl<int, SkinChangedParam>& DialogObserver() = 0;
    // The centre is still open (a modal dialog's loop may outlive it).
    virtual bool StillOpen() const = 0;
};
