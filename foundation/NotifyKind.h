// Whether a control's notification is of a kind (a DUI_MSGTYPE_... name): the first test of every
// window's Notify.
#pragma once

#include "duilib/UIBase.h"

inline bool Is(const DuiLib::TNotifyUI& msg, const wchar_t* type) {
    return msg.sType == type;
}
