#include "compiler/ScriptCrc.h"

#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "vm/startup/LayerResets.h"

#include <array>
#include <unordered_map>

namespace hv::compiler {

namespace {

// The script compiler's process-wide state: the CRC of each script text seen, keyed by address, which a
// later text may reuse.
std::unordered_map<const UTextBuffer*, uint32_t>& textCrcs() {
    static std::unordered_map<const UTextBuffer*, uint32_t> crcs;
    return crcs;
}

void forgetTextCrcs() {
    textCrcs().clear();
}

// Added wherever the CRCs are linked in.
const bool compilerResetAdded = (addLayerReset(UpperLayer::Tools, &forgetTextCrcs), true);

const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t crc = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
            entries[i] = crc;
        }
        return entries;
    }();
    return table;
}

uint32_t feed(uint32_t crc, uint8_t byte) {
    return (crc << 8) ^ crcTable()[(crc >> 24) ^ byte];
}

} // namespace

uint32_t textCrc(std::string_view text) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : text) {
        crc = feed(crc, static_cast<uint8_t>(c));
        crc = feed(crc, 0);
    }
    return ~crc;
}

uint32_t scriptTextCrc(const UClass* cls) {
    // Dependency records compare against the first value seen in this process, so it is never recomputed
    // (until the runtime reset frees the texts).
    std::unordered_map<const UTextBuffer*, uint32_t>& cache = textCrcs();
    const UTextBuffer* text = cls ? cls->scriptText : nullptr;
    if (!text)
        return 0;
    auto [it, added] = cache.try_emplace(text, 0);
    if (added)
        it->second = textCrc(text->text);
    return it->second;
}

uint32_t classScriptCrc(const UClass* cls) {
    return scriptTextCrc(cls);
}

void addDependency(UClass* cls, UClass* dependsOn, bool deep) {
    cls->dependencies.push_back({dependsOn, deep ? 1u : 0u, classScriptCrc(dependsOn)});
}

} // namespace hv::compiler
