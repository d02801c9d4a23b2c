// The occlusion tree of the handle-occlusion benchmark gives the scan's answer for every handle.
#include "PolyBoxTree.h"
#include "HillFloor.h"

#include "brush/RayHitPoly.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(PolyBoxTree, EveryHandleGetsTheScansFlag) {
    const std::vector<Poly> polys = bench::hillFloorPolys(24);
    const bench::PolyBoxTree tree(polys);
    // Low and grazing eyes, where the hills hide some handles and not others, and one from below.
    const Vector eyes[] = {{-50, -40, 30}, {200, -300, 45}, {190, 190, 200}, {100, 100, -400}};
    size_t hidden = 0;
    size_t shown = 0;
    for (const Vector& eye : eyes)
        for (const Poly& poly : polys)
            for (const Vector& handle :
                 {poly.vertices[0],
                  (poly.vertices[0] + poly.vertices[1] + poly.vertices[2]) * (1.0f / 3.0f)}) {
                const bool scanned = pointOccluded(polys, eye, handle);
                ASSERT_EQ(tree.occluded(eye, handle), scanned)
                    << handle.x << " " << handle.y << " " << handle.z;
                (scanned ? hidden : shown) += 1;
            }
    EXPECT_GT(hidden, 100u);
    EXPECT_GT(shown, 100u);
}

} // namespace
} // namespace hv
