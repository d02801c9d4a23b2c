/*
 * Makes build contexts whose brush lookup follows an actor's Brush property to its poly list.
 */
#include "world/build/LevelBuildContext.h"

#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

namespace hv {

namespace {

const std::vector<Poly>* brushPolysOfActor(const UObject* actor) {
    const UModel* brush = actor != nullptr ? brushModelOf(*actor) : nullptr;
    // The list is lent, not copied, and stays valid only as long as the brush's Polys object.
    return brush != nullptr && brush->polys != nullptr ? &brush->polys->polys : nullptr;
}

} // namespace

BuildContext levelBuildContext() {
    BuildContext context;
    context.brushPolys = brushPolysOfActor;
    return context;
}

} // namespace hv
