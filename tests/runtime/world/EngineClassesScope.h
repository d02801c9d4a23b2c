#pragma once

#include "support/ScriptClasses.h"
#include "world/EngineClasses.h"

namespace hv::test {

// Fills the engine class cache from the in-memory Engine classes for the life of a test, and empties it
// afterwards so that no other test sees them.
struct EngineClassesScope {
    EngineClassesScope() {
        EngineClasses& cache = engineClasses();
        cache.actor = scriptClass("Engine.Actor");
        cache.pawn = scriptClass("Engine.Pawn");
        cache.playerPawn = scriptClass("Engine.PlayerPawn");
        cache.decoration = scriptClass("Engine.Decoration");
        cache.projectile = scriptClass("Engine.Projectile");
        cache.mover = scriptClass("Engine.Mover");
        cache.brush = scriptClass("Engine.Brush");
        cache.levelInfo = scriptClass("Engine.LevelInfo");
        cache.zoneInfo = scriptClass("Engine.ZoneInfo");
    }
    ~EngineClassesScope() { engineClasses() = EngineClasses(); }
    EngineClassesScope(const EngineClassesScope&) = delete;
    EngineClassesScope& operator=(const EngineClassesScope&) = delete;
};

} // namespace hv::test
