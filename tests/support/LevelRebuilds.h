#pragma once

#include "world/build/LevelRebuild.h"

namespace hv::test {

// The full CSG rebuild of the level, as a build of its own.
RebuildResult rebuildLevel(ULevel* level);

} // namespace hv::test
