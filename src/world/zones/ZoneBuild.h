#pragma once

namespace hv {

struct BuildContext;
class ULevel;
class UModel;

// Divides the empty space of a level's model into zones and fills what depends on them: node zones and
// zone masks, connectivity through zone portals, the zone actors (the first ZoneInfo in actor order that
// stands in a zone) with their reverb and warp frames, every live actor's Region, and the leaves' runs of
// static and volumetric lights. Undoes the light build (every lightMap −1). Does nothing when the model
// has no nodes. Prints "warning: too many zones (%d)" when there are more than 63 groups of leaves; the
// numbers then repeat. The nodes it adds count in the build's context.
void buildZones(BuildContext& build, ULevel* level, UModel& model);

} // namespace hv
