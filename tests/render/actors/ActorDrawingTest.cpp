/*
 * Runs actor lists through the scene renderer and checks which actors are accepted, which get the
 * level time stamped on them, and in what order the device receives the draws. Each test sets raw
 * property values on in-memory actors, calls the renderer once or more, then reads three records:
 * the renderer's visible list, the actor's last render time and the device's call log. The
 * fixture's setup must come first, since it builds the level and empties the log that the tests
 * index from its start. The visible list, the stamp and the device draws are separate outcomes: an
 * actor can have one without the others.
 */
#include "render/actors/ActorDrawFixture.h"

#include <algorithm>
#include <functional>

namespace hv {
namespace {

// A level of one floor node in zone 0 (every actor is in zone 0 unless its Region says otherwise), a
// LevelInfo at time 42.5, a running world for decals and an output of 640 × 480; actors stand 200 units in
// front of the camera.
class ActorDrawing : public test::ActorDrawTest {
protected:
    // The base setup has to run first because it creates the renderer and the logging device used
    // below. The level time is set before the build.
    void SetUp() override {
        ActorDrawTest::SetUp();
        floorSurf = addSurface(texture(8, 8), 0);
        addNode(floorSurf, square(150, -50, 100));
        // The plane faces up with its surface at z = 0, the height of the decal corners used in
        // these tests.
        model->nodes[0].plane = {0, 0, 1, 0};
        world = std::make_unique<test::FakeWorld>();
        // The world holds only a plain pointer to the level, so it has to go before the level
        // does; the base teardown resets it first.
        world->level = level.get();
        info = levelInfo();
        test::setScriptValue(info, offsets::LevelInfo::TimeSeconds, 42.5f);
        build({info});
        scene->beginFrame(640, 480);
        // Drops whatever the setup logged, so that index 0 of a trace is the first call a test
        // causes.
        draws->calls.clear();
    }

    // The default draw type 0 draws no geometry, so an actor made without arguments exercises only
    // filtering, listing and stamping.
    UObject* placed(const char* cls = "Engine.Actor", uint8_t drawType = 0) {
        UObject* a = actor(cls);
        test::setScriptValue(a, offsets::Actor::Location, Vector{200, 0, 0});
        test::setScriptValue<uint8_t>(a, offsets::Actor::DrawType, drawType);
        return a;
    }

    // A decal of a 4 × 4 texture on the floor, two triangles when drawn.
    UObject* decalActor() {
        // The texture and scale sit on the actor, while the shape comes from the world's
        // attachment map. The four corners make a 10 × 10 quad, which reaches the device as two
        // triangles, hence the six vertices in "drawStreamed(6,0)".
        UObject* decal = placed("Engine.Decal");
        test::setScriptValue<UObject*>(decal, offsets::Actor::Texture, texture(4, 4));
        test::setScriptValue(decal, offsets::Actor::DrawScale, 1.0f);
        DecalPolygon piece;
        piece.surf = floorSurf;
        // Index of the level's only node, the floor added in the setup.
        piece.nodes = {0};
        piece.corners[0] = {190, -5, 0};
        piece.corners[1] = {200, -5, 0};
        piece.corners[2] = {200, 5, 0};
        piece.corners[3] = {190, 5, 0};
        world->decalAttachments[decal] = {piece};
        return decal;
    }

    // Writes a whole 32-bit word, so it replaces everything stored at that offset instead of
    // merging a single bit.
    static void setBool(UObject* a, uint64_t offset) { test::setScriptValue<uint32_t>(a, offset, 1); }

    // The zone actor pointer stands at the start of Region and the zone number is a single byte 12
    // bytes in. Both are needed: without a zone actor the number is ignored.
    static void setZone(UObject* a, UObject* zoneActor, uint8_t number) {
        test::setScriptValue<UObject*>(a, offsets::Actor::Region, zoneActor);
        test::setScriptValue<uint8_t>(a, offsets::Actor::Region + 12, number);
    }

    // Reads 42.5 after a stamp and 0 on an actor that was never stamped.
    static float stamp(const UObject* a) {
        return test::scriptValue<float>(a, offsets::Actor::LastRenderTime);
    }

    // Tells whether the renderer accepted the actor into its visible list, not whether any
    // geometry came out. Actors drawn through the hook's callback are missing from that list.
    bool drawn(const UObject* a) const {
        return std::find(probe().visibleActors.begin(), probe().visibleActors.end(), a) !=
               probe().visibleActors.end();
    }

    UObject* info = nullptr;
    int32_t floorSurf = 0;
};

// Each row changes one actor, draws it alone and expects the visible list and the stamp to agree.
// The owner rules compare the actor's owner with the view's pawn.
TEST_F(ActorDrawing, FilterRules) {
    struct Case {
        const char* what;
        std::function<void(UObject* a, UObject* pawn)> setUp;
        bool viewIsPawn;  // the view belongs to a pawn (else null)
        bool behind;      // that pawn's bBehindView
        bool actorIsView; // the actor tested is the view's pawn itself
        // Bit n admits zone n, so only zones below 64 can be masked out. Zone 0 passes even with a
        // mask of 0.
        uint64_t zoneMask;
        bool shown;
    };
    const uint64_t all = ~uint64_t{0};
    const auto none = [](UObject*, UObject*) {};
    const Case cases[] = {
        {"plain", none, false, false, false, all, true},
        {"pending kill", [](UObject* a, UObject*) { a->pendingKill = 1; }, false, false, false, all, false},
        {"hidden", [](UObject* a, UObject*) { setBool(a, offsets::Actor::bHidden); }, false, false, false,
         all, false},
        {"deleted", [](UObject* a, UObject*) { setBool(a, offsets::Actor::bDeleteMe); }, false, false, false,
         all, false},
        {"hidden in the editor only", [](UObject* a, UObject*) { setBool(a, offsets::Actor::bHiddenEd); },
         false, false, false, all, true},
        {"only owner sees, no owner, no view actor",
         [](UObject* a, UObject*) { setBool(a, offsets::Actor::bOnlyOwnerSee); }, false, false, false, all,
         true},
        {"only owner sees, an owner, no view actor",
         [this](UObject* a, UObject*) {
             // The owner here is a fresh actor while the view has none, so they differ and the
             // actor is hidden. In the row above both are null and the actor shows.
             setBool(a, offsets::Actor::bOnlyOwnerSee);
             test::setScriptValue<UObject*>(a, offsets::Actor::Owner, actor());
         },
         false, false, false, all, false},
        {"only owner sees, owned by the view",
         [](UObject* a, UObject* pawn) {
             setBool(a, offsets::Actor::bOnlyOwnerSee);
             test::setScriptValue<UObject*>(a, offsets::Actor::Owner, pawn);
         },
         true, false, false, all, true},
        {"only owner sees, owned by the view seen from behind",
         [](UObject* a, UObject* pawn) {
             // A view from behind does not count as the owner's own eyes, so the flag hides the
             // actor even though its owner is the viewer.
             setBool(a, offsets::Actor::bOnlyOwnerSee);
             test::setScriptValue<UObject*>(a, offsets::Actor::Owner, pawn);
         },
         true, true, false, all, false},
        {"owner does not see, owned by the view",
         [](UObject* a, UObject* pawn) {
             setBool(a, offsets::Actor::bOwnerNoSee);
             test::setScriptValue<UObject*>(a, offsets::Actor::Owner, pawn);
         },
         true, false, false, all, false},
        {"owner does not see, owned by the view seen from behind",
         [](UObject* a, UObject* pawn) {
             // The reverse of the owner-only rule: from behind, the owner does see the actor.
             setBool(a, offsets::Actor::bOwnerNoSee);
             test::setScriptValue<UObject*>(a, offsets::Actor::Owner, pawn);
         },
         true, true, false, all, true},
        {"owner does not see, no owner, no view actor",
         [](UObject* a, UObject*) { setBool(a, offsets::Actor::bOwnerNoSee); }, false, false, false, all,
         true},
        {"the view's own pawn", none, true, false, true, all, false},
        {"the view's own pawn from behind", none, true, true, true, all, true},
        {"zone 0 passes any mask", none, false, false, false, 0, true},
        {"zone 5, bit clear", [this](UObject* a, UObject*) { setZone(a, zoneInfo(0), 5); }, false, false,
         false, ~(uint64_t{1} << 5), false},
        {"zone 5, bit set", [this](UObject* a, UObject*) { setZone(a, zoneInfo(0), 5); }, false, false, false,
         uint64_t{1} << 5, true},
        {"zone 200 has no bit and passes", [this](UObject* a, UObject*) { setZone(a, zoneInfo(0), 200); },
         false, false, false, 0, true},
        {"zone 64 has no bit and passes", [this](UObject* a, UObject*) { setZone(a, zoneInfo(0), 64); },
         false, false, false, 1, true},
        {"zone number without a zone actor is not read",
         [](UObject* a, UObject*) { test::setScriptValue<uint8_t>(a, offsets::Actor::Region + 12, 5); },
         false, false, false, 1, true},
        {"behind the camera",
         [](UObject* a, UObject*) {
             test::setScriptValue(a, offsets::Actor::Location, Vector{-1000, 0, 0});
         },
         false, false, false, all, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh objects per row keep flags and stamps from leaking into the next one; a stamp of 0
        // then proves this pass left the actor alone.
        UObject* pawn = placed("Engine.Pawn");
        test::setScriptValue<uint32_t>(pawn, offsets::Pawn::bBehindView, c.behind ? 1 : 0);
        UObject* a = c.actorIsView ? pawn : placed();
        // Runs once both objects exist, because the ownership rows store the pawn in the actor.
        c.setUp(a, pawn);
        SceneRenderer::View v = view();
        v.zoneMask = c.zoneMask;
        scene->drawActors({a}, v, c.viewIsPawn ? pawn : nullptr, false);
        EXPECT_EQ(drawn(a), c.shown);
        EXPECT_EQ(stamp(a), c.shown ? 42.5f : 0.0f);
    }
}

TEST_F(ActorDrawing, SkipsWhatIsNoActorAndKeepsInputOrder) {
    UObject* first = placed();
    UObject* second = placed();
    UTexture* notAnActor = texture(4, 4);
    SceneRenderer::View v = view();
    scene->drawActors({nullptr, second, notAnActor, first}, v, nullptr, false);
    // The actors are listed in input order, not creation order. The null and the texture vanish
    // without disturbing their neighbours.
    EXPECT_EQ(probe().visibleActors, (std::vector<UObject*>{second, first}));
}

TEST_F(ActorDrawing, StateFrontFaceAndFlushOrder) {
    // Mover and mesh batches queued beforehand stand for what the two drawers leave; the decal is first
    // in the input but draws between the two flushes.
    UObject* decal = decalActor();
    UObject* other = placed();

    // The batch index leads to its texture: mover batch 1 binds 501 and mesh batch 2 binds 502.
    // Both numbers lie well away from the names the device hands out from 100 up, so each draw can
    // be told apart.
    probe().batchTextures[1] = 501;
    probe().batchTextures[2] = 502;
    probe().actorBatches[1].resize(3);
    probe().meshBatches[2].resize(6);
    // Asking for the name creates the texture's entry on first use; later requests return the same
    // one, so the name is still right when the pass binds it.
    const uint32_t decalName =
        draws->nameOf(dynamic_cast<UTexture*>(test::scriptValue<UObject*>(decal, offsets::Actor::Texture)));

    SceneRenderer::View v = view();
    v.mirrored = true;
    draws->calls.clear();
    scene->drawActors({decal, other}, v, nullptr, false);
    const std::vector<std::string> trace = draws->trace();
    const std::vector<std::string> head(trace.begin(), trace.begin() + 7);
    EXPECT_EQ(head,
              (std::vector<std::string>{"useWorldProgram()", "viewProjection()", "pan(0,0)", "tint(1,1,1,1)",
                                        "depthTest(1)", "depthFunc(0)", "frontFace(0)"}));
    // Keeps just the calls that show order. A search limited to position 0 works as a "starts
    // with" test.
    std::vector<std::string> order;
    for (const std::string& line : trace)
        if (line.rfind("setOcclusionClass", 0) == 0 || line.rfind("bindTexture", 0) == 0 ||
            line.rfind("drawStreamed", 0) == 0)
            order.push_back(line);
    // Movers go first under class 1, then the decal, then meshes under class 2.
    EXPECT_EQ(order,
              (std::vector<std::string>{"setOcclusionClass(1)", "bindTexture(501)", "drawStreamed(3,0)",
                                        "bindTexture(" + std::to_string(decalName) + ")", "drawStreamed(6,0)",
                                        "setOcclusionClass(2)", "bindTexture(502)", "drawStreamed(6,0)"}));
    EXPECT_EQ(trace.back(), "blendMode(0)");
    EXPECT_EQ(stamp(decal), 0.0f) << "a decal joins the decal list only";
    EXPECT_EQ(stamp(other), 42.5f);
    // The flush must empty the batch, or the same vertices would be drawn again in the next pass.
    EXPECT_TRUE(probe().meshBatches[2].empty());

    v.mirrored = false;
    draws->calls.clear();
    // An empty list still goes through the state setup, so index 6 is again the front face call,
    // now 1 instead of the mirrored view's 0.
    scene->drawActors({}, v, nullptr, false);
    EXPECT_EQ(draws->trace()[6], "frontFace(1)");
}

TEST_F(ActorDrawing, DispatchByKind) {
    // Only sprites draw here on their own; a brush that is no mover and draw types 0 and 4 to 6 draw
    // nothing, though they pass the tests and are stamped.
    UObject* sprite = placed("Engine.Actor", 1);
    test::setScriptValue<UObject*>(sprite, offsets::Actor::Texture, texture(16, 16));
    test::setScriptValue(sprite, offsets::Actor::DrawScale, 1.0f);
    test::setScriptValue<uint8_t>(sprite, offsets::Actor::Style, 1);
    // The brush has a mesh-like draw type of its own, 3, yet stays silent because it is no mover.
    std::vector<UObject*> silent{placed("Engine.Brush", 3), placed("Engine.Actor", 0),
                                 placed("Engine.Actor", 4), placed("Engine.Actor", 6)};
    SceneRenderer::View v = view();
    scene->drawActors(silent, v, nullptr, false);
    for (const std::string& line : draws->trace())
        EXPECT_NE(line.rfind("drawStreamed", 0), 0u) << line;
    for (UObject* a : silent)
        EXPECT_EQ(stamp(a), 42.5f);

    draws->calls.clear();
    scene->drawActors({sprite}, v, nullptr, false);
    // Clearing the call log does not clear the streamed vertices, so a count of one covers both
    // passes.
    EXPECT_EQ(draws->streamed.size(), 1u) << "the sprite's quad";
}

TEST_F(ActorDrawing, NoLevelInfoNoStamps) {
    // Replaces the level state from the setup with one built without a LevelInfo, leaving no time
    // to stamp. The actor is still accepted.
    scene->releaseLevel();
    build({});
    UObject* a = placed();
    SceneRenderer::View v = view();
    scene->drawActors({a}, v, nullptr, false);
    EXPECT_TRUE(drawn(a));
    EXPECT_EQ(stamp(a), 0.0f);
}

TEST_F(ActorDrawing, HookDecidesAndItsCallbackDraws) {
    UObject* kept = placed();
    UObject* handled = placed();
    UObject* drawnByHook = placed();
    UObject* hidden = placed();
    setBool(hidden, offsets::Actor::bHidden);
    UObject* far = placed(); // behind the camera: the callback's volume test drops it
    test::setScriptValue(far, offsets::Actor::Location, Vector{-1000, 0, 0});
    UObject* decal = decalActor();

    std::vector<UObject*> offered;
    // Returning false leaves the actor to the normal path; returning true claims it, whether or
    // not the callback was used.
    scene->actorDrawHook = [&](UObject* a, const std::function<void(UObject*)>& draw) {
        offered.push_back(a);
        if (a == kept)
            return false;
        if (a != handled)
            draw(a);
        return true;
    };
    SceneRenderer::View v = view();
    scene->drawActors({kept, handled, drawnByHook, hidden, far, decal}, v, nullptr, true);
    // The hidden actor is never offered but the one behind the camera is, so flags are tested
    // before the hook and the view volume is not.
    EXPECT_EQ(offered, (std::vector<UObject*>{kept, handled, drawnByHook, far, decal}));
    EXPECT_EQ(probe().visibleActors, (std::vector<UObject*>{kept}));
    EXPECT_EQ(stamp(kept), 42.5f);
    // Claimed without calling the callback, so nothing drew it and nothing stamped it.
    EXPECT_EQ(stamp(handled), 0.0f);
    EXPECT_EQ(stamp(drawnByHook), 42.5f);
    EXPECT_EQ(stamp(far), 0.0f);
    EXPECT_EQ(stamp(decal), 42.5f) << "the callback stamps whatever it draws";
    ASSERT_EQ(draws->streamed.size(), 1u) << "the decal, drawn at once";
    const std::vector<std::string> trace = draws->trace();
    const auto decalDraw = std::find(trace.begin(), trace.end(), "drawStreamed(6,0)");
    const auto firstFlush = std::find(trace.begin(), trace.end(), "setOcclusionClass(1)");
    // If the decal draw were missing, its search would give the end of the trace, which is not
    // less than any position, and the check would fail too.
    EXPECT_LT(decalDraw, firstFlush) << "not held for the decal pass";
}

TEST_F(ActorDrawing, SingleActorOverTheWholeOutput) {
    UObject* sprite = placed("Engine.Actor", 1);
    test::setScriptValue<UObject*>(sprite, offsets::Actor::Texture, texture(16, 16));
    test::setScriptValue(sprite, offsets::Actor::DrawScale, 1.0f);
    test::setScriptValue<uint8_t>(sprite, offsets::Actor::Style, 1);
    scene->drawSingleActor(sprite, {0, 0, 0}, {0, 65536, 0}, true, 90.0f);
    const std::vector<std::string> trace = draws->trace();
    // Guards the iterator range below, which would run past the end of a shorter trace.
    ASSERT_GE(trace.size(), 9u);
    // Depth writes are switched on before the clear because OpenGL leaves the depth buffer
    // untouched while its depth mask is off.
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 9),
              (std::vector<std::string>{"flushCanvas()", "viewport(0,0,640,480)", "depthWrite(1)",
                                        "clear(0,1,1)", "useWorldProgram()", "viewProjection()", "pan(0,0)",
                                        "tint(1,1,1,1)", "depthTest(1)"}));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "frontFace(1)") +
                  std::count(trace.begin(), trace.end(), "frontFace(0)"),
              1)
        << "the front face is left to the translucent flush";
    EXPECT_EQ(draws->streamed.size(), 1u);
    // The call ends with culling and depth testing switched off.
    EXPECT_EQ(std::vector<std::string>(trace.end() - 2, trace.end()),
              (std::vector<std::string>{"culling(0)", "depthTest(0)"}));
    EXPECT_EQ(stamp(sprite), 0.0f) << "a single actor is not stamped";

    draws->calls.clear();
    scene->drawSingleActor(nullptr, {}, {}, true, 90.0f);
    // A null actor still flushes the canvas, but the call returns before touching the viewport or
    // clearing anything.
    EXPECT_EQ(draws->trace(), (std::vector<std::string>{"flushCanvas()"}));
}

} // namespace
} // namespace hv
