#pragma once

namespace hv {

class UObject;
class World;

// The native part of a scripted pawn's tick: disappearing, the pivot, agitation and fear decay, its
// timers, the cloak, dropped tactics, fire and bleeding. False when the pawn was destroyed here or is
// marked deleted (its tick then ends).
bool updateScriptedPawn(World& world, UObject* pawn, float deltaSeconds);

} // namespace hv
