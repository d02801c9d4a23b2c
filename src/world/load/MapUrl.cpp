/*
 * Splits a map URL into map name, options and portal, and looks up or rejoins the options. Parsing
 * cuts from the outside in: portal, then options, then extension and directory. The lookups share
 * keyOf, so an option is matched by key in the same way wherever it is asked for.
 */
#include "world/load/MapUrl.h"

#include "core/AsciiCase.h"

#include <utility>

namespace hv {

namespace {

// With no "=" the find gives npos and the whole option is the key, so "Quiet" has the key "Quiet".
std::string_view keyOf(std::string_view option) { return option.substr(0, option.find('=')); }

} // namespace

// For "Maps/Dock.ext?Team=1?Quiet#Gate" the portal is "Gate", the options are "Team=1" and
// "Quiet", and the map is "Dock".
MapUrl parseMapUrl(std::string_view text) {
    MapUrl url;
    if (const size_t hash = text.find('#'); hash != std::string_view::npos) {
        url.portal = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    const size_t question = text.find('?');
    std::string_view map = text.substr(0, question);
    if (question != std::string_view::npos) {
        std::string_view rest = text.substr(question + 1);
        for (;;) {
            const size_t next = rest.find('?');
            url.options.emplace_back(rest.substr(0, next));
            if (next == std::string_view::npos)
                break;
            rest = rest.substr(next + 1);
        }
    }
    if (const size_t dot = map.rfind('.'); dot != std::string_view::npos)
        map = map.substr(0, dot);
    if (const size_t slash = map.find_last_of("/\\"); slash != std::string_view::npos)
        map = map.substr(slash + 1);
    url.map = map;
    return url;
}

std::string findUrlOption(const std::vector<std::string>& options, std::string_view key) {
    for (const std::string& option : options) {
        if (!equalsIgnoreCase(keyOf(option), key))
            continue;
        const size_t equals = option.find('=');
        // The first match decides, even when it has no value; later options with the same key are
        // not looked at.
        return equals == std::string::npos ? std::string() : option.substr(equals + 1);
    }
    return {};
}

std::function<bool(const std::string&)> urlOptionHasKey(std::string key) {
    // The lambda owns its key, so the test may outlive the caller's string.
    return [key = std::move(key)](const std::string& option) { return equalsIgnoreCase(keyOf(option), key); };
}

// Turns {"Team=1", "Quiet"} into "?Team=1?Quiet", the form parseMapUrl splits.
std::string joinUrlOptions(const std::vector<std::string>& options) {
    std::string joined;
    for (const std::string& option : options)
        joined += "?" + option;
    return joined;
}

} // namespace hv
