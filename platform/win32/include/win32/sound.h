// Sound playback: PlaySoundW (recorded headless).
#pragma once

#include "win32/types.h"
