/*
 * Checks how a sprite actor becomes a camera-facing quad and whether that quad is drawn at once or
 * put in the translucent queue. Texture, style, scale and glow are written to the actor as script
 * values, and the results are read from the recorded device calls, the streamed vertices and the
 * queue. The choice of animation frame and the player's replacement texture are checked both
 * through their own functions and through the drawn sprite.
 */
#include "render/actors/SpriteActors.h"
#include "core/UClass.h"
#include "render/actors/ActorDrawFixture.h"

namespace hv {
namespace {

class SpriteActors : public test::ActorDrawTest {
protected:
    UObject* sprite(UTexture* t, uint8_t style, float drawScale = 1.0f) {
        UObject* a = actor();
        test::setScriptValue(a, offsets::Actor::Texture, static_cast<UObject*>(t));
        test::setScriptValue<uint8_t>(a, offsets::Actor::Style, style);
        test::setScriptValue<uint8_t>(a, offsets::Actor::DrawType, 1);
        test::setScriptValue(a, offsets::Actor::DrawScale, drawScale);
        test::setScriptValue(a, offsets::Actor::ScaleGlow, 1.0f);
        // A hundred units along +x is straight ahead of the default view, so the quad lies in the
        // plane x = 100.
        test::setScriptValue(a, offsets::Actor::Location, Vector{100, 0, 0});
        return a;
    }

    // Textures t0 → t1 → … along AnimNext.
    std::vector<UTexture*> chain(size_t n) {
        std::vector<UTexture*> frames;
        for (size_t i = 0; i < n; ++i)
            frames.push_back(texture(8, 8));
        for (size_t i = 0; i + 1 < n; ++i)
            link(frames[i], frames[i + 1]);
        return frames;
    }

    static void link(UTexture* from, UTexture* to) {
        test::setScriptValue(from, offsets::Texture::AnimNext, static_cast<UObject*>(to));
    }

    static Vector position(const WorldVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

    // A player pawn in a running world whose Sprite replaces drawn textures.
    void playerOverride(UTexture* t) {
        world = std::make_unique<test::FakeWorld>();
        UObject* pawn = actor("Engine.PlayerPawn");
        test::setScriptValue(pawn, offsets::Actor::Sprite, static_cast<UObject*>(t));
        world->setPlayer(pawn);
    }
};

TEST_F(SpriteActors, QuadFacesTheViewSizedByTextureAndDrawScale) {
    UTexture* t = texture(64, 32);
    UObject* a = sprite(t, 1, 2.0f);
    test::setScriptValue(a, offsets::Actor::PrePivot, Vector{0, 5, 10});
    test::setScriptValue(a, offsets::Actor::ScaleGlow, 3.0f);
    scene->drawSprite(a, view());
    EXPECT_EQ(draws->trace(), (std::vector<std::string>{"setOcclusionClass(0)", "blendMode(0)", "flags(1)",
                                                        "culling(1)", "culling(0)", "bindTexture(100)",
                                                        "drawStreamed(6,0)", "blendMode(0)"}));
    ASSERT_EQ(draws->streamed.size(), 1u);
    const std::vector<WorldVertex>& v = draws->streamed[0];
    // Right is +y and up +z; the centre is (100, 5, 10), the half sizes 64 and 32.
    const Vector c0{100, -59, 42}, c1{100, 69, 42}, c2{100, 69, -22}, c3{100, -59, -22};
    const std::vector<Vector> corners{c0, c1, c2, c0, c2, c3};
    const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(position(v[i]), corners[i]) << i;
        EXPECT_EQ(v[i].uv[0], uv[i][0]);
        EXPECT_EQ(v[i].uv[1], uv[i][1]);
        EXPECT_EQ(v[i].color[0], 1.0f) << "ScaleGlow 3 saturates";
        EXPECT_EQ(v[i].color[3], 1.0f);
        EXPECT_EQ(v[i].normal[2], 1.0f);
    }

    test::setScriptValue(a, offsets::Actor::ScaleGlow, 0.5f);
    scene->drawSprite(a, view());
    // ScaleGlow darkens the colour channels only; alpha stays at 1.
    EXPECT_EQ(draws->streamed[1][0].color[1], 0.5f);
    EXPECT_EQ(draws->streamed[1][0].color[3], 1.0f);
}

TEST_F(SpriteActors, StyleAndTextureFlagsChooseQueueOrDraw) {
    struct Case {
        uint8_t style;
        uint64_t textureFlag; // a bool of the texture, or 0
        uint64_t queued;      // queue entries made
        uint32_t queueFlags;
        std::vector<std::string> trace;
    };
    // Style 0 neither queues nor draws. Styles 3 and 4, and a transparent texture on style 1, are
    // queued without any device call, while style 2 is drawn at once with its own blend mode and
    // flags.
    const std::vector<Case> cases{
        {0, 0, 0, 0, {}},
        {3, 0, 1, 0x4, {}},
        {4, 0, 1, 0x40, {}},
        {1, offsets::Texture::bTransparent, 1, 0x4, {}},
        {2,
         0,
         0,
         0,
         {"setOcclusionClass(0)", "blendMode(1)", "flags(5)", "culling(1)", "culling(0)", "bindTexture(100)",
          "drawStreamed(6,0)", "blendMode(0)"}},
        {7,
         offsets::Texture::bTwoSided,
         0,
         0,
         {"setOcclusionClass(0)", "blendMode(0)", "flags(1)", "culling(1)", "culling(0)", "bindTexture(100)",
          "drawStreamed(6,0)", "blendMode(0)"}},
    };
    for (const Case& c : cases) {
        // Starting the fixture afresh empties the queue and the trace and restarts texture names,
        // so each case can expect name 100 and its own count.
        SetUp();
        UTexture* t = texture(8, 8);
        if (c.textureFlag)
            test::setScriptValue<uint32_t>(t, c.textureFlag, 1);
        scene->drawSprite(sprite(t, c.style), view());
        EXPECT_EQ(probe().translucentCount, c.queued) << int(c.style);
        if (c.queued) {
            EXPECT_EQ(probe().translucentQueue[0].polyFlags, c.queueFlags);
            EXPECT_EQ(probe().translucentQueue[0].texture, 100u);
            EXPECT_EQ(probe().translucentQueue[0].lightState.lightmap, 0u);
            EXPECT_EQ(probe().translucentQueue[0].vertices.size(), 6u);
        }
        EXPECT_EQ(draws->trace(), c.trace) << int(c.style);
    }
}

TEST_F(SpriteActors, AnimOnceFrameFollowsTheLifeSpan) {
    UObject* a = actor();
    UObject* defaults = a->objectClass->defaultObject.get();
    // The default object belongs to the class and is shared by its actors, so its LifeSpan is
    // saved here and restored at the end. The checks in between use EXPECT, which lets a failing
    // test still reach the restore.
    const float savedSpan = test::scriptValue<float>(defaults, offsets::Actor::LifeSpan);
    const std::vector<UTexture*> frames = chain(4);
    struct Case {
        float defaultSpan;
        float span;
        size_t frame;
    };
    // With 3 of 10 seconds left the animation is 0.7 through, which is index 2 of four. Spans
    // outside 0 to 10 clamp to the first or last frame. With a default of 0, a span of 3 gives
    // minus infinity and so frame 0, while 0 / 0 is not a number and gives the last frame.
    for (const Case& c :
         {Case{10, 3, 2}, {10, 10, 0}, {10, 0, 3}, {10, 12, 0}, {10, -5, 3}, {0, 3, 0}, {0, 0, 3}}) {
        test::setScriptValue(defaults, offsets::Actor::LifeSpan, c.defaultSpan);
        test::setScriptValue(a, offsets::Actor::LifeSpan, c.span);
        EXPECT_EQ(spriteAnimOnceFrame(a, frames[0]), frames[c.frame]) << c.defaultSpan << " " << c.span;
    }

    // Chains that come back on themselves end: t → a → b → a counts three frames, t → a → t two.
    const std::vector<UTexture*> loop = chain(3);
    link(loop[2], loop[1]);
    test::setScriptValue(defaults, offsets::Actor::LifeSpan, 10.0f);
    test::setScriptValue(a, offsets::Actor::LifeSpan, 0.0f);
    EXPECT_EQ(spriteAnimOnceFrame(a, loop[0]), loop[2]);
    link(loop[1], loop[0]);
    EXPECT_EQ(spriteAnimOnceFrame(a, loop[0]), loop[1]);
    test::setScriptValue(defaults, offsets::Actor::LifeSpan, savedSpan);
}

TEST_F(SpriteActors, AnimOnceSpriteSkipsTheDeviceAnimation) {
    UObject* a = actor();
    UObject* defaults = a->objectClass->defaultObject.get();
    const float savedSpan = test::scriptValue<float>(defaults, offsets::Actor::LifeSpan);
    test::setScriptValue(defaults, offsets::Actor::LifeSpan, 10.0f);
    const std::vector<UTexture*> frames = chain(2);
    UObject* s = sprite(frames[0], 1);
    test::setScriptValue<uint8_t>(s, offsets::Actor::DrawType, 7);
    test::setScriptValue(s, offsets::Actor::LifeSpan, 10.0f);
    // The device would substitute this texture for the first frame. A sprite of draw type 7 has
    // already picked its frame from the life span, so the bound texture must be that frame itself.
    draws->frames[frames[0]] = texture(16, 16);
    scene->drawSprite(s, view());
    EXPECT_EQ(draws->trace()[5], "bindTexture(" + std::to_string(draws->nameOf(frames[0])) + ")");
    test::setScriptValue(defaults, offsets::Actor::LifeSpan, savedSpan);
}

TEST_F(SpriteActors, PlayerOverrideKeepsTheSpriteSize) {
    UTexture* replacement = texture(16, 16);
    playerOverride(replacement);
    scene->drawSprite(sprite(texture(64, 32), 1), view());
    EXPECT_EQ(draws->trace()[5], "bindTexture(" + std::to_string(draws->nameOf(replacement)) + ")");
    ASSERT_EQ(draws->streamed.size(), 1u);
    // The second vertex is the top right corner: 32 and 16 are half of the original 64 × 32,
    // although the 16 × 16 replacement is what gets bound.
    EXPECT_EQ(position(draws->streamed[0][1]), (Vector{100, 32, 16}));
    EXPECT_EQ(playerSpriteOverride(), replacement);
    // A player marked for deletion no longer supplies a replacement.
    world->player()->pendingKill = 1;
    EXPECT_EQ(playerSpriteOverride(), nullptr);
}

TEST(SpriteDrawTypes, OneAndSeven) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int t = 0; t < 256; ++t)
        EXPECT_EQ(isSpriteDrawType(static_cast<uint8_t>(t)), t == 1 || t == 7) << t;
}

} // namespace
} // namespace hv
