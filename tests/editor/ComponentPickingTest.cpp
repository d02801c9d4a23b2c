// The component cache of the edited brush and picking its components by their screen handles.
#include "SelectionFixture.h"

#include "editor/brushtools/BrushTools.h"

#include "brush/BrushFrame.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

namespace hv::editor::test {
namespace {

// World X and Y straight to pixels, as a top pane at zoom 1 centred on the origin; Z is the depth.
bool topDown(const Vector& p, ImVec2& pixel) {
    // Depth is dropped, so points that differ only in Z share a pixel, which is how the tests
    // stack components. True means the point could be projected.
    pixel = ImVec2(p.x, p.y);
    return true;
}

// The tests shape the selected brush by writing straight into its polys and properties. Nothing
// tells the tools about such a change, so the cache behind a pick has to notice it by itself.
class ComponentPicking : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        brush = spawnBrush({0, 0, 0});
        editor->document().selection().select(brush);
    }
    BrushTools& tools() { return editor->brushTools(); }
    bool run(const std::string& line) { return editor->command(line); }
    std::vector<Poly>& polys() { return brushModelOf(*brush)->polys->polys; }
    // The brush made one poly with these corners.
    void cornersAt(std::vector<Vector> corners) {
        // A copy of an existing poly keeps its remaining fields; only the corners are replaced. It
        // has to be taken before the list is overwritten.
        Poly poly = polys().front();
        poly.vertices = std::move(corners);
        polys() = {poly};
    }
    template <class T> void setProperty(uint64_t offset, const T& value) {
        setScriptValueAt(*brush, offset, value);
    }
    // An empty eye turns the occlusion test off.
    std::vector<Component> pickTop(const ImVec2& mouse) { return tools().pickComponent(topDown, mouse, {}); }
    UObject* brush = nullptr;
};

TEST_F(ComponentPicking, CandidatesAreUnderTenPixelsAndWithinThreeOfTheNearest) {
    ASSERT_TRUE(run("editmode vertex"));
    // Far from the mouse at the origin, so it must never show up among the candidates.
    const Vector far{500, 500, 0};
    // The offsets lie along X at zoom 1, so each is also the distance in pixels. Results come
    // nearest first, whatever the order of the corners. With the nearest at 6 the limit is 6 + 3 =
    // 9: exactly 9 is still in, 9.5 is out although it is under 10.
    const struct {
        const char* what;
        std::vector<float> offsets;
        std::vector<float> picked;
    } cases[] = {
        {"2 and 4 px", {4, 2}, {2, 4}},
        {"nearest 6: 9 in, 9.5 out", {9.5f, 9, 6}, {6, 9}},
        {"exactly 10 never", {10}, {}},
        {"just under 10", {9.99f}, {9.99f}},
    };
    for (const auto& c : cases) {
        std::vector<Vector> corners{far};
        for (float x : c.offsets)
            corners.push_back({x, 0, 0});
        cornersAt(corners);
        std::vector<Component> expected;
        for (float x : c.picked)
            expected.push_back({{x, 0, 0}});
        EXPECT_EQ(pickTop({0, 0}), expected) << c.what;
    }
}

TEST_F(ComponentPicking, RepeatedClicksStepThroughOverlappingComponents) {
    ASSERT_TRUE(run("editmode vertex"));
    // Three corners stacked under one pixel of the top pane, in cache order.
    const Vector a{0, 0, 0}, b{0, 0, 10}, c{0, 0, 20};
    cornersAt({a, b, c, {300, 0, 0}});
    const auto click = [&] {
        // The mouse is about 1.4 pixels from all three stacked corners, so distance cannot order
        // them and they come in cache order.
        const std::vector<Component> candidates = pickTop({1, 1});
        EXPECT_EQ(candidates.size(), 3u);
        // The next candidate depends on what is selected now, so each click has to select its
        // result before the following one. After the last candidate it starts again with the
        // first.
        tools().selectComponent(tools().nextPickCandidate(candidates), false);
        return tools().componentSelection();
    };
    EXPECT_EQ(click(), std::vector<Component>{{a}});
    EXPECT_EQ(click(), std::vector<Component>{{b}});
    EXPECT_EQ(click(), std::vector<Component>{{c}});
    EXPECT_EQ(click(), std::vector<Component>{{a}});
    // With two selected the nearest is taken alone.
    tools().selectComponent({c}, true);
    ASSERT_EQ(tools().componentSelection().size(), 2u);
    EXPECT_EQ(tools().nextPickCandidate(pickTop({1, 1})), Component{a});
}

TEST_F(ComponentPicking, OcclusionHidesTheFarSideOnlyWhenAsked) {
    ASSERT_TRUE(run("editmode vertex"));
    const Vector eye{0, 0, 1000};
    const Component top{{128, 128, 128}};
    // From straight above, the cube's bottom corner lies behind its top face.
    const std::vector<Component> seen = tools().pickComponent(topDown, {128, 128}, eye);
    // Fatal on a mismatch, as front() needs an element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(sameComponent(seen.front(), top));
    // Without an eye the bottom corner under the same pixel is found as well.
    EXPECT_EQ(pickTop({128, 128}).size(), 2u);
    // A projection that fails leaves its component out.
    const WorldProjection upperHalf = [](const Vector& p, ImVec2& pixel) {
        return p.z > 0 && topDown(p, pixel);
    };
    // The bottom corner at Z -128 fails to project, which leaves one of the two.
    EXPECT_EQ(tools().pickComponent(upperHalf, {128, 128}, {}).size(), 1u);
}

TEST_F(ComponentPicking, FaceHandlesSitAtTheWorldMeanOfTheirCorners) {
    ASSERT_TRUE(run("editmode face"));
    // This moves the brush in the world only. The cached components stay in brush space, while
    // centres and world polys carry the shift.
    setProperty(offsets::Actor::Location, Vector{1000, 0, 0});
    const ComponentCache& cache = tools().editComponents();
    ASSERT_EQ(cache.components.size(), 6u);
    ASSERT_EQ(cache.worldPolys.size(), 6u);
    // The three lists run in parallel: in face mode index i means the same poly in each, in the
    // order of the brush's polys.
    for (size_t i = 0; i < cache.components.size(); ++i) {
        EXPECT_EQ(cache.components[i], polys()[i].vertices);
        // Four corners weighted 0.25 each. Quarters of 128 are exact in floating point, so the
        // centre can be compared for equality.
        Vector mean;
        for (const Vector& v : polys()[i].vertices)
            mean = mean + v * 0.25f;
        const Vector shift{1000, 0, 0};
        EXPECT_EQ(cache.centres[i], mean + shift);
        EXPECT_EQ(cache.worldPolys[i].vertices[0], polys()[i].vertices[0] + shift);
    }
}

TEST_F(ComponentPicking, TheCacheIsRebuiltOncePerChange) {
    ASSERT_TRUE(run("editmode edge"));
    // The cache is asked for twice, so a rebuild per call would add two to the counter where a
    // rebuild per change adds one.
    const auto builds = [&] {
        tools().editComponents();
        tools().editComponents();
        return tools().componentCacheBuilds();
    };
    const uint64_t first = builds();
    // Six faces of four edges give 24 sides, and each edge is shared by two faces, so 12 remain.
    EXPECT_EQ(tools().editComponents().components.size(), 12u);
    setProperty(offsets::Actor::Location, Vector{0, 0, 8});
    EXPECT_EQ(builds(), first + 1) << "Location";
    // Changed in place, with the same number of polys and corners, so the cache has to look at the
    // values and not only at the sizes.
    polys()[0].vertices[0].x += 1;
    EXPECT_EQ(builds(), first + 2) << "a vertex";
    setProperty(offsets::Brush::MainScale + 12, 0.5f);
    EXPECT_EQ(builds(), first + 3) << "the sheer rate";
    ASSERT_TRUE(run("editmode vertex"));
    EXPECT_EQ(builds(), first + 4) << "the mode";
    UObject* other = spawnBrush({0, 0, 0});
    editor->document().selection().select(other);
    EXPECT_EQ(builds(), first + 5) << "the brush";
    EXPECT_EQ(tools().editComponents().brush, other);
}

TEST_F(ComponentPicking, NoBrushModelEmptiesTheCache) {
    ASSERT_TRUE(run("editmode vertex"));
    // Filled first, so the empty cache below is a real change.
    ASSERT_FALSE(tools().editComponents().components.empty());
    // The builder brush stands in for a selection without a model, so every brush loses its model.
    for (UObject* actor : editor->document().actors())
        if (actor != nullptr && actor->isA(Name("Brush")))
            setScriptValueAt(*actor, offsets::Actor::Brush, static_cast<UObject*>(nullptr));
    // Without a model the cache goes back to an empty state with no brush, mode -1 and key 0, and
    // keeps no components of the former brush that a pick could still return.
    const ComponentCache& cache = tools().editComponents();
    EXPECT_EQ(cache.brush, nullptr);
    EXPECT_EQ(cache.mode, -1);
    EXPECT_EQ(cache.key, 0u);
    EXPECT_TRUE(cache.components.empty() && cache.centres.empty() && cache.worldPolys.empty());
    EXPECT_TRUE(pickTop({128, 128}).empty());
}

} // namespace
} // namespace hv::editor::test
