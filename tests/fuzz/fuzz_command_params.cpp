// Feeds arbitrary asset command lines to the parameter readers: the first line is the key (or command
// word), the rest the text searched. Every found value must lie within the text after the key.
#include "NothingKept.h"

#include "assets/CommandParams.h"
#include "core/AsciiCase.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::fuzz::NothingKept kept;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string_view key = input.substr(0, split);
    const std::string_view text =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    std::string_view rest;
    if (hv::compiler::findParam(text, key, rest)) {
        const size_t at = text.size() - rest.size() - key.size();
        if (rest.data() != text.data() + text.size() - rest.size() ||
            !hv::equalsIgnoreCase(text.substr(at, key.size()), key))
            std::abort();
        std::string value;
        if (!hv::compiler::parseStringParam(text, key, value) || value.size() > rest.size())
            std::abort();
    }
    int32_t i = 0;
    float f = 0;
    uint8_t b = 0;
    bool on = false;
    hv::compiler::parseIntParam(text, key, i);
    hv::compiler::parseFloatParam(text, key, f);
    hv::compiler::parseByteParam(text, key, b);
    hv::compiler::parseBoolParam(text, key, on);

    std::string_view cursor = text;
    while (!cursor.empty()) {
        const size_t before = cursor.size();
        if (!hv::compiler::takeCommandWord(cursor, key) || key.empty())
            break;
        if (cursor.size() >= before)
            std::abort();
    }
    return 0;
}
