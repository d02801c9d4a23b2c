// Feeds arbitrary bytes to the ini reader. Whatever the reader keeps must
// come back unchanged when the written form is read again.
#include "NothingKept.h"

#include "core/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hv::fuzz::NothingKept kept;
    hv::IniFile first;
    first.mergeContent(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = first.render();

    hv::IniFile second;
    second.mergeContent(written);
    if (second.render() != written)
        std::abort();
    for (const hv::IniSection& section : first.sections()) {
        for (const hv::IniEntry& entry : section.entries)
            first.get(section.name, entry.key);
    }
    return 0;
}
