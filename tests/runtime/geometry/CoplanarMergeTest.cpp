#include "GeometryFixtures.h"

#include "geometry/CoplanarMerge.h"
#include "geometry/PolyFlags.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::axisQuad;

Poly square(float x0, float x1, int32_t link = 0, float facing = 1) {
    Poly p = axisQuad(2, 0, facing, {x0, 0, 0}, {x1, 1, 0});
    p.link = link;
    return p;
}

TEST(CoplanarMerge, TwoSquaresBecomeARectangle) {
    std::vector<Poly> polys{square(0, 1), square(1, 2)};
    mergeCoplanars(&polys, false, false);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].vertices.size(), 4u);
    EXPECT_DOUBLE_EQ(test::polygonArea(polys[0].vertices), 2.0);
    EXPECT_NE(polys[0].polyFlags & PolyFlags::CoplanarGrouped, 0u);
}

// The square [1, 2] × [0, 1] with `extra` more vertices on its edge x = 2.
Poly squareWithExtraVertices(int extra) {
    Poly p = square(1, 2);
    std::vector<Vector> corners{{1, 0, 0}, {2, 0, 0}};
    for (int k = 1; k <= extra; ++k)
        corners.push_back({2, static_cast<float>(k) / static_cast<float>(extra + 1), 0});
    corners.push_back({2, 1, 0});
    corners.push_back({1, 1, 0});
    p.vertices = corners;
    return p;
}

TEST(CoplanarMerge, PairsThatStayApart) {
    const std::vector<std::vector<Poly>> cases{
        {square(0, 1, 0), square(1, 2, 1)},                     // different links
        {square(0, 1, 0, 1), square(1, 2, 0, -1)},              // facing opposite ways
        {test::polyOf({{0, 0, 0}, {2, 0, 0}, {0.5f, 0.5f, 0}}), // a concave pair
         test::polyOf({{0, 0, 0}, {0.5f, 0.5f, 0}, {0, 2, 0}})},
        {square(0, 1), squareWithExtraVertices(9)}, // 4 + 13 vertices
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<Poly> polys = cases[i];
        if (i == 2)
            polys[0].link = polys[1].link = 0;
        mergeCoplanars(&polys, false, false);
        EXPECT_EQ(polys.size(), 2u) << i;
    }
    // 4 + 12 vertices are joined (and the extra vertices removed as collinear).
    std::vector<Poly> polys{square(0, 1), squareWithExtraVertices(8)};
    mergeCoplanars(&polys, false, false);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].vertices.size(), 4u);
}

TEST(CoplanarMerge, EmptyPolysAreDroppedAndLinksFollow) {
    Poly emptyHead = square(5, 6, 1);
    emptyHead.vertices.clear();
    std::vector<Poly> polys{square(10, 11, 0), emptyHead, square(0, 1, 1), square(3, 4, 1),
                            square(20, 21, 3)};
    mergeCoplanars(&polys, true, false);
    ASSERT_EQ(polys.size(), 4u);
    EXPECT_EQ(polys[0].link, 0);
    // The group whose head was empty stays one group, named by its first kept poly.
    EXPECT_EQ(polys[1].link, 1);
    EXPECT_EQ(polys[2].link, 1);
    // A link to a kept poly follows it to its new index.
    EXPECT_EQ(polys[3].link, 2);
    for (const Poly& p : polys)
        EXPECT_NE(p.polyFlags & PolyFlags::CoplanarGrouped, 0u);
}

} // namespace
} // namespace hv
