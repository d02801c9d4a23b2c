#pragma once

#include <filesystem>

namespace hv {

// The writable directory for the user's settings and everything the system
// saves: $XDG_DATA_HOME/halvan, else $HOME/.local/share/halvan, else halvan in
// the temporary directory. Created (with its parents) on every call; a failure
// to create it is left to the later writes to find.
std::filesystem::path userDataHome();

} // namespace hv
