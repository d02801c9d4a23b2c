/*
 * Builds the shared class names during static initialisation, so initialisers in other files
 * cannot count on them being ready.
 */
#include "render/SceneNames.h"

namespace hv {

const Name nameActor("Actor");
const Name nameDecal("Decal");
const Name nameLevelInfo("LevelInfo");
const Name nameMover("Mover");
const Name namePawn("Pawn");
const Name namePlayerPawn("PlayerPawn");
const Name nameSkyZoneInfo("SkyZoneInfo");
const Name nameZoneInfo("ZoneInfo");

} // namespace hv
