#include "brush/FinishBuilderBrush.h"

#include "brush/BrushFrame.h"
#include "brush/CoplanarLinks.h"
#include "brush/EditorGrid.h"
#include "core/VectorMath.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"
#include "world/BrushCoords.h"

#include <cmath>

namespace hv {

namespace {

// g·floor((r + g/2) / g) in single precision; the truncation back wraps like the rotator sums.
int32_t snapAngle(int32_t r, int32_t grid) {
    if (grid == 0)
        return r;
    const float g = static_cast<float>(grid);
    return floatToIntWrapped(g * std::floor((static_cast<float>(r) + 0.5f * g) / g));
}

// Halves go upward: −8 on a grid of 16 gives 0, 8 gives 16.
float snapCoordinate(float x, float g) {
    return g == 0.0f ? x : g * std::floor((x + 0.5f * g) / g);
}

void snapFrame(UObject& actor) {
    const EditorGrid& grid = *editorGrid();
    if (grid.rotationSnap) {
        Rotator r = scriptValueAt<Rotator>(actor, offsets::Actor::Rotation);
        r = {snapAngle(r.pitch, grid.rotationGrid.pitch), snapAngle(r.yaw, grid.rotationGrid.yaw),
             snapAngle(r.roll, grid.rotationGrid.roll)};
        setScriptValueAt(actor, offsets::Actor::Rotation, r);
    }
    if (grid.snap) {
        Vector l = scriptValueAt<Vector>(actor, offsets::Actor::Location);
        l = {snapCoordinate(l.x, grid.gridSize.x), snapCoordinate(l.y, grid.gridSize.y),
             snapCoordinate(l.z, grid.gridSize.z)};
        setScriptValueAt(actor, offsets::Actor::Location, l);
    }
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
    if (mergeCoplanars)
        hv::mergeCoplanars(*model, false, true);
    linkCoplanarPolys(*model, true);
    return true;
}

} // namespace hv
