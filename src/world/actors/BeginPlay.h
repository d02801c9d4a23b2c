#pragma once

#include <functional>

namespace hv {

class UObject;
class World;

// Runs `step` on every live actor of the world in list order. The list's length is read again after each
// step, so actors a step spawns are visited in the same walk; entries emptied or actors destroyed before
// they are reached are passed by. `step` must be set.
void forEachLiveActor(World& world, const std::function<void(UObject*)>& step);

// Brings a loaded map's actors into play, each stage a full walk before the next: "PreBeginPlay",
// "BeginPlay", the zones found quietly from no zone, LastRenderTime −10 (long unseen), "PostBeginPlay",
// "SetInitialState".
void beginPlayActors(World& world);

// The last begin-play walk: an actor with an AttachTag is based, without BaseChange, on the first live
// actor carrying that Tag (none: left as it is). Otherwise an unbased decoration, inventory or pawn that
// collides with the world and is not moving (physics none or rotating) looks for its floor; the level
// geometry as its floor is let go again quietly.
void attachPlacedActors(World& world);

} // namespace hv
