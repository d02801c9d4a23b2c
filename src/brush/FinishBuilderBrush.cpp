/*
 * Writes finished builder output into a brush actor. The model and the geometry are tested before
 * the first write, so a refusal leaves the actor as it was. After that the actor's frame is
 * settled, the old polys are replaced by the built pieces, and the merge, when asked for, runs
 * before linking, because links are indices into the list as it finally stands.
 */
#include "brush/FinishBuilderBrush.h"

#include "brush/BrushFrame.h"
#include "brush/CoplanarLinks.h"
#include "brush/EditorGrid.h"
#include "brush/GridSnap.h"
#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <cmath>

namespace hv {

namespace {

// g·floor((r + g/2) / g) in single precision; the truncation back wraps like the rotator sums.
int32_t snapAngle(int32_t r, int32_t grid) {
    if (grid == 0)
        return r;
    const float g = static_cast<float>(grid);
    // With grid 1024, 1500 gives floor(2012 / 1024) = 1 and so 1024, while 1536 gives exactly 2
    // and so 2048: halves go up.
    return floatToIntWrapped(g * std::floor((static_cast<float>(r) + 0.5f * g) / g));
}

void snapFrame(UObject& actor) {
    const EditorGrid& grid = *editorGrid();
    if (grid.rotationSnap) {
        Rotator r = scriptValueAt<Rotator>(actor, offsets::Actor::Rotation);
        r = {snapAngle(r.pitch, grid.rotationGrid.pitch), snapAngle(r.yaw, grid.rotationGrid.yaw),
             snapAngle(r.roll, grid.rotationGrid.roll)};
        setScriptValueAt(actor, offsets::Actor::Rotation, r);
    }
    if (grid.snap)
        setScriptValueAt(actor, offsets::Actor::Location,
                         snapToGrid(scriptValueAt<Vector>(actor, offsets::Actor::Location)));
}

} // namespace

bool finishBuilderBrush(UObject* actor, const std::vector<Vector>& vertices,
                        const std::vector<BuilderPoly>& polys, Name group, bool mergeCoplanars,
                        BuilderRefusal* refusal) {
    UModel* model = actor != nullptr ? brushModelOf(*actor) : nullptr;
    const BuilderRefusal why = model == nullptr || model->polys == nullptr
                                   ? BuilderRefusal::NoModel
                                   : checkBuilderPolys(vertices, polys);
    if (refusal != nullptr)
        *refusal = why;
    if (why != BuilderRefusal::None)
        return false;

    setScriptValueAt(*actor, offsets::Actor::Group, group);
    snapFrame(*actor);
    resetBrushPivot(*actor);

    std::vector<Poly>& built = model->polys->polys;
    built.clear();
    for (const BuilderPoly& poly : polys)
        appendBuilderPieces(built, vertices, poly, nullptr);
    // The bool parameter hides the function of the same name, hence the hv:: in front.
    if (mergeCoplanars)
        hv::mergeCoplanars(*model, false, true);
    // Forced, because the model may still be marked as linked from its previous polys.
    linkCoplanarPolys(*model, true);
    return true;
}

} // namespace hv
