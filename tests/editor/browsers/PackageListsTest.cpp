// The package lists and the Save Content candidates the content browsers share.
#include "editor/browsers/PackageLists.h"
#include "editor/browsers/ContentPackages.h"

#include "support/ClassBuilder.h"
#include "support/TempDir.h"

#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace hv::editor {
namespace {

using ::testing::ElementsAre;

// Points the object system's game directory at a temporary tree for the test's length.
class GameDirectory {
public:
    // The old directory is saved in the initializer list, which runs before the body overwrites
    // it.
    explicit GameDirectory(const std::filesystem::path& path) : old_(objectSystem().gameDirectory) {
        objectSystem().gameDirectory = path;
    }
    ~GameDirectory() { objectSystem().gameDirectory = old_; }
    // A copy would put the old directory back a second time, possibly while the original is still
    // in use.
    GameDirectory(const GameDirectory&) = delete;
    GameDirectory& operator=(const GameDirectory&) = delete;

private:
    std::filesystem::path old_;
};

TEST(PackageLists, FileListMatchesTheExtensionInAnyCaseAndListsAStemOnce) {
    hv::test::FakeHome home;
    hv::test::TempDir game;
    // Declared after the temporary tree, so it is destroyed first and the object system leaves the
    // tree before the tree goes away.
    GameDirectory directory(game.path());
    for (const char* name : {"X.QAX", "b.qax", "Both.qax", "notes.txt", "c.qaxe", "noext"})
        game.write(std::string("Sounds/") + name, "x");
    // A directory whose name ends in the extension is listed too, as "y".
    game.mkdir("Sounds/y.qax");
    game.write("Music/m.qax", "x");
    // The user's own tree is searched beside the game's. "Both" exists in each and must appear
    // once.
    const std::filesystem::path user = home.dataHome() / "halvan" / "Sounds";
    std::filesystem::create_directories(user);
    for (const char* name : {"Both.qax", "u.Qax"})
        std::ofstream(user / name) << "x";
    // The order is by character code, so capitals precede small letters.
    EXPECT_THAT(packageFileList("Sounds", ".qax"), ElementsAre("Both", "X", "b", "u", "y"));
    // Neither tree has a Meshes folder, which gives an empty list.
    EXPECT_THAT(packageFileList("Meshes", ".qax"), ElementsAre());
}

TEST(PackageLists, ObjectsInMemoryOfTheNamedClassesSortWithoutCase) {
    UObject* package = findOrCreatePackage(Name("ListedInMemory"));
    auto* texture = hv::test::makeObject<UClass>("ListTexture");
    auto* fire = hv::test::makeObject<UClass>("ListFire");
    auto* sound = hv::test::makeObject<UClass>("ListSound");
    UObject* group = hv::test::makeObject("Walls", package);
    UObject* zed = hv::test::makeObject("zed", package, texture);
    UObject* grouped = hv::test::makeObject("Brick", group, fire);
    UObject* apple = hv::test::makeObject("Apple", package, texture);
    hv::test::makeObject("Noise", package, sound);
    // An object marked for destruction is left out although its class and package match.
    hv::test::makeObject("Gone", package, texture)->pendingKill = 1;
    hv::test::makeObject("Elsewhere", hv::test::makeObject("OtherPackage"), texture);
    // Brick sits in a group inside the package and still counts. Ignoring case puts zed last; by
    // character code it would be last as well, after the capitals.
    EXPECT_THAT(packageObjects("ListedInMemory", {"ListTexture", "ListFire"}),
                ElementsAre(apple, grouped, zed));
    // Class names, unlike the sort, do respect letter case.
    EXPECT_THAT(packageObjects("ListedInMemory", {"listtexture"}), ElementsAre());
}

TEST(PackageLists, SaveContentOffersTheModifiedThenEachShownPackageOnce) {
    struct Case {
        ContentPackages packages;
        std::vector<std::string> candidates;
    };
    // Modified packages keep their order and come first, then the shown ones in field order. Empty
    // names and repeats are dropped: modified C, B with B and C shown stays C, B.
    const Case cases[] = {
        {{{"B"}, "A", "", "", ""}, {"B", "A"}},
        {{{}, "A", "A", "", "B"}, {"A", "B"}},
        {{{"C", "B"}, "", "B", "C", ""}, {"C", "B"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saveContentCandidates(c.packages), c.candidates);
}

} // namespace
} // namespace hv::editor
