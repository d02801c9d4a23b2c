/*
 * Fills the property offset slots that native code reads, by walking a table with a resolver. A
 * class entry sets the current class for the property entries after it, so the order of entries
 * matters. Missing classes and required properties are reported on stderr and do not stop the
 * walk. unbindOffsets puts the slots of all five groups back to unboundOffset.
 */
#include "vm/offsets/OffsetBinding.h"

#include "vm/offsets/Offsets.h"
#include "vm/startup/RuntimeResetParts.h"

#include <cstdio>
#include <string>

namespace hv {

namespace {

// The whole line in one write, so that lines of a capture or a log never interleave.
void writeLine(std::string line) {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

void bindOffsetTable(std::span<const OffsetEntry> table, OffsetResolver& resolver) {
    // Starts null, and becomes null again for a class not found, so that its properties are
    // skipped without a line for each.
    const void* cls = nullptr;
    std::string_view className;
    for (const OffsetEntry& entry : table) {
        if (entry.kind == OffsetEntry::Kind::Class) {
            className = entry.name;
            cls = resolver.findClass(className);
            if (cls == nullptr)
                writeLine("missing class " + std::string(className));
            continue;
        }
        if (cls == nullptr)
            continue;
        // A property not found leaves its slot untouched; when binding again, an older offset
        // stays there unless unbindOffsets ran first.
        std::optional<std::int64_t> offset = resolver.propertyOffset(cls, entry.name);
        if (offset)
            *entry.slot = static_cast<std::uint64_t>(*offset);
        else if (entry.kind == OffsetEntry::Kind::Required)
            writeLine("missing property " + std::string(className) + "." + std::string(entry.name));
    }
}

void bindEngineOffsets(OffsetResolver& resolver) {
    bindOffsetTable(offsetTable(OffsetGroup::Engine), resolver);
}

void bindFireOffsets(OffsetResolver& resolver) {
    bindOffsetTable(offsetTable(OffsetGroup::Fire), resolver);
}

void bindExtensionOffsets(OffsetResolver& resolver) {
    bindOffsetTable(offsetTable(OffsetGroup::Extension), resolver);
}

void bindRidAruOffsets(OffsetResolver& resolver) {
    bindOffsetTable(offsetTable(OffsetGroup::RidAru), resolver);
}

void bindGameOffsets(OffsetResolver& resolver) {
    bindOffsetTable(offsetTable(OffsetGroup::Game), resolver);
}

void unbindOffsets() {
    for (OffsetGroup group :
         {OffsetGroup::Engine, OffsetGroup::Fire, OffsetGroup::Extension, OffsetGroup::RidAru, OffsetGroup::Game}) {
        for (const OffsetEntry& entry : offsetTable(group)) {
            // Class entries carry a null slot.
            if (entry.slot)
                *entry.slot = unboundOffset;
        }
    }
}

bool isOffsetBound(std::uint64_t slot) {
    return slot != unboundOffset;
}

} // namespace hv
