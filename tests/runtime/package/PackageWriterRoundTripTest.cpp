// Packages written and opened again by the package reader: every taggable kind, values equal to the
// defaults left out, what the format cannot carry left out (and noted when it differs), state frames,
// and the name table entry by entry.
#include "WriterFixture.h"

#include "core/PropertyKind.h"
#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "package/PackageWriter.h"
#include "package/StateFrameRecord.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using test::valueOf;

// Builds its types and reference targets in Engine, so that a written Game package has to import
// them, and reopens the file with the same objects. A test can therefore compare the references it
// reads with the pointers it stored.
class PackageWriterRoundTrip : public ::testing::Test {
protected:
    // The two struct types are built first because properties of Thing refer to them. Thing is
    // finished before its defaults are set and before SubThing derives from it.
    PackageWriterRoundTrip() {
        test::ClassBuilder vectors("Vectors", world.objectClass, world.engine);
        vector = vectors.structType("Vector").floatProperty("X").floatProperty("Y").floatProperty("Z").build();
        test::ClassBuilder holders("Holders", world.objectClass, world.engine);
        holder = holders.structType("Holder")
                     .intProperty("A")
                     .arrayProperty("List", test::makeProperty(PropertyKind::Int))
                     .build();

        test::ClassBuilder builder("Thing", world.objectClass, world.engine);
        // Bits has three elements because the format can store only the first element of a bool.
        builder.byteProperty("B").intProperty("I").boolProperty("Flag").boolProperty("Bits").dim(3);
        builder.floatProperty("F").nameProperty("N").strProperty("S").stringProperty("T");
        builder.objectProperty("Ref").classProperty("Cls").structProperty("V", vector);
        // Many is long enough for a tag with element index 200. Held uses a struct with a dynamic
        // array inside, which cannot be stored.
        builder.intProperty("Many").dim(300).structProperty("Held", holder);
        builder.arrayProperty("Dyn", test::makeProperty(PropertyKind::Int)).mapProperty("M").pointerProperty("P");
        // This flag keeps the property out of the tags altogether.
        builder.intProperty("Skipped").flags(0x2000);
        idle = builder.state("Idle").code({1, 2, 3, 4, 5}).probeMask(0xF0).ignoreMask(0x3C).build();
        thing = world.finish(builder);
        thing->probeMask = 0x0F;
        thing->ignoreMask = 0x0E;
        // Defaults other than zero make a value that was left out distinguishable from a stored
        // zero.
        valueOf<int32_t>(thing->defaultObject.get(), "I") = 100;
        valueOf<float>(thing->defaultObject.get(), "F") = 2.5f;

        test::ClassBuilder subBuilder("SubThing", thing, world.engine);
        // A second property of the same name shadows the one inherited from Thing, and both have
        // their own place in the object.
        subBuilder.intProperty("I");
        subThing = world.finish(subBuilder);

        engineGroup = world.object("Group", world.engine, world.packageClass);
        tex = world.object("Tex", engineGroup, thing);
    }

    // The listed objects are the ones that imports in the file are meant to resolve to.
    Linker* open(const std::filesystem::path& path) {
        return test::openWritten(Name("Game"), path, {thing, subThing, idle, tex, engineGroup});
    }

    // The linker hands out the object for an export number, counted from 1; its values are there
    // only after the preload, so tests must not inspect it earlier.
    UObject* load(Linker* linker, int32_t reference) {
        UObject* object = linker->objectAt(reference);
        preloadObject(object);
        return object;
    }

    test::WriterWorld world;
    UStruct *vector, *holder;
    UState* idle;
    UClass *thing, *subThing;
    UObject *engineGroup, *tex;
};

// The first object sets a value for each kind that has a tag. The second sets only a reference, so
// its other properties show what happens to values that were left out.
TEST_F(PackageWriterRoundTrip, EveryTaggableKindComesBack) {
    UObject* game = test::package("Game");
    UObject* a = world.object("A", game, thing);
    UObject* b = world.object("B", game, thing);
    valueOf<uint8_t>(a, "B") = 200;
    valueOf<int32_t>(a, "I") = -7;
    valueOf<uint32_t>(a, "Flag") = 1;
    valueOf<float>(a, "F") = 0.0f; // differs from the default 2.5
    valueOf<Name>(a, "N") = Name("Hello");
    valueOf<ScriptString>(a, "S") = "some text";
    // The first two bytes are the UTF-8 form of U+0100, a character that does not fit into one
    // byte.
    valueOf<ScriptString>(a, "T") = "\xC4\x80wide";
    valueOf<UObject*>(a, "Ref") = tex;
    valueOf<UClass*>(a, "Cls") = subThing;
    valueOf<float>(a, "V") = 1.5f;
    valueOf<int32_t>(a, "Many", 1) = 11;
    valueOf<int32_t>(a, "Many", 200) = 22;
    valueOf<int32_t>(a, "Skipped") = 5;
    valueOf<UObject*>(b, "Ref") = a; // an export

    PackageWriter writer(Name("Game"));
    writer.addExport(a, nullptr);
    writer.addExport(b, nullptr);
    std::filesystem::path path = world.write(writer);
    EXPECT_TRUE(writer.warnings().empty());

    // A default changed after the write shows which elements were left out.
    valueOf<int32_t>(thing->defaultObject.get(), "I") = 555;
    // This element was 0, its default, when the file was written, so it has no tag and must read
    // back as 33.
    valueOf<int32_t>(thing->defaultObject.get(), "Many", 2) = 33;
    Linker* linker = open(path);
    UObject* readA = load(linker, 1);
    UObject* readB = load(linker, 2);
    EXPECT_EQ(valueOf<uint8_t>(readA, "B"), 200);
    EXPECT_EQ(valueOf<int32_t>(readA, "I"), -7);
    EXPECT_EQ(valueOf<uint32_t>(readA, "Flag"), 1u);
    // A zero that had been left out would come back as the default 2.5.
    EXPECT_EQ(valueOf<float>(readA, "F"), 0.0f);
    EXPECT_EQ(valueOf<Name>(readA, "N"), Name("Hello"));
    EXPECT_EQ(valueOf<ScriptString>(readA, "S"), "some text");
    EXPECT_EQ(valueOf<ScriptString>(readA, "T"), "\xC4\x80wide");
    EXPECT_EQ(valueOf<UObject*>(readA, "Ref"), tex);
    EXPECT_EQ(valueOf<UClass*>(readA, "Cls"), subThing);
    EXPECT_EQ(valueOf<float>(readA, "V"), 1.5f);
    EXPECT_EQ(valueOf<int32_t>(readA, "Many", 1), 11);
    EXPECT_EQ(valueOf<int32_t>(readA, "Many", 200), 22);
    EXPECT_EQ(valueOf<int32_t>(readA, "Many", 2), 33);
    // The 5 was dropped without a warning, and the object has the default 0.
    EXPECT_EQ(valueOf<int32_t>(readA, "Skipped"), 0);
    EXPECT_EQ(valueOf<int32_t>(readB, "I"), 555);
    EXPECT_EQ(valueOf<float>(readB, "F"), 2.5f);
    // A reference to an export leads to the newly read object, not to the one that was written.
    EXPECT_EQ(valueOf<UObject*>(readB, "Ref"), readA);

    // Name values and the imports of references come before the tags that carry them.
    EXPECT_EQ(test::nameTexts(path),
              (std::vector<std::string>{"None", "B", "I", "Flag", "F", "Hello", "N", "S", "T", "Core", "Package",
                                        "Engine", "Group", "Thing", "Tex", "Ref", "Class", "SubThing", "Cls", "V",
                                        "Vector", "Many", "A"}));
}

// A bool element past the first and a struct holding a dynamic array cannot be stored: left out, and
// noted when they differ from their defaults. Arrays, maps and pointers are never tagged.
TEST_F(PackageWriterRoundTrip, WhatTheFormatCannotCarryIsLeftOut) {
    // Each value set here is a different case: an element that can be stored, two values that are
    // lost with a warning, and an array that is passed over silently. Bits[1] keeps its default,
    // so its loss is not worth a warning.
    UObject* a = world.object("A", test::package("Game"), thing);
    valueOf<uint32_t>(a, "Bits", 0) = 1;
    valueOf<uint32_t>(a, "Bits", 2) = 1;
    valueOf<int32_t>(a, "Held") = 9;
    valueOf<ScriptArray>(a, "Dyn").assign(4, 1);
    // Has the same unstorable properties at their defaults, so it must add no warning.
    UObject* quiet = world.object("Quiet", test::package("Game"), thing);

    PackageWriter writer(Name("Game"));
    writer.addExport(a, nullptr);
    writer.addExport(quiet, nullptr);
    std::filesystem::path path = world.write(writer);
    EXPECT_EQ(writer.warnings(), (std::vector<std::string>{"value of Bits[2] in Game.A not stored",
                                                           "value of Held[0] in Game.A not stored"}));

    PackageFile file = readPackageFile(path);
    const PackageFile::ExportEntry& entry = file.exports()[0];
    // The one tag: Bits element 0, true; then None.
    int32_t bits = 0;
    // The index depends on the names collected before it, so it is looked up. The name table is
    // short enough for the index to take a single byte in the file.
    while (file.names()[static_cast<size_t>(bits)].text != "Bits")
        ++bits;
    // The value of a bool sits in the tag's info byte, so the whole export is three bytes: name
    // index, info byte, None.
    EXPECT_EQ(std::vector<uint8_t>(file.bytes().begin() + entry.serialOffset,
                                   file.bytes().begin() + entry.serialOffset + entry.serialSize),
              (std::vector<uint8_t>{static_cast<uint8_t>(bits), 0x83, 0x00}));
    // With every value at its default, only the byte for None remains.
    EXPECT_EQ(file.exports()[1].serialSize, 1);

    Linker* linker = open(path);
    UObject* readA = load(linker, 1);
    EXPECT_EQ(valueOf<uint32_t>(readA, "Bits", 0), 1u);
    EXPECT_EQ(valueOf<uint32_t>(readA, "Bits", 2), 0u);
}

TEST_F(PackageWriterRoundTrip, ShadowedPropertyIsWrittenOnceUnderTheSubclass) {
    UObject* sub = world.object("Sub", test::package("Game"), subThing);
    // Lookup by name starts at the given class, so SubThing yields its own property and Thing the
    // inherited one. The test writes through the offsets because a name alone reaches only the
    // first.
    const UProperty* own = subThing->findProperty(Name("I"));
    const UProperty* inherited = thing->findProperty(Name("I"));
    ASSERT_NE(own, inherited);
    *reinterpret_cast<int32_t*>(sub->propertyBlock + own->offset) = 5;
    *reinterpret_cast<int32_t*>(sub->propertyBlock + inherited->offset) = 9;

    PackageWriter writer(Name("Game"));
    writer.addExport(sub, nullptr);
    std::filesystem::path path = world.write(writer);
    UObject* read = load(open(path), 1);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(read->propertyBlock + own->offset), 5);
    // The 9 is not stored, so the inherited property falls back to Thing's default of 100.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(read->propertyBlock + inherited->offset), 100);
}

// The default object is compared with freshly initialised values, not with itself.
TEST_F(PackageWriterRoundTrip, DefaultObjectKeepsItsValues) {
    UObject* defaults = thing->defaultObject.get();
    PackageWriter writer(Name("Game"));
    writer.addExport(defaults, nullptr);
    std::filesystem::path path = world.write(writer);
    // Clearing the default after the write proves that the 100 read below comes from the file.
    valueOf<int32_t>(defaults, "I") = 0;
    UObject* read = load(open(path), 1);
    EXPECT_EQ(valueOf<int32_t>(read, "I"), 100);
    EXPECT_EQ(valueOf<float>(read, "F"), 2.5f);
}

// The state frame record stands at the start of an export's data, ahead of the tags. Call this
// only for an export that was written with a frame, or other bytes are read as a record.
StateFrameRecord recordOf(const PackageFile& file, size_t exportSlot) {
    const PackageFile::ExportEntry& entry = file.exports()[exportSlot];
    PackageReader reader(file.bytes().data(), file.bytes().size(), static_cast<uint64_t>(entry.serialOffset));
    return readStateFrameRecord(reader);
}

TEST_F(PackageWriterRoundTrip, StateFramesAreStoredWhenTheyHaveAStateOrANode) {
    UObject* game = test::package("Game");
    UObject* inState = world.object("InState", game, thing);
    StateFrame* frame = inState->ensureStateFrame();
    frame->state = idle;
    frame->node = idle;
    // A code position is a pointer in memory but an offset in the file, here 3.
    frame->code = idle->code.data() + 3;
    frame->latentAction = 7;
    frame->disabledProbes = 0x04;
    UObject* nodeOnly = world.object("NodeOnly", game, thing);
    frame = nodeOnly->ensureStateFrame();
    frame->state = nullptr;
    frame->node = idle;
    // Offset 5 equals the size of the code, so it is stored as -1, meaning no position.
    frame->code = idle->code.data() + idle->code.size(); // the end lies outside the code
    UObject* idleFrame = world.object("IdleFrame", game, thing);
    frame = idleFrame->ensureStateFrame();
    frame->state = nullptr;
    frame->node = nullptr;

    PackageWriter writer(Name("Game"));
    writer.addExport(inState, nullptr);
    writer.addExport(nodeOnly, nullptr);
    writer.addExport(idleFrame, nullptr);
    // The callback replaces the objects' own flags. The writer adds 0x02000000 itself when it
    // stores a frame, so the first two exports carry both and the third only 0x10.
    writer.setExportFlags([](UObject*) { return 0x10u; });
    std::filesystem::path path = world.write(writer);

    PackageFile file = readPackageFile(path);
    EXPECT_EQ(file.exports()[0].objectFlags, 0x02000010u);
    EXPECT_EQ(file.exports()[1].objectFlags, 0x02000010u);
    EXPECT_EQ(file.exports()[2].objectFlags, 0x10u);
    // A frame with neither state nor node is dropped, which leaves just the byte for None.
    EXPECT_EQ(file.exports()[2].serialSize, 1);

    StateFrameRecord stored = recordOf(file, 0);
    EXPECT_EQ(file.objectName(stored.node), "Idle");
    EXPECT_EQ(stored.state, stored.node);
    EXPECT_EQ(stored.enabledProbes, 0x38u); // (0x0F | 0xF0) & 0x3C, less 0x04
    EXPECT_EQ(stored.latentAction, 7);
    EXPECT_EQ(stored.codeOffset, 3);
    stored = recordOf(file, 1);
    // An object without a state is stored with its class in that place, so the reference is not 0.
    EXPECT_EQ(file.objectName(stored.state), "Thing");
    // The class masks give 0x0F & 0x0E = 0x0E, with no state masks mixed in and no probe disabled.
    EXPECT_EQ(stored.enabledProbes, 0x0Eu); // the class's own masks
    EXPECT_EQ(stored.codeOffset, -1);

    UObject* read = load(open(path), 1);
    ASSERT_TRUE(read->stateFrame);
    EXPECT_EQ(read->stateFrame->state, idle);
    // Reading turns offset 3 back into a pointer into the code of the Idle state in memory.
    EXPECT_EQ(read->stateFrame->code, idle->code.data() + 3);
}

} // namespace
} // namespace hv
