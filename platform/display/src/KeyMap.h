// X key symbols (GDK key values) to virtual-key codes and back, as a US keyboard gives them.
#pragma once

#include "win32/types.h"

namespace display {

class KeyMap {
public:
    // The virtual key of a key symbol (shifted symbols give their key's code), or 0 for none.
    static UINT VirtualKey(unsigned int keyval);
    // The unshifted key symbol that makes a virtual key, or 0 for none (hot keys grab by it).
    static unsigned int KeySymbol(UINT vk);
};

}  // namespace display
