/*
 * Builds in memory the classes, package tables and objects that tagged property streams are read
 * against. The constructor makes the classes first, then fills the layout, decodes it into a
 * linker and puts ready objects in the export slots. Tests compose tags from the name indexes in
 * the map, close them with withTail and pass the bytes to read, which resolves names and
 * references through that same linker.
 */
#include "runtime/package/TaggedStreamFixture.h"

#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "package/TaggedProperties.h"
#include "support/ClassBuilder.h"

namespace hv::test {

namespace {

constexpr int32_t bigDim = 65537; // room for the element 65536 of a four-byte array index

} // namespace

TaggedStream::TaggedStream() {
    texture = ClassBuilder("Texture").build();
    sound = ClassBuilder("Sound").build();
    // Derived from Texture, so "Fire" is also a Texture, while "Beep" is of the unrelated class
    // Sound.
    fireTexture = ClassBuilder("FireTexture", texture).build();
    vector = ClassBuilder("Vectors")
                 .structType("Vector")
                 .floatProperty("X")
                 .floatProperty("Y")
                 .floatProperty("Z")
                 .build();
    plane = ClassBuilder("Planes")
                .structType("Plane")
                .floatProperty("X")
                .floatProperty("Y")
                .floatProperty("Z")
                .floatProperty("W")
                .build();

    ClassBuilder builder("Thing");
    builder.byteProperty("B").intProperty("I").boolProperty("Flag").floatProperty("F").nameProperty("N");
    builder.strProperty("S").intProperty("Arr").dim(bigDim).intProperty("Next");
    builder.structProperty("V", vector).structProperty("P", plane);
    builder.objectProperty("Tex", texture).objectProperty("AnyObject").classProperty("TexClass", texture);
    cls = builder.build();

    // "None" is added first, so it has index 0, which withTail relies on for its terminator.
    for (const char* text : {"None", "B", "I", "Flag", "F", "N", "S", "Arr", "Next", "V", "P", "Tex",
                             "AnyObject", "TexClass", "Vector", "Plane", "Hello", "Missing"})
        names[text] = layout.name(text);
    int32_t core = layout.addImport("Core", "Package", 0, "Core");
    classClass = layout.addImport("Core", "Class", core, "Class");
    for (const char* text : {"E1", "E2", "E3", "E4"})
        layout.addExport(classClass, text);
    // The layout is built here, after its names, import and exports are in; what a test adds to it
    // later does not reach this linker.
    auto file = std::make_unique<PackageFile>(decodePackageFile("Test.q", layout.build()));
    linker = std::make_unique<Linker>(Name("Test"), std::move(file));

    fireTex = makeObject("Fire", nullptr, fireTexture);
    linker->setExport(1, fireTex);
    beep = makeObject("Beep", nullptr, sound);
    linker->setExport(2, beep);
    linker->setExport(3, fireTexture);
    linker->setExport(4, sound);
}

// Works on a copy, so the caller's tags can be used again.
std::vector<uint8_t> TaggedStream::withTail(const PackageBytes& tags) const {
    PackageBytes bytes = tags;
    bytes.compact(n("Next")).u8(0x22).i32(7).compact(0);
    return bytes.bytes();
}

// The value's memory must be laid out for cls, since properties are written at that class's
// offsets.
uint64_t TaggedStream::read(const std::vector<uint8_t>& bytes, StructValue& value) {
    PackageReader reader(bytes.data(), bytes.size());
    readTaggedProperties(cls, value.data(), reader, *linker);
    return reader.tell();
}

} // namespace hv::test
