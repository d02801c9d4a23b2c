#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

// A map URL taken apart: the map's name without directory and extension, the portal after "#" (empty
// when none) and the options after each "?", as written and in order.
struct MapUrl {
    std::string map;
    std::string portal;
    std::vector<std::string> options;
};

// Never fails: any text gives a MapUrl. The portal is cut off first, so a "?" after the "#" belongs to it.
// The extension is cut at the last "." before the directory goes, so a dotted directory cuts there.
MapUrl parseMapUrl(std::string_view text);

// The value (after the first "=") of the first option whose key (before it) equals `key` ignoring ASCII
// case; empty when none does or it has no "=".
std::string findUrlOption(const std::vector<std::string>& options, std::string_view key);

// A test of one option: whether its key equals `key` ignoring ASCII case.
std::function<bool(const std::string&)> urlOptionHasKey(std::string key);

// "?" and the option, for each option in order; empty for none.
std::string joinUrlOptions(const std::vector<std::string>& options);

} // namespace hv
