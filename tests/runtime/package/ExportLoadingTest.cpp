// Loading export data: property blocks from the class defaults, tagged
// properties, native data, state frames, the load queue and its warnings.
#include "PackageFixture.h"

#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/LoadFailure.h"
#include "package/NativeFactories.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageReader.h"
#include "package/PackageRegistry.h"
#include "support/ClassBuilder.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using test::PackageBytes;
using test::PackageLayout;

std::vector<std::string> loadOrder;

// The native class of the test's things: notes when it is loaded and what it sees while it is read.
class NativeThing : public UObject {
public:
    void serialize(PackageReader& reader, Linker&) override {
        loadedWhileRead = loaded;
        // A load that comes back to the object returns at once.
        preloadObject(this);
        reader.skip(nativeBytes);
    }
    void postLoad() override { loadOrder.push_back(name.str()); }

    uint8_t loadedWhileRead = 0;
    uint64_t nativeBytes = 0;
};

class ExportLoading : public ::testing::Test {
protected:
    void SetUp() override {
        packages.bootstrapCore();
        flushLoadQueue();
        loadOrder.clear();
        registerFactory(Name("Thing"), [] { return std::make_unique<NativeThing>(); });

        test::ClassBuilder builder("Thing", test::makeObjectClass());
        builder.intProperty("Health").strProperty("Tag").objectProperty("Other");
        idle = builder.state("Idle").code({1, 2, 3, 4}).probeMask(0xF0).ignoreMask(0x3C).build();
        thing = builder.build();
        thing->probeMask = 0x0F;
        thing->ignoreMask = 0x0E;
        test::valueOf<int32_t>(thing->defaultObject.get(), "Health") = 100;

        layout.name("None");
        layout.addExport(0, "Thing");
        layout.addExport(0, "Idle");
    }

    int32_t n(const char* text) { return layout.name(text); }

    // An object of class Thing with that data.
    int32_t addThing(const char* name, const PackageBytes& data, uint32_t flags = 0) {
        return layout.addExport(1, name, 0, data.bytes(), flags);
    }

    // Opens the package with the in-memory class and state in the slots of their exports.
    Linker* open(bool saveGame = false) {
        linker = loadPackageFile(Name("Game"), packages.write("Game.q", layout), saveGame);
        linker->setExport(1, thing);
        linker->setExport(2, idle);
        return linker;
    }

    NativeThing* thingAt(int32_t reference) {
        return dynamic_cast<NativeThing*>(linker->exports.at(reference - 1));
    }

    test::PackageFixture packages;
    PackageLayout layout;
    UClass* thing = nullptr;
    UState* idle = nullptr;
    Linker* linker = nullptr;
};

TEST_F(ExportLoading, AnObjectGetsTheClassDefaultsThenItsTagsAndNativeData) {
    PackageBytes data;
    data.compact(n("Tag")).u8(0x5D).u8(5).string("abc").compact(0).u32(0xAAAAAAAA);
    int32_t a = addThing("A", data);
    open();
    auto* object = dynamic_cast<NativeThing*>(linker->objectAt(a));
    ASSERT_NE(object, nullptr);
    object->nativeBytes = 4;

    preloadObject(object);

    EXPECT_EQ(object->loaded, 1);
    EXPECT_EQ(object->loadedWhileRead, 1);
    EXPECT_EQ(test::valueOf<int32_t>(object, "Health"), 100);
    EXPECT_EQ(test::valueOf<std::string>(object, "Tag"), "abc");
    // The built-in properties are written.
    EXPECT_EQ(test::valueOf<Name>(object, "Name"), Name("A"));
    EXPECT_EQ(test::valueOf<UObject*>(object, "Outer"), linker->packageObject);
    EXPECT_EQ(loadOrder, std::vector<std::string>{"A"});
    EXPECT_TRUE(loadSizeWarnings().empty());
}

TEST_F(ExportLoading, TheQueueLoadsFirstInFirstOutAndGoesOnPastFailures) {
    // A refers to B, which is created and queued while the queue flushes. Bad's tags fail; BrokenFrame
    // has a state-frame record whose state lies outside the export table.
    PackageBytes aData;
    aData.compact(n("Health")).u8(0x22).i32(5).compact(n("Other")).u8(0x05).compact(7).compact(0);
    PackageBytes badData;
    badData.compact(n("Health")).u8(0x22).i32(6).compact(999);
    PackageBytes brokenFrame;
    brokenFrame.compact(0).compact(40).u64(0).i32(0).compact(0);
    PackageBytes bData;
    bData.compact(n("Health")).u8(0x22).i32(8).compact(0);
    int32_t a = addThing("A", aData);
    int32_t bad = addThing("Bad", badData);
    int32_t broken = addThing("BrokenFrame", brokenFrame, 0x02000000);
    int32_t c = addThing("C", PackageBytes().u8(0));
    int32_t b = addThing("B", bData);
    ASSERT_EQ(b, 7);
    open();
    for (int32_t reference : {a, bad, broken, c})
        linker->objectAt(reference);

    test::StderrCapture capture;
    flushLoadQueue();

    EXPECT_TRUE(objectSystem().loadQueue.empty());
    // The failed ones are not finished (no postLoad) and are marked failed, not loaded.
    EXPECT_EQ(loadOrder, (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(test::valueOf<UObject*>(thingAt(a), "Other"), thingAt(b));
    EXPECT_EQ(test::valueOf<int32_t>(thingAt(b), "Health"), 8);
    for (int32_t failed : {bad, broken})
        EXPECT_TRUE(loadFailed(thingAt(failed))) << failed;
    EXPECT_FALSE(loadFailed(thingAt(c)));
    EXPECT_EQ(capture.text(),
              "warning: failed loading Thing Game.Bad: name index out of range in Game\n"
              "warning: failed loading Thing Game.BrokenFrame: export reference out of range in "
              "Game\n");
}

// A failed object is reported to the caller every time, printed once, never read again, and lookups and
// references met afterwards give None in its place.
TEST_F(ExportLoading, AFailedObjectIsNoneToLookupsAndReferences) {
    PackageBytes badData;
    badData.compact(n("Health")).u8(0x22).i32(6).compact(999);
    int32_t bad = addThing("Bad", badData);
    PackageBytes aData;
    aData.compact(n("Other")).u8(0x05).compact(bad).compact(0);
    int32_t a = addThing("A", aData);
    open();
    UObject* broken = linker->objectAt(bad);
    ASSERT_NE(broken, nullptr);

    test::StderrCapture capture;
    EXPECT_FALSE(tryPreloadObject(broken));
    EXPECT_FALSE(tryPreloadObject(broken));
    EXPECT_EQ(capture.text(), "warning: failed loading Thing Game.Bad: name index out of range in Game\n");
    EXPECT_TRUE(loadOrder.empty());

    EXPECT_EQ(linker->objectAt(bad), nullptr);
    EXPECT_EQ(objectFromIndex(broken->objectIndex), nullptr);
    EXPECT_EQ(findObject("Game.Bad", nullptr), nullptr);
    EXPECT_EQ(findObject("Bad", nullptr), nullptr);
    UObject* other = linker->objectAt(a);
    EXPECT_TRUE(tryPreloadObject(other));
    EXPECT_EQ(test::valueOf<UObject*>(other, "Other"), nullptr);
    EXPECT_TRUE(tryPreloadObject(nullptr));
}

TEST_F(ExportLoading, DataReadShortOrLongIsNotedButNotPrinted) {
    PackageBytes hundred;
    hundred.u8(0).raw(std::vector<uint8_t>(99, 0xEE));
    int32_t shortRead = addThing("Short", hundred);
    int32_t pure = layout.addExport(0, "Pure");
    int32_t plain = layout.addExport(pure, "Plain", 0, hundred.bytes());
    open();
    auto* object = dynamic_cast<NativeThing*>(linker->objectAt(shortRead));
    object->nativeBytes = 89;

    test::StderrCapture capture;
    preloadObject(object);
    preloadObject(linker->objectAt(plain));

    // Plain objects have no native reader, so their unread bytes are not noted.
    EXPECT_EQ(loadSizeWarnings(), std::vector<std::string>{"Thing Game.Short consumed 90 of 100"});
    EXPECT_EQ(capture.text(), "");
}

TEST_F(ExportLoading, AStateFrameRecordRestoresTheFrame) {
    struct Case {
        const char* what;
        bool saveGame;
        int32_t state; // 2 is the state Idle, 1 the class
        int32_t codeOffset;
        UState* expectedState;
        int32_t expectedLatent;
        uint64_t expectedDisabled;
        bool hasCode;
    };
    // Enabled probes in Idle: (0x0F | 0xF0) & 0x3C = 0x3C; stored 0x14, so 0x28 were disabled.
    const Case cases[] = {
        {"map package: no latent action, no disabled probes", false, 2, 2, nullptr, 0, 0, true},
        {"save game", true, 2, 2, nullptr, 501, 0x28, true},
        {"code offset past the code", false, 2, 4, nullptr, 0, 0, false},
        // In no state, the class's own masks: 0x0F & 0x0E = 0x0E; stored 0x14 leaves 0x0A.
        {"no state, save game", true, 1, 1, nullptr, 501, 0x0A, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layout.exports.resize(2);
        PackageBytes data;
        data.compact(2).compact(c.state).u64(0x14).i32(500).compact(c.codeOffset).u8(0);
        int32_t actor = addThing("Actor", data, 0x02000000);
        open(c.saveGame);

        UObject* object = linker->objectAt(actor);
        preloadObject(object);

        ASSERT_NE(object->stateFrame, nullptr);
        const StateFrame& frame = *object->stateFrame;
        EXPECT_EQ(frame.state, c.state == 2 ? idle : nullptr);
        EXPECT_EQ(frame.node, idle);
        EXPECT_EQ(frame.object, object);
        EXPECT_EQ(frame.code, c.hasCode ? idle->code.data() + c.codeOffset : nullptr);
        EXPECT_EQ(frame.latentAction, c.expectedLatent);
        EXPECT_EQ(frame.disabledProbes, c.expectedDisabled);
    }
}

TEST_F(ExportLoading, ObjectsNotMadeFromAnExportAreLeftAlone) {
    UObject* made = newObject(thing, nullptr, Name("Made"), 0);
    test::valueOf<int32_t>(made, "Health") = 3;
    preloadObject(made);
    preloadObject(nullptr);
    EXPECT_EQ(test::valueOf<int32_t>(made, "Health"), 3);
    EXPECT_TRUE(loadOrder.empty());
}

TEST_F(ExportLoading, ObjectFromIndexLoadsTheEntry) {
    int32_t a = addThing("A", PackageBytes().compact(n("Health")).u8(0x22).i32(9).u8(0));
    open();
    UObject* object = linker->objectAt(a);
    ASSERT_EQ(object->loaded, 0);

    EXPECT_EQ(objectFromIndex(object->objectIndex), object);
    EXPECT_EQ(object->loaded, 1);
    EXPECT_EQ(test::valueOf<int32_t>(object, "Health"), 9);
    EXPECT_EQ(objectFromIndex(0), nullptr);
    EXPECT_EQ(objectFromIndex(static_cast<uint32_t>(allObjects().size())), nullptr);
}

} // namespace
} // namespace hv
