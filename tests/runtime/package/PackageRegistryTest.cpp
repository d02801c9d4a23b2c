/*
 * Checks how package names become files, linkers and package objects. The scan tests build a
 * temporary game tree and a fake home, run the scan and then read the file table of the shared
 * object system; most supply no core package, so they expect the scan to end in an error and check
 * what was registered before it. The loading tests write small packages, open them by name or by
 * path, and follow the linker and its package object through lookup, failure, replacement and
 * retirement.
 */
#include "PackageFixture.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "support/ErrorText.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace hv {
namespace {

using test::errorText;
using test::PackageLayout;
namespace fs = std::filesystem;

// None is added first, so it takes index 0 in the name table. The class reference 0 makes the
// single export a class, which needs no import.
PackageLayout onePackage(const char* exportName) {
    PackageLayout p;
    p.name("None");
    p.addExport(0, exportName);
    return p;
}

// Keys are lower-case file stems, extensions match in any letter case, and a user file beats a
// game file of the same name.
TEST(PackageScan, GameDirectoriesKeepTheFirstFileUserDirectoriesTheLast) {
    test::FakeHome home;
    test::TempDir game;
    fs::path user = home.dataHome() / "halvan";
    // One byte of content is enough because only the registered paths are compared. Returning the
    // path lets the expected table create its own files.
    auto put = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path;
    };
    const fs::path g = game.path(), u = user;
    std::map<std::string, fs::path> expected = {
        {"engine", put(g / "System/Engine.Q")},   {"foo", put(g / "System/Foo.q")},
        {"bar", put(u / "Textures/Bar.qtx")},     {"baz", put(u / "Music/Baz.qmx")},
        {"level1", put(g / "Sounds/Level1.qax")}, {"old", put(g / "Maps/Old.qnr")},
        {"song", put(g / "Music/Song.qmx")},      {"dup", put(g / "System/Dup.q")},
        {"dup2", put(u / "System/Dup2.qtx")},     {"mixedcase", put(g / "Textures/MixedCase.QtX")},
    };
    // Foo, Level1 and Dup lose to a file found earlier in the game tree: System comes before
    // Textures, Sounds before Maps, and .q before .qtx within one directory. Bar loses to the
    // user's copy instead.
    for (const char* loser : {"Textures/Foo.qtx", "Textures/Bar.qtx", "Maps/Level1.hv", "System/Dup.qtx"})
        put(g / loser);
    // The user tree turns the rule round, so the later find stays: Music/Baz.qmx over the copies
    // in Textures and System, and Dup2.qtx over Dup2.q.
    for (const char* loser : {"System/Baz.q", "Textures/Baz.qtx", "System/Dup2.q"})
        put(u / loser);
    // In turn: a foreign extension, a file in a subdirectory, a package extension that is not the
    // last one, an extension that merely starts like one, an empty stem, and a directory that is
    // not scanned.
    for (const char* ignored : {"System/Readme.txt", "System/Sub/Inner.q", "System/Double.q.bak",
                                "System/Weird.qq", "System/.q", "Help/Other.q"})
        put(g / ignored);
    expected["usermap"] = put(u / "Maps/UserMap.hv");

    // The error comes only after the directories were read, so the file table and the game
    // directory are already set when it is raised.
    EXPECT_EQ(errorText([&] { scanPackageDirectories(g); }), "Core package not found");
    EXPECT_EQ(objectSystem().packageFiles, expected);
    EXPECT_EQ(gameDirectory(), g);
}

// A map the user saved stands for its name over the game's copy, but never over a package of another kind.
TEST(PackageScan, UserMapsReplaceOnlyMaps) {
    test::FakeHome home;
    test::TempDir game;
    const fs::path g = game.path(), u = home.dataHome() / "halvan";
    auto put = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path;
    };
    put(g / "Maps/Docks.hv");
    const fs::path engine = put(g / "System/Engine.q");
    const fs::path bricks = put(u / "Textures/Bricks.qtx");
    const std::map<std::string, fs::path> expected = {
        {"docks", put(u / "Maps/Docks.hv")}, {"engine", engine},      {"bricks", bricks},
        {"mine", put(u / "Maps/Mine.HV")},   {"old", put(g / "Maps/Old.hv")},
    };
    // One shadowed package lies in the game tree and the other in the user's own Textures, so the
    // refusal depends on the kind of package and not on where it was found.
    const fs::path shadowEngine = put(u / "Maps/Engine.hv");
    const fs::path shadowBricks = put(u / "Maps/Bricks.hv");
    put(u / "Maps/Notes.q"); // only maps are looked for there
    put(u / "Maps/Sub/Deep.hv");

    test::StderrCapture err;
    EXPECT_EQ(errorText([&] { scanPackageDirectories(g); }), "Core package not found");
    EXPECT_EQ(objectSystem().packageFiles, expected);
    // Bricks is reported before Engine although Engine.hv was created first, so the exact text
    // also fixes the order of the warnings.
    EXPECT_EQ(err.text(), "warning: map " + shadowBricks.string() + " skipped: package Bricks is " + bricks.string() +
                              "\nwarning: map " + shadowEngine.string() + " skipped: package Engine is " +
                              engine.string() + "\n");

    // A map saved later follows the same rule.
    EXPECT_TRUE(registerUserMapFile(u / "Maps/Old.hv"));
    // No Old.hv was created in the user's Maps, so registering a path does not need the file to
    // exist.
    EXPECT_EQ(objectSystem().packageFiles["old"], u / "Maps/Old.hv");
    // The name is compared without regard to letter case, and a refusal leaves the old entry in
    // place.
    EXPECT_FALSE(registerUserMapFile(u / "Maps/ENGINE.hv"));
    EXPECT_EQ(objectSystem().packageFiles["engine"], engine);
}

TEST(PackageScan, EndsByLoadingCoreAndBootstrappingItsClasses) {
    test::FakeHome home;
    test::TempDir game;
    game.write("System/Core.q", test::coreLayout().build());
    scanPackageDirectories(game.path());
    ASSERT_NE(findLinker(Name("Core")), nullptr);
    ASSERT_NE(objectSystem().cachedObjectClass, nullptr);
    EXPECT_EQ(objectSystem().cachedObjectClass->name, Name("Object"));
    // Slot 0 of the object table stays empty, so index 0 never denotes an object and Core's
    // package object, the first one made, gets index 1.
    EXPECT_EQ(allObjects().at(0), nullptr);
    EXPECT_EQ(findLinker(Name("Core"))->packageObject->objectIndex, 1u);
}

// A failed scan must not leave the bootstrapping flag set or half a state behind, or the second
// scan could not load Core and cache its object class.
TEST(PackageScan, AScanAfterAFailedBootstrapLoadsCore) {
    test::FakeHome home;
    test::TempDir empty, game;
    EXPECT_EQ(errorText([&] { scanPackageDirectories(empty.path()); }), "Core package not found");
    game.write("System/Core.q", test::coreLayout().build());
    scanPackageDirectories(game.path());
    ASSERT_NE(objectSystem().cachedObjectClass, nullptr);
    EXPECT_FALSE(objectSystem().bootstrapping);
}

TEST(PackageScan, MissingDirectoriesAreSkippedSilently) {
    test::FakeHome home;
    test::StderrCapture err;
    EXPECT_EQ(errorText([&] { scanPackageDirectories("/nonexistent/game"); }), "Core package not found");
    EXPECT_TRUE(objectSystem().packageFiles.empty());
    EXPECT_EQ(err.text(), "");
}

// Adding a package through the fixture writes the file and registers it under its name; writing
// one only makes the file, for tests that pass the path themselves.
class PackageLoading : public ::testing::Test {
protected:
    test::PackageFixture packages;
};

TEST_F(PackageLoading, ANameFindsItsFileInAnyLetterCaseAndIsReadOnce) {
    fs::path path = packages.add("Engine", onePackage("Actor"));
    Linker* linker = loadPackage(Name("ENGINE"));
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->package, Name("Engine"));
    EXPECT_EQ(linker->packageObject, findOrCreatePackage(Name("Engine")));
    EXPECT_EQ(linker->packageObject->name, Name("Engine"));
    // With the file gone, the second load can only succeed by returning the linker that is already
    // registered.
    fs::remove(path);
    EXPECT_EQ(loadPackage(Name("engine")), linker);
}

TEST_F(PackageLoading, NoRegisteredFileGivesNullSilently) {
    test::StderrCapture err;
    packages.add("Gone", onePackage("Actor"));
    setPackageFile(Name("GONE"), "");
    EXPECT_EQ(loadPackage(Name("Gone")), nullptr);
    EXPECT_EQ(loadPackage(Name("Never")), nullptr);
    EXPECT_EQ(err.text(), "");
    EXPECT_TRUE(objectSystem().linkers.empty());
}

TEST_F(PackageLoading, AFileThatFailsToReadRegistersNothing) {
    fs::path bad = packages.dir.write("Bad.q", std::string_view("not a package at all"));
    setPackageFile(Name("Bad"), bad);
    EXPECT_EQ(errorText([] { loadPackage(Name("Bad")); }), "not an quarnel package: " + bad.string());
    EXPECT_EQ(findLinker(Name("Bad")), nullptr);
    // The file is read before anything is registered, so a bad one leaves neither a linker nor a
    // package object, and the same name can be loaded once a good file replaces it.
    EXPECT_TRUE(objectSystem().packages.empty());

    packages.add("Bad", onePackage("Actor"));
    EXPECT_NE(loadPackage(Name("Bad")), nullptr);
}

TEST_F(PackageLoading, ReopeningAPackageRetiresTheOldLinkerAndItsPackageObject) {
    fs::path first = packages.write("First.hv", onePackage("Level"));
    fs::path second = packages.write("Second.hv", onePackage("Level"));
    Linker* old = loadPackageFile(Name("MyLevel"), first, false);
    UObject* oldPackage = old->packageObject;
    UObject* level = old->objectAt(1);

    // Opening a name that already has a linker replaces that linker; the last argument ends up as
    // the new linker's saveGame and does not touch the old one.
    Linker* fresh = loadPackageFile(Name("MyLevel"), second, true);
    ASSERT_NE(fresh, old);
    EXPECT_TRUE(fresh->saveGame);
    EXPECT_FALSE(old->saveGame);
    EXPECT_EQ(findLinker(Name("MyLevel")), fresh);
    EXPECT_NE(fresh->packageObject, oldPackage);
    // The new package object takes a later slot in the object table, since the old one still
    // occupies its own.
    EXPECT_GT(fresh->packageObject->objectIndex, oldPackage->objectIndex);
    EXPECT_EQ(findOrCreatePackage(Name("MyLevel")), fresh->packageObject);
    ASSERT_EQ(objectSystem().retiredLinkers.size(), 1u);
    EXPECT_EQ(objectSystem().retiredLinkers[0].get(), old);
    // The old objects keep their outer and their linker, which stays alive.
    EXPECT_EQ(level->outer, oldPackage);
    EXPECT_EQ(level->linker, old);
    EXPECT_EQ(old->objectAt(1), level);
    EXPECT_NE(fresh->objectAt(1), level);
    // Opening by path does not enter the path in the file table.
    EXPECT_TRUE(objectSystem().packageFiles.empty());
}

// The new file has to be read before the old linker is retired; otherwise a missing file would
// cost the caller the level that is still open.
TEST_F(PackageLoading, AReopenedPackageWhoseNewFileFailsKeepsTheOldOne) {
    Linker* old = loadPackageFile(Name("MyLevel"), packages.write("First.hv", onePackage("Level")), false);
    UObject* oldPackage = old->packageObject;
    EXPECT_EQ(errorText([&] {
                  static_cast<void>(
                      loadPackageFile(Name("MyLevel"), packages.dir.path() / "Missing.hv", false));
              }),
              "cannot open package " + (packages.dir.path() / "Missing.hv").string());
    EXPECT_EQ(findLinker(Name("MyLevel")), old);
    EXPECT_EQ(findOrCreatePackage(Name("MyLevel")), oldPackage);
    EXPECT_TRUE(objectSystem().retiredLinkers.empty());
}

TEST_F(PackageLoading, APackageObjectExistsWithoutAFileAndIsAttachedOnLoad) {
    UObject* package = findOrCreatePackage(Name("Transient"));
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->name, Name("Transient"));
    EXPECT_EQ(package->objectFlags, 4u);
    EXPECT_EQ(package->outer, nullptr);
    EXPECT_EQ(package->objectClass, intrinsicClass(Name("Package")));
    // An object's index is its position in the table of all objects.
    EXPECT_EQ(allObjects().at(package->objectIndex), package);
    EXPECT_NE(package->propertyBlock, nullptr);
    EXPECT_EQ(findLinker(Name("Transient")), nullptr);
    EXPECT_EQ(findOrCreatePackage(Name("TRANSIENT")), package);

    packages.add("Transient", onePackage("Actor"));
    // Loading adopts the existing package object instead of making a second one, so pointers taken
    // before the load stay the package's object.
    EXPECT_EQ(loadPackage(Name("Transient"))->packageObject, package);
}

// Without a linker there is nothing to retire, and the package object is left registered under its
// name.
TEST_F(PackageLoading, UnloadingANameWithoutALinkerKeepsItsPackageObject) {
    UObject* package = findOrCreatePackage(Name("Loose"));
    unloadPackage(Name("Loose"));
    EXPECT_EQ(findOrCreatePackage(Name("Loose")), package);
    EXPECT_TRUE(objectSystem().retiredLinkers.empty());
}

} // namespace
} // namespace hv
