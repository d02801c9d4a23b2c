/*
 * Proves that visibility culling leaves out nothing that can be seen. The fixture collects brush
 * actors in a level, the test rebuilds the level into a BSP and builds the renderer's geometry
 * from it, and image() then draws each view twice, culled and in full, for a comparison pixel by
 * pixel. The steps depend on each other: brushes before the rebuild, the rebuild before the
 * geometry, and the visibility of a view before its drawing.
 */
#include "geometry/Csg.h"
#include "geometry/Poly.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "render/gl/GLRenderDevice.h"
#include "render/scene/SceneRenderer.h"
#include "render/support/BoxFaces.h"
#include "render/support/GLContext.h"
#include "render/support/SceneRendererProbe.h"
#include "support/ClassBuilder.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"

#include <cstring>
#include <string>

namespace hv {
namespace {

constexpr int pixels = 160;

// Writes the raw bytes of T, so T must be exactly the type stored at that offset; call sites name
// it where deduction would choose another.
template <class T> void set(UObject* object, uint64_t offset, const T& value) {
    std::memcpy(object->propertyBlock + offset, &value, sizeof value);
}

// Levels of several rooms carved by CSG, drawn on the GL device in the BSP Cuts mode (a colour per node)
// with and without the visibility culling.
class CullingImage : public test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        test::prepareEngineAndFireClasses();
        level = test::makeObject<ULevel>("CullLevel");
        model = test::makeObject<UModel>("CullModel");
        model->polys = test::makeObject<UPolys>("CullPolys");
        level->model = model;
        // The LevelInfo goes in before any brush and so becomes the first actor of the level.
        actor("Engine.LevelInfo");
        scene = std::make_unique<SceneRenderer>();
    }

    void TearDown() override {
        // The renderer goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        scene.reset();
        GLTest::TearDown();
    }

    UObject* actor(const char* cls) {
        UObject* a = test::makeScriptObject(cls, "CullActor" + std::to_string(made_++));
        level->actors.push_back(a);
        return a;
    }

    // Adds one brush actor covering lo to hi: the faces span only the size hi - lo, and the
    // location moves them to lo. Brushes apply in the order of the calls, so a room has to be
    // carved before a pillar is added in it.
    void box(Vector lo, Vector hi, CsgOperation operation) {
        UObject* a = actor("Engine.Brush");
        // actor() has already raised made_, so each box gets a number of its own: the first box
        // makes CullActor1 and CullBrush2.
        auto* brush = test::makeObject<UModel>("CullBrush" + std::to_string(made_));
        brush->polys = test::makeObject<UPolys>("CullBrushPolys" + std::to_string(made_));
        brush->polys->polys = test::boxFaces(hi - lo);
        set<UObject*>(a, offsets::Actor::Brush, brush);
        set<uint32_t>(a, offsets::Actor::bStatic, 1);
        set<uint8_t>(a, offsets::Brush::CsgOper, static_cast<uint8_t>(operation));
        for (const uint64_t scale : {offsets::Brush::MainScale, offsets::Brush::PostScale})
            set(a, scale, Vector{1, 1, 1});
        set(a, offsets::Actor::Location, lo);
    }

    std::vector<uint8_t> image(const Vector& at, const Rotator& rotation, bool culling) {
        test::RenderTarget target(pixels, pixels);
        GLuint depth = 0;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pixels, pixels);
        // Attaches to the framebuffer bound at this moment, which has to be the target's.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        SceneRendererProbe probe(*scene);
        // Set on every call, so the result does not depend on which kind of image was drawn
        // before.
        probe.forceAllVisible = !culling;
        scene->beginFrame(pixels, pixels);
        probe.device.beginFrame(pixels, pixels, 0, 0);
        probe.device.viewport(0, 0, pixels, pixels);
        // The visibility pass must work at the size of the picture, or its results would not fit
        // the pixels compared.
        probe.visibilityWidth = pixels;
        probe.visibilityHeight = pixels;
        SceneRenderer::View view;
        scene->makeViewFromRotator(view, at, rotation, 90.0f, 4.0f);
        scene->buildVisibility(view, nullptr);
        scene->drawLevelGeometry(view, false);
        scene->drawLevelGeometry(view, true);
        probe.device.endFrame(pixels, pixels, false);
        std::vector<uint8_t> bytes = target.bytes();
        glDeleteRenderbuffers(1, &depth);
        return bytes;
    }

    ULevel* level = nullptr;
    UModel* model = nullptr;
    std::unique_ptr<SceneRenderer> scene;

private:
    int made_ = 0;
};

TEST_F(CullingImage, CulledImagesMatchTheFullDrawing) {
    // Three by three rooms with doors between neighbours and a pillar in each room.
    constexpr float room = 512, wall = 64, height = 256;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Rooms repeat every 512 + 64 = 576 units, so they start at 0, 576 and 1152 with a
            // solid wall between them.
            const float x = static_cast<float>(i) * (room + wall), y = static_cast<float>(j) * (room + wall);
            box({x, y, 0}, {x + room, y + room, height}, CsgSubtract);
            if (i < 2)
                box({x + room, y + 200, 0}, {x + room + wall, y + 312, 160}, CsgSubtract);
            // These doors shift by 60 units from column to column, so their offsets from the
            // room's corner are 100, 160 and 220.
            if (j < 2)
                box({x + 100 + 60 * static_cast<float>(i), y + room, 0},
                    {x + 220 + 60 * static_cast<float>(i), y + room + wall, 200}, CsgSubtract);
            // The pillar is 216 high in a room of 256, so a view can pass over it.
            box({x + 300, y + 150, 0}, {x + 360, y + 210, height - 40}, CsgAdd);
        }
    hv::test::rebuildLevel(level);
    // With next to no nodes both images would agree without testing anything.
    ASSERT_GT(model->nodes.size(), 50u);
    scene->buildLevelGeometry(level, level->actors);
    scene->setRenderMode(RenderMode::BspCuts);

    int views = 0, worst = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int yaw = 0; yaw < 65536; yaw += 16384 - 3000) {
                // This point is clear of the pillar, which starts 300 units along x.
                const Vector at{static_cast<float>(i) * (room + wall) + 120,
                                static_cast<float>(j) * (room + wall) + 100, 90};
                // yaw / 4000 is 0, 3, 6, 10 and 13 for the five yaws, so the second and fifth
                // views are pitched by -1500 and the others are level.
                const Rotator rotation{(yaw / 4000) % 2 == 0 ? 0 : -1500, yaw, 0};
                const std::vector<uint8_t> culled = image(at, rotation, true);
                const std::vector<uint8_t> full = image(at, rotation, false);
                ASSERT_EQ(culled.size(), full.size());
                // Pixels that differ must stay isolated: no two neighbours in a row or column both differ.
                auto differs = [&](int x, int y) {
                    const size_t k = (static_cast<size_t>(y) * pixels + static_cast<size_t>(x)) * 4;
                    // Compares the first three of a pixel's four bytes and ignores the last.
                    return std::memcmp(&culled[k], &full[k], 3) != 0;
                };
                int count = 0, clustered = 0;
                for (int y = 0; y < pixels; ++y)
                    for (int x = 0; x < pixels; ++x) {
                        if (!differs(x, y))
                            continue;
                        ++count;
                        // Looking only right and to the next row still finds every adjacent pair,
                        // and the bounds checks keep the last column and row inside the image.
                        if ((x + 1 < pixels && differs(x + 1, y)) || (y + 1 < pixels && differs(x, y + 1)))
                            ++clustered;
                    }
                EXPECT_EQ(clustered, 0) << "room " << i << "," << j << " yaw " << yaw << ": " << count;
                worst = std::max(worst, count);
                ++views;
            }
    // The loops give 3 * 3 * 5 = 45 views; this catches a change that would leave too few.
    EXPECT_GT(views, 30);
    RecordProperty("worstDifferingPixels", worst);
}

} // namespace
} // namespace hv
