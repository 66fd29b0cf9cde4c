// The skinned-window toolkit, all of it.
#pragma once

#include "duilib/UIBase.h"
#include "duilib/UIControl.h"
#include "duilib/UIContainer.h"
#include "duilib/UICommon.h"
#include "duilib/UIList.h"
#include "duilib/UIHtmlText.h"
#include "duilib/UIManager.h"
#include "duilib/UIMarkup.h"
#include "duilib/WinImplBase.h"
#include "duilib/UIRender.h"
