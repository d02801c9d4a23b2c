/*
 * Starts the script runtime on a temporary game-data root and checks what it leaves behind: the
 * missing-class report on stderr, bound and unbound field offsets, registered factories and
 * natives, opened package linkers and the engine class cache. The package files on disk decide
 * which linkers open, while the script classes are built in memory beside them. The files and
 * classes must both exist before startRuntime is called. The outcome of the first call is kept,
 * whether it succeeded or failed, and the last two tests rely on that.
 */
#include "core/ConfigStore.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/VmGlobals.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "vm/startup/Runtime.h"
#include "world/EngineClasses.h"

#include "support/ErrorText.h"
#include "support/PackageBytes.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// The smallest Core package: the class Object and nothing else.
test::PackageLayout coreLayout() {
    test::PackageLayout core;
    core.name("None");
    core.addExport(0, "Object");
    return core;
}

// With no exports, such a file only shows that the package is present and can be opened. The
// classes that the tests look up come from buildScriptClasses instead.
test::PackageLayout emptyLayout() {
    test::PackageLayout empty;
    empty.name("None");
    return empty;
}

// A game-data root whose System directory holds Core, Engine, Extension and RidAru, and no Fire,
// HalvanText or Halvan. The classes of the packages present are built in memory.
class RuntimeStart : public ::testing::Test {
protected:
    void SetUp() override {
        root.write("System/Core.q", coreLayout().build());
        for (const char* name : {"Engine", "Extension", "RidAru"})
            root.write(std::string("System/") + name + ".q", emptyLayout().build());
        test::buildScriptClasses({"Engine", "Extension", "RidAru"});
    }

    test::FakeHome home;
    test::TempDir root;
};

// The report is compared as one string, so an extra, absent or reordered line fails the test.
// Classes of packages that are present, such as Engine.Actor, must not appear in it.
TEST_F(RuntimeStart, ReportsTheClassesOfMissingPackagesInTableOrder) {
    test::StderrCapture capture;

    startRuntime(root.path());

    EXPECT_EQ(capture.text(), "missing class Fire.FractalTexture\n"
                              "missing class Fire.FireTexture\n"
                              "missing class Fire.WaterTexture\n"
                              "missing class Fire.WaveTexture\n"
                              "missing class Fire.WetTexture\n"
                              "missing class Fire.IceTexture\n"
                              "missing class Halvan.HalvanPlayer\n"
                              "missing class Halvan.ScriptedPawn\n"
                              "missing class Halvan.HalvanDecoration\n"
                              "missing class Halvan.HalvanSaveInfo\n"
                              "missing class Halvan.GameDirectory\n"
                              "missing class Halvan.DumpLocation\n"
                              "missing class Halvan.ParticleIterator\n"
                              "missing class Halvan.HalvanLevelInfo\n"
                              "missing class Halvan.HalvanRootWindow\n"
                              "missing class Halvan.HalvanGameInfo\n"
                              "missing class Halvan.HalvanWeapon\n"
                              "missing class Halvan.HalvanCarcass\n"
                              "missing class Halvan.HalvanPickup\n"
                              "missing class Halvan.HalvanProjectile\n"
                              "missing class Halvan.ConPlay\n"
                              "missing class Halvan.HalvanMover\n"
                              "missing class HalvanText.HalvanTextParser\n");
    // A missing class does not stop the binding of the others: fields of the classes that exist
    // are bound, and those of Fire and Halvan classes keep unboundOffset.
    EXPECT_TRUE(isOffsetBound(offsets::Actor::Location));
    EXPECT_TRUE(isOffsetBound(offsets::ConEvent::Label));
    EXPECT_FALSE(isOffsetBound(offsets::FireTexture::SparksLimit));
    EXPECT_EQ(offsets::FireTexture::SparksLimit, unboundOffset);
    EXPECT_FALSE(isOffsetBound(offsets::HalvanPlayer::Credits));
}

TEST_F(RuntimeStart, ReadsTheConfigurationRegistersFactoriesAndNativesAndOpensThePackagesPresent) {
    startRuntime(root.path());

    EXPECT_EQ(ConfigStore::systemDir(), root.path() / "System");
    for (const char* factory : {"Palette", "Texture", "Level", "Mesh", "LodMesh", "FireTexture"})
        EXPECT_TRUE(objectSystem().factories.contains(Name(factory))) << factory;
    EXPECT_NE(vmGlobals().natives[112], nullptr); // the first of the Object natives
    EXPECT_EQ(gameDirectory(), root.path());
    // A linker in the table shows that the package file was opened. Start-up has to get through
    // the whole list even though three of the packages have no file.
    for (const char* package : {"Core", "Engine", "Extension", "RidAru"})
        EXPECT_TRUE(objectSystem().linkers.contains(Name(package))) << package;
    for (const char* package : {"Fire", "HalvanText", "Halvan"})
        EXPECT_FALSE(objectSystem().linkers.contains(Name(package))) << package;
}

TEST_F(RuntimeStart, FillsTheEngineClassCacheAfterBinding) {
    // The reference is taken before start-up and read again after it, so the cache must be filled
    // in place.
    const EngineClasses& cache = engineClasses();
    EXPECT_EQ(cache.actor, nullptr);
    EXPECT_EQ(cache.playerPawnExt, nullptr);

    startRuntime(root.path());

    EXPECT_EQ(cache.actor, test::scriptClass("Engine.Actor"));
    EXPECT_EQ(cache.playerPawnExt, test::scriptClass("Extension.PlayerPawnExt"));
    // No Halvan package, and so no game classes.
    EXPECT_EQ(cache.scriptedPawn, nullptr);
    EXPECT_EQ(cache.gamePlayer, nullptr);
}

TEST_F(RuntimeStart, ASecondStartDoesNothing) {
    startRuntime(root.path());
    // The second root differs from the first by holding Fire, so a repeated start would show up as
    // a Fire linker or a changed directory. The capture begins after the first start, which has
    // already printed its own missing classes.
    test::TempDir other;
    other.write("System/Fire.q", emptyLayout().build());
    test::StderrCapture capture;

    startRuntime(other.path());
    initRuntime(other.path());

    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(gameDirectory(), root.path());
    EXPECT_EQ(ConfigStore::systemDir(), root.path() / "System");
    EXPECT_FALSE(objectSystem().linkers.contains(Name("Fire")));
}

// This test does without the fixture, whose SetUp would write Core. Engine is on disk yet must
// stay unopened, because the lack of Core ends start-up first.
TEST(RuntimeStartFailure, WithoutCoreStartUpStopsAndLaterCallsReportTheFailure) {
    test::FakeHome home;
    test::TempDir root;
    root.write("System/Engine.q", emptyLayout().build());

    EXPECT_EQ(test::errorText([&] { startRuntime(root.path()); }), "Core package not found");
    EXPECT_FALSE(objectSystem().linkers.contains(Name("Engine")));

    // Supplying Core now removes the cause of the failure, yet both entry points still throw the
    // stored message behind a prefix. A failed start is remembered and not tried again.
    root.write("System/Core.q", coreLayout().build());
    const std::string again = "runtime start-up failed earlier: Core package not found";
    EXPECT_EQ(test::errorText([&] { startRuntime(root.path()); }), again);
    EXPECT_EQ(test::errorText([&] { initRuntime(root.path()); }), again);
    EXPECT_FALSE(objectSystem().linkers.contains(Name("Core")));
}

} // namespace
} // namespace hv
