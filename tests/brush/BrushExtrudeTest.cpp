/*
 * Tests pushing and pulling one face of a cube by an offset. extrudeBrushFaces takes the model,
 * the index of a poly and the offset, and changes the polys in place: moving outwards adds side
 * quads around the face, which may then merge with the walls, while moving inwards or sideways
 * just shifts its corners. Offsets or indices it can't use are refused with the polys unchanged.
 * The cube is 256 on a side and centred, so its top starts at z 128.
 */
#include "BrushFixture.h"
#include "SolidChecks.h"

#include "brush/BrushExtrude.h"
#include "brush/BrushQueries.h"
#include "brush/PrimitiveBrushes.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"

#include <cstdint>
#include <limits>

namespace hv {
namespace {

using test::closed;
using test::volume;

class BrushExtrude : public test::BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        actor = brushActor();
        texture = test::makeObject<UObject>("Stone");
        makeCubeBrush(*modelOf(actor)->polys, texture, 256, 256, 256);
        model = modelOf(actor);
    }
    std::vector<Poly>& polys() { return model->polys->polys; }

    // Position of the upward face in the list that makeCubeBrush fills. It serves both as the
    // argument to the extrusion and as an index into polys().
    static constexpr uint64_t top = 4;
    UObject* actor = nullptr;
    UObject* texture = nullptr;
    UModel* model = nullptr;
};

TEST_F(BrushExtrude, PullingTheTopOutMergesTheSidesIntoSixFaces) {
    ASSERT_TRUE(extrudeBrushFaces(*model, top, {0, 0, 64}));
    // Four new side quads would make ten polys, but each lies in the plane of a wall with the same
    // look and merges into it. The height becomes 256 + 64 = 320.
    ASSERT_EQ(polys().size(), 6u);
    EXPECT_TRUE(closed(polys()));
    EXPECT_DOUBLE_EQ(volume(polys()), 256.0 * 256 * 320);
    EXPECT_EQ(brushUniqueVertices(*model).size(), 8u);
    for (const Poly& p : polys()) {
        EXPECT_EQ(p.vertices.size(), 4u);
        EXPECT_EQ(p.base, p.vertices.front());
    }
}

TEST_F(BrushExtrude, SideQuadsTakeTheFacesTextureAndFlags) {
    UObject* trim = test::makeObject<UObject>("Trim");
    // A look different from that of the walls keeps the new quads from merging, so all ten polys
    // remain and the quads can be examined.
    polys()[top].texture = trim;
    polys()[top].polyFlags = 0x4;
    polys()[top].itemName = Name("Lid");
    ASSERT_TRUE(extrudeBrushFaces(*model, top, {0, 0, 64}));
    ASSERT_EQ(polys().size(), 10u);
    EXPECT_TRUE(closed(polys()));
    EXPECT_DOUBLE_EQ(volume(polys()), 256.0 * 256 * 320);
    int sides = 0;
    for (const Poly& p : polys())
        if (p.texture == trim && p.normal.z == 0.0f) {
            ++sides;
            EXPECT_EQ(p.polyFlags, 0x4u);
            EXPECT_EQ(p.itemName, Name("Lid"));
            // A side quad spans the old and the new height, with two corners at 128 and two at
            // 192, which adds up to 640.
            EXPECT_FLOAT_EQ(p.vertices[0].z + p.vertices[1].z + p.vertices[2].z + p.vertices[3].z,
                            2 * 128 + 2 * 192);
        }
    EXPECT_EQ(sides, 4);
}

TEST_F(BrushExtrude, InwardOrSidewaysMovesTheCornersOnly) {
    ASSERT_TRUE(extrudeBrushFaces(*model, top, {0, 0, -64}));
    ASSERT_EQ(polys().size(), 6u);
    EXPECT_TRUE(closed(polys()));
    EXPECT_DOUBLE_EQ(volume(polys()), 256.0 * 256 * 192);
    // This works on the result of the call before, so the height is 192 throughout.
    ASSERT_TRUE(extrudeBrushFaces(*model, top, {32, 0, 0}));
    EXPECT_EQ(polys().size(), 6u);
    EXPECT_TRUE(closed(polys()));
    EXPECT_NEAR(volume(polys()), 256.0 * 256 * 192, 1.0) << "a shear keeps the volume";
}

TEST_F(BrushExtrude, RefusesShortOffsetsAndBadIndices) {
    const std::vector<Poly> before = polys();
    EXPECT_FALSE(extrudeBrushFaces(*model, top, {0, 0, 0.005f}));
    // The cube has indices 0 to 5, so 6 is the first one past the end. The largest 64-bit value
    // would catch an index cut down to a narrower type.
    EXPECT_FALSE(extrudeBrushFaces(*model, 6, {0, 0, 64}));
    EXPECT_FALSE(extrudeBrushFaces(*model, UINT64_MAX, {0, 0, 64}));
    EXPECT_FALSE(extrudeBrushFaces(*model, top, {0, 0, std::numeric_limits<float>::infinity()}));
    EXPECT_FALSE(extrudeBrushFaces(*model, top, {0, 0, std::numeric_limits<float>::quiet_NaN()}));
    ASSERT_EQ(polys().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(polys()[i].vertices, before[i].vertices);
    // A model without a poly list is refused too, even for index 0.
    model->polys = nullptr;
    EXPECT_FALSE(extrudeBrushFaces(*model, 0, {0, 0, 64}));
}

} // namespace
} // namespace hv
