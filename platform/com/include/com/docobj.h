// What a page host tells the embedded browser about itself.
#pragma once

#include "com/unknown.h"

typedef struct _DOCHOSTUIINFO {
    ULONG cbSize;
    DWORD dwFlags;
    DWORD dwDoubleClick;
    OLECHAR* pchHostCss;
    OLECHAR* pchHostNS;
} DOCHOSTUIINFO;

#define DOCHOSTUIFLAG_DIALOG 0x1
#define DOCHOSTUIFLAG_DISABLE_HELP_MENU 0x2
#define DOCHOSTUIFLAG_NO3DBORDER 0x4
#define DOCHOSTUIFLAG_SCROLL_NO 0x8
