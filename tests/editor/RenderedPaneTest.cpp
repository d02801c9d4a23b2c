// The perspective pane on a level: actor and surface picking worked out by hand, the level's edge list,
// brush outlines in world space with their cache and colours, and the render's sprite unhiding.
#include "LevelFixture.h"

#include "brush/BrushFrame.h"
#include "core/ScriptValues.h"
#include "editor/viewports/BrushOutlines.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "render/scene/SceneRenderer.h"
#include "support/RecordingRenderDevice.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace hv::editor::test {
namespace {

class PerspectivePane : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_TRUE(editor->newMap("T"));
        // The map's player start would be picked where the tests look: out of the way.
        for (UObject* actor : editor->document().actors())
            setScriptValueAt(*actor, offsets::Actor::bHiddenEd, uint32_t{1});
        editor->viewports().camera().location = {0, 0, 0};
        editor->viewports().camera().rotation = {};
    }

    UObject* spawn(const Vector& location, float radius, float height) {
        UObject* actor =
            editor->document().spawnActor(editor->document().qualifyClassName("Light"), location, {});
        setScriptValueAt(*actor, offsets::Actor::CollisionRadius, radius);
        setScriptValueAt(*actor, offsets::Actor::CollisionHeight, height);
        setScriptValueAt(*actor, offsets::Actor::bHiddenEd, uint32_t{0});
        editor->document().refreshActorList();
        return actor;
    }

    // The pane's middle pixel: the ray straight along the camera's forward axis.
    UObject* pickMiddle() {
        return editor->viewports().pickActor(ImVec2(100, 50), ImVec2(0, 0), ImVec2(200, 100));
    }
};

TEST_F(PerspectivePane, PickActorTakesTheNearestCylinderWall) {
    UObject* far = spawn({300, 0, 0}, 20, 20);
    UObject* near = spawn({200, 0, 0}, 20, 20);
    EXPECT_EQ(pickMiddle(), near);
    setScriptValueAt(*near, offsets::Actor::bHiddenEd, uint32_t{1});
    EXPECT_EQ(pickMiddle(), far);
    // Looking straight down at an actor below: a ray without horizontal part meets no wall.
    spawn({0, 0, -200}, 20, 20);
    editor->viewports().camera().rotation.pitch = -16384;
    EXPECT_EQ(pickMiddle(), nullptr);
}

struct ExtentCase {
    Vector location;
    float radius;
    float height;
    bool hit;
};

// Radius and half height count as at least 8; the height range includes its ends.
TEST_F(PerspectivePane, PickActorExtents) {
    const ExtentCase cases[] = {
        {{200, 7.5f, 0}, 0, 0, true},   {{200, 8.5f, 0}, 0, 0, false}, {{200, 0, -8}, 0, 0, true},
        {{200, 0, -8.25f}, 0, 0, false}, {{200, 0, 40}, 5, 40, true},  {{200, 30, 0}, 31, 8, true},
        {{-200, 0, 0}, 20, 20, false}, // behind the camera
    };
    for (const ExtentCase& c : cases) {
        SCOPED_TRACE(c.location.y + c.location.z);
        UObject* actor = spawn(c.location, c.radius, c.height);
        EXPECT_EQ(pickMiddle(), c.hit ? actor : nullptr);
        setScriptValueAt(*actor, offsets::Actor::bHiddenEd, uint32_t{1});
    }
}

// The camera inside a cylinder hits its wall from within.
TEST_F(PerspectivePane, PickActorFromInsideItsCylinder) {
    UObject* around = spawn({10, 0, 0}, 40, 40);
    EXPECT_EQ(pickMiddle(), around);
}

// A closed box room of half size 256 around the origin, every face looking inwards; face (axis, sign)
// has surface 10 + 2·axis + (sign > 0). The eight corners are shared, as a BSP build leaves them.
void buildBoxRoom(UModel& model) {
    for (int i = 0; i < 8; ++i)
        model.points.push_back({i & 1 ? 256.0f : -256.0f, i & 2 ? 256.0f : -256.0f, i & 4 ? 256.0f : -256.0f});
    auto corner = [](const std::array<float, 3>& p) {
        return (p[0] > 0 ? 1 : 0) | (p[1] > 0 ? 2 : 0) | (p[2] > 0 ? 4 : 0);
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            const int b = (axis + 1) % 3;
            const int c = (axis + 2) % 3;
            // u × v is the inward normal −sign·e(axis).
            const int u = sign < 0 ? b : c;
            const int v = sign < 0 ? c : b;
            BspNode node;
            std::array<float, 3> normal{};
            normal[static_cast<size_t>(axis)] = -sign;
            node.plane = {normal[0], normal[1], normal[2], -256.0f};
            node.surf = 10 + 2 * axis + (sign > 0 ? 1 : 0);
            node.firstVert = static_cast<int32_t>(model.verts.size());
            node.vertexCount = 4;
            const float su[4] = {-1, 1, 1, -1};
            const float sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                std::array<float, 3> p{};
                p[static_cast<size_t>(axis)] = sign;
                p[static_cast<size_t>(u)] = su[k];
                p[static_cast<size_t>(v)] = sv[k];
                model.verts.push_back({corner(p), -1});
            }
            model.nodes.push_back(node);
        }
    }
}

TEST_F(PerspectivePane, LevelEdgesListEachCubeEdgeOnce) {
    UModel& model = *editor->document().level()->model;
    buildBoxRoom(model);
    editor->viewports().rebuildLevelEdges();
    ASSERT_EQ(editor->viewports().levelEdges().size(), 12u);
    // In the direction of its first occurrence: node 0, corner 0 to corner 1.
    const Vector& a = model.points[static_cast<size_t>(model.verts[0].pointIndex)];
    const Vector& b = model.points[static_cast<size_t>(model.verts[1].pointIndex)];
    EXPECT_EQ(editor->viewports().levelEdges()[0].a, a);
    EXPECT_EQ(editor->viewports().levelEdges()[0].b, b);
    for (const WorldSegment& s : editor->viewports().levelEdges()) {
        // Every cube edge joins two corners that differ in exactly one coordinate.
        const int same = (s.a.x == s.b.x) + (s.a.y == s.b.y) + (s.a.z == s.b.z);
        EXPECT_EQ(same, 2);
    }

    // Nodes whose pool or points lie outside the model add nothing; a new level empties the list.
    BspNode pastPool;
    pastPool.firstVert = static_cast<int32_t>(model.verts.size()) - 2;
    pastPool.vertexCount = 4;
    BspNode badFirst;
    badFirst.firstVert = INT32_MIN;
    badFirst.vertexCount = 3;
    model.nodes.push_back(pastPool);
    model.nodes.push_back(badFirst);
    model.verts.push_back({99, -1});
    model.verts.push_back({-1, -1});
    model.verts.push_back({0, -1});
    BspNode badPoints;
    badPoints.firstVert = static_cast<int32_t>(model.verts.size()) - 3;
    badPoints.vertexCount = 3;
    model.nodes.push_back(badPoints);
    editor->viewports().rebuildLevelEdges();
    EXPECT_EQ(editor->viewports().levelEdges().size(), 12u);
    editor->document().level()->model = nullptr;
    editor->viewports().rebuildLevelEdges();
    EXPECT_TRUE(editor->viewports().levelEdges().empty());
}

struct SurfaceCase {
    Vector direction;
    int32_t surface;
};

TEST_F(PerspectivePane, PickSurfaceInABoxRoom) {
    UModel& model = *editor->document().level()->model;
    buildBoxRoom(model);
    // A small panel at x = 100 facing the camera, 50 on each side, in front of the +X wall.
    for (const auto& [y, z] : {std::pair{-50.0f, -50.0f}, {-50.0f, 50.0f}, {50.0f, 50.0f}, {50.0f, -50.0f}}) {
        model.points.push_back({100, y, z});
        model.verts.push_back({static_cast<int32_t>(model.points.size()) - 1, -1});
    }
    BspNode panel;
    panel.plane = {-1, 0, 0, -100};
    panel.surf = 99;
    panel.firstVert = static_cast<int32_t>(model.verts.size()) - 4;
    panel.vertexCount = 4;
    model.nodes.push_back(panel);

    const SurfaceCase cases[] = {
        {{1, 0, 0}, 99},                  // the panel before the +X wall
        {{1, 0.8f, 0}, 11},               // past the panel's edge: the wall behind it
        {{1, 0.49f, 0.49f}, 99},          // inside the panel near its corner
        {{-1, 0, 0}, 10},                 {{0, 1, 0}, 13}, {{0, -1, 0}, 12},
        {{0, 0, 1}, 15},                  {{0, 0, -1}, 14},
        {{0.6f, 0, 0.8f}, 15},            // the ceiling, not the +X wall it would meet farther out
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.surface);
        const float length = std::sqrt(c.direction.x * c.direction.x + c.direction.y * c.direction.y +
                                       c.direction.z * c.direction.z);
        EXPECT_EQ(editor->viewports().pickSurface(c.direction * (1.0f / length)), c.surface);
    }
    // From outside the room the near wall shows its back and is skipped.
    editor->viewports().camera().location = {-1000, 0, 0};
    EXPECT_EQ(editor->viewports().pickSurface({1, 0, 0}), 99);
    editor->viewports().camera().location = {1000, 0, 0};
    EXPECT_EQ(editor->viewports().pickSurface({-1, 0, 0}), 10) << "every face between looks the other way";
}

// The eight corners of the 256 cube through the brush's frame, worked out by hand:
// (x, y, z) → Location + PostScale ∘ R_yaw90(MainScale ∘ ((x, y, z) − PrePivot)) = (1000 − y, 2(x − 64), 3z).
TEST_F(PerspectivePane, BrushPolygonsInWorldSpace) {
    UObject* brush = editor->document().builderBrush();
    ASSERT_NE(brush, nullptr);
    setScriptValueAt(*brush, offsets::Actor::Location, Vector{1000, 0, 0});
    setScriptValueAt(*brush, offsets::Actor::PrePivot, Vector{64, 0, 0});
    setScriptValueAt(*brush, offsets::Actor::Rotation, Rotator{0, 16384, 0});
    Scale main;
    main.scale = {2, 1, 1};
    Scale post;
    post.scale = {1, 1, 3};
    setScaleProperty(*brush, offsets::Brush::MainScale, main);
    setScaleProperty(*brush, offsets::Brush::PostScale, post);

    const std::vector<WorldSegment> segments = editor->viewports().brushPolygons(brush);
    ASSERT_EQ(segments.size(), 24u);
    auto expected = [](float x, float y, float z) { return Vector{1000 - y, 2 * (x - 64), 3 * z}; };
    auto isCorner = [&](const Vector& p) {
        for (int i = 0; i < 8; ++i) {
            const Vector e = expected(i & 1 ? 128.0f : -128.0f, i & 2 ? 128.0f : -128.0f, i & 4 ? 128.0f : -128.0f);
            if (std::fabs(e.x - p.x) < 0.05f && std::fabs(e.y - p.y) < 0.05f && std::fabs(e.z - p.z) < 0.05f)
                return true;
        }
        return false;
    };
    for (size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(isCorner(segments[i].a));
        // Four segments per face, each face a closed loop.
        const WorldSegment& next = segments[i % 4 == 3 ? i - 3 : i + 1];
        EXPECT_EQ(segments[i].b, next.a);
    }
    EXPECT_TRUE(editor->viewports().brushPolygons(editor->document().level()->actors[3]).empty())
        << "a player start has no brush";
}

TEST_F(PerspectivePane, CachedEdgesAndTheSelectedBrush) {
    UObject* builder = editor->document().builderBrush();
    UObject* brush =
        editor->document().spawnActor(editor->document().qualifyClassName("Brush"), {0, 0, 0}, {}, builder);
    ASSERT_NE(brush, nullptr);
    const Vector before = editor->viewports().cachedBrushEdges(brush)[0].a;
    setScriptValueAt(*brush, offsets::Actor::Location, Vector{500, 0, 0});
    EXPECT_EQ(editor->viewports().cachedBrushEdges(brush)[0].a, before) << "served from the cache";
    editor->document().selection().select(brush);
    EXPECT_EQ(editor->viewports().cachedBrushEdges(brush)[0].a.x, before.x + 500)
        << "the primary is recomputed";
    editor->document().selection().select(nullptr);
    EXPECT_EQ(editor->viewports().cachedBrushEdges(brush)[0].a.x, before.x + 500) << "and stored";
}

TEST_F(PerspectivePane, BrushColoursInTableOrder) {
    UObject* builder = editor->document().builderBrush();
    UClass* brushClass = editor->document().qualifyClassName("Brush");
    UObject* subtractive = editor->document().spawnActor(brushClass, {}, {}, builder);
    UObject* additive = editor->document().spawnActor(brushClass, {}, {}, builder);
    UObject* mover =
        editor->document().spawnActor(editor->document().qualifyClassName("Mover"), {}, {}, builder);
    ASSERT_NE(mover, nullptr);
    setScriptValueAt(*subtractive, offsets::Brush::CsgOper, uint8_t{2});
    setScriptValueAt(*additive, offsets::Brush::CsgOper, uint8_t{1});
    setScriptValueAt(*mover, offsets::Brush::CsgOper, uint8_t{2});
    editor->document().refreshActorList();
    EXPECT_EQ(brushColour(editor->document(), builder), 0xFF2828FFu);
    EXPECT_EQ(brushColour(editor->document(), subtractive), 0xFF28A0FFu);
    EXPECT_EQ(brushColour(editor->document(), additive), 0xFFFF8C50u);
    EXPECT_EQ(brushColour(editor->document(), mover), 0xFFFF50C8u) << "a mover before its CSG operation";
    // A subtractive builder is still the builder brush when no plain Brush has operation 0.
    setScriptValueAt(*builder, offsets::Brush::CsgOper, uint8_t{2});
    EXPECT_EQ(editor->document().builderBrush(), builder);
    EXPECT_EQ(brushColour(editor->document(), builder), 0xFF2828FFu);
}

// A device that notes what the sprites' bHidden words are while the frame is drawn, then throws as a
// render does when an object fails to load on demand.
class ThrowingDevice : public hv::test::RecordingRenderDevice {
public:
    std::vector<UObject*> watched;
    std::vector<uint32_t> seen;
    bool fail = true;
    void clear(bool, bool, float) override {
        for (UObject* actor : watched)
            seen.push_back(scriptValueAt<uint32_t>(*actor, offsets::Actor::bHidden));
        if (fail)
            throw std::runtime_error("load failed");
    }
};

TEST_F(PerspectivePane, RenderShowsHiddenSpritesAndRestoresThemWhenItThrows) {
    UObject* sprite = spawn({0, 0, 0}, 0, 0);
    UObject* mesh = spawn({0, 0, 0}, 0, 0);
    UObject* bare = spawn({0, 0, 0}, 0, 0);
    for (UObject* actor : {sprite, mesh, bare}) {
        setScriptValueAt(*actor, offsets::Actor::bHidden, uint32_t{1});
        setScriptValueAt(*actor, offsets::Actor::DrawType, uint8_t{1});
        // Any object stands for the texture: the frame never gets to draw it.
        setScriptValueAt(*actor, offsets::Actor::Texture, static_cast<UObject*>(editor->document().level()));
    }
    setScriptValueAt(*mesh, offsets::Actor::DrawType, uint8_t{2});
    setScriptValueAt(*bare, offsets::Actor::Texture, static_cast<UObject*>(nullptr));
    auto device = std::make_unique<ThrowingDevice>();
    ThrowingDevice* seenBy = device.get();
    seenBy->watched = {sprite, mesh, bare};
    editor->setSceneRenderer(std::make_unique<SceneRenderer>(std::move(device)));

    EXPECT_THROW(editor->viewports().renderPane(8, 8), std::runtime_error);
    EXPECT_EQ(seenBy->seen, (std::vector<uint32_t>{0, 1, 1})) << "only the textured sprite is shown";
    for (UObject* actor : {sprite, mesh, bare})
        EXPECT_EQ(scriptValueAt<uint32_t>(*actor, offsets::Actor::bHidden), 1u);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    seenBy->fail = false;
    seenBy->seen.clear();
    editor->viewports().renderPane(8, 8);
    EXPECT_EQ(seenBy->seen, (std::vector<uint32_t>{0, 1, 1}));
    EXPECT_EQ(scriptValueAt<uint32_t>(*sprite, offsets::Actor::bHidden), 1u);
    EXPECT_EQ(editor->viewports().paneTarget().width, 8u);
}

} // namespace
} // namespace hv::editor::test
