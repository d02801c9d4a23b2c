// "paths" on a box room of the game data with three path nodes: the links it defines, the node commands,
// and the links surviving a save and a reopening.
#include "LevelFixture.h"

#include "core/UClass.h"
#include "package/resources/ULevel.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hv::editor::test {
namespace {

// A box room [−2048, 2048] × [−256, 256] × [0, 256] with three path nodes 12 above its floor, where the
// smallest Scout reaches them, all more than 1000 units from the new map's player start at the origin.
class PathsDefine : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_TRUE(editor->newMap("T"));
        for (const char* line : {"brushbuild CubeBuilder Breadth=4096 Width=512 Height=256", "builder",
                                 "moveto 0 0 128", "csgsubtract", "rebuild"})
            ASSERT_TRUE(editor->command(line)) << line << ": " << editor->document().status();
        for (const Vector at : {Vector{1300, 0, 12}, Vector{1900, 0, 12}, Vector{1900, 200, 12}})
            ASSERT_NE(editor->document().spawnActor(Document::qualifyClassName("PathNode"), at, {}), nullptr);
        editor->document().refreshActorList();
    }
    int32_t pathNodes() const {
        const auto& actors = editor->document().level()->actors;
        return static_cast<int32_t>(std::count_if(actors.begin(), actors.end(), [](UObject* a) {
            return a != nullptr && a->pendingKill == 0 && a->objectClass->name == Name("PathNode");
        }));
    }
    // The links as "start>end distance radius height flags pruned".
    std::vector<std::string> links() const {
        std::vector<std::string> text;
        for (const ReachSpec& s : editor->document().level()->reachSpecs)
            text.push_back(s.start->name.str() + ">" + s.end->name.str() + " " + std::to_string(s.distance) +
                           " " + std::to_string(s.collisionRadius) + " " + std::to_string(s.collisionHeight) +
                           " " + std::to_string(s.reachFlags) + " " + std::to_string(s.pruned));
        return text;
    }
};

TEST_F(PathsDefine, DefineLinksTheNodesAndTheNodeCommandsCountThem) {
    hv::test::StderrCapture capture;
    ASSERT_TRUE(editor->command("paths define"));
    const size_t count = editor->document().level()->reachSpecs.size();
    // Each pair of the three nodes sees the other and is closer than 1000; no detour through the third
    // node is within 1.2 times a direct link, so nothing is pruned.
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(editor->document().status(), "paths define: " + std::to_string(count));
    for (const std::string& link : links())
        EXPECT_EQ(link.back(), '0') << link;
    for (const auto& [line, status] :
         std::vector<std::pair<std::string, std::string>>{{"paths show", "paths show: 3"},
                                                          {"paths hide", "paths hide: 3"},
                                                          {"paths undefine", "paths undefine: 0"},
                                                          {"paths remove", "paths remove: 3"},
                                                          {"paths remove", "paths remove: 0"}}) {
        EXPECT_TRUE(editor->command(line));
        EXPECT_EQ(editor->document().status(), status);
    }
    EXPECT_TRUE(editor->document().level()->reachSpecs.empty());
    EXPECT_EQ(pathNodes(), 0);
}

// "paths build" removes the nodes and places its own: in the box room, where the Scout sees the whole room
// from wherever it walks, it needs none.
TEST_F(PathsDefine, BuildReplacesThePathNodes) {
    EXPECT_TRUE(editor->command("paths build 2"));
    EXPECT_EQ(editor->document().status(), "paths build: 0");
    EXPECT_EQ(pathNodes(), 0);
}

TEST_F(PathsDefine, TheLinksSurviveASaveAndAReopening) {
    ASSERT_TRUE(editor->command("paths define"));
    const std::vector<std::string> defined = links();
    ASSERT_FALSE(defined.empty());
    const std::filesystem::path file = dir.path() / "Linked.hv";
    ASSERT_TRUE(editor->saveMap(file));
    ASSERT_TRUE(editor->openMapFile(file));
    EXPECT_EQ(links(), defined);
    EXPECT_EQ(pathNodes(), 3);
    // No Scout was saved with the level.
    for (UObject* a : editor->document().level()->actors)
        EXPECT_TRUE(a == nullptr || a->objectClass->name != Name("Scout"));
}

} // namespace
} // namespace hv::editor::test
