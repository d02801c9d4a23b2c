/*
 * Projects one decal square onto the floor nodes it covers and checks the vertices and device
 * calls that result. The world holds the decal's polygon record, the model holds the nodes it is
 * clipped against, and the view's zone mask decides which nodes count. All pieces are gathered
 * into a single streamed draw, and a decal that draws is stamped with the level's time.
 */
#include "render/actors/ActorDrawFixture.h"

namespace hv {
namespace {

// Two coplanar floor nodes of one surface, [0, 10] × [0, 10] in zone 1 and [10, 20] × [0, 10] in zone 2,
// and a decal of a 4 × 4 texture at DrawScale 2 whose square spans [5, 15] × [2, 8] across both.
class DecalActors : public test::ActorDrawTest {
protected:
    void SetUp() override {
        ActorDrawTest::SetUp();
        // The normal has length 2 on purpose: the lift of 0.75 only comes out right if the normal
        // is brought to unit length first.
        const int32_t surf = addSurface(texture(16, 16), 0, {0, 0, 2});
        addNode(surf, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0, 1);
        addNode(surf, {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}}, 0, 2);
        info = levelInfo();
        test::setScriptValue(info, offsets::LevelInfo::TimeSeconds, 42.5f);
        build({info});
        decal = actor("Engine.Decal");
        decalTexture = texture(4, 4);
        test::setScriptValue(decal, offsets::Actor::Texture, static_cast<UObject*>(decalTexture));
        test::setScriptValue(decal, offsets::Actor::DrawScale, 2.0f);
        world = std::make_unique<test::FakeWorld>();
        // The decal is drawn only while the world's level is the one the scene was built from.
        world->level = level.get();
        DecalPolygon square;
        square.surf = surf;
        square.corners[0] = {5, 2, 0};
        square.corners[1] = {15, 2, 0};
        square.corners[2] = {15, 8, 0};
        square.corners[3] = {5, 8, 0};
        // The record names no nodes, so every node of the surface is a candidate.
        world->decalAttachments[decal] = {square};
        // Building the scene may have made device calls; clearing them leaves only the decal's own
        // in the trace.
        draws->calls.clear();
    }

    float lastRendered() const { return test::scriptValue<float>(decal, offsets::Decal::LastRenderedTime); }

    UObject* info = nullptr;
    UObject* decal = nullptr;
    UTexture* decalTexture = nullptr;
};

TEST_F(DecalActors, SplitsAtNodeEdgesIntoOneDraw) {
    scene->drawDecal(decal, view());
    // Twelve vertices are two quads of two triangles each. The blend mode is set back to 0 at the
    // end.
    EXPECT_EQ(draws->trace(),
              (std::vector<std::string>{"blendMode(3)", "flags(1)", "culling(0)", "depthWrite(0)",
                                        "bindTexture(100)", "drawStreamed(12,0)", "blendMode(0)"}));
    ASSERT_EQ(draws->streamed.size(), 1u);
    const std::vector<WorldVertex>& v = draws->streamed[0];
    // Both bounds include x = 10 because the two pieces share that edge.
    for (size_t i = 0; i < v.size(); ++i) {
        // The first node's piece, then the second's, each lifted 0.75 along the unit normal.
        if (i < 6)
            EXPECT_LE(v[i].position[0], 10.0f) << i;
        else
            EXPECT_GE(v[i].position[0], 10.0f) << i;
        EXPECT_FLOAT_EQ(v[i].position[2], 0.75f);
        // u = (x − 5) / 8 and v = (y − 2) / 8: texture size 4 × texture scale 1 × DrawScale 2.
        EXPECT_FLOAT_EQ(v[i].uv[0], (v[i].position[0] - 5.0f) / 8.0f) << i;
        EXPECT_FLOAT_EQ(v[i].uv[1], (v[i].position[1] - 2.0f) / 8.0f) << i;
        EXPECT_EQ(v[i].color[0], 1.0f);
        EXPECT_EQ(v[i].color[3], 1.0f);
    }
    double area = 0.0;
    for (size_t i = 0; i < v.size(); i += 3) {
        // Half the cross product of two edges is a triangle's area. Each piece should cover 5 × 6
        // = 30, so a gap or an overlap would move the sum away from 60.
        const double ax = v[i + 1].position[0] - v[i].position[0],
                     ay = v[i + 1].position[1] - v[i].position[1];
        const double bx = v[i + 2].position[0] - v[i].position[0],
                     by = v[i + 2].position[1] - v[i].position[1];
        area += std::abs(ax * by - ay * bx) / 2.0;
    }
    EXPECT_NEAR(area, 60.0, 1e-3) << "the whole 10 × 6 square";
    EXPECT_EQ(lastRendered(), 42.5f);
}

TEST_F(DecalActors, UnseenZonesGetNoPiece) {
    SceneRenderer::View v = view();
    // Bit n stands for zone n: 0b10 admits only the node in zone 1, and 0b1 below admits neither
    // node.
    v.zoneMask = 0b10;
    scene->drawDecal(decal, v);
    ASSERT_EQ(draws->streamed.size(), 1u);
    EXPECT_EQ(draws->streamed[0].size(), 6u);
    for (const WorldVertex& w : draws->streamed[0])
        EXPECT_LE(w.position[0], 10.0f);

    v.zoneMask = 0b1;
    scene->drawDecal(decal, v);
    EXPECT_EQ(draws->streamed.size(), 1u) << "no piece, no draw";
}

TEST_F(DecalActors, RecordedNodesAndUnlitFlags) {
    // A recorded node list limits the decal to those nodes, so only the second one, with x of at
    // least 10, gets a piece.
    world->decalAttachments[decal][0].nodes = {1};
    scene->setRenderMode(RenderMode::Unlit);
    scene->drawDecal(decal, view());
    // Unlit mode adds 128 to the flags value of 1 that the lit draw uses.
    EXPECT_EQ(draws->trace()[1], "flags(129)");
    ASSERT_EQ(draws->streamed.size(), 1u);
    EXPECT_EQ(draws->streamed[0].size(), 6u);
    EXPECT_GE(draws->streamed[0][0].position[0], 10.0f);
}

TEST_F(DecalActors, NothingWithoutItsWorldOrRecords) {
    world->level = nullptr;
    scene->drawDecal(decal, view());
    // The level is put back so that the next call can only fail on the surface index.
    world->level = level.get();
    world->decalAttachments[decal][0].surf = 5; // outside the surface table
    scene->drawDecal(decal, view());
    world->decalAttachments.clear();
    scene->drawDecal(decal, view());
    world.reset();
    scene->drawDecal(decal, view());
    EXPECT_TRUE(draws->calls.empty());
    // The time stamp is written only when something is drawn, so it keeps its initial 0 through
    // all four attempts.
    EXPECT_EQ(lastRendered(), 0.0f);
}

TEST_F(DecalActors, FallsBackOnTheLevelDefaultTexture) {
    UTexture* fallback = texture(8, 8);
    test::setScriptValue(info, offsets::LevelInfo::DefaultTexture, static_cast<UObject*>(fallback));
    // With no texture of its own the decal takes the level's default, and the mapping follows that
    // texture's size as well.
    test::setScriptValue(decal, offsets::Actor::Texture, static_cast<UObject*>(nullptr));
    scene->drawDecal(decal, view());
    ASSERT_EQ(draws->streamed.size(), 1u);
    EXPECT_EQ(draws->trace()[4], "bindTexture(" + std::to_string(draws->nameOf(fallback)) + ")");
    // u spans 16 units now: 8 × DrawScale 2.
    EXPECT_FLOAT_EQ(draws->streamed[0][0].uv[0], (draws->streamed[0][0].position[0] - 5.0f) / 16.0f);
}

} // namespace
} // namespace hv
