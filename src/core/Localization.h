#pragma once

#include <string>
#include <string_view>

namespace hv {

// The localised text of a key in a section of the package's localisation
// file, with one pair of surrounding double quotes removed. A missing text
// gives "<?int?Package.Section.Key?>", which shows on screen what is missing.
std::string localize(std::string_view section, std::string_view key, std::string_view package);

} // namespace hv
