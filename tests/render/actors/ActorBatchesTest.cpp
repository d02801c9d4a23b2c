/*
 * Checks how SceneRenderer orders and batches actor geometry, comparing the calls recorded by a
 * draw interface as text traces. actorSortKey walks the BSP, returns the distance to the view and
 * stores a key in actorKey; translucent sprites queued afterwards are sorted by both in
 * flushTranslucent. Opaque batches are merged by key and drawn on a flush, while drawStreamedBatch
 * chooses the passes and state for a single list. Keys have to be set before queueing, and where
 * earlier calls exist, a trace starts at an index noted beforehand.
 */
#include "render/actors/ActorDrawFixture.h"

namespace hv {
namespace {

class ActorBatches : public test::ActorDrawTest {
protected:
    // Node 0: the plane x = 0, leaf 0 behind; node 1 in front: the plane y = 0, leaf 1 in front and leaf 2
    // behind. The current visibility lists leaf 0 (key −1) and leaf 1 (key −3); everything else lies
    // outside (key −5).
    void twoNodes() {
        BspNode root;
        root.plane = {1, 0, 0, 0};
        // The back leaf comes first and the front leaf second; the front one is -1 here because
        // that side continues in node 1.
        root.leaf = {0, -1};
        root.front = 1;
        BspNode child;
        child.plane = {0, 1, 0, 0};
        child.leaf = {2, 1};
        model->nodes = {root, child};
        model->leaves.resize(3);
        build();
        // A leaf counts as listed only if its stamp equals this frame, so leaf 2 with its stamp of
        // 4 must not supply its key of -2.
        probe().visibilityFrame = 5;
        probe().outsideSortKey = ~4;
        probe().levelGeometry.leafFrameStamps[0] = 5;
        probe().leafSortKeys[0] = -1;
        probe().levelGeometry.leafFrameStamps[1] = 5;
        probe().leafSortKeys[1] = -3;
        probe().levelGeometry.leafFrameStamps[2] = 4; // listed by an earlier view only
        probe().leafSortKeys[2] = -2;
    }

    UObject* at(const Vector& location) {
        UObject* a = actor();
        test::setScriptValue(a, offsets::Actor::Location, location);
        return a;
    }

    // A translucent sprite of its own 8 × 8 texture; returns the texture's GL name.
    uint32_t translucentSprite(const Vector& location, const SceneRenderer::View& v) {
        UObject* a = at(location);
        // A texture of its own lets the GL name identify the sprite among the recorded binds.
        UTexture* t = texture(8, 8);
        test::setScriptValue(a, offsets::Actor::Texture, static_cast<UObject*>(t));
        test::setScriptValue<uint8_t>(a, offsets::Actor::Style, 3);
        test::setScriptValue(a, offsets::Actor::DrawScale, 1.0f);
        // Called for its side effect: the sprite is queued with the key stored here, so it has to
        // run before drawSprite.
        scene->actorSortKey(a, v);
        scene->drawSprite(a, v);
        return draws->nameOf(t);
    }

    std::vector<uint32_t> boundTextures(size_t first) const {
        std::vector<uint32_t> out;
        for (size_t i = first; i < draws->calls.size(); ++i)
            if (draws->calls[i].name == "bindTexture")
                out.push_back(static_cast<uint32_t>(draws->calls[i].args[0]));
        return out;
    }

    // All three corners share one x, which marks a batch's vertices so they can be found again
    // after merging.
    static std::vector<WorldVertex> triangle(float x) {
        std::vector<WorldVertex> v(3);
        for (WorldVertex& w : v)
            w.position[0] = x;
        return v;
    }
};

TEST_F(ActorBatches, SortKeyComesFromTheStampedNodeOrLeaf) {
    const SceneRenderer::View v = view();
    EXPECT_FLOAT_EQ(scene->actorSortKey(at({3, 4, 0}), v), 5.0f);
    EXPECT_EQ(probe().actorKey, 0) << "no model: the outside key";
    twoNodes();
    struct Case {
        Vector location;
        int32_t key;
    };
    // (0, 0, 0) lies on both planes and counts as in front of each, which leads to leaf 1. (1, -1,
    // 0) ends in the stale leaf 2 and so gets the outside key.
    for (const Case& c : {Case{{-1, 0, 0}, -1}, {{1, 1, 0}, -3}, {{1, -1, 0}, ~4}, {{0, 0, 0}, -3}}) {
        scene->actorSortKey(at(c.location), v);
        EXPECT_EQ(probe().actorKey, c.key) << c.location.x << " " << c.location.y;
    }
    // A rejected subtree decides before the leaf under it.
    probe().levelGeometry.nodeListStamps[1] = 5;
    // Node 1 now carries the current stamp, so the walk stops there with -2 and does not reach
    // leaf 1 with its -3.
    probe().levelGeometry.nodeListKeys[1] = -2;
    scene->actorSortKey(at({1, 1, 0}), v);
    EXPECT_EQ(probe().actorKey, -2);
    // A loop of node links ends at the visit bound with the outside key.
    probe().levelGeometry.nodeListStamps[1] = 0;
    // (1, 1, 0) is in front of node 1 too, so without a bound the walk would return to that node
    // forever.
    model->nodes[1].front = 1;
    scene->actorSortKey(at({1, 1, 0}), v);
    EXPECT_EQ(probe().actorKey, ~4);
}

TEST_F(ActorBatches, TranslucentQueueDrawsFarToNear) {
    twoNodes();
    const SceneRenderer::View v = view();
    const uint32_t nearInLeaf1 = translucentSprite({1, 2, 0}, v);
    const uint32_t farInLeaf1 = translucentSprite({1, 20, 0}, v);
    const uint32_t farInLeaf0 = translucentSprite({-50, 0, 0}, v);
    const uint32_t outside = translucentSprite({1, -1, 0}, v);
    ASSERT_EQ(probe().translucentCount, 4u);
    const size_t first = draws->calls.size();
    scene->flushTranslucent(v);
    // Keys run in ascending order, -5, -3, -1, and distance decides only within one key: 20 before
    // 2 in leaf 1. The leaf 0 sprite is the farthest at 50, but it has the highest key and comes
    // last.
    EXPECT_EQ(boundTextures(first), (std::vector<uint32_t>{outside, farInLeaf1, nearInLeaf1, farInLeaf0}));
    EXPECT_EQ(probe().translucentCount, 0u);
    EXPECT_EQ(draws->trace().back(), "blendMode(0)");

    // The next frame reuses the entries.
    probe().actorKey = 0;
    scene->queueTranslucent(0x4, 9, {}, triangle(1));
    // The flush reset the count but not the vector, so the new entry takes slot 0 and the size
    // stays 4.
    EXPECT_EQ(probe().translucentQueue.size(), 4u);
    EXPECT_EQ(probe().translucentQueue[0].vertices.size(), 3u);
    EXPECT_EQ(probe().translucentQueue[0].texture, 9u);
}

TEST_F(ActorBatches, EmptyFlushSetsTheViewStateOnly) {
    SceneRenderer::View v = view();
    v.mirrored = true;
    scene->flushTranslucent(v);
    EXPECT_EQ(draws->trace(),
              (std::vector<std::string>{"useWorldProgram()", "viewProjection()", "pan(0,0)", "tint(1,1,1,1)",
                                        "depthTest(1)", "depthFunc(0)", "frontFace(0)", "blendMode(0)"}));
}

TEST_F(ActorBatches, OpaqueBatchesMergeByKeyWithTheLastState) {
    std::vector<ActorBatch> batches(3);
    batches[0] = {9, 0x2, 11, 0, {}, {}, triangle(1)};
    batches[1] = {9, 0x100, 12, 0, {}, {}, triangle(2)};
    batches[2] = {9, 0x4, 13, 1, {}, {}, triangle(3)};
    // The third batch goes to the translucent queue; the first two share key 9 and are joined in
    // submission order into six vertices.
    scene->submitBatches(batches, probe().actorBatches);
    EXPECT_EQ(probe().translucentCount, 1u);
    EXPECT_EQ(probe().translucentQueue[0].texture, 13u);

    scene->flushBatches(probe().actorBatches);
    // One draw covers both batches with the texture of the second, 12; texture 11 is never bound.
    EXPECT_EQ(draws->trace(),
              (std::vector<std::string>{"blendMode(0)", "flags(1)", "culling(0)", "culling(0)",
                                        "bindTexture(12)", "drawStreamed(6,0)", "blendMode(0)"}));
    EXPECT_EQ(draws->streamed[0][0].position[0], 1.0f);
    EXPECT_EQ(draws->streamed[0][3].position[0], 2.0f);
    ASSERT_EQ(probe().actorBatches.count(9), 1u) << "the key stays";
    EXPECT_TRUE(probe().actorBatches[9].empty());

    // A key without recorded state draws with zeros.
    probe().meshBatches[5] = triangle(4);
    const size_t first = draws->calls.size();
    scene->flushMeshBatches();
    EXPECT_EQ(draws->trace(first),
              (std::vector<std::string>{"blendMode(0)", "flags(1)", "culling(1)", "culling(0)",
                                        "bindTexture(0)", "drawStreamed(3,0)", "blendMode(0)"}));
}

TEST_F(ActorBatches, StreamedBatchPaths) {
    probe().deviceLights.resize(3);
    for (size_t i = 0; i < 3; ++i)
        probe().deviceLights[i].radius = static_cast<float>(i + 1);
    struct Case {
        RenderMode mode;
        uint32_t flags;
        BatchLightState state;
        std::vector<std::string> trace;
    };
    // Without a lightmap, or in Unlit mode, the light state is ignored: one pass, no lights even
    // with a mask, and 0 in the second culling call. With a lightmap, flag 0x4 takes two passes,
    // texture first and lighting second at half tint, and then resets the tint so that later draws
    // are not darkened; the other flags combine both in one pass. LightingOnly binds texture 7
    // instead of 50. The first culling argument is 0 only for 0x100.
    const std::vector<Case> cases{
        {RenderMode::Textured,
         0x4,
         {3, 0, 1},
         {"bindLightmap(3)", "bindTexture(50)", "blendMode(2)", "flags(1)", "culling(1)", "culling(1)",
          "drawStreamed(3,0)", "blendMode(3)", "flags(2)", "tint(0.5,0.5,0.5,1)", "drawStreamed(3,0)",
          "tint(1,1,1,1)"}},
        {RenderMode::Textured,
         0x4,
         {3, 0b101, 0},
         {"dynamicLights(2)", "bindLightmap(3)", "bindTexture(50)", "blendMode(2)", "flags(1)", "culling(1)",
          "culling(0)", "drawStreamed(3,0)", "blendMode(3)", "flags(18)", "tint(0.5,0.5,0.5,1)",
          "drawStreamed(3,0)", "tint(1,1,1,1)"}},
        {RenderMode::Unlit,
         0x4,
         {3, 0, 1},
         {"blendMode(2)", "flags(129)", "culling(1)", "culling(0)", "bindTexture(50)", "drawStreamed(3,0)"}},
        {RenderMode::Textured,
         0x100,
         {3, 0b101, 1},
         {"dynamicLights(2)", "bindLightmap(3)", "bindTexture(50)", "blendMode(0)", "flags(19)", "culling(0)",
          "culling(1)", "drawStreamed(3,0)"}},
        {RenderMode::LightingOnly,
         0x100,
         {0, 0b1, 1},
         {"blendMode(0)", "flags(1)", "culling(0)", "culling(0)", "bindTexture(7)", "drawStreamed(3,0)"}},
        {RenderMode::LightingOnly,
         0,
         {3, 0, 1},
         {"bindLightmap(3)", "bindTexture(7)", "blendMode(0)", "flags(3)", "culling(1)", "culling(1)",
          "drawStreamed(3,0)"}},
    };
    for (const Case& c : cases) {
        scene->setRenderMode(c.mode);
        const size_t first = draws->calls.size();
        scene->drawStreamedBatch(c.flags, 50, c.state, triangle(0));
        EXPECT_EQ(draws->trace(first), c.trace) << int(c.mode) << " " << c.flags;
    }
    // Lights 0 and 2 of the frame's list, handed over on every lit draw with a mask.
    ASSERT_EQ(draws->lightLists.size(), 2u);
    EXPECT_EQ(draws->lightLists[1][0].radius, 1.0f);
    EXPECT_EQ(draws->lightLists[1][1].radius, 3.0f);
    const size_t before = draws->calls.size();
    scene->drawStreamedBatch(0, 50, {3, 1, 0}, {});
    EXPECT_EQ(draws->calls.size(), before) << "no vertices, no calls";
}

} // namespace
} // namespace hv
