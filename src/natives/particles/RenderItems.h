#pragma once

#include <functional>

namespace hv {

class UObject;
class World;

// The actor drawing pass's entry for actors drawn as many items of one proxy (particle systems, laser
// beams): makes or drops the actor's render iterator from its RenderIteratorClass, then for each item
// moves the proxy into place and hands `draw` what to draw (the proxy, or the actor itself when an item
// has none). False when the actor has no iterator after that set-up. At most 65536 items a call; an empty
// `draw` throws std::bad_function_call.
bool forEachRenderItem(World& world, UObject* actor, const std::function<void(UObject*)>& draw);

} // namespace hv
