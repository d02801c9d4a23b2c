// Seeds of fuzz_package_file and fuzz_linker: package tables, well formed and not.
#include "Seeds.h"

#include "core/ObjectFlags.h"
#include "package/StateFrameRecord.h"
#include "support/PackageBytes.h"

namespace hv::fuzz::seeds {

namespace {

using hv::test::PackageBytes;
using hv::test::PackageLayout;

// The short header of a package whose tables are all empty and all at the header's end.
std::vector<uint8_t> headerOnly() {
    PackageBytes out;
    out.u32(0x9E2A83C1).u16(68).u16(0).u32(1);
    for (int table = 0; table < 3; ++table)
        out.u32(0).u32(36); // count, offset
    return out.bytes();
}

struct CoreImports {
    int32_t core;
    int32_t packageClass;
    int32_t textureClass;
};

CoreImports addCoreImports(PackageLayout& p) {
    p.name("None");
    int32_t core = p.addImport("Core", "Package", 0, "Core");
    return {core, p.addImport("Core", "Class", core, "Package"),
            p.addImport("Core", "Class", core, "Texture")};
}

// Two groups, each the other's outer.
std::vector<uint8_t> outerCycle() {
    PackageLayout p;
    CoreImports core = addCoreImports(p);
    int32_t group = p.addExport(core.packageClass, "Group", 0, {}, writerExportFlags);
    int32_t tex = p.addExport(core.packageClass, "Tex", group, {}, writerExportFlags);
    p.exports[group - 1].packageRef = tex;
    p.addImport("Engine", "Texture", core.core, "Tex");
    return p.build();
}

// A group, a texture in it whose data holds a byte string and a UTF-16 string, a class with a state frame
// and no state, and an import of an object under another package's class. Below version 64 the names are
// 0-terminated. PackageFileRead.OpensFilesOfAnotherWriter reads both versions back.
std::vector<uint8_t> smallPackage(uint16_t version) {
    PackageLayout p;
    p.fileVersion = version;
    CoreImports core = addCoreImports(p);
    int32_t group = p.addExport(core.packageClass, "Group", 0, {}, writerExportFlags);
    PackageBytes texData;
    texData.string("abc").utf16(u"\u0100");
    p.addExport(core.textureClass, "Tex", group, texData.bytes(), writerExportFlags);
    PackageBytes frame;
    frame.compact(0).compact(0).u64(0).i32(0); // no node, no state, no probes, no latent action
    p.addExport(0, "Texture", 0, frame.bytes(), writerExportFlags | ObjectFlags::HasStateFrame);
    p.addImport("Engine", "Texture", core.core, "Tex");
    return p.build();
}

// An object with a state frame and a tag of every type the typed lookups read (an array element, a bool
// with an explicit size, a 12-byte struct, a name spelt "NONE" as the end), and a class with a state frame.
std::vector<uint8_t> taggedExports() {
    PackageLayout p;
    CoreImports core = addCoreImports(p);
    auto n = [&](const char* text) { return p.name(text); };
    PackageBytes data;
    data.compact(0).compact(core.textureClass).u64(0).i32(0);
    data.compact(n("B")).u8(0x01).u8(7);
    data.compact(n("I")).u8(0xA2).u8(3).i32(-2);
    data.compact(n("Flag")).u8(0xD3).u8(0);
    data.compact(n("F")).u8(0x24).f32(0.5f);
    data.compact(n("Tex")).u8(0x05).compact(core.textureClass);
    data.compact(n("N")).u8(0x06).compact(n("Texture"));
    data.compact(n("V")).u8(0x3A).compact(n("Vector")).f32(1).f32(2).f32(3);
    data.compact(n("NONE")).u32(0xFFFFFFFF);
    p.addExport(core.textureClass, "Tex", 0, data.bytes(), writerExportFlags | ObjectFlags::HasStateFrame);
    PackageBytes frame;
    frame.compact(1).compact(0).u64(0).i32(0).compact(0);
    p.addExport(0, "Texture", 0, frame.bytes(), writerExportFlags | ObjectFlags::HasStateFrame);
    return p.build();
}

// The linker entry point runs in editor mode when the input's size is even: a trailing byte, which no
// table reaches, sets the parity.
std::vector<uint8_t> withEditorMode(std::vector<uint8_t> bytes, bool editor) {
    if ((bytes.size() % 2 == 0) != editor)
        bytes.push_back(0);
    return bytes;
}

void addLinkerNames(PackageLayout& p) {
    for (const char* name :
         {"None", "Core", "Package", "Class", "Engine", "Texture", "Stone", "Light", "Lamp", "Group", "Self"})
        p.name(name);
}

// A class and far more objects of it than any outer chain may be walked, each inside the next. Editor
// mode.
std::vector<uint8_t> deepOuterChain() {
    PackageLayout p;
    addLinkerNames(p);
    int32_t light = p.addExport(0, "Light");
    constexpr int32_t lamps = 2000;
    for (int32_t i = 0; i < lamps; ++i) {
        int32_t lamp = p.addExport(light, "Lamp");
        p.exports[lamp - 1].packageRef = i + 1 < lamps ? lamp + 1 : 0;
    }
    return withEditorMode(p.build(), true);
}

// Imports inside imports, inside themselves and inside an export; exports of an imported class, of a
// class out of range, editor-only and nested. Not in editor mode, so the editor-only group is left out
// and the lamp inside it with it.
std::vector<uint8_t> importsAndExports() {
    PackageLayout p;
    addLinkerNames(p);
    int32_t engine = p.addImport("Core", "Package", 0, "Engine");
    int32_t textureClass = p.addImport("Core", "Class", engine, "Texture");
    p.addImport("Engine", "Texture", engine, "Stone");
    int32_t self = p.addImport("Engine", "Texture", 0, "Self");
    p.imports[-self - 1].package = self;
    int32_t light = p.addExport(0, "Light");
    int32_t lamp = p.addExport(light, "Lamp");
    int32_t group = p.addExport(light, "Group", 0, {}, editorOnlyFlag);
    p.exports[lamp - 1].packageRef = group;
    p.addExport(textureClass, "Stone", lamp);
    int32_t strayLamp = p.addExport(-9, "Lamp");
    p.addExport(light, "Self", strayLamp);
    p.addImport("Engine", "Texture", lamp, "Stone");
    return withEditorMode(p.build(), false);
}

} // namespace

std::vector<Seed> packageFileSeeds() {
    return {{"seed-header-only", headerOnly()},
            {"seed-outer-cycle", outerCycle()},
            {"seed-small-v63", smallPackage(63)},
            {"seed-small-v68", smallPackage(68)},
            {"seed-tagged-exports", taggedExports()}};
}

std::vector<Seed> linkerSeeds() {
    return {{"seed-deep-outer-chain", deepOuterChain()}, {"seed-imports-and-exports", importsAndExports()}};
}

} // namespace hv::fuzz::seeds
