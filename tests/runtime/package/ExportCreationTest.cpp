// Export shells: the native type chosen along the class chain, name, outer,
// class, and the order in which shells are queued.
#include "PackageFixture.h"

#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "support/ErrorText.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace hv {
namespace {

using test::errorText;
using test::PackageLayout;

// Adds nothing to UObject. Its own typeid is what shows that the factory registered for Texture
// made an object.
class NativeTexture : public UObject {};

class ExportCreation : public ::testing::Test {
protected:
    // Engine holds the Texture class that the tests import, so it has to be added before a test
    // resolves an object of that class.
    void SetUp() override {
        packages.bootstrapCore();
        registerFactory(Name("Texture"), [] { return std::make_unique<NativeTexture>(); });
        PackageLayout engine;
        engine.name("None");
        engine.addExport(0, "Texture");
        packages.add("Engine", engine);
        // One test compares the whole load queue with its own shells and another expects it empty,
        // so whatever setup queued must be gone first.
        flushLoadQueue();
    }

    // Writes the layout as package Game and opens it as an ordinary package, not a save game. The
    // name Game is the one expected in the messages below.
    Linker* open(const PackageLayout& layout) {
        return loadPackageFile(Name("Game"), packages.write("Game.q", layout), false);
    }

    test::PackageFixture packages;
};

TEST_F(ExportCreation, TheNativeTypeIsTheNearestOneUpTheClassChain) {
    PackageLayout p;
    p.name("None");
    // The returned references are signed: imports count down from -1 and exports count up from 1,
    // while 0 stands for no reference. They can therefore be passed on directly as class, outer or
    // superclass.
    int32_t engine = p.addImport("Core", "Package", 0, "Engine");
    int32_t texture = p.addImport("Core", "Class", engine, "Texture");
    int32_t core = p.addImport("Core", "Package", 0, "Core");
    int32_t intProperty = p.addImport("Core", "Class", core, "IntProperty");
    int32_t function = p.addImport("Core", "Class", core, "Function");
    // The last argument is the superclass, and a class reference of 0 makes the export itself a
    // class. Fire's chain is thus MyTex2, MyTex, Texture.
    int32_t myTex = p.addExport(0, "MyTex", 0, {}, 0, texture);
    int32_t myTex2 = p.addExport(0, "MyTex2", 0, {}, 0, myTex);
    int32_t pure = p.addExport(0, "Pure");
    int32_t fire = p.addExport(myTex2, "Fire");
    int32_t plain = p.addExport(pure, "Plain");
    int32_t health = p.addExport(intProperty, "Health");
    int32_t tick = p.addExport(function, "Tick");
    Linker* linker = open(p);

    // The test registers no factory for MyTex2 or MyTex, so the search goes two steps up to
    // Texture. Only the native type comes from there; objectClass stays the exact class, MyTex2.
    UObject* fireObject = linker->objectAt(fire);
    EXPECT_EQ(typeid(*fireObject), typeid(NativeTexture));
    EXPECT_EQ(fireObject->objectClass, linker->exports[myTex2 - 1]);

    // Pure has no superclass and no factory, so the search ends without a match. Comparing typeid
    // is stricter than dynamic_cast, which would also accept a derived type.
    UObject* plainObject = linker->objectAt(plain);
    EXPECT_EQ(typeid(*plainObject), typeid(UObject));

    auto* property = dynamic_cast<UProperty*>(linker->objectAt(health));
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->kind, PropertyKind::Int);
    EXPECT_EQ(property->objectClass, intrinsicClass(Name("IntProperty")));

    EXPECT_EQ(typeid(*linker->objectAt(tick)), typeid(UFunction));

    // For an export that is a class, the class reference 0 becomes the metaclass, and the outer
    // reference 0 becomes the package object.
    auto* cls = dynamic_cast<UClass*>(linker->objectAt(pure));
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->objectClass, metaClass());
    EXPECT_EQ(cls->outer, linker->packageObject);
}

TEST_F(ExportCreation, AClassChainLongerThan128ClassesGivesAPlainObject) {
    // Class i extends class i + 1; the last one extends Texture. From class 1 the chain reaches Texture
    // as the (length + 1)th name.
    for (int32_t length : {127, 128}) {
        SCOPED_TRACE(length);
        PackageLayout p;
        p.name("None");
        int32_t engine = p.addImport("Core", "Package", 0, "Engine");
        int32_t texture = p.addImport("Core", "Class", engine, "Texture");
        // The classes are the first exports, so class i gets reference i. That lets it name i + 1
        // as its superclass before that class has been added.
        for (int32_t i = 1; i <= length; ++i)
            p.addExport(0, "C" + std::to_string(i), 0, {}, 0, i == length ? texture : i + 1);
        int32_t object = p.addExport(1, "Deep");
        Linker* linker = open(p);
        const std::type_info& made = typeid(*linker->objectAt(object));
        // With 127 classes Texture is the 128th name and is still found. With 128 it is the 129th,
        // past the limit, and the object is no NativeTexture.
        EXPECT_EQ(made == typeid(NativeTexture), length < 128);
    }
}

TEST_F(ExportCreation, AClassChainThatLoopsEnds) {
    PackageLayout p;
    p.name("None");
    // A extends export 2, which is B, and B extends export 1, which is A. Neither leads to a
    // registered name, so only a bound on the walk lets objectAt return.
    p.addExport(0, "A", 0, {}, 0, 2);
    p.addExport(0, "B", 0, {}, 0, 1);
    int32_t object = p.addExport(1, "Looped");
    Linker* linker = open(p);
    EXPECT_EQ(typeid(*linker->objectAt(object)), typeid(UObject));
}

TEST_F(ExportCreation, AClassFromAPackageWithoutFileIsReportedAndCoreObjectTakesItsPlace) {
    PackageLayout p;
    p.name("None");
    int32_t nowhere = p.addImport("Core", "Package", 0, "Nowhere");
    int32_t ghost = p.addImport("Core", "Class", nowhere, "Ghost");
    int32_t object = p.addExport(ghost, "Haunt");
    Linker* linker = open(p);

    // The capture starts after the package is open, so it holds only what creating the object
    // prints.
    test::StderrCapture capture;
    UObject* haunt = linker->objectAt(object);

    EXPECT_EQ(typeid(*haunt), typeid(UObject));
    EXPECT_EQ(haunt->objectClass, coreObjectClass());
    // The first line comes from resolving the import of Ghost, the second from creating Haunt once
    // that class turned out to be null. The object is still made, with the core object class.
    EXPECT_EQ(capture.text(), "warning: package Nowhere not found for Ghost\n"
                              "warning: missing class for Game.Haunt\n");
}

TEST_F(ExportCreation, AClassReferenceToAnObjectThatIsNoClassIsReported) {
    PackageLayout p;
    p.name("None");
    int32_t pure = p.addExport(0, "Pure");
    int32_t notAClass = p.addExport(pure, "NotAClass");
    // The class reference is in range and leads to a real object, but that object is an instance
    // of Pure and not a UClass. It is treated like a missing class, with one warning because no
    // import failed.
    int32_t object = p.addExport(notAClass, "Odd");
    Linker* linker = open(p);

    test::StderrCapture capture;
    UObject* odd = linker->objectAt(object);

    EXPECT_EQ(odd->objectClass, coreObjectClass());
    EXPECT_EQ(capture.text(), "warning: missing class for Game.Odd\n");
}

TEST_F(ExportCreation, OuterCyclesCreateEachShellOnceAndQueueTheOuterFirst) {
    PackageLayout p;
    p.name("None");
    int32_t pure = p.addExport(0, "Pure");
    // A is export 2 with outer 3, and B is export 3 with outer 2, so creating either one asks for
    // the other.
    p.addExport(pure, "A", 3);
    p.addExport(pure, "B", 2);
    Linker* linker = open(p);
    // Counted after opening, so that objects made by opening the package do not enter the
    // difference.
    size_t before = allObjects().size();

    UObject* a = linker->objectAt(2);

    UObject* b = linker->exports[2];
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->outer, b);
    EXPECT_EQ(b->outer, a);
    // Pure, A and B: one object each.
    EXPECT_EQ(allObjects().size(), before + 3);
    // Creating A first needs its class Pure, then its outer B. B finds A already in its slot,
    // which is why the slot must be filled before the outer is resolved. A joins the queue last,
    // when its outer is done.
    EXPECT_EQ(objectSystem().loadQueue, (std::deque<UObject*>{linker->exports[0], b, a}));
    EXPECT_EQ(a->name, Name("A"));
    EXPECT_EQ(a->linker, linker);
    EXPECT_EQ(a->exportIndex, 2);
    // objectAt makes only the shell; the export's data is read later, by a preload or a flush of
    // the queue.
    EXPECT_EQ(a->loaded, 0);
}

TEST_F(ExportCreation, AnExportNameOutsideTheNameTableCreatesNothing) {
    PackageLayout p;
    p.name("None");
    p.addExport(0, "Broken");
    // The layout wrote a valid index, so it is overwritten here with one far past the few names in
    // the table.
    p.exports[0].objectName = 99;
    Linker* linker = open(p);
    size_t before = allObjects().size();

    EXPECT_EQ(errorText([&] { linker->objectAt(1); }), "name index out of range in Game");
    // The error must come before anything is registered: a filled slot, an extra object or a queue
    // entry would leave a half-made shell for later calls to find.
    EXPECT_EQ(linker->exports[0], nullptr);
    EXPECT_EQ(allObjects().size(), before);
    EXPECT_TRUE(objectSystem().loadQueue.empty());
}

} // namespace
} // namespace hv
