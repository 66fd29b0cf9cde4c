// The Windows API as this system uses it, on our own Linux stand-in.
#pragma once

#include "win32/types.h"
#include "win32/kernel.h"
#include "win32/thread.h"
#include "win32/clock.h"
#include "win32/file.h"
#include "win32/codepage.h"
#include "win32/module.h"
#include "win32/debug.h"
#include "win32/window.h"
#include "win32/message.h"
#include "win32/gdi.h"
#include "win32/clipboard.h"
#include "win32/shell.h"
#include "win32/sound.h"
#include "win32/messagebox.h"
#include "win32/registry.h"
