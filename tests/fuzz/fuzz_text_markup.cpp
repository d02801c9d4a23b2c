// Feeds arbitrary bytes to the text markup reader as a text and, whole, as one tag's content. Every token
// must move forward and stay inside the text, and the reading must end. The names of label, graphic and
// font tags enter the name table, so the entry point does not hold that nothing is kept.
#include "extension/TextMarkup.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    hv::extension::TextParserState tag;
    hv::extension::parseTag(tag, text);

    hv::extension::TextParserState state;
    int32_t before = state.textPos;
    while (hv::extension::nextToken(state, text)) {
        if (state.textPos <= before || static_cast<size_t>(state.textPos) > size)
            std::abort();
        before = state.textPos;
        hv::extension::onlyWhiteSpaceFrom(text, state.textPos);
    }
    if (static_cast<size_t>(state.textPos) != size)
        std::abort();
    hv::extension::seekLabel(state, text, "Intro");
    return 0;
}
