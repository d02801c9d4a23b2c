/*
 * Groups a model's polys by facing, plane and texture, writing the index of the group's first poly
 * into each link. Links are reset first, because a link equal to its own index is what marks a
 * poly as still free. Bounds are refreshed even when the grouping is skipped.
 */
#include "brush/CoplanarLinks.h"

#include "package/resources/ModelPolys.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

namespace hv {

namespace {

constexpr float sameDirection = 0.9999f;
constexpr float planeBand = 0.001f;

bool joins(const Poly& head, const Poly& other) {
    if (other.texture != head.texture || !(dot(head.normal, other.normal) > sameDirection))
        return false;
    const float distance = dot(other.base - head.base, head.normal);
    return -planeBand < distance && distance < planeBand;
}

} // namespace

void linkCoplanarPolys(UModel& model, bool force) {
    if (model.polys != nullptr && (force || model.linked == 0)) {
        model.linked = 1;
        std::vector<Poly>& polys = model.polys->polys;
        const auto count = static_cast<int32_t>(polys.size());
        for (int32_t i = 0; i < count; ++i)
            polys[static_cast<size_t>(i)].link = i;
        for (int32_t i = 0; i < count; ++i) {
            const Poly& head = polys[static_cast<size_t>(i)];
            if (head.link != i)
                continue;
            for (int32_t j = i + 1; j < count; ++j) {
                Poly& other = polys[static_cast<size_t>(j)];
                // Each poly is measured against the head, not the last one taken, so small
                // deviations do not add up along a group.
                if (other.link == j && joins(head, other))
                    other.link = i;
            }
        }
    }
    updateBounds(model);
}

} // namespace hv
