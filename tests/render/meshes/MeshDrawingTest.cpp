/*
 * Draws small mesh actors and looks at what a draw leaves behind: a cache entry per actor, mesh
 * and owner, and opaque batches merged by texture and blend class. Geometry and lighting are
 * cached under separate keys, so a moved eye may relight a mesh without rebuilding it. To tell
 * reuse from recomputation, the tests spoil a cached vertex, empty the builder's output and then
 * draw again; the spoiling has to come directly before the draw being judged. The last fixture
 * adds a pawn holding a weapon, whose place and lights come from the pawn.
 */
#include "package/resources/UMesh.h"
#include "render/meshes/MeshFrames.h"
#include "render/actors/ActorDrawFixture.h"
#include "support/ClassBuilder.h"

#include <cmath>

namespace hv {
namespace {

using test::setScriptValue;

// Mesh actors 100 units ahead of a view at the origin. A quad mesh: the square (0..10, 0..10) in z = 0,
// faces (0, 1, 2) and (0, 2, 3) in slot 0, texel coordinates u = 64 × corner.
class MeshDrawing : public test::ActorDrawTest {
protected:
    // The counter gives each mesh of a test its own name, and as each call makes a new object, two
    // calls never share a cache entry.
    UMesh* quadMesh(std::vector<UObject*> textures) {
        auto* mesh = test::makeObject<UMesh>("Quad" + std::to_string(++meshes_));
        mesh->frameVerts = 4;
        mesh->vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
        mesh->scale = {1, 1, 1};
        // After the corners and their texel coordinates come the face's flags and its texture
        // slot.
        mesh->triangles = {{{0, 1, 2}, {{{0, 0}, {64, 0}, {128, 0}}}, 0, 0},
                           {{0, 2, 3}, {{{0, 0}, {128, 0}, {192, 0}}}, 0, 0}};
        mesh->textures = std::move(textures);
        return mesh;
    }

    // With scale 1 and no rotation a mesh corner is simply moved by the location, so corner (10,
    // 10, 0) lands at (110, 10, 0).
    UObject* meshActor(UMesh* mesh, const char* cls = "Engine.Actor") {
        UObject* a = actor(cls);
        setScriptValue<UObject*>(a, offsets::Actor::Mesh, mesh);
        setScriptValue<uint8_t>(a, offsets::Actor::DrawType, 2);
        setScriptValue(a, offsets::Actor::DrawScale, 1.0f);
        setScriptValue(a, offsets::Actor::ScaleGlow, 1.0f);
        setScriptValue(a, offsets::Actor::Location, Vector{100, 0, 0});
        return a;
    }

    // Draws the actor's own mesh at its frame; returns its cache entry.
    MeshRenderCache& draw(UObject* a, const SceneRenderer::View& v) {
        UObject* mesh = test::scriptValue<UObject*>(a, offsets::Actor::Mesh);
        scene->drawMesh(a, a, *dynamic_cast<UMesh*>(mesh), a, meshActorFrame(*a), v, &positions);
        // The key is made of the drawn actor, its mesh and the owner, here the same actor twice.
        // Being a reference, the result shows a test what later draws do to the same entry.
        return probe().meshCache.at({a, mesh, a});
    }

    // The opaque batch of this key in the mesh batch map (empty when there is none).
    std::vector<WorldVertex> merged(uint64_t key) {
        // Uses find because operator[] would add an empty batch just by asking.
        const auto it = probe().meshBatches.find(key);
        return it == probe().meshBatches.end() ? std::vector<WorldVertex>{} : it->second;
    }

    // Marks the entry's first vertex so that a reuse of its batches shows, and forgets the builder's
    // last output so that a rebuild shows.
    void mark(MeshRenderCache& entry) {
        // The lighting in these tests yields no 0.123, so finding it after a draw proves that the
        // old vertices were used again.
        entry.batches.at(0).vertices.at(0).color[0] = 0.123f;
        probe().lodPositions.clear();
        // Emptied so that merged returns the next draw's vertices only, not those of earlier
        // draws.
        probe().meshBatches.clear();
    }
    bool reusedBatches(uint64_t key) {
        const auto list = merged(key);
        // An exact comparison works because the marked colour is copied and never computed with.
        return !list.empty() && list[0].color[0] == 0.123f;
    }
    // Means something only if lodPositions was emptied before the draw, as mark does.
    bool rebuilt() const { return !probe().lodPositions.empty(); }

    std::vector<Vector> positions;

private:
    int meshes_ = 0;
};

TEST_F(MeshDrawing, CachedGeometryAndLightingFollowTheirKeys) {
    UTexture* skin = texture(16, 16);
    UObject* a = meshActor(quadMesh({skin}));
    // The low 8 bits of a batch key hold the blend class, 0 for an opaque face, and the texture's
    // name sits above them.
    const uint64_t key = uint64_t{draws->nameOf(skin)} << 8;
    SceneRenderer::View v = view();
    MeshRenderCache& entry = draw(a, v);
    EXPECT_EQ(positions[2], (Vector{110, 10, 0}));
    EXPECT_EQ(merged(key).size(), 6u);
    EXPECT_TRUE(entry.litValid);

    mark(entry);
    draw(a, v);
    EXPECT_FALSE(rebuilt()) << "unchanged";
    EXPECT_TRUE(reusedBatches(key));
    // The caller's positions have to be filled even when the geometry comes from the cache.
    EXPECT_EQ(positions[2], (Vector{110, 10, 0}));

    mark(entry);
    v.location = {0, 0, 5};
    draw(a, v);
    EXPECT_FALSE(rebuilt()) << "a moved eye relights only";
    EXPECT_FALSE(reusedBatches(key));

    mark(entry);
    setScriptValue(a, offsets::Actor::AnimFrame, 0.25f);
    draw(a, v);
    EXPECT_TRUE(rebuilt()) << "another animation frame";
    EXPECT_FALSE(reusedBatches(key));

    mark(entry);
    setScriptValue(a, offsets::Actor::AnimFrame, NAN);
    draw(a, v);
    // The first draw with NaN differs from the stored 0.25 and would rebuild anyway. Marking again
    // and drawing once more compares NaN with NaN, which is false, and so shows that such a frame
    // rebuilds on each call.
    mark(entry);
    draw(a, v);
    EXPECT_TRUE(rebuilt()) << "a NaN in the key never matches";

    setScriptValue(a, offsets::Actor::AnimFrame, 0.0f);
    setScriptValue(a, offsets::Actor::Location, Vector{200, 0, 0});
    mark(entry);
    draw(a, v);
    EXPECT_TRUE(rebuilt()) << "a moved actor";
    EXPECT_EQ(positions[2], (Vector{210, 10, 0}));
}

TEST_F(MeshDrawing, PulsingGlowRelightsEveryCall) {
    UTexture* skin = texture(16, 16);
    UObject* a = meshActor(quadMesh({skin}));
    setScriptValue<uint8_t>(a, offsets::Actor::AmbientGlow, 255);
    const uint64_t key = uint64_t{draws->nameOf(skin)} << 8;
    // Has to be set before the draw, which works the pulse out from it: sin 2 ≈ 0.909, so the
    // ambient is about 0.432.
    probe().animationTime = 0.25;
    const SceneRenderer::View v = view();
    MeshRenderCache& entry = draw(a, v);
    EXPECT_FALSE(entry.litValid);
    // sin(8 × 0.25) × 0.2 + 0.25 over a black zone, unlit by any light.
    EXPECT_FLOAT_EQ(entry.ambient.r, static_cast<float>(std::sin(2.0) * 0.2 + 0.25));
    mark(entry);
    // The time has not moved and the geometry is reused, yet the marked colour disappears, because
    // lighting with litValid false is never taken over.
    draw(a, v);
    EXPECT_FALSE(rebuilt());
    EXPECT_FALSE(reusedBatches(key));
}

TEST_F(MeshDrawing, SlotsSkinsAndTheEnvironmentSlot) {
    UTexture* t0 = texture(16, 16);
    UTexture* t1 = texture(16, 16);
    UTexture* t2 = texture(16, 16);
    UTexture* multi = texture(16, 16);
    UMesh* mesh = quadMesh({t0, t1, t2});
    UObject* a = meshActor(mesh);
    // The skins lie one after another, so slot 5 starts five pointers into the array.
    setScriptValue<UObject*>(a, offsets::Actor::MultiSkins + 5 * sizeof(UObject*), multi);
    // Slot 5 past the mesh's textures takes MultiSkins; slot 6 has no texture and falls to the environment
    // slot (the last slot texture, t2) with its own coordinates; slot 8 is past the 8 slots; a face of
    // flag 0x10 maps t2 by reflection; an invisible face is skipped.
    mesh->triangles = {{{0, 1, 2}, {{{0, 0}, {64, 0}, {128, 0}}}, 0, 5},
                       {{0, 1, 2}, {{{0, 0}, {64, 0}, {128, 0}}}, 0, 6},
                       {{0, 1, 2}, {}, 0, 8},
                       {{0, 2, 3}, {}, 0x10, 0},
                       {{0, 1, 2}, {}, 0x1, 0}};
    MeshRenderCache& entry = draw(a, view());
    // Eight slots and the environment slot after them.
    EXPECT_EQ(probe().meshSlotEntries.size(), 9u);
    EXPECT_EQ(merged(uint64_t{draws->nameOf(multi)} << 8).size(), 3u);
    const auto environment = merged(uint64_t{draws->nameOf(t2)} << 8);
    // Three vertices each from the slot-6 face and the reflecting face. The face in slot 8 and the
    // invisible one add none.
    ASSERT_EQ(environment.size(), 6u);
    // 64 / 256 = 0.25.
    EXPECT_EQ(environment[1].uv[0], 0.25f) << "the slot-6 face keeps its texel coordinates";
    // The reflection of the view direction at vertex 0 (100, 0, 0) off the normal (0, 0, 1): (1, 0, 0).
    EXPECT_EQ(environment[3].uv[0], 1.0f);
    // A component c of the reflected direction maps to (c + 1) / 2, so 1 becomes 1 and 0 becomes
    // 0.5.
    EXPECT_EQ(environment[3].uv[1], 0.5f);
    EXPECT_FALSE(entry.litValid) << "environment-mapped faces relight every call";
    // The reflecting face names slot 0 but is drawn with the environment texture, so nothing
    // arrives under t0.
    EXPECT_EQ(merged(uint64_t{draws->nameOf(t0)} << 8).size(), 0u);
}

TEST_F(MeshDrawing, StyleMakesBlendClassesAndSortedBatches) {
    UTexture* skin = texture(16, 16);
    const uint32_t name = draws->nameOf(skin);
    // Style 2 has blend class 3 but still goes into the merged map like an opaque face. Only
    // styles 3 and 4 are sorted, and these stay in the entry and are counted.
    const struct {
        uint8_t style;
        uint64_t blend;
        uint32_t flags;
        bool sorted;
    } cases[] = {{1, 0, 0, false}, {2, 3, 0x2, false}, {3, 1, 0x4, true}, {4, 2, 0x40, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style));
        UObject* a = meshActor(quadMesh({skin}));
        setScriptValue<uint8_t>(a, offsets::Actor::Style, c.style);
        // Count and batches outlast a single draw, and the cases share one texture, so what the
        // case before left must go first.
        probe().translucentCount = 0;
        probe().meshBatches.clear();
        const MeshRenderCache& entry = draw(a, view());
        ASSERT_EQ(entry.batches.size(), 1u);
        EXPECT_EQ(entry.batches[0].key, uint64_t{name} << 8 | c.blend);
        EXPECT_EQ(entry.batches[0].polyFlags, c.flags);
        EXPECT_EQ(entry.batches[0].translucent, c.sorted);
        EXPECT_EQ(probe().translucentCount, c.sorted ? 1u : 0u);
        EXPECT_EQ(merged(entry.batches[0].key).size(), c.sorted ? 0u : 6u);
    }
}

TEST_F(MeshDrawing, UnlitColours) {
    UTexture* skin = texture(16, 16);
    // Without light the glow sets the brightness: 0 gives half, 128 gives full white. Style 4
    // stays at full white even with a glow of 0.
    const struct {
        const char* what;
        uint8_t glow;
        uint8_t style;
        float colour;
    } cases[] = {{"glow 128", 128, 0, 1.0f}, {"glow 0", 0, 0, 0.5f}, {"modulated", 0, 4, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UObject* a = meshActor(quadMesh({skin}));
        setScriptValue<uint32_t>(a, offsets::Actor::bUnlit, 1);
        setScriptValue<uint8_t>(a, offsets::Actor::AmbientGlow, c.glow);
        setScriptValue<uint8_t>(a, offsets::Actor::Style, c.style);
        const MeshRenderCache& entry = draw(a, view());
        ASSERT_EQ(entry.batches.size(), 1u);
        for (const WorldVertex& w : entry.batches[0].vertices)
            EXPECT_EQ(w.color[0], c.colour);
    }
}

TEST_F(MeshDrawing, AVertexFirstReachedByAnUnlitFaceStaysWhite) {
    UTexture* bright = texture(16, 16);
    // The flag is set on the texture, not the actor, so only the face in slot 0 is unlit while its
    // neighbour is lit as usual.
    setScriptValue<uint32_t>(bright, offsets::Texture::bUnlit, 1);
    UTexture* plain = texture(16, 16);
    UMesh* mesh = quadMesh({bright, plain});
    mesh->triangles[1].textureIndex = 1;
    UObject* a = meshActor(mesh);
    // No light and a black zone: a lit vertex is black. The unlit face's brightness is 0.5.
    const MeshRenderCache& entry = draw(a, view());
    ASSERT_EQ(entry.batches.size(), 2u);
    EXPECT_EQ(entry.batches[0].vertices[0].color[1], 0.5f);
    const auto& lit = entry.batches[1].vertices; // vertices 0, 2 and 3
    // Vertices 0 and 2 belong to both faces and were first met by the unlit one, which leaves them
    // white; the lit face takes over that colour. Vertex 3 is met by the lit face alone and is
    // black. Swapping the two triangles would change the outcome.
    EXPECT_EQ(lit[0].color[1], 1.0f);
    EXPECT_EQ(lit[1].color[1], 1.0f);
    EXPECT_EQ(lit[2].color[1], 0.0f);
}

TEST_F(MeshDrawing, AFaceWithACornerOutsideIsDroppedWhole) {
    UTexture* skin = texture(16, 16);
    UMesh* mesh = quadMesh({skin});
    UObject* a = meshActor(mesh);
    MeshDrawTriangle good;
    good.vertex = {0, 1, 2};
    MeshDrawTriangle past = good;
    past.vertex = {0, 1, 4};
    MeshDrawTriangle negative = good;
    negative.vertex = {3, -1, 2};
    // Filling the cached triangle list beforehand makes the draw use these faces in place of the
    // mesh's own. With four vertices, corners 4 and −1 lie outside. The good face stands between
    // the bad ones, so stopping at the first bad face would lose it and show up in the vertex
    // count.
    probe().meshTriangleCache[mesh] = {past, good, negative};
    const MeshRenderCache& entry = draw(a, view());
    ASSERT_EQ(entry.batches.size(), 1u);
    ASSERT_EQ(entry.batches[0].vertices.size(), 3u);
    // Corner 2 of the good face, so the remaining triangle is complete and not patched together
    // from the dropped ones.
    EXPECT_EQ(position(entry.batches[0].vertices[2]), (Vector{110, 10, 0}));
}

TEST_F(MeshDrawing, FogFromTheVolumetricLightsUpToTheOwnersLeaf) {
    UTexture* skin = texture(16, 16);
    // A fog sphere of radius 275 around the mesh, white.
    probe().volumetricLights = {makeVolumeLight({100, 0, 0}, 10, 255, 1.0f)};
    probe().volumetricColours = {{1, 1, 1}};
    // Marks leaf 0 as reached in the current visibility frame, so that its count of 0 applies in
    // the third case.
    probe().levelGeometry.leafFrameStamps = {probe().visibilityFrame};
    probe().levelGeometry.leafVolumetricCounts = {0};
    const struct {
        const char* what;
        bool volumetric;
        int32_t leaf;
        bool fogged;
        bool cacheable;
    } cases[] = {{"no volumetric view", false, -1, false, true},
                 {"leaf unknown: the whole list", true, -1, true, false},
                 {"the leaf's count of 0", true, 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UObject* a = meshActor(quadMesh({skin}));
        // The leaf index is stored 8 bytes into the actor's Region.
        setScriptValue<int32_t>(a, offsets::Actor::Region + 8, c.leaf);
        SceneRenderer::View v = view();
        v.volumetric = c.volumetric;
        const MeshRenderCache& entry = draw(a, v);
        // A volumetric view alone rules out reuse of the lighting: the third case gets no fog and
        // is still not cacheable.
        EXPECT_EQ(entry.litValid, c.cacheable);
        const WorldVertex& w = entry.batches.at(0).vertices.at(0);
        EXPECT_EQ(w.fog[0] > 0.0f, c.fogged);
        EXPECT_EQ(w.fog[0], c.fogged ? scene->volumetricColourAt(position(w), v, 1).r : 0.0f);
    }
}

TEST_F(MeshDrawing, ALodMeshInRangeRebuildsAsItsTargetMoves) {
    UTexture* skin = texture(16, 16);
    auto* mesh = test::makeObject<ULodMesh>("Far");
    mesh->frameVerts = 3;
    mesh->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    mesh->scale = {1, 1, 1};
    mesh->modelVerts = 3;
    mesh->pointCollapse = {0, 0, 0};
    mesh->meshScaleMax = 1.0f;
    mesh->lodStrength = 1.0f;
    mesh->textures = {skin};
    // One wedge per vertex, so the wedge numbers in the face equal the vertex numbers.
    for (uint16_t i = 0; i < 3; ++i)
        mesh->wedges.push_back({i, 0, 0});
    mesh->faces = {{{0, 1, 2}, 0}};
    mesh->materials = {{0, 0}};
    UObject* a = meshActor(mesh);
    setScriptValue(a, offsets::Actor::LODBias, 1.0f);
    setScriptValue(a, offsets::Actor::DrawScale, 0.001f); // small enough to want fewer than 3 vertices
    SceneRenderer::View v = view();
    MeshRenderCache& entry = draw(a, v);
    // Copied, because entry refers to the cached object and the next draw overwrites its target.
    const float far = entry.lodTarget;
    EXPECT_GT(far, 0.0f);
    EXPECT_LT(far, 3.0f);
    // The reduced face list belongs to this entry, since it depends on the target; at full detail
    // the entry uses the mesh's list instead.
    EXPECT_TRUE(entry.ownsLodFaces);

    probe().lodPositions.clear();
    // The distance grows from 100 to 110 and the target falls in inverse proportion, to about
    // 10/11 of its value. The target is part of the geometry key, so moving the eye rebuilds the
    // mesh here, unlike the plain mesh above.
    v.location = {-10, 0, 0};
    draw(a, v);
    EXPECT_TRUE(rebuilt());
    EXPECT_LT(entry.lodTarget, far);

    // Close by it reaches full detail: the mesh's own faces, and no rebuild while the target stays −1.
    setScriptValue(a, offsets::Actor::DrawScale, 100.0f);
    draw(a, v);
    EXPECT_EQ(entry.lodTarget, -1.0f);
    EXPECT_FALSE(entry.ownsLodFaces);
    probe().lodPositions.clear();
    v.location = {-20, 0, 0};
    draw(a, v);
    EXPECT_FALSE(rebuilt());
}

// A pawn with a LOD mesh whose special face is the triangle (0, 1, 2) of its first frame.
class PawnWeapon : public MeshDrawing {
protected:
    void SetUp() override {
        // Has to run first: the texture and actor helpers used below come from the base fixtures.
        MeshDrawing::SetUp();
        skin = texture(16, 16);
        body = test::makeObject<ULodMesh>("Body");
        body->frameVerts = 4;
        body->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
        body->scale = {1, 1, 1};
        body->modelVerts = 4;
        body->textures = {skin};
        for (uint16_t i = 0; i < 4; ++i)
            body->wedges.push_back({i, 0, 0});
        // The visible face uses corners 0, 1 and 3, so it differs from the special face that
        // carries the weapon.
        body->faces = {{{0, 1, 3}, 0}};
        body->materials = {{0, 0}};
        body->specialFaces = {{{0, 1, 2}, 0}};
        pawn = meshActor(body, "Engine.Pawn");
        weapon = actor("Engine.Weapon");
        gun = quadMesh({skin});
        setScriptValue<UObject*>(weapon, offsets::Inventory::ThirdPersonMesh, gun);
        // Far from the pawn on purpose of the checks: a weapon drawn near 100 can only have its
        // place from the pawn's special face.
        setScriptValue(weapon, offsets::Actor::Location, Vector{5000, 0, 0});
        setScriptValue(weapon, offsets::Actor::ScaleGlow, 1.0f);
        setScriptValue<UObject*>(pawn, offsets::Pawn::Weapon, weapon);
    }

    // Null while the weapon has not been drawn for this pawn. The pawn is the owner part of the
    // key, since the place of the weapon depends on who holds it.
    const MeshRenderCache* weaponEntry() const {
        const auto it = probe().meshCache.find({weapon, gun, pawn});
        return it == probe().meshCache.end() ? nullptr : &it->second;
    }

    UTexture* skin = nullptr;
    ULodMesh* body = nullptr;
    UMesh* gun = nullptr;
    UObject* pawn = nullptr;
    UObject* weapon = nullptr;
};

TEST_F(PawnWeapon, HeldOnTheSpecialFaceAndLitByThePawnsLights) {
    model->leaves.resize(1);
    model->lights = {nullptr};
    // The leaf and the light list are put into the model before build is called.
    build();
    UObject* lamp = actor();
    setScriptValue(lamp, offsets::Actor::Location, Vector{105, -50, 5}); // in front of the gun's faces
    setScriptValue<uint8_t>(lamp, offsets::Actor::LightType, 1);
    setScriptValue<uint8_t>(lamp, offsets::Actor::LightBrightness, 255);
    setScriptValue<uint8_t>(lamp, offsets::Actor::LightRadius, 10);
    // Comes before drawing, so that the lamp is known when the pawn's lights are looked up.
    scene->collectLights({lamp});
    SceneRenderer::View v = view();
    // One call on the pawn draws the body and then the weapon as a separate entry.
    scene->drawMeshActor(pawn, v);

    const MeshRenderCache* held = weaponEntry();
    ASSERT_NE(held, nullptr);
    // The special face at (100, 0, 0), (110, 0, 0), (100, 10, 0), ThirdPersonScale 0 drawing at 1.
    EXPECT_EQ(held->transform.origin, (Vector{100, 5, 0}));
    // The axes follow the triangle as in weaponFrame: along corner 0 to 1, then the normal, then
    // their cross product, with the origin midway between corners 0 and 2.
    EXPECT_EQ(held->transform.xAxis, (Vector{1, 0, 0}));
    EXPECT_EQ(held->transform.yAxis, (Vector{0, 0, 1}));
    EXPECT_EQ(held->transform.zAxis, (Vector{0, -1, 0}));
    // The weapon actor stands far from the lamp: its lights are its pawn's.
    EXPECT_EQ(held->lightSet.lights, (std::vector<UObject*>{lamp}));
    EXPECT_GT(held->batches.at(0).vertices.at(0).color[0], 0.0f);
}

TEST_F(PawnWeapon, NoWeaponOutsideThePositions) {
    // Corner 2 remaps to vertex 9 of 4; then, without the table, a corner past the positions.
    body->animVertRemap = {0, 1, 9};
    SceneRenderer::View v = view();
    scene->drawMeshActor(pawn, v);
    EXPECT_EQ(weaponEntry(), nullptr);
    // Without the table, corners index the positions directly; 4 is one past the last of the four
    // vertices.
    body->animVertRemap.clear();
    body->specialFaces = {{{0, 1, 4}, 0}};
    scene->drawMeshActor(pawn, v);
    EXPECT_EQ(weaponEntry(), nullptr);
    // A pawn without a weapon mesh draws its own mesh only.
    body->specialFaces = {{{0, 1, 2}, 0}};
    setScriptValue<UObject*>(weapon, offsets::Inventory::ThirdPersonMesh, nullptr);
    scene->drawMeshActor(pawn, v);
    EXPECT_EQ(weaponEntry(), nullptr);
    // The body's entry shows that the draws did take place, so the missing weapon entry is not due
    // to the pawn being skipped.
    EXPECT_NE(probe().meshCache.find({pawn, body, pawn}), probe().meshCache.end());
}

} // namespace
} // namespace hv
