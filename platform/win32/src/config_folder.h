// The folder of the user's own settings of this program: $XDG_CONFIG_HOME/korvane (an absolute
// $XDG_CONFIG_HOME only), else ~/.config/korvane. Read again at every call, so tests can move it.
#pragma once

#include <string>

namespace win32 {
namespace internal {

std::string UserConfigFolder();

}  // namespace internal
}  // namespace win32
