/*
 * Puts lights straight into the renderer's current set through the probe and checks the two things
 * done with that set: lighting a vertex and deciding whether a stored copy still matches. The set
 * is three parallel lists of actors, records and colours, which the fixture replaces together.
 * Vertex colours are compared with values worked out by hand, and the comparison is tested by
 * changing one field at a time after storing.
 */
#include "render/scene/SceneFixture.h"

#include <cmath>

namespace hv {
namespace {

class MeshLighting : public test::SceneTest {
protected:
    // One light of radius 100 and colour 0.1 at `at`, in the current set.
    void oneLight(Vector at, UObject* light = nullptr) {
        // The radius and its square are separate fields and have to agree: 100 and 10000.
        LightRecord record;
        record.location = at;
        record.radius = 100.0f;
        record.radiusSquared = 10000.0f;
        // The same index in all three lists describes one light, so they are replaced together and
        // keep equal lengths.
        probe().currentLights = {light};
        probe().currentLightRecords = {record};
        probe().currentLightColours = {{0.1f, 0.1f, 0.1f}};
    }
};

TEST_F(MeshLighting, VertexLightRules) {
    const Vector p{0, 0, 0};
    const Vector n{0, 0, 1};
    // Owner of the light in every case. It takes effect in the table because no actor is excluded
    // there, and drops out further down when this actor is passed as the excluded one.
    UObject* lightActor = test::makeScriptObject("Engine.Actor", "Lamp");
    struct Case {
        const char* what;
        Vector light;
        const Vector* eye;
        RgbColour ambient;
        float brightness;
        float expected;
    };
    const Vector below{0, 0, -10};
    const Vector atVertex{0, 0, 0};
    // Overhead at half the radius: w = (1 + 1)² − 1.5 = 2.5, halved by the distance: 1.25; × 0.1 × 1.4.
    // Behind at half the radius: the diffuse term −1.5 is raised to 0; the reflection (0, 0, 50) seen from
    // (0, 0, −10): h = 500, e = 100, 6 h² / (d² e) = 6, halved: 3.
    for (const Case& c : {
             // Brightness and the factor 1.4 apply to the light but not to the ambient: 0.2 + 0.1
             // × 1.25 × 2 × 1.4 = 0.55. The clamped case would reach 0.9 + 1.75 = 2.65. A light at
             // distance 0, or an eye at distance 0, adds nothing instead of dividing by zero.
             Case{"overhead", {0, 0, 50}, nullptr, {}, 1.0f, 0.1f * 1.25f * 1.4f},
             Case{"overhead, brightness 2 and ambient",
                  {0, 0, 50},
                  nullptr,
                  {0.2f, 0.2f, 0.2f},
                  2.0f,
                  0.2f + 0.1f * 1.25f * 2.0f * 1.4f},
             Case{"at the vertex", {0, 0, 0}, nullptr, {0.25f, 0.25f, 0.25f}, 1.0f, 0.25f},
             Case{"at its radius", {0, 0, 100}, nullptr, {}, 1.0f, 0.0f},
             Case{"behind, no eye", {0, 0, -50}, nullptr, {}, 1.0f, 0.0f},
             Case{"behind, eye below", {0, 0, -50}, &below, {}, 1.0f, 0.1f * 3.0f * 1.4f},
             Case{"eye at the vertex: e = 0", {0, 0, -50}, &atVertex, {}, 1.0f, 0.0f},
             Case{"no lower limit", {0, 0, 100}, nullptr, {-0.5f, -0.5f, -0.5f}, 1.0f, -0.5f},
             Case{"clamped to 1", {0, 0, 50}, nullptr, {0.9f, 0.9f, 0.9f}, 10.0f, 1.0f},
         }) {
        SCOPED_TRACE(c.what);
        oneLight(c.light, lightActor);
        const RgbColour colour = scene->vertexLight(nullptr, p, n, c.ambient, c.eye, c.brightness);
        EXPECT_NEAR(colour.r, c.expected, 1e-6);
        // Light and ambient are grey in every case, so the channels must come out identical.
        EXPECT_EQ(colour.r, colour.b);
    }
    oneLight({0, 0, 50}, lightActor);
    EXPECT_EQ(scene->vertexLight(lightActor, p, n, {0.25f, 0.25f, 0.25f}, nullptr, 1.0f).g, 0.25f)
        << "the excluded actor's own light";
    // The flag gives full white whatever the lights do; without it the result is the plain vertex
    // light, 0.1 × 1.25 × 1.4 = 0.175.
    EXPECT_EQ(scene->vertexLightOrFull(nullptr, p, n, {}, true, 1.0f, nullptr), (RgbColour{1, 1, 1}));
    EXPECT_NEAR(scene->vertexLightOrFull(nullptr, p, n, {}, false, 1.0f, nullptr).r, 0.175f, 1e-6);
}

TEST_F(MeshLighting, SameLightSetComparesEverythingButTheSquaredRadius) {
    LightSetCache cache;
    EXPECT_TRUE(scene->sameLightSet(cache)) << "two empty sets";
    oneLight({1, 2, 3});
    scene->storeLightSet(cache);
    EXPECT_TRUE(scene->sameLightSet(cache));
    // The square follows from the radius, which is compared itself, so a difference here does not
    // count.
    probe().currentLightRecords[0].radiusSquared = 5;
    EXPECT_TRUE(scene->sameLightSet(cache));

    // Sets up the same light and stores it before each change, so every change is judged alone and
    // none carries over to the next.
    auto differs = [&](auto change) {
        oneLight({1, 2, 3});
        scene->storeLightSet(cache);
        change();
        return !scene->sameLightSet(cache);
    };
    EXPECT_TRUE(differs([&] { probe().currentLightRecords[0].effect = 8; }));
    EXPECT_TRUE(differs([&] { probe().currentLightRecords[0].spot[3] = 0.5f; }));
    EXPECT_TRUE(differs([&] { probe().currentLightRecords[0].location.z = 4; }));
    EXPECT_TRUE(differs([&] { probe().currentLightColours[0].g = 0.2f; }));
    // Just the actor list grows, which shows that a difference in length is enough.
    EXPECT_TRUE(differs([&] { probe().currentLights.push_back(nullptr); }));
    // A NaN colour never matches, not even itself.
    EXPECT_TRUE(differs([&] {
        // Storing happens before the change, so NaN is written to both sides. Their bytes may
        // agree, but compared as floats they differ; a bytewise comparison would not do.
        probe().currentLightColours[0].r = NAN;
        cache.colours[0].r = NAN;
    }));
}

} // namespace
} // namespace hv
