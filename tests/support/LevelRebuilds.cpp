/*
 * Runs a CSG rebuild on the given level inside a build context made per call.
 */
#include "support/LevelRebuilds.h"

#include "geometry/BuildContext.h"
#include "world/build/LevelBuildContext.h"

namespace hv::test {

RebuildResult rebuildLevel(ULevel* level) {
    BuildContext build = levelBuildContext();
    return csgRebuild(build, level);
}

} // namespace hv::test
