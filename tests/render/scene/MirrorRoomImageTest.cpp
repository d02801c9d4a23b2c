/*
 * Builds a small lit room with a mirror wall from nothing and draws it with the real GL device in
 * each of six render modes. The level goes through the same stages in a fixed order: brushes and
 * light are added as actors, the rebuild turns them into a model, and lighting is then computed on
 * that model. Each image is read back from an offscreen target, and pixel counts by colour decide
 * whether it is right, so small differences between drivers do not matter.
 */
#include "geometry/Csg.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "render/scene/RenderModes.h"
#include "render/scene/SceneRenderer.h"
#include "render/support/BoxFaces.h"
#include "render/support/GLContext.h"
#include "render/support/RenderTextures.h"
#include "render/support/SceneRendererProbe.h"
#include "support/ClassBuilder.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"
#include "world/lighting/LightBuild.h"

#include <array>
#include <string>

namespace hv {
namespace {

using test::setProperty;

// Width and height of the square target; the pixel counts below are measured against pixels ×
// pixels = 9216.
constexpr int pixels = 96;
constexpr uint32_t mirrorFlag = 0x8000000;

// A room carved by CSG, green walls lit by one static light, its +x wall a mirror; every render mode
// drawn by the GL device into an offscreen target.
class MirrorRoomImage : public test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        test::prepareEngineAndFireClasses();
        level = test::makeObject<ULevel>("MirrorLevel");
        level->model = test::makeObject<UModel>("MirrorModel");
        level->model->polys = test::makeObject<UPolys>("MirrorPolys");
        actor("Engine.LevelInfo");
        actor("Engine.Brush"); // the builder brush, which the rebuild leaves out
        // Made after the base class has set up GL, which the renderer draws with.
        scene = std::make_unique<SceneRenderer>();
    }

    void TearDown() override {
        // The renderer goes first, in the reverse order of SetUp, so that whatever it releases
        // through GL goes while the base class's set-up still stands.
        scene.reset();
        GLTest::TearDown();
    }

    // Appends to the level's actor list, so the order of calls is the order in the level: the
    // LevelInfo, then the builder brush, then whatever the test adds.
    UObject* actor(const char* cls) {
        UObject* a = test::makeScriptObject(cls, "MirrorActor" + std::to_string(made_++));
        level->actors.push_back(a);
        return a;
    }

    // RGBA8, bottom row first, of one full pane in the mode.
    std::vector<uint8_t> image(RenderMode mode, const Vector& camera) {
        test::RenderTarget target(pixels, pixels);
        GLuint depth = 0;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pixels, pixels);
        // Attaches to the framebuffer bound at this point, so the target has to exist already.
        // Without a depth attachment GL passes every depth test, and far walls could cover near
        // ones.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        scene->beginFrame(pixels, pixels);
        scene->setRenderMode(mode);
        scene->render(level, level->actors, camera, {}, nullptr, 90.0f);
        // The renderer is kept from one image to the next, so the mode is put back after each.
        scene->setRenderMode(RenderMode::Textured);
        scene->endFrame();
        std::vector<uint8_t> bytes = target.bytes();
        glDeleteRenderbuffers(1, &depth);
        return bytes;
    }

    ULevel* level = nullptr;
    std::unique_ptr<SceneRenderer> scene;

private:
    int made_ = 0;
};

TEST_F(MirrorRoomImage, EveryModeDrawsWithoutGLErrors) {
    // Palette index 0 is pure green.
    UTexture* green = test::makePalettedTexture("Green", 8, 8, std::vector<uint8_t>(64, 0));
    // Added after the builder brush; in its place the room would be left out of the rebuild.
    UObject* room = actor("Engine.Brush");
    auto* brush = test::makeObject<UModel>("RoomBrush");
    brush->polys = test::makeObject<UPolys>("RoomBrushPolys");
    brush->polys->polys = test::boxFaces({512, 512, 256});
    for (Poly& face : brush->polys->polys)
        face.texture = green;
    brush->polys->polys[4].polyFlags = mirrorFlag; // the face x = 512
    setProperty<UObject*>(room, offsets::Actor::Brush, brush);
    setProperty<uint32_t>(room, offsets::Actor::bStatic, 1);
    // Subtracting carves the box out of solid space, which leaves its faces as the walls of a room
    // seen from within.
    setProperty<uint8_t>(room, offsets::Brush::CsgOper, static_cast<uint8_t>(CsgSubtract));
    // Unit scales keep the brush at the 512 × 512 × 256 that the light and camera positions are
    // chosen for.
    for (const uint64_t scale : {offsets::Brush::MainScale, offsets::Brush::PostScale})
        setProperty(room, scale, Vector{1, 1, 1});

    UObject* light = actor("Engine.Light");
    setProperty(light, offsets::Actor::Location, Vector{256, 256, 200});
    setProperty<uint8_t>(light, offsets::Actor::LightRadius, 30);
    setProperty<uint8_t>(light, offsets::Actor::LightType, 1);
    setProperty<uint8_t>(light, offsets::Actor::LightBrightness, 255);
    // Full saturation leaves the light white. A coloured one would tint the walls and upset the
    // counts of green pixels.
    setProperty<uint8_t>(light, offsets::Actor::LightSaturation, 255);
    setProperty<uint32_t>(light, offsets::Actor::bStatic, 1);

    // Has to precede the lighting, which works on the surfaces the rebuild creates.
    hv::test::rebuildLevel(level);
    buildLighting(level, nullptr);
    // Without light maps the images would say nothing about lit walls, so the test stops here.
    ASSERT_FALSE(level->model->lightMaps.empty());

    // Looking at the mirror from the middle of the room.
    const Vector camera{150, 256, 128};
    // Indexed by the numeric value of the render mode; below, 0 is textured, 1 the wireframe and 4
    // the mode without textures.
    std::array<std::vector<uint8_t>, 6> images;
    for (int mode = 0; mode < 6; ++mode) {
        images[static_cast<size_t>(mode)] = image(static_cast<RenderMode>(mode), camera);
        // Reading the error also clears it, so checking after each image ties an error to its
        // mode.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
            << renderModeName(static_cast<RenderMode>(mode));
        if (mode == 0) {
            ASSERT_EQ(SceneRendererProbe(*scene).levelGeometry.mirrors.size(), 1u);
        }
    }

    // Steps through four bytes per pixel and hands over red, green and blue; alpha is ignored.
    auto count = [&](const std::vector<uint8_t>& bytes, auto&& pick) {
        int n = 0;
        for (size_t k = 0; k + 3 < bytes.size(); k += 4)
            n += pick(bytes[k], bytes[k + 1], bytes[k + 2]) ? 1 : 0;
        return n;
    };
    // Textured walls are green; with the textures left out they are grey-white.
    const auto greenish = [](int r, int g, int b) { return g > 40 && g > 2 * r && g > 2 * b; };
    EXPECT_NE(images[0], images[4]);
    // More than 4608 of the 9216 pixels must be green. The view faces the mirror, so this also
    // needs the reflection to show the textured room.
    EXPECT_GT(count(images[0], greenish), pixels * pixels / 2);
    EXPECT_EQ(count(images[4], greenish), 0);

    // The wireframe: 0.6 grey lines on black, nothing else.
    const auto grey = [](int r, int g, int b) { return r == g && g == b && r >= 150 && r <= 156; };
    const auto black = [](int r, int g, int b) { return r == 0 && g == 0 && b == 0; };
    // 0.6 × 255 = 153, and the test for grey allows 3 either way for rounding.
    const int lines = count(images[1], grey);
    EXPECT_GT(lines, pixels);
    // Grey and black together must account for all 9216 pixels, so a single blended, textured or
    // lit pixel fails the check.
    EXPECT_EQ(lines + count(images[1], black), pixels * pixels);
}

} // namespace
} // namespace hv
