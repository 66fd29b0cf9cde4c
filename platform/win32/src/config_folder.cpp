/*
 * Builds the settings path from the environment as text only and creates no folder; with HOME
 * unset the fallback is /.config/korvane.
 */
#include "config_folder.h"

#include <cstdlib>

namespace win32 {
namespace internal {

std::string UserConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/korvane";
}

}  // namespace internal
}  // namespace win32
