// Seeds of fuzz_export_loading: packages loaded beside the entry point's Core package, whose one export
// is the class Object.
#include "Seeds.h"

#include "core/ObjectFlags.h"
#include "package/StateFrameRecord.h"
#include "support/PackageBytes.h"

namespace hv::fuzz::seeds {

namespace {

using hv::test::PackageBytes;
using hv::test::PackageLayout;

// The entry point loads the input as a save game when its last byte is odd; a trailing byte, which no
// table reaches, chooses.
std::vector<uint8_t> asSaveGame(std::vector<uint8_t> bytes, bool saveGame) {
    bytes.push_back(saveGame ? 1 : 0);
    return bytes;
}

// Classes that are each other's super class, an object that is its own outer and an editor-only object,
// which is left out outside the editor. Not a save game.
std::vector<uint8_t> classLoopEditorOnly() {
    PackageLayout p;
    p.name("None");
    int32_t thing = p.addExport(0, "Thing");
    int32_t texture = p.addExport(0, "Texture", 0, {}, 0, thing);
    p.exports[thing - 1].superRef = texture;
    int32_t a = p.addExport(thing, "A", 0, {0}); // no properties
    p.exports[a - 1].packageRef = a;
    p.addExport(thing, "B", 0, {0}, editorOnlyFlag);
    return asSaveGame(p.build(), false);
}

// A class known only as a shell; objects of it with tagged properties (an int and a reference to another
// export) and with a state frame in a state of the class; two objects that are each other's outer; an
// object of a class in a package that does not exist. A save game, so the frame's latent action and
// probes come back too.
std::vector<uint8_t> shellsTagsFrames() {
    PackageLayout p;
    p.name("None");
    int32_t core = p.addImport("Core", "Package", 0, "Core");
    int32_t stateClass = p.addImport("Core", "Class", core, "State");
    int32_t nowhere = p.addImport("Core", "Package", 0, "Nowhere");
    int32_t ghost = p.addImport("Core", "Class", nowhere, "Ghost");

    int32_t thing = p.addExport(0, "Thing");
    int32_t a = p.addExport(thing, "A");
    int32_t idle = p.addExport(stateClass, "Idle", thing);
    int32_t b = p.addExport(thing, "B", 0, {0});
    int32_t group = p.addExport(thing, "Group", b, {}, ObjectFlags::HasStateFrame);
    p.exports[b - 1].packageRef = group;
    p.addExport(ghost, "Haunt", 0, {0, 1, 2});

    PackageBytes tags;
    tags.compact(p.name("Health")).u8(0x22).i32(5); // int, 4 bytes
    tags.compact(p.name("B")).u8(0x05).compact(b);  // object, 1 byte
    tags.compact(0);
    p.exports[a - 1].data = tags.bytes();

    PackageBytes frame;
    frame.compact(idle).compact(idle).u64(0xFF).i32(500).compact(0); // node, state, probes, latent action, code offset
    frame.compact(0);                                                 // no tagged properties
    p.exports[group - 1].data = frame.bytes();
    return asSaveGame(p.build(), true);
}

} // namespace

std::vector<Seed> exportLoadingSeeds() {
    return {{"seed-class-loop-editor-only", classLoopEditorOnly()},
            {"seed-shells-tags-frames", shellsTagsFrames()}};
}

} // namespace hv::fuzz::seeds
