#pragma once

#include "core/Name.h"

namespace hv {

// Class names the renderer tests actors against, interned once at start-up.
extern const Name nameActor;
extern const Name nameDecal;
extern const Name nameLevelInfo;
extern const Name nameMover;
extern const Name namePawn;
extern const Name namePlayerPawn;
extern const Name nameSkyZoneInfo;
extern const Name nameZoneInfo;

} // namespace hv
