// The list controls of the people and conversation lists by the class names the skins use, for a
// window's create-control callback. Null for any other name.
#pragma once

#include <UIlib.h>

DuiLib::CControlUI* CreateListControl(LPCTSTR className, DuiLib::CPaintManagerUI* manager);
