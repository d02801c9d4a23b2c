/*
 * Tests how a linker turns the entries of an opened package file into objects. The fixture writes
 * a small package and opens it, and the tests then ask for objects by reference: the first request
 * makes a queued, unloaded shell, flushLoadQueue loads what is queued, and later requests return
 * the object already in the export slot. The object list, load queue, used names and editor mode
 * live outside the linker, so the tests check them beside it. The LinkerCycles tests build their
 * own packages to cover outer cycles, a bad name index and a very deep outer chain.
 */
#include "PackageFixture.h"

#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageReader.h"
#include "package/PackageRegistry.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <climits>

namespace hv {
namespace {

using test::errorText;
using test::PackageLayout;

// References count exports from 1 in the order of the addExport calls below, so adding or moving
// an export means renumbering these. The slot of reference r is exports[r - 1].
constexpr int32_t kLight = 1, kLamp = 2, kGroup = 3, kGroupLamp = 4, kEditorLamp = 5, kEditorLamp2 = 6;

// Light is a class; Lamp lies at the top level and again inside Group; two exports are editor-only.
PackageLayout lightsLayout() {
    PackageLayout p;
    p.name("None");
    // Class reference 0 makes the export a class, which is why Light can serve as the class of the
    // other five.
    p.addExport(0, "Light");
    p.addExport(kLight, "Lamp", 0, {}, 0x10);
    p.addExport(kLight, "Group");
    p.addExport(kLight, "Lamp", kGroup);
    p.addExport(kLight, "EditorLamp", 0, {}, 0x00200000);
    p.addExport(kLight, "EditorLamp2", 0, {}, 0x00100000);
    return p;
}

class LinkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        linker = loadPackageFile(Name("Pkg"), packages.write("Pkg.q", lightsLayout()), false);
        // A fatal failure in SetUp also keeps the test body from running, so the tests use linker
        // without a null check.
        ASSERT_NE(linker, nullptr);
    }

    test::PackageFixture packages;
    Linker* linker = nullptr;
};

TEST_F(LinkerTest, OpeningInternsTheNamesAndCreatesNoExport) {
    const PackageFile& file = linker->packageFile();
    ASSERT_EQ(linker->names.size(), file.names().size());
    for (size_t i = 0; i < file.names().size(); ++i)
        EXPECT_EQ(linker->names[i], Name(file.names()[i].text));
    EXPECT_EQ(linker->exports, std::vector<UObject*>(6, nullptr));
    EXPECT_TRUE(linker->imports.empty());
    EXPECT_EQ(linker->package, Name("Pkg"));
    EXPECT_FALSE(linker->saveGame);
    // Only the first linker counted gets 1, so the counter has to start afresh for each test run
    // in the same process.
    EXPECT_EQ(linker->serial, 1u);
    EXPECT_TRUE(objectSystem().loadQueue.empty());
}

TEST_F(LinkerTest, AnExportBecomesAQueuedShellOnFirstReference) {
    UObject* lamp = linker->objectAt(kLamp);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->name, Name("Lamp"));
    EXPECT_EQ(lamp->objectFlags, 0x10u);
    EXPECT_EQ(lamp->linker, linker);
    // exportIndex keeps the 1-based reference: 2 here, while the object sits in exports[1].
    EXPECT_EQ(lamp->exportIndex, kLamp);
    EXPECT_EQ(lamp->loaded, 0);
    EXPECT_EQ(lamp->outer, linker->packageObject);
    EXPECT_EQ(allObjects().at(lamp->objectIndex), lamp);

    // Its class was created on the way, and queued before it.
    auto* light = dynamic_cast<UClass*>(linker->exports[kLight - 1]);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(lamp->objectClass, light);
    EXPECT_EQ(light->objectClass->name, Name("Class"));
    EXPECT_EQ(objectSystem().loadQueue, (std::deque<UObject*>{light, lamp}));
    EXPECT_TRUE(objectSystem().usedNames.count(Name("Lamp")));

    size_t count = allObjects().size();
    EXPECT_EQ(linker->objectAt(kLamp), lamp);
    EXPECT_EQ(allObjects().size(), count);
    // The two arguments may be evaluated in either order: whichever call runs first makes Group,
    // and the other finds it in its slot.
    EXPECT_EQ(linker->objectAt(kGroupLamp)->outer, linker->objectAt(kGroup));
}

TEST_F(LinkerTest, FlushingTheQueueLoadsTheShellsInCreationOrder) {
    UObject* lamp = linker->objectAt(kLamp);
    // Asking for Lamp has already made and queued its class, so this call only fetches the
    // existing shell.
    UObject* light = linker->objectAt(kLight);
    flushLoadQueue();
    EXPECT_TRUE(objectSystem().loadQueue.empty());
    EXPECT_EQ(light->loaded, 1);
    EXPECT_EQ(lamp->loaded, 1);
    EXPECT_NE(lamp->propertyBlock, nullptr);
    EXPECT_NE(static_cast<UClass*>(light)->defaultObject, nullptr);
    flushLoadQueue();
}

TEST_F(LinkerTest, ZeroIsNullAndReferencesOutsideTheTablesThrow) {
    EXPECT_EQ(linker->objectAt(0), nullptr);
    // With six exports, 7 is the first reference past the end. INT32_MIN matters because its
    // negation does not fit in an int32_t, so an import index must not be computed before the
    // range is tested.
    const struct {
        int32_t reference;
        const char* error;
    } cases[] = {
        {7, "export reference out of range in Pkg"},
        {INT32_MAX, "export reference out of range in Pkg"},
        {-1, "import reference out of range in Pkg"},
        {INT32_MIN, "import reference out of range in Pkg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorText([&] { linker->objectAt(c.reference); }), c.error) << c.reference;
    int32_t nameCount = static_cast<int32_t>(linker->names.size());
    EXPECT_EQ(errorText([&] { linker->nameAt(nameCount); }), "name index out of range in Pkg");
    EXPECT_EQ(errorText([&] { linker->nameAt(-1); }), "name index out of range in Pkg");
}

TEST_F(LinkerTest, EditorOnlyExportsReadAsNullUntilEditorModeIsOn) {
    // The second round shows that a refused export is refused again in the same way. Neither the
    // slot nor the used names may keep a trace of it, or it could not be made properly once editor
    // mode is on.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(linker->objectAt(kEditorLamp), nullptr);
        EXPECT_EQ(linker->objectAt(kEditorLamp2), nullptr);
    }
    EXPECT_EQ(linker->exports[kEditorLamp - 1], nullptr);
    EXPECT_FALSE(objectSystem().usedNames.count(Name("EditorLamp")));

    setEditorMode(true);
    UObject* lamp = linker->objectAt(kEditorLamp);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->name, Name("EditorLamp"));
    EXPECT_EQ(lamp->objectFlags, 0x00200000u);
    ASSERT_NE(linker->objectAt(kEditorLamp2), nullptr);

    // Once made, the object stays even when editor mode goes off again.
    setEditorMode(false);
    EXPECT_EQ(linker->objectAt(kEditorLamp), lamp);
}

TEST_F(LinkerTest, FindExportMatchesNameClassAndOuterPath) {
    // Names and paths match in any letter case. Class None accepts any class, an empty path means
    // the top level and * means any outer, where the lowest reference wins: Lamp with * gives 2,
    // not 4. No match gives 0.
    const struct {
        const char* name;
        const char* className;
        const char* path;
        int32_t found;
    } cases[] = {
        {"Lamp", "Light", "", kLamp},
        {"LAMP", "light", "", kLamp},
        {"Lamp", "Light", "Group", kGroupLamp},
        {"Lamp", "Light", "group", kGroupLamp},
        {"Lamp", "None", "Group", kGroupLamp},
        {"Lamp", "Light", "*", kLamp},
        {"Lamp", "Light", "Other", 0},
        {"Lamp", "Class", "", 0},
        {"Light", "Class", "", kLight},
        {"Light", "None", "*", kLight},
        {"Nothing", "None", "*", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linker->findExport(Name(c.name), Name(c.className), c.path), c.found)
            << c.name << " " << c.className << " " << c.path;
    EXPECT_EQ(linker->exports, std::vector<UObject*>(6, nullptr)); // finding creates nothing
}

TEST_F(LinkerTest, ReadNameAndReadObjectTakeCompactIndices) {
    test::PackageBytes bytes;
    bytes.compact(linker->packageFile().exports()[kLamp - 1].objectName).compact(kLamp).compact(0);
    PackageReader reader(bytes.bytes().data(), bytes.size());
    EXPECT_EQ(linker->readName(reader), Name("Lamp"));
    EXPECT_EQ(linker->readObject(reader), linker->exports[kLamp - 1]);
    // EXPECT_EQ above takes the slot by reference and reads it after readObject has run. This line
    // rules out that both sides were null.
    EXPECT_NE(linker->exports[kLamp - 1], nullptr);
    EXPECT_EQ(linker->readObject(reader), nullptr);
    EXPECT_EQ(reader.tell(), bytes.size());
}

TEST_F(LinkerTest, SetExportStoresTheObjectAndChecksTheReference) {
    UObject object;
    linker->setExport(kLamp, &object);
    EXPECT_EQ(linker->objectAt(kLamp), &object);
    EXPECT_THROW(linker->setExport(0, &object), std::out_of_range);
    EXPECT_THROW(linker->setExport(7, &object), std::out_of_range);
    // The object lives on this test's stack while the linker outlives the test body, so the slot
    // must not keep the pointer.
    linker->setExport(kLamp, nullptr);
}

TEST_F(LinkerTest, EachNewLinkerGetsALargerSerial) {
    Linker* other = loadPackageFile(Name("Other"), packages.write("Other.q", lightsLayout()), false);
    EXPECT_EQ(other->serial, linker->serial + 1);
}

TEST(LinkerCycles, ExportsThatAreEachOthersOuterAreCreatedOnce) {
    test::PackageFixture packages;
    PackageLayout p;
    p.addExport(0, "Light");
    p.addExport(1, "A", 3);
    p.addExport(1, "B", 2);
    Linker* linker = loadPackageFile(Name("Loop"), packages.write("Loop.q", p), false);
    size_t before = allObjects().size();
    // Making A needs B as its outer, and B needs A. This ends only if A can already be found in
    // its slot when B asks for it; the three new objects are Light, A and B.
    UObject* a = linker->objectAt(2);
    UObject* b = linker->objectAt(3);
    EXPECT_EQ(a->outer, b);
    EXPECT_EQ(b->outer, a);
    EXPECT_EQ(allObjects().size(), before + 3);
}

TEST(LinkerCycles, AnExportNameOutsideTheNameTableThrowsAndLeavesTheSlotEmpty) {
    test::PackageFixture packages;
    PackageLayout p;
    p.addExport(0, "Light");
    // Set after addExport, which would otherwise have entered a valid name index for Light.
    p.exports[0].objectName = 9;
    // Made first: class lookups while the package is open would meet the bad index too.
    findOrCreatePackage(Name("Bad"));
    Linker* linker = loadPackageFile(Name("Bad"), packages.write("Bad.q", p), false);
    size_t before = allObjects().size();
    EXPECT_EQ(errorText([&] { linker->objectAt(1); }), "name index out of range in Bad");
    EXPECT_EQ(linker->exports[0], nullptr);
    EXPECT_EQ(allObjects().size(), before);
}

TEST(LinkerCycles, AnOuterChainTooDeepToFollowIsAnErrorNotAStackOverflow) {
    test::PackageFixture packages;
    PackageLayout p;
    p.addExport(0, "Light");
    const int32_t depth = 100000;
    // Links are exports 2 to 100001. For i = 99998, export 100000 gets outer 100001; for i =
    // 99999, 100002 is past the last export, so export 100001 gets 0 and ends the chain.
    for (int32_t i = 0; i < depth; ++i)
        p.addExport(1, "Link", i + 3 <= depth + 1 ? i + 3 : 0); // export i+2 lies inside export i+3
    Linker* linker = loadPackageFile(Name("Deep"), packages.write("Deep.q", p), false);
    EXPECT_EQ(errorText([&] { linker->objectAt(2); }), "object references nest too deeply in Deep");
    // A shallow chain in the same package still works.
    ASSERT_NE(linker->objectAt(depth + 1), nullptr);
    // Needs one step outward, to the export made just above. The failed deep request must not have
    // used up the nesting allowed to later ones.
    EXPECT_NE(linker->objectAt(depth), nullptr);
}

} // namespace
} // namespace hv
