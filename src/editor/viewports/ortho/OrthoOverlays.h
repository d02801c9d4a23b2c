#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <vector>

namespace hv {

class ULevel;
class UObject;
class UTexture;
struct ReachSpec;

// The colours of a navigation link in every pane (packed as the GUI packs them): one an actor can walk,
// and any other.
inline constexpr uint32_t passableLinkColour = 0xFFFF5A28;
inline constexpr uint32_t otherLinkColour = 0xFF1E1EC8;

// One navigation link drawn between two actors.
struct PathLine {
    Vector start;
    Vector end;
    bool passable = false;
};

// The level's reach specs as lines, in order; specs without both actors and their properties, and pruned
// ones, are left out. Nothing without a level.
std::vector<PathLine> pathLines(const ULevel* level);
// Wide and tall enough to walk and not marked impassable.
bool reachSpecShown(const ReachSpec& reach);

// The texture an orthographic pane shows as the actor's icon; null for an actor drawn as a mesh or a brush
// unless it is hidden in the game.
UTexture* actorIconTexture(const UObject& actor);
// The icon's edge in pixels, at least 6.
float iconSize(uint32_t textureWidth, float drawScale, float zoom);

} // namespace hv
