/*
 * Renders a one-square level through a recording device and checks which passes run, in what
 * order, and what state they leave behind. The device subclass logs the frame's operations into
 * the same call list as its base, so the order between all logged calls can be compared. pane()
 * begins a frame, empties the log and draws one rectangle with renderScene, while other tests call
 * render() for a whole frame, bracketed by the device's own beginFrame and endFrame. only() turns
 * the calls a test cares about into text lines. The last tests cover mode names, keywords and
 * debug colours and need no scene.
 */
#include "render/scene/DebugColours.h"
#include "render/scene/RenderModes.h"
#include "render/scene/SceneFixture.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace hv {
namespace {

using Call = test::RecordingRenderDevice::Call;
using Args = std::vector<double>;

// The recording device with the frame's own operations logged as well.
class FrameDevice : public test::RecordingRenderDevice {
public:
    void beginFrame(int w, int h, int samples, uint8_t occlusion) override {
        calls.push_back({"beginFrame", {double(w), double(h), double(samples), double(occlusion)}});
    }
    void endFrame(int w, int h, bool fxaa) override {
        calls.push_back({"endFrame", {double(w), double(h), double(fxaa)}});
    }
    void clearOcclusionMask() override { calls.push_back({"clearOcclusionMask", {}}); }
    void applySsao(float n, float f, float tx, float ty) override {
        calls.push_back({"applySsao", {n, f, tx, ty}});
    }
    void scissor(int x, int y, int w, int h) override {
        calls.push_back({"scissor", {double(x), double(y), double(w), double(h)}});
    }
    void noScissor() override { calls.push_back({"noScissor", {}}); }
    void depthTest(bool on) override { calls.push_back({"depthTest", {double(on)}}); }
    void culling(bool on) override { calls.push_back({"culling", {double(on)}}); }
    void wireframe(bool on) override { calls.push_back({"wireframe", {double(on)}}); }
    void tint(float r, float g, float b, float a) override { calls.push_back({"tint", {r, g, b, a}}); }
    // The planes themselves are not logged, only their number; 0 means that clipping is off.
    void clipPlanes(const float*, int count) override { calls.push_back({"clipPlanes", {double(count)}}); }
    void bindStaticBuffer(StaticBufferHandle h) override {
        calls.push_back({"bindStaticBuffer", {double(h)}});
    }
    // The sixteen values are copied at once, so the log holds no pointer into the caller's matrix.
    void viewProjection(const float* m) override { calls.push_back({"viewProjection", Args(m, m + 16)}); }
    void drawStreamed(const std::vector<WorldVertex>& v, uint8_t primitive) override {
        calls.push_back({"drawStreamed", {double(v.size()), double(primitive)}});
    }
};

class SceneRender : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // This renderer replaces the one made by the base fixture. The raw pointer has to be taken
        // before the move, which leaves the unique_ptr empty. The renderer then owns the device,
        // so the pointer is good only while this scene lives.
        auto recording = std::make_unique<FrameDevice>();
        device = recording.get();
        scene = std::make_unique<SceneRenderer>(std::move(recording));
        scene->setFixedTime(1.0);

        // One floor square on the plane z = 0: zone 3 below it, zone 5 above.
        const int32_t surf = addSurface(texture(64, 64), 0);
        addNode(surf, square(-64, -64, 128));
        model->nodes[0].plane = {0, 0, 1, 0};
        model->nodes[0].zone = {3, 5};
        info = levelInfo();
        // This is the value expected in the zone stamps. It differs from the renderer's fixed time
        // of 1, so a stamp taken from the wrong clock would show.
        test::setScriptValue(info, offsets::LevelInfo::TimeSeconds, 7.5f);
        actors = {info};
        build(actors);
    }

    // The calls of one pane of the given rectangle in an output of 100 × 80, camera at height z.
    std::vector<Call> pane(int x, int y, int w, int h, float z = 10.0f, Rotator rotation = {}) {
        scene->beginFrame(100, 80);
        // Drops the viewport and clear made by beginFrame, so that the viewport and clear left in
        // the log come from renderScene.
        device->calls.clear();
        scene->renderScene(level.get(), actors, {0, 0, z}, rotation, nullptr, 90.0f, x, y, w, h);
        return device->calls;
    }

    // The calls whose names are listed, in order, as "name a b ..." lines.
    static std::vector<std::string> only(const std::vector<Call>& calls, const std::set<std::string>& names) {
        std::vector<std::string> out;
        for (const Call& c : calls) {
            if (!names.count(c.name))
                continue;
            // The stream's default precision hides the noise of floats widened to double: 0.8f
            // comes out as 0.8 and four thirds as 1.33333, which the expected lines rely on.
            std::ostringstream line;
            line << c.name;
            for (double a : c.args)
                line << ' ' << a; // six significant digits
            out.push_back(line.str());
        }
        return out;
    }

    // A missing line gives lines.size(), and callers compare against that to tell whether a call
    // was made at all.
    static size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }

    std::vector<float> stamps() const {
        std::vector<float> out;
        for (const ZoneProperties& z : model->zones)
            out.push_back(z.lastRenderTime);
        return out;
    }

    UObject* info = nullptr;
    std::vector<UObject*> actors;
};

const std::set<std::string> frameCalls{"viewport",  "scissor", "noScissor", "clear",     "clearOcclusionMask",
                                       "applySsao", "culling", "depthTest", "wireframe", "drawStreamed"};

TEST_F(SceneRender, FullPaneNeitherScissorsNorClears) {
    const auto lines = only(pane(0, 0, 100, 80), frameCalls);
    // The textured frame: viewport, the main view's passes, then culling and depth test switched off.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "viewport 0 0 100 80");
    // The trailing spaces matter: without its space the clear entry would also match
    // clearOcclusionMask. noScissor is logged without arguments, so its line has no space to
    // match.
    for (const char* absent : {"scissor ", "noScissor", "clear ", "wireframe "})
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(absent, 0) == 0;
        })) << absent;
    // The last argument is the view's vertical tangent: a 90 degree view has a horizontal tangent
    // of 1, and 1 / 1.25 = 0.8.
    EXPECT_LT(indexOf(lines, "clearOcclusionMask"), indexOf(lines, "applySsao 4 65536 1 0.8"));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"culling 0", "depthTest 0"}));
    EXPECT_EQ(probe().aspect, 1.25f);
}

TEST_F(SceneRender, PartialPaneScissorsClearsAndRestores) {
    // Rows count from the top for the caller and from the bottom for the device: 80 − 20 − 40 = 20.
    const auto lines = only(pane(10, 20, 30, 40), frameCalls);
    // Three lines are taken from the front and four from the back, so anything shorter would make
    // the ranges overlap or run past the ends.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"viewport 10 20 30 40", "scissor 10 20 30 40", "clear 1 1 1"}));
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"culling 0", "depthTest 0", "noScissor", "viewport 0 0 100 80"}));
    // The view's vertical tangent followed the pane's aspect of 0.75 and the output's came back.
    EXPECT_LT(indexOf(lines, "applySsao 4 65536 1 1.33333"), lines.size());
    EXPECT_EQ(probe().aspect, 1.25f);
    // Unlike the aspect, the visibility size is not put back and stays at that of the last pane.
    EXPECT_EQ(probe().visibilityWidth, 30);
    EXPECT_EQ(probe().visibilityHeight, 40);
}

TEST_F(SceneRender, EmptyPanesAndNullLevelsOnlyFlushTheCanvas) {
    scene->beginFrame(100, 80);
    const int32_t frames = probe().frameCounter;
    // A width of 0, a negative height and a null level each end the call after the flush, before a
    // frame is counted.
    for (auto [w, h, lvl] : {std::tuple{0, 10, level.get()}, {10, -1, level.get()}, {10, 10, nullptr}}) {
        device->calls.clear();
        scene->renderScene(lvl, actors, {}, {}, nullptr, 90.0f, 0, 0, w, h);
        EXPECT_EQ(device->callNames(), (std::vector<std::string>{"flushCanvas"}));
    }
    EXPECT_EQ(probe().frameCounter, frames);
    pane(0, 0, 100, 80);
    pane(0, 0, 50, 80);
    // beginFrame counts once and each pane once more.
    EXPECT_EQ(probe().frameCounter, frames + 2 + 2);
}

TEST_F(SceneRender, ANewLevelIsBuiltBeforeItIsDrawn) {
    ULevel other;
    UModel otherModel;
    other.model = &otherModel;
    scene->beginFrame(100, 80);
    scene->renderScene(&other, actors, {}, {}, nullptr, 90.0f, 0, 0, 100, 80);
    EXPECT_EQ(probe().levelGeometry.level, &other);
    EXPECT_EQ(probe().levelGeometry.model, &otherModel);
    // The level and its model are locals that die before the fixture's scene does, so the scene
    // has to let go of them here.
    scene->releaseLevel();
}

TEST_F(SceneRender, RotatorComponentsWrapAtAFullTurn) {
    auto matrixOf = [&](Rotator r) {
        for (const Call& c : pane(0, 0, 100, 80, 10.0f, r))
            if (c.name == "viewProjection")
                return c.args;
        return Args{};
    };
    // Whole turns of 65536, three of them in the last component, must drop out completely: the
    // matrices are compared without a tolerance.
    const Args turned = matrixOf({65536 + 4000, 65536 + 9000, 65536 * 3 + 1200});
    ASSERT_EQ(turned.size(), 16u);
    EXPECT_EQ(turned, matrixOf({4000, 9000, 1200}));
    // Shows that the third component does reach the matrix, so the equality above means something.
    EXPECT_NE(turned, matrixOf({4000, 9000, 0}));
}

TEST_F(SceneRender, CameraZoneDecidesWhichZonesAreStamped) {
    struct Case {
        const char* what;
        float cameraZ;               // above the floor: zone 5, below: zone 3
        uint64_t visibility5;        // zone 5's visibility mask
        std::vector<size_t> stamped; // empty: every zone
    };
    for (const Case& c :
         {Case{"mask 0b100110 becomes 0b100111", 10.0f, 0b100110, {0, 1, 2, 5}},
          Case{"mask 0 sees everything", 10.0f, 0, {}}, Case{"zone 3 has no mask", -10.0f, 0b100110, {}}}) {
        build(actors);
        // Replacing the zones after the build gives each case stamps of 0 and masks of 0 to start
        // from. The mask 0b100110 holds bits 1, 2 and 5, and bit 0 is added to it, so zone 0 is
        // stamped as well. A mask of 0 is not extended that way but means no restriction.
        model->zones.assign(64, ZoneProperties{});
        model->zones[5].visibility = c.visibility5;
        pane(0, 0, 100, 80, c.cameraZ);
        const auto got = stamps();
        for (size_t z = 0; z < got.size(); ++z) {
            const bool expected = c.stamped.empty() || std::count(c.stamped.begin(), c.stamped.end(), z) != 0;
            EXPECT_EQ(got[z], expected ? 7.5f : 0.0f) << c.what << ", zone " << z;
        }
    }

    // The camera outside the zone table, and a camera zone with no bit of its own: no mask at all.
    for (const uint8_t zone : {uint8_t{5}, uint8_t{70}}) {
        model->nodes[0].zone = {3, zone};
        build(actors);
        // Zone 5 lies outside a table of four entries. Zone 70 has an entry in a table of 80, but
        // a 64-bit mask has no bit 70, and shifting by 70 would be undefined in C++. The masks set
        // below would leave zones unstamped if either were used.
        model->zones.assign(zone == 5 ? 4 : 80, ZoneProperties{});
        model->zones[3].visibility = 0b1000;
        if (zone == 70)
            model->zones[70].visibility = 0b110;
        pane(0, 0, 100, 80, 10.0f);
        for (const float t : stamps())
            EXPECT_EQ(t, 7.5f) << int{zone};
    }
}

TEST_F(SceneRender, NoLevelInfoNoStamps) {
    // pane() still passes the actor list with the level info in it. The stamps stay at 0 because
    // the time comes from the info found by the build, not from the list given to the frame.
    build({});
    pane(0, 0, 100, 80);
    for (const float t : stamps())
        EXPECT_EQ(t, 0.0f);
}

TEST_F(SceneRender, WireframeDrawsEdgesAndSkipsTheScenePasses) {
    // A sky, a mirror, a narrow zone mask and occlusion quality 2 are all in place, so if their
    // passes are missing from the log it is because of the mode and not for want of input.
    probe().levelGeometry.hasSkySurfaces = true;
    probe().levelGeometry.mirrors.push_back(MirrorSurface{});
    model->zones[5].visibility = 0b100000;
    RenderOptions options;
    options.occlusionQuality = 2;
    scene->setRenderOptions(options);
    scene->setRenderMode(RenderMode::Wireframe);
    scene->beginFrame(100, 80);
    device->calls.clear();
    scene->render(level.get(), actors, {0, 0, 10}, {}, nullptr, 90.0f);

    const auto lines =
        only(device->calls, {"beginFrame", "endFrame", "clear", "clearOcclusionMask", "applySsao", "tint",
                             "drawStreamed", "wireframe", "bindStaticBuffer"});
    const size_t edges = probe().levelGeometry.edgeLines.size();
    // The floor square has four edges of two end points each, drawn below as one streamed batch
    // with primitive 1.
    ASSERT_EQ(edges, 8u);
    // No ambient occlusion outside the textured mode; no visibility, sky, mirror or surface pass.
    // The view state's white tint comes first, and again for the actor pass and when the sorted batches
    // are flushed.
    EXPECT_EQ(lines, (std::vector<std::string>{"beginFrame 100 80 0 0", "tint 1 1 1 1", "tint 0.6 0.6 0.6 1",
                                               "drawStreamed 8 1", "tint 1 1 1 1", "wireframe 1",
                                               "tint 1 1 1 1", "tint 1 1 1 1", "wireframe 0",
                                               "endFrame 100 80 0"}));
    // Every zone stamped though zone 5 sees only itself.
    for (const float t : stamps())
        EXPECT_EQ(t, 7.5f);
}

TEST_F(SceneRender, SkyAndMirrorsEachGetADepthClear) {
    RenderOptions options;
    options.occlusionQuality = 2;
    options.samples = 4;
    options.fxaa = true;
    scene->setRenderOptions(options);
    struct Case {
        bool sky;
        bool mirror;
        size_t depthClears;
    };
    for (const Case& c :
         {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 1}, Case{true, true, 2}}) {
        // Built again for each case, since mirrors pushed into the geometry would otherwise add up
        // from case to case.
        build(actors);
        probe().levelGeometry.hasSkySurfaces = c.sky;
        if (c.mirror)
            probe().levelGeometry.mirrors.push_back(MirrorSurface{});
        scene->beginFrame(100, 80);
        device->calls.clear();
        scene->render(level.get(), actors, {0, 0, 10}, {}, nullptr, 90.0f);
        const auto lines = only(device->calls, {"beginFrame", "endFrame", "clear", "clearOcclusionMask"});
        std::vector<std::string> expected{"beginFrame 100 80 4 2"};
        // The leading 0 sets these apart from a partial pane's own clear, which has 1 there. All
        // of them come before the main view's clearOcclusionMask, so the main view starts with
        // fresh depth.
        expected.insert(expected.end(), c.depthClears, "clear 0 1 1");
        expected.insert(expected.end(), {"clearOcclusionMask", "endFrame 100 80 1"});
        EXPECT_EQ(lines, expected) << c.sky << c.mirror;
    }
}

TEST_F(SceneRender, OnlyZonePortalModeDrawsTheOverlayLast) {
    for (const RenderMode mode : {RenderMode::Textured, RenderMode::ZonePortal, RenderMode::BspCuts,
                                  RenderMode::LightingOnly, RenderMode::Unlit}) {
        scene->setRenderMode(mode);
        const auto lines = only(pane(0, 0, 100, 80), {"applySsao", "tint", "drawStreamed", "culling"});
        // The overlay is recognised by its tint. In the other modes the search must come back
        // empty, with lines.size().
        const size_t overlay = indexOf(lines, "tint 1 0.25 0.9 0.45");
        if (mode != RenderMode::ZonePortal) {
            EXPECT_EQ(overlay, lines.size()) << int(mode);
            continue;
        }
        ASSERT_LT(overlay + 2, lines.size());
        EXPECT_GT(overlay, indexOf(lines, "applySsao 4 65536 1 0.8"));
        // Culling goes off before the portals are drawn, so they show from either side.
        EXPECT_EQ(lines[overlay + 1], "culling 0");
        EXPECT_EQ(lines[overlay + 2],
                  "drawStreamed " + std::to_string(probe().levelGeometry.portalTriangles.size()) + " 0");
    }
}

TEST_F(SceneRender, ViewClipPlanesAreClearedOnlyWhenTheViewHadSome) {
    SceneRenderer::View view;
    scene->makeView(view, {0, 0, 10}, Coords{}, 90.0f, 4.0f);
    // Planes set for one view must not clip what is drawn after it, so a count of 2 is followed by
    // a 0 at the end. A view without planes has already sent 0 at its start and needs no second
    // call.
    for (const int count : {0, 2}) {
        view.clipPlaneCount = count;
        view.depth = count == 0 ? 0 : 1;
        device->calls.clear();
        scene->drawView(view, actors, nullptr, true);
        const auto lines = only(device->calls, {"clipPlanes", "applySsao"});
        if (count == 0)
            EXPECT_EQ(lines, (std::vector<std::string>{"clipPlanes 0", "applySsao 4 65536 1 1"}));
        else
            EXPECT_EQ(lines, (std::vector<std::string>{"clipPlanes 2", "clipPlanes 0"}))
                << "a nested view has no SSAO";
    }
}

TEST(RenderModes, NamesAndKeywords) {
    const char* names[] = {"Textured", "Wireframe", "Zone/Portal", "BSP Cuts", "Lighting Only", "Unlit"};
    const char* keywords[] = {"textured", "wireframe", "zones", "bspcuts", "lighting", "unlit"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(renderModeName(static_cast<RenderMode>(i)), names[i]);
        // Starting from the last mode shows that each of the first five keywords really writes the
        // result.
        RenderMode mode = RenderMode::Unlit;
        ASSERT_TRUE(parseRenderMode(keywords[i], mode)) << keywords[i];
        EXPECT_EQ(static_cast<int>(mode), i);
    }
    // One past the last mode gives an empty string and not a null pointer, so the name can be
    // printed unchecked.
    EXPECT_STREQ(renderModeName(static_cast<RenderMode>(6)), "");
    // Only the exact whole keyword matches: a capital, a shortened or lengthened word, empty text
    // and a trailing space all fail. A failed parse leaves the caller's mode as it was.
    for (const char* text : {"Textured", "zone", "zonesx", "", "unlit "}) {
        RenderMode mode = RenderMode::BspCuts;
        EXPECT_FALSE(parseRenderMode(text, mode)) << text;
        EXPECT_EQ(mode, RenderMode::BspCuts);
    }
}

TEST(RenderModes, DebugColours) {
    const RgbColour grey{0.5f, 0.5f, 0.5f};
    const RgbColour z1 = zoneColour(1, 0, grey);
    // Channels are the zone number times 67, 91 and 199, mod 256. The second argument shades them,
    // 0 giving 0.5 and 7 giving 0.9375. The grey plays no part for a zone other than 0, as the
    // zone 3 values show: they carry no factor of 0.5.
    EXPECT_FLOAT_EQ(z1.r, 67.0f / 256 * 0.5f);
    EXPECT_FLOAT_EQ(z1.g, 91.0f / 256 * 0.5f);
    EXPECT_FLOAT_EQ(z1.b, 199.0f / 256 * 0.5f);
    // Zone 3: 201, 273 mod 256 = 17, 597 mod 256 = 85; key 15 shades like key 7.
    const RgbColour z3 = zoneColour(3, 15, grey);
    EXPECT_FLOAT_EQ(z3.r, 201.0f / 256 * 0.9375f);
    EXPECT_FLOAT_EQ(z3.g, 17.0f / 256 * 0.9375f);
    EXPECT_FLOAT_EQ(z3.b, 85.0f / 256 * 0.9375f);
    // Zone 0 has no hue of its own and takes the colour passed in, times the shade: blue is 1.0 ×
    // 0.9375.
    const RgbColour z0 = zoneColour(0, 7, {0.2f, 0.4f, 1.0f});
    EXPECT_FLOAT_EQ(z0.b, 0.9375f);
    EXPECT_FLOAT_EQ(z0.r, 0.2f * 0.9375f);

    // Node 121: 67 × 121 mod 256 = 171, the first hue of the last sector, which divides by 84.
    const float bright = 0.82130986f;
    const RgbColour cut = nodeColour(121);
    // At this hue blue is at full strength while red has already begun at 1/85, so the two shares
    // add up to slightly more than 1.
    EXPECT_NEAR(cut.r, bright / 85, 1e-6);
    EXPECT_NEAR(cut.g, 0.0f, 1e-6);
    EXPECT_NEAR(cut.b, bright, 1e-6);
    // Node 1: h = 67 in the first sector.
    const RgbColour first = nodeColour(1);
    // Going from red to green over 85 steps, hue 67 leaves red (85 − 67) / 85 and gives green 67 /
    // 85, which add up to 1. Both nodes have the same brightness.
    EXPECT_NEAR(first.r, 18.0f / 85 * bright, 1e-6);
    EXPECT_NEAR(first.g, 67.0f / 85 * bright, 1e-6);
    EXPECT_NEAR(first.b, 0.0f, 1e-6);
}

} // namespace
} // namespace hv
