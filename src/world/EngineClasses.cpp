#include "world/EngineClasses.h"

#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "vm/startup/LayerStartSteps.h"
#include "world/WorldLayerState.h"

namespace hv {

namespace {

struct CacheEntry {
    UClass* EngineClasses::*slot;
    const char* className;
    const char* fallback = nullptr; // looked up at once when the class is missing
};

// In lookup order.
constexpr CacheEntry cacheEntries[] = {
    {&EngineClasses::actor, "Engine.Actor"},
    {&EngineClasses::pawn, "Engine.Pawn"},
    {&EngineClasses::playerPawn, "Engine.PlayerPawn"},
    {&EngineClasses::decoration, "Engine.Decoration"},
    {&EngineClasses::inventory, "Engine.Inventory"},
    {&EngineClasses::weapon, "Engine.Weapon"},
    {&EngineClasses::projectile, "Engine.Projectile"},
    {&EngineClasses::mover, "Engine.Mover"},
    {&EngineClasses::brush, "Engine.Brush"},
    {&EngineClasses::levelInfo, "Engine.LevelInfo"},
    {&EngineClasses::zoneInfo, "Engine.ZoneInfo"},
    {&EngineClasses::skyZoneInfo, "Engine.SkyZoneInfo"},
    {&EngineClasses::warpZoneInfo, "Engine.WarpZoneInfo"},
    {&EngineClasses::navigationPoint, "Engine.NavigationPoint"},
    {&EngineClasses::interpolationPoint, "Engine.InterpolationPoint"},
    {&EngineClasses::carcass, "Engine.Carcass"},
    {&EngineClasses::gameInfo, "Engine.GameInfo"},
    {&EngineClasses::camera, "Engine.Camera"},
    {&EngineClasses::light, "Engine.Light"},
    // Games whose engine has no Viewport class keep the player's class in its place.
    {&EngineClasses::viewport, "Engine.Viewport", "Engine.Player"},
    {&EngineClasses::canvas, "Engine.Canvas"},
    {&EngineClasses::playerPawnExt, "Extension.PlayerPawnExt"},
    {&EngineClasses::scriptedPawn, "Halvan.ScriptedPawn"},
    {&EngineClasses::gamePlayer, "Halvan.HalvanPlayer"},
};

// Start-up lives below this layer; it fills the cache through the step added here (the world state's reset
// empties it). Added wherever the cache is linked in, since reading the cache is what pulls this file into
// a program.
const bool engineClassesStepAdded =
    (addStartStep(StartStage::PackagesBound, UpperLayer::World, &fillEngineClasses), true);

} // namespace

EngineClasses& engineClasses() {
    return worldLayerState().engineClasses;
}

void fillEngineClasses() {
    EngineClasses& cache = engineClasses();
    for (const CacheEntry& entry : cacheEntries) {
        UClass* cls = findClass(entry.className);
        if (!cls && entry.fallback)
            cls = findClass(entry.fallback);
        cache.*entry.slot = cls;
    }
    flushLoadQueue();
}

} // namespace hv
