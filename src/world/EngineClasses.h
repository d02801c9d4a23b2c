#pragma once

namespace hv {

class UClass;

// The engine and game classes that native code tests actors against, looked up once at start-up so that
// each test is a class-chain walk (UObject::isA) and no name lookup. An entry whose class was not found
// stays null, and every test against it is false.
struct EngineClasses {
    UClass* actor = nullptr;              // Engine.Actor
    UClass* pawn = nullptr;               // Engine.Pawn
    UClass* playerPawn = nullptr;         // Engine.PlayerPawn
    UClass* decoration = nullptr;         // Engine.Decoration
    UClass* inventory = nullptr;          // Engine.Inventory
    UClass* weapon = nullptr;             // Engine.Weapon
    UClass* projectile = nullptr;         // Engine.Projectile
    UClass* mover = nullptr;              // Engine.Mover
    UClass* brush = nullptr;              // Engine.Brush
    UClass* levelInfo = nullptr;          // Engine.LevelInfo
    UClass* zoneInfo = nullptr;           // Engine.ZoneInfo
    UClass* skyZoneInfo = nullptr;        // Engine.SkyZoneInfo
    UClass* warpZoneInfo = nullptr;       // Engine.WarpZoneInfo
    UClass* navigationPoint = nullptr;    // Engine.NavigationPoint
    UClass* interpolationPoint = nullptr; // Engine.InterpolationPoint
    UClass* carcass = nullptr;            // Engine.Carcass
    UClass* gameInfo = nullptr;           // Engine.GameInfo
    UClass* camera = nullptr;             // Engine.Camera
    UClass* light = nullptr;              // Engine.Light
    UClass* viewport = nullptr;           // Engine.Viewport, else Engine.Player
    UClass* canvas = nullptr;             // Engine.Canvas
    UClass* playerPawnExt = nullptr;      // Extension.PlayerPawnExt
    UClass* scriptedPawn = nullptr;       // Halvan.ScriptedPawn
    UClass* gamePlayer = nullptr;         // Halvan.HalvanPlayer
};

// The process-wide cache; every entry null until it is filled.
EngineClasses& engineClasses();

// Looks up the 24 classes by their full names, loading what they need, then flushes the load queue.
// Prints nothing for a missing class. Run by start-up after the offsets are bound.
void fillEngineClasses();

} // namespace hv
