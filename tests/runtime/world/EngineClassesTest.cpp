/*
 * Checks how fillEngineClasses fills the shared cache of engine class pointers that engineClasses
 * returns. Each test builds script classes in memory, runs the fill and then looks at the cache.
 * One test supplies a class for every entry and compares the whole cache in order as a flat array.
 * The other builds the Engine package alone and looks at the fallback and at the entries left
 * null. Both expect the fill to print nothing to stderr.
 */
#include "world/EngineClasses.h"

#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace hv {
namespace {

using Entries = std::array<UClass*, 24>;
static_assert(sizeof(EngineClasses) == sizeof(Entries), "the cache is 24 class pointers and nothing else");

// Copies the cache out byte by byte, so a swapped pair of fields shows up as two differing
// positions. The size check above keeps the copy within both objects.
Entries entries() {
    Entries out;
    std::memcpy(out.data(), &engineClasses(), sizeof out);
    return out;
}

// The classes the in-memory script classes lack, made in their packages.
UClass* extraClass(const char* package, const char* name) {
    return test::ClassBuilder(name, test::scriptClass("Engine.Actor"), test::package(package)).build();
}

TEST(EngineClassCache, EachEntryHoldsItsClassInTableOrder) {
    test::buildScriptClasses();
    UClass* interpolationPoint = extraClass("Engine", "InterpolationPoint");
    UClass* camera = extraClass("Engine", "Camera");
    UClass* viewport = extraClass("Engine", "Viewport");
    // The cache has to start empty, or a pointer left from earlier could pass for one the fill had
    // set.
    ASSERT_EQ(entries(), Entries{});

    test::StderrCapture capture;
    fillEngineClasses();

    auto built = [](const char* name) { return test::scriptClass(name); };
    const Entries expected = {
        built("Engine.Actor"),        built("Engine.Pawn"),
        built("Engine.PlayerPawn"),   built("Engine.Decoration"),
        built("Engine.Inventory"),    built("Engine.Weapon"),
        built("Engine.Projectile"),   built("Engine.Mover"),
        built("Engine.Brush"),        built("Engine.LevelInfo"),
        built("Engine.ZoneInfo"),     built("Engine.SkyZoneInfo"),
        built("Engine.WarpZoneInfo"), built("Engine.NavigationPoint"),
        interpolationPoint,           built("Engine.Carcass"),
        built("Engine.GameInfo"),     camera,
        built("Engine.Light"),        viewport,
        built("Engine.Canvas"),       built("Extension.PlayerPawnExt"),
        built("Halvan.ScriptedPawn"), built("Halvan.HalvanPlayer"),
    };
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(capture.text(), "");
}

TEST(EngineClassCache, WithoutViewportThePlayerClassTakesItsPlaceAndMissingClassesStayNull) {
    test::buildScriptClasses({"Engine"});
    test::StderrCapture capture;

    fillEngineClasses();

    const EngineClasses& cache = engineClasses();
    // No Engine.Viewport is built here, so the entry falls back to Engine.Player; the camera has
    // no such substitute and stays null.
    EXPECT_EQ(cache.viewport, test::scriptClass("Engine.Player"));
    EXPECT_EQ(cache.actor, test::scriptClass("Engine.Actor"));
    EXPECT_EQ(cache.camera, nullptr);
    EXPECT_EQ(cache.interpolationPoint, nullptr);
    EXPECT_EQ(cache.playerPawnExt, nullptr);
    EXPECT_EQ(cache.scriptedPawn, nullptr);
    EXPECT_EQ(cache.gamePlayer, nullptr);
    EXPECT_EQ(capture.text(), "");
}

} // namespace
} // namespace hv
