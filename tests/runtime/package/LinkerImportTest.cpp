/*
 * Resolves the imports of one package, Map, against the exports of another, Tex, and checks which
 * object or null comes back and what is printed. The fixture adds both packages and loads Map;
 * tests reach the linker of Tex after resolving an import into it. Import reference r sits in slot
 * -r - 1. Several tests ask for the same reference twice, because the first outcome is kept, even
 * when it is null or an error.
 */
#include "PackageFixture.h"

#include "core/UClass.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "support/ErrorText.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::errorText;
using test::PackageLayout;

// The package the imports come from. Stone lies inside Group and again at the top level.
PackageLayout texLayout() {
    PackageLayout p;
    p.name("None");
    // Tex imports from Map in turn, so the two packages refer to each other. The last test follows
    // that loop.
    int32_t map = p.addImport("Core", "Package", 0, "Map");
    int32_t holder = p.addImport("Core", "None", map, "Holder");
    int32_t texture = p.addExport(0, "Texture");
    int32_t group = p.addExport(texture, "Group");
    p.addExport(texture, "Stone", group); // 3
    p.addExport(texture, "Stone");        // 4
    p.addExport(0, "Player");             // 5
    p.addExport(texture, "Back", holder); // 6: its outer is an object of Map
    return p;
}

// References into the import table of Map, all negative. mapLayout fills them in while it builds
// the layout.
struct MapImports {
    int32_t tex, textureClass, stone, wrongGroup, stoneInWrongGroup, nowhere, rock, sound, missing, player;
    int32_t selfLoop, loopA, loopB, intoExports, back;
};

PackageLayout mapLayout(MapImports& i) {
    PackageLayout p;
    p.name("None");
    i.tex = p.addImport("Core", "Package", 0, "Tex");
    i.textureClass = p.addImport("Core", "Class", i.tex, "Texture");
    i.stone = p.addImport("Tex", "Texture", i.tex, "Stone");
    i.wrongGroup = p.addImport("Core", "Package", i.tex, "Wrong");
    i.stoneInWrongGroup = p.addImport("Tex", "Texture", i.wrongGroup, "Stone");
    i.nowhere = p.addImport("Core", "Package", 0, "Nowhere");
    i.rock = p.addImport("Nowhere", "Texture", i.nowhere, "Rock");
    i.sound = p.addImport("Core", "Class", i.tex, "Sound");
    i.missing = p.addImport("Tex", "Texture", i.tex, "Missing");
    i.player = p.addImport("Core", "Class", i.tex, "Player");
    i.selfLoop = p.addImport("Tex", "Texture", 0, "Self");
    // An entry's own reference is known only after it has been added, so the outer that points
    // back to itself is set afterwards.
    p.imports.back().package = i.selfLoop;
    i.loopA = p.addImport("Tex", "Texture", 0, "LoopA");
    i.loopB = p.addImport("Tex", "Texture", i.loopA, "LoopB");
    // LoopA and LoopB each need the other's reference, so LoopA is added without an outer and
    // patched here. Its reference is -12, which gives slot 11.
    p.imports[static_cast<size_t>(-i.loopA - 1)].package = i.loopB;
    // The outer 1 is positive and so names an export, whereas the outer of an import must be
    // another import or 0.
    i.intoExports = p.addImport("Tex", "Texture", 1, "Odd");
    i.back = p.addImport("Tex", "Texture", i.tex, "Back");
    p.addExport(0, "Holder", i.back); // 1: its outer is the import being resolved
    return p;
}

class LinkerImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        packages.bootstrapCore();
        packages.add("Tex", texLayout());
        packages.add("Map", mapLayout(imports));
        map = loadPackage(Name("Map"));
        ASSERT_NE(map, nullptr);
    }

    // Looked up on each call, since the linker of Tex may not exist until an import has needed it.
    Linker* tex() const { return findLinker(Name("Tex")); }

    test::PackageFixture packages;
    MapImports imports{};
    Linker* map = nullptr;
};

TEST_F(LinkerImportTest, ExactOuterPathFirstThenAnyOuter) {
    test::StderrCapture err;
    UObject* stone = map->objectAt(imports.stone);
    ASSERT_NE(tex(), nullptr);
    // The import lies directly in Tex, so the top-level Stone, export 4, wins although export 3
    // has the same name and comes first in the table.
    EXPECT_EQ(stone, tex()->objectAt(4));
    // No Stone inside Wrong: the first Stone of the package, whatever its outer.
    EXPECT_EQ(map->objectAt(imports.stoneInWrongGroup), tex()->objectAt(3));
    EXPECT_EQ(map->objectAt(imports.textureClass), tex()->objectAt(1));
    // Player is also the name of an intrinsic class, but the class that Tex exports takes
    // precedence.
    EXPECT_EQ(map->objectAt(imports.player), tex()->objectAt(5));
    EXPECT_EQ(err.text(), "");
}

TEST_F(LinkerImportTest, AnImportResolvesOnceAndIsCached) {
    UObject* stone = map->objectAt(imports.stone);
    size_t index = static_cast<size_t>(-imports.stone - 1);
    // The flag is separate from the pointer so that null can be a remembered result too.
    EXPECT_TRUE(map->importResolved[index]);
    EXPECT_EQ(map->imports[index], stone);
    map->imports[index] = nullptr; // a cached slot is read, not resolved again
    EXPECT_EQ(map->objectAt(imports.stone), nullptr);
}

TEST_F(LinkerImportTest, AMissingPackageIsWarnedOnceAndReadsNullEverAfter) {
    test::StderrCapture err;
    EXPECT_EQ(map->objectAt(imports.rock), nullptr);
    EXPECT_EQ(map->objectAt(imports.rock), nullptr);
    // The second call finds the slot marked as resolved and returns its null without another
    // search, hence a single warning.
    EXPECT_EQ(err.text(), "warning: package Nowhere not found for Rock\n");
}

TEST_F(LinkerImportTest, AnUnresolvedImportShowsItsEmptyPathBetweenTwoDots) {
    test::StderrCapture err;
    EXPECT_EQ(map->objectAt(imports.missing), nullptr);
    EXPECT_EQ(map->objectAt(imports.missing), nullptr);
    EXPECT_EQ(err.text(), "warning: cannot resolve Texture Tex..Missing\n");
}

TEST_F(LinkerImportTest, AClassThePackageDoesNotExportIsTheIntrinsicClass) {
    test::StderrCapture err;
    UObject* sound = map->objectAt(imports.sound);
    ASSERT_NE(sound, nullptr);
    // Tex exports no Sound, but the import asks for a class, so the name is looked up among the
    // intrinsic classes without a warning. Missing, which asks for a Texture object, has no such
    // fallback.
    EXPECT_EQ(sound, intrinsicClass(Name("Sound")));
    EXPECT_EQ(err.text(), "");
}

TEST_F(LinkerImportTest, APackageImportYieldsAPackageObjectWithOrWithoutAFile) {
    test::StderrCapture err;
    UObject* texPackage = map->objectAt(imports.tex);
    ASSERT_NE(tex(), nullptr);
    EXPECT_EQ(texPackage, tex()->packageObject);
    EXPECT_EQ(texPackage, findOrCreatePackage(Name("Tex")));

    // A package import succeeds even without a file: it gets a package object but no linker. Only
    // an import from inside that package, such as Rock, comes back null.
    UObject* nowhere = map->objectAt(imports.nowhere);
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(nowhere->name, Name("Nowhere"));
    EXPECT_EQ(findLinker(Name("Nowhere")), nullptr);
    EXPECT_EQ(err.text(), "");
}

TEST_F(LinkerImportTest, OuterChainsThatLoopEndInAnErrorThenReadNull) {
    const struct {
        int32_t reference;
        const char* error;
    } cases[] = {
        {imports.selfLoop, "cyclic outer chain in Map"},
        {imports.loopB, "cyclic outer chain in Map"},
        {imports.intoExports, "import reference out of range in Map"},
    };
    test::StderrCapture err;
    for (const auto& c : cases) {
        // The slot is marked as resolved before the outer chain is walked. The first call
        // therefore ends in the error, and the next one reads the null left in the slot.
        EXPECT_EQ(errorText([&] { map->objectAt(c.reference); }), c.error) << c.reference;
        EXPECT_EQ(map->objectAt(c.reference), nullptr);
    }
    EXPECT_EQ(err.text(), "");
}

TEST_F(LinkerImportTest, AnImportMetAgainWhileItResolvesReadsNull) {
    // Map's Back is Tex's Back, whose outer is Map's Holder, whose outer is Map's Back again.
    UObject* back = map->objectAt(imports.back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back, tex()->objectAt(6));
    UObject* holder = map->exports[0];
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(back->outer, holder);
    // When Holder was created, the import Back was already marked as resolved but its slot was
    // still null, so Holder got no outer. It keeps that null after the slot has been filled.
    EXPECT_EQ(holder->outer, nullptr);
}

} // namespace
} // namespace hv
