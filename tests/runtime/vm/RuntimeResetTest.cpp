// The reset between tests and fuzzing inputs: everything the object system owns is freed (the sanitizer
// build reports a leak or a double free), and a package or a whole start-up afterwards gives what it gave
// in a fresh process.
#include "runtime/package/PackageFixture.h"

#include "ai/AiState.h"
#include "audio/AudioState.h"
#include "audio/AudioSystem.h"
#include "core/ConfigStore.h"
#include "core/NameTableTrim.h"
#include "extension/GuiState.h"
#include "extension/LabelChoice.h"
#include "geometry/CurrentTexture.h"
#include "natives/NativesState.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/NativeFactories.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/ObjectSystemClear.h"
#include "package/PackageRegistry.h"
#include "vm/VmGlobals.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "vm/startup/Runtime.h"
#include "vm/startup/RuntimeReset.h"
#include "world/ObjectReferenceOffsets.h"
#include "world/World.h"
#include "world/WorldLayerState.h"
#include "world/saves/SaveDirectories.h"

#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"
#include "support/TestReset.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace hv {
namespace {

using test::PackageBytes;
using test::PackageLayout;

// Lives outside the fixtures, so it can still be read after the reset has destroyed the objects.
int thingsAlive = 0;

// Counts its instances, so that a test sees the reset free them.
class CountedThing : public UObject {
public:
    CountedThing() { ++thingsAlive; }
    ~CountedThing() override { --thingsAlive; }
};

// What a load of the package shows, compared between the first process state and the one after a reset.
struct Loaded {
    // Kept in index order with "null" for an empty place, so comparing two loads also compares
    // which index each object received.
    std::vector<std::string> paths; // every registered object's full name, by index
    std::string tag;
    uint64_t gameSerial = 0;

    bool operator==(const Loaded&) const = default;
};

// A long text, kept on the heap, so that a block the reset does not destroy shows as a leak.
const std::string longTag = "a tag long enough not to fit inside the string object itself";

// Core, a class Thing made in memory with a string property and a native class, and the package Game with
// two Things whose tags are stored in the package; loads Game and reads one Thing back by path.
Loaded loadGame(test::PackageFixture& packages) {
    packages.bootstrapCore();
    // Registered before the class is built, so that the class's default object is a CountedThing
    // too and is among the three expected to be alive.
    registerFactory(Name("Thing"), [] { return std::make_unique<CountedThing>(); });
    test::ClassBuilder builder("Thing", test::makeObjectClass());
    builder.intProperty("Health").strProperty("Tag");
    UClass* thing = builder.build();
    // Differs from the tag stored in the package, so reading back exactly longTag shows that the
    // value came from the package and not from the defaults.
    test::valueOf<std::string>(thing->defaultObject.get(), "Tag") = longTag + " (default)";

    PackageLayout layout;
    // Added first to get index 0, which the compact(0) after each tag uses to end the object's
    // property list.
    layout.name("None");
    layout.addExport(0, "Thing");
    for (const char* name : {"A", "B"}) {
        PackageBytes data;
        // The size byte is two more than the text's length, here 60 + 2 = 62. It is one byte, so a
        // longTag of more than 253 characters would be cut to a wrong size.
        data.compact(layout.name("Tag")).u8(0x5D).u8(static_cast<uint8_t>(longTag.size() + 2)).string(longTag);
        data.compact(0);
        layout.addExport(1, name, 0, data.bytes());
    }
    Linker* linker = loadPackageFile(Name("Game"), packages.write("Game.q", layout), false);
    // Puts the class built in memory in the place of export 1, the class that A and B name. This
    // has to come before either of them is loaded.
    linker->setExport(1, thing);
    UObject* a = loadObject("Game.A", nullptr);
    // Exports are counted from 1 here: Thing is 1, A is 2 and B is 3. A was loaded by path, B is
    // fetched by its number. The tag is read only after the flush.
    linker->objectAt(3);
    flushLoadQueue();

    Loaded loaded;
    for (UObject* object : allObjects())
        loaded.paths.push_back(object ? object->fullName() : "null");
    loaded.tag = a ? test::valueOf<std::string>(a, "Tag") : "";
    loaded.gameSerial = linker->serial;
    return loaded;
}

TEST(RuntimeReset, APackageLoadedAgainAfterTheResetGivesTheSameObjects) {
    // Declared outside the block, so the first result outlives its fixture, which is gone before
    // the reset runs.
    Loaded first;
    {
        test::PackageFixture packages;
        first = loadGame(packages);
        ASSERT_EQ(first.tag, longTag);
        EXPECT_EQ(thingsAlive, 3); // A, B and the class's default object
    }

    test::resetTestState();

    // Both Things and the default object must be gone, not merely taken off the object list.
    EXPECT_EQ(thingsAlive, 0);
    EXPECT_TRUE(allObjects().empty());
    EXPECT_EQ(findLinker(Name("Game")), nullptr);
    const ObjectSystem& system = objectSystem();
    EXPECT_TRUE(system.packageFiles.empty());
    EXPECT_TRUE(system.factories.empty());
    EXPECT_TRUE(system.classes.empty());
    EXPECT_TRUE(system.usedNames.empty());
    EXPECT_TRUE(system.loadQueue.empty());
    EXPECT_EQ(system.cachedObjectClass, nullptr);

    test::PackageFixture packages;
    const Loaded second = loadGame(packages);
    // Equality covers the linker's serial as well, so the reset must also put back whatever
    // numbers the linkers.
    EXPECT_EQ(second, first);
    EXPECT_EQ(thingsAlive, 3);
}

TEST(RuntimeReset, ObjectsListedTwiceOrOwnedByTheirClassAreFreedOnce) {
    UClass* cls = test::ClassBuilder("Holder", test::makeObjectClass()).strProperty("Text").build();
    UObject* defaults = cls->defaultObject.get();
    ASSERT_NE(defaults->objectIndex, 0u); // listed, yet its class frees it
    test::valueOf<std::string>(defaults, "Text") = longTag;
    UObject* twice = test::makeObject<UObject>("Twice", test::package("Test"), cls);
    // The block has to exist, at the class's size, before initStruct can set up the properties in
    // it; only then may the string be assigned.
    twice->allocatePropertyBlock(cls->size);
    cls->initStruct(twice->propertyBlock);
    test::valueOf<std::string>(twice, "Text") = longTag;
    twice->ensureStateFrame();
    // Lists the object a second time, so a reset that simply freed each entry of the list would
    // free it twice.
    registerObject(twice);
    const uint64_t generation = objectSystemGeneration();
    markObjectDeleted(twice);

    resetObjectSystem();

    EXPECT_TRUE(allObjects().empty());
    // The two counters behave differently: the deletion count starts again from 0, while the
    // object system's generation goes up by one, so a generation remembered from before the reset
    // no longer matches.
    EXPECT_EQ(deletionGeneration(), 0u);
    EXPECT_EQ(objectSystemGeneration(), generation + 1);
}

// A game-data root with Core and Engine; the Engine classes are built in memory.
void writeEngineRoot(const test::TempDir& root) {
    // Engine.q gets a name table holding just None and no exports; its classes come from
    // buildScriptClasses.
    PackageLayout empty;
    empty.name("None");
    root.write("System/Core.q", test::coreLayout().build());
    root.write("System/Engine.q", empty.build());
    root.write("System/Default.ini", "[Engine.Engine]\nGameRenderDevice=Fake\n");
}

TEST(RuntimeReset, StartUpRunsAgainAfterTheResetAsInAFreshProcess) {
    test::FakeHome home;
    test::TempDir root;
    writeEngineRoot(root);
    test::buildScriptClasses({"Engine"});
    std::string firstLines;
    {
        // The capture ends with this block, so the output of the second start is captured
        // separately and can be compared with the first.
        test::StderrCapture capture;
        startRuntime(root.path());
        firstLines = capture.text();
    }
    ASSERT_TRUE(isOffsetBound(offsets::Actor::Location));
    // Copied now, because the reset overwrites the variable with unboundOffset; the second start
    // must bind the same value again.
    const uint64_t location = offsets::Actor::Location;
    // These checks before the reset give the later ones their meaning: something that was never
    // set would look put back.
    ASSERT_NE(vmGlobals().natives[112], nullptr);
    ASSERT_EQ(ConfigStore::systemIni().get("Engine.Engine", "GameRenderDevice"), "Fake");

    test::resetTestState();

    EXPECT_FALSE(isOffsetBound(offsets::Actor::Location));
    EXPECT_EQ(offsets::Actor::Location, unboundOffset);
    EXPECT_EQ(vmGlobals().natives[112], nullptr);
    EXPECT_TRUE(vmNameRecords().nativesByName.empty());
    EXPECT_EQ(ConfigStore::systemDir(), "");
    EXPECT_EQ(ConfigStore::systemIni().get("Engine.Engine", "GameRenderDevice"), std::nullopt);
    EXPECT_TRUE(allObjects().empty());

    // The reset freed the first set of classes, so they have to be built again before the runtime
    // starts.
    test::buildScriptClasses({"Engine"});
    test::StderrCapture capture;
    startRuntime(root.path()); // not the no-op of a second start
    EXPECT_EQ(capture.text(), firstLines);
    EXPECT_TRUE(isOffsetBound(offsets::Actor::Location));
    EXPECT_EQ(offsets::Actor::Location, location);
    EXPECT_NE(vmGlobals().natives[112], nullptr);
    EXPECT_EQ(ConfigStore::systemIni().get("Engine.Engine", "GameRenderDevice"), "Fake");
}

TEST(RuntimeReset, TheNameTableTrimDropsOnlyTheNamesAfterTheMark) {
    const Name kept("KeptBeforeTheMark");
    const size_t mark = Name::tableSize();
    const Name dropped("DroppedAfterTheMark");
    // A new name takes the next free index, which is the table size before it was added. The mark
    // is thus the first index to be dropped.
    ASSERT_EQ(dropped.index(), mark);

    trimNameTable(mark);

    EXPECT_EQ(Name::tableSize(), mark);
    // Lookup ignores case, so the lower-case spelling would still find the name if the trim had
    // left it in the lookup.
    EXPECT_TRUE(Name::find("droppedafterthemark").isNone());
    EXPECT_EQ(Name::find("KEPTBEFORETHEMARK"), kept);
    EXPECT_EQ(kept.str(), "KeptBeforeTheMark");
    const Name again("Another");
    // The freed index is given out again. A Name held from before the trim, such as dropped, now
    // shares its index with "Another", so names past the mark must not be used after a trim.
    EXPECT_EQ(again.index(), mark);
    EXPECT_EQ(again.str(), "Another");
}

TEST(RuntimeReset, TheResetLeavesNoCurrentWorldAndForgetsTheReferenceLists) {
    test::ClassBuilder before("Holder", test::makeObjectClass(), test::package("Test"));
    EXPECT_EQ(objectReferenceOffsets(before.objectProperty("Only").build()).size(), 1u);
    auto world = std::make_unique<World>();
    // The world is still alive during the reset and is destroyed only afterwards, so its
    // destructor must work once currentWorld has been cleared.
    test::resetTestState();
    EXPECT_EQ(currentWorld, nullptr);
    world.reset();

    // A class made afterwards, perhaps where the old one lay, gets its own list.
    test::ClassBuilder after("Holder", test::makeObjectClass(), test::package("Test"));
    UClass* holder = after.intProperty("Count").objectProperty("First").objectProperty("Second").build();
    // Offsets come in the order of declaration, and the int property Count adds none: three
    // properties give two offsets.
    EXPECT_EQ(objectReferenceOffsets(holder),
              (std::vector<uint64_t>{static_cast<uint64_t>(holder->findProperty(Name("First"))->offset),
                                     static_cast<uint64_t>(holder->findProperty(Name("Second"))->offset)}));
}

// State of each layer, set, then put back by the one reset: each row sets something its layer keeps for the
// process and tells whether it is as before start-up.
TEST(RuntimeReset, EveryLayersStateIsPutBack) {
    // The fresh function is asked twice: it must answer false right after set and true after the
    // reset.
    struct Row {
        const char* layer;
        std::function<void(UObject* object)> set;
        std::function<bool()> fresh;
    };
    // A newly made AiState holds the generator in its starting state. Generators compare by their
    // whole state, so the three draws discarded by the row make the two unequal.
    const std::mt19937 seededSight = AiState().sightRandom;
    // Declared outside the row that fills it, so the world lives on through the reset and the
    // final checks.
    std::unique_ptr<World> world;
    const std::vector<Row> rows{
        {"core", [](UObject*) { ConfigStore::systemIni().set("Engine.Engine", "GameRenderDevice", "Fake"); },
         [] { return !ConfigStore::systemIni().get("Engine.Engine", "GameRenderDevice").has_value(); }},
        {"geometry", [](UObject* object) { setCurrentTexture(object); },
         [] { return currentTexture() == nullptr; }},
        {"package", [](UObject*) {}, [] { return allObjects().empty(); }},
        {"vm", [](UObject*) { vmNameRecords().reportedUnimplemented.insert("Thing.Missing"); },
         [] { return vmNameRecords().reportedUnimplemented.empty(); }},
        {"world", [](UObject* object) { worldLayerState().missionBinding.levelInfo = object; },
         [] { return worldLayerState().missionBinding.levelInfo == nullptr; }},
        {"world", [](UObject*) { savegame::setSaveRootDirectory("/elsewhere/Save"); },
         [] { return worldLayerState().saveRoot.empty(); }},
        {"world", [&](UObject*) { world = std::make_unique<World>(); },
         [] { return currentWorld == nullptr; }},
        {"audio",
         [](UObject*) { audio::AudioSystem::instance().setRandomSource([](uint8_t) { return 0.25f; }); },
         [] { return !audio::audioState().flickerRandom; }},
        {"audio", [](UObject*) { audio::audioState().strobe.on = true; },
         [] { return !audio::audioState().strobe.on; }},
        {"audio", [](UObject*) { audio::AudioSystem::instance().setVolumes(0.5f, 0.25f, 0.0f); },
         [] {
             // The row sets 0.5, 0.25 and 0, none of them the starting 1.0, so a single volume
             // left behind fails the check.
             const audio::Volumes volumes = audio::AudioSystem::instance().volumes();
             return volumes.sound == 1.0f && volumes.music == 1.0f && volumes.speech == 1.0f;
         }},
        {"audio", [](UObject*) { audio::AudioSystem::instance().reset(22050); },
         [] {
             // Starting the system at 22050 changes both the flag and the rate, and both must
             // return: not initialised, and 44100.
             const audio::AudioSystem& system = audio::AudioSystem::instance();
             return !system.initialised() && system.sampleRate() == 44100;
         }},
        {"ai", [](UObject*) { aiState().sightRandom.discard(3); },
         [&] { return aiState().sightRandom == seededSight; }},
        {"natives", [](UObject* object) { nativesState().gameDirectories[object].filter = "*.q"; },
         [] { return nativesState().gameDirectories.empty(); }},
        {"natives", [](UObject*) { inputTables().bindings[32] = "Jump"; },
         [] { return inputTables().bindings[32].empty(); }},
        {"extension", [](UObject*) { extension::labelGenerator().discard(3); },
         [] { return extension::labelGenerator() == std::mt19937(12345u); }},
        {"extension",
         [](UObject* object) {
             // The object is no root window; the cast only supplies a pointer that is not null,
             // and the check compares it with null without following it.
             extension::guiState().root = reinterpret_cast<extension::URootWindow*>(object);
         },
         [] { return extension::guiState().root == nullptr; }},
        {"extension", [](UObject* object) { extension::guiState().textFont.object = object; },
         [] { return extension::guiState().textFont.object == nullptr; }},
        {"extension", [](UObject* object) { extension::guiState().underlineTexture.object = object; },
         [] { return extension::guiState().underlineTexture.object == nullptr; }},
    };
    // This object is itself the state that the package row looks for, which is why that row sets
    // nothing. The reset frees it, so the checks afterwards must not follow pointers to it.
    UObject* object = test::makeObject<UObject>("Kept", test::package("Test"));
    for (const Row& row : rows) {
        row.set(object);
        // Without this check, a row whose set function changed nothing would pass after the reset
        // and prove nothing.
        EXPECT_FALSE(row.fresh()) << row.layer << ": the state was not set";
    }

    // One call has to restore the state of all the layers in the table, not just the object list.
    resetObjectSystem();

    for (const Row& row : rows)
        EXPECT_TRUE(row.fresh()) << row.layer << ": the reset left the state";
}

} // namespace
} // namespace hv
