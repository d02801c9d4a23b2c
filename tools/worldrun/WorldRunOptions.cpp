#include "WorldRunOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace hv::worldrun {

namespace {

// The whole text as a number of type T; no sign, space or trailing character is let through.
template <typename T> std::optional<T> wholeNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<WorldRunOptions> parseWorldRunOptions(int argc, const char* const* argv) {
    WorldRunOptions options;
    bool haveMap = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--dump") {
            options.dump = true;
            continue;
        }
        if (argument == "--frames" || argument == "--delta") {
            if (i + 1 >= argc)
                return std::nullopt;
            const std::string_view value = argv[++i];
            if (argument == "--frames") {
                const std::optional<int> frames = wholeNumber<int>(value);
                if (!frames || *frames < 1)
                    return std::nullopt;
                options.frames = *frames;
            } else {
                // A value too small for a float fails to convert, so a tick is never 0 seconds long.
                const std::optional<float> delta = wholeNumber<float>(value);
                if (!delta || !std::isfinite(*delta) || !(*delta > 0.0f))
                    return std::nullopt;
                options.delta = *delta;
            }
            continue;
        }
        if (argument.starts_with("-") || haveMap || argument.empty())
            return std::nullopt;
        options.map = argument;
        haveMap = true;
    }
    if (!haveMap)
        return std::nullopt;
    return options;
}

} // namespace hv::worldrun
