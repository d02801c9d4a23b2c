/*
 * Turns a position or direction into an index in the model's arrays, reusing an entry that is
 * close enough and appending otherwise. Vectors go straight to a linear scan of their pool, while
 * points try the model's tree first when it has nodes.
 */
#include "geometry/PointPool.h"

#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/ModelQueries.h"
#include "geometry/Tolerances.h"

namespace hv {

namespace {

bool within(const Vector& a, const Vector& b, float t) {
    const Vector d = a - b;
    return -t < d.x && d.x < t && -t < d.y && d.y < t && -t < d.z && d.z < t;
}

} // namespace

int32_t PointPool::find(std::vector<Vector>& points, const Vector& p, bool search, float tolerance) {
    // With search off the append is unconditional, so near-equal entries can build up.
    if (search) {
        for (size_t i = 0; i < points.size(); ++i) {
            if (within(p, points[i], tolerance))
                return static_cast<int32_t>(i);
        }
    }
    points.push_back(p);
    return static_cast<int32_t>(points.size() - 1);
}

int32_t addVector(BspModel& model, const Vector& v, bool exact) {
    return PointPool::find(model.vectors, v, true, exact ? tolerance::exactVector : tolerance::nearVector);
}

int32_t findPoint(const BuildContext& build, BspModel& model, const Vector& p, bool exact) {
    const float t = exact ? tolerance::exactPoint : tolerance::nearPoint;
    if (!model.nodes.empty()) {
        Vector found;
        int32_t index = -1;
        const float d = nearestVertex(model, p, found, 0, index, t);
        // A negative distance counts as no vertex found. The limit is inclusive here, unlike the
        // strict box test of the pool.
        if (d >= 0.0f && d <= t)
            return index;
    }
    return PointPool::find(model.points, p, !build.fastPointMode, t);
}

} // namespace hv
