// The demo map the build makes, opened by name on the built tree in a process of its own: what the
// script put in it, and a rebuild and relight and a save that leave it as the file held it.
#include "LevelFixture.h"

#include "support/LightingState.h"
#include "support/PackageBytes.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/WorkerPool.h"
#include "geometry/PolyFlags.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"
#include "world/lighting/LightBuild.h"

#include <cstdlib>
#include <set>

namespace hv::editor::test {
namespace {

constexpr const char* demoMap = "01_NYC_TELMARIsland";

struct Counts {
    size_t nodes, surfaces, lightMaps;
    std::vector<uint8_t> lightBits;
    bool operator==(const Counts&) const = default;
};

class DemoMap : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_TRUE(editor->openMapByName(demoMap)) << editor->document().status();
    }
    ULevel& level() { return *editor->document().level(); }
    UModel& model() { return *level().model; }
    Counts counts() {
        return {model().nodes.size(), model().surfs.size(), model().lightMaps.size(), model().lightBits};
    }
    std::vector<UObject*> actorsOf(const char* className) {
        std::vector<UObject*> found;
        for (UObject* actor : level().actors)
            if (actor && actor->isA(Name(className)))
                found.push_back(actor);
        return found;
    }
};

TEST_F(DemoMap, HoldsThePlayerStartTheLitLightsAndTheMoverWithTwoKeys) {
    EXPECT_EQ(actorsOf("PlayerStart").size(), 1u);

    const std::vector<UObject*> lights = actorsOf("Light");
    EXPECT_GE(lights.size(), 4u);
    EXPECT_LE(lights.size(), 8u);
    // Every light appears in the light lists the build wrote.
    const std::set<UObject*> taken(model().lights.begin(), model().lights.end());
    for (UObject* light : lights)
        EXPECT_TRUE(taken.contains(light)) << light->name.str();

    const std::vector<UObject*> movers = actorsOf("Mover");
    ASSERT_EQ(movers.size(), 1u);
    const UObject& mover = *movers.front();
    const Vector key0 = scriptValueAt<Vector>(mover, offsets::Mover::KeyPos);
    const Vector key1 = scriptValueAt<Vector>(mover, offsets::Mover::KeyPos + sizeof(Vector));
    EXPECT_EQ(key1.x - key0.x, 0.0f);
    EXPECT_EQ(key1.y - key0.y, 0.0f);
    EXPECT_EQ(key1.z - key0.z, 128.0f);
    EXPECT_EQ(scriptValueAt<uint8_t>(mover, offsets::Mover::KeyNum), 0);
}

TEST_F(DemoMap, EverySurfaceIsTexturedFromTheDemoTexturesAndLightmapped) {
    ASSERT_FALSE(model().surfs.empty());
    std::set<std::string> textures;
    size_t lit = 0;
    for (const BspSurf& surf : model().surfs) {
        ASSERT_NE(surf.texture, nullptr);
        EXPECT_EQ(surf.texture->outermost()->name.str(), "DemoTextures") << surf.texture->name.str();
        textures.insert(surf.texture->name.str());
        lit += surf.lightMap >= 0 ? 1 : 0;
    }
    EXPECT_GE(textures.size(), 4u);
    EXPECT_EQ(lit, model().surfs.size());
    EXPECT_FALSE(model().lightMaps.empty());
    EXPECT_FALSE(model().lightBits.empty());
}

TEST_F(DemoMap, RebuildAndRelightAndASaveKeepWhatTheFileHeld) {
    const Counts opened = counts();
    ASSERT_GT(opened.nodes, 0u);
    ASSERT_TRUE(editor->command("rebuild"));
    ASSERT_TRUE(editor->command("light"));
    EXPECT_EQ(counts(), opened);

    const std::filesystem::path copy = dir.path() / "Maps" / "Again.hv";
    ASSERT_TRUE(editor->command("saveas " + copy.string())) << editor->document().status();
    ASSERT_TRUE(editor->openMapFile(copy)) << editor->document().status();
    EXPECT_EQ(editor->document().mapName(), "Again");
    EXPECT_EQ(counts(), opened);
}

TEST_F(DemoMap, TheLightBuildOnFourThreadsWritesTheBytesOfOne) {
    model().lights.clear();
    buildLighting(&level(), nullptr);
    const std::string oneThread = hv::test::lightingState(level());
    ASSERT_FALSE(model().lightBits.empty());
    WorkerPool pool(4);
    model().lights.clear();
    buildLighting(&level(), nullptr, &pool);
    EXPECT_EQ(hv::test::lightingState(level()), oneThread);
}

// FNV-1a over a file's bytes.
uint64_t demoBytesHash(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The bytes of the map after the first rebuild, light build and save of a process, pinned: a change of
// the build's code that moves a node, a lightmap texel or a reverb byte shows here.
TEST_F(DemoMap, FirstRebuildAndLightBuildSaveThePinnedBytes) {
    // The reverb probes draw from the process's rand(), which an earlier build of this process moved on.
    std::srand(1);
    ASSERT_TRUE(editor->command("rebuild"));
    ASSERT_TRUE(editor->command("light"));
    const std::filesystem::path copy = dir.path() / "Maps" / "Pinned.hv";
    ASSERT_TRUE(editor->command("saveas " + copy.string())) << editor->document().status();
    EXPECT_EQ(demoBytesHash(hv::test::withoutGuid(hv::test::readFile(copy))), 0xf4296cd9238b391full);
}

} // namespace
} // namespace hv::editor::test
