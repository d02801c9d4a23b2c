// The Textures tab on a new map of the built game data: packages from files and from memory, groups,
// thumbnails, "texgroup" and "findtexture".
#include "../PropertyGuiFixture.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/harness/ScriptedInput.h"
#include "editor/program/Editor.h"

#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/PackageBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <limits>

namespace hv::editor::test {
namespace {

using ::testing::ElementsAre;

// A column takes the thumbnail size plus 8 pixels: 272 / (128 + 8) gives 2 and 400 / (32 + 8)
// gives 10, while 399 drops to 9.
TEST(ThumbnailColumns, FollowTheWidthAndTheThumbnailSize) {
    struct Case {
        float width;
        int32_t size;
        int32_t columns;
    };
    const Case cases[] = {
        {100.0f, 128, 1},    {135.9f, 128, 1},
        {136.0f, 128, 1},    {272.0f, 128, 2},
        {400.0f, 32, 10},    {399.0f, 32, 9},
        {0.0f, 64, 1},       {-50.0f, 64, 1},
        {1.0e30f, 64, 4096}, {std::numeric_limits<float>::quiet_NaN(), 64, 1},
        {100.0f, -8, 1},
    };
    // The result stays between 1 and 4096. Widths of zero, below zero and NaN give 1, a huge width
    // stops at 4096, and a size of -8, which would make a column 0 pixels wide, also gives 1.
    for (const Case& c : cases)
        EXPECT_EQ(thumbnailColumns(c.width, c.size), c.columns) << c.width << " " << c.size;
}

// The package's bytes: a texture "Tex" of no mips in the group "Stone", and "Loose" directly in the package.
std::vector<uint8_t> twoTexturePackage() {
    hv::test::PackageLayout p;
    const int32_t engine = p.addImport("Core", "Package", 0, "Engine");
    const int32_t textureClass = p.addImport("Core", "Class", engine, "Texture");
    // Core is imported as well because the group is itself an object of class Core.Package.
    const int32_t core = p.addImport("Core", "Package", 0, "Core");
    const int32_t packageClass = p.addImport("Core", "Class", core, "Package");
    hv::test::PackageBytes texture;
    texture.compact(p.name("None")).u8(0);
    // The group is added before Tex, which needs its reference as outer. Loose passes 0 instead,
    // which places it directly in the package. The export order is thus Stone, Tex, Loose.
    const int32_t group = p.addExport(packageClass, "Stone");
    p.addExport(textureClass, "Tex", group, texture.bytes());
    p.addExport(textureClass, "Loose", 0, texture.bytes());
    return p.build();
}

class TextureBrowser : public PropertyGuiFixture {
protected:
    // The registry of package files is shared by the whole process, so the names are given an
    // empty path again before the fixture is taken down; otherwise they would keep pointing at
    // this test's files.
    void TearDown() override {
        for (const char* name : registered)
            setPackageFile(Name(name), {});
        PropertyGuiFixture::TearDown();
    }
    void draw() {
        frame([&] { editor->browsers().textureBrowser(); }, false);
    }
    // Whether the grid drew the texture's cell in the last frame.
    bool drawn(const std::string& texture) {
        // Regions outlast the frame that recorded them, so this answers for the last frame only if
        // forgetCells ran before it. A negative x is the mark that method leaves.
        const PaneRegion* region = editor->viewports().paneRegion("texture:" + texture);
        return region && region->x >= 0.0f;
    }
    void forgetCells() {
        // Covers the textures the browser lists at the moment, so call it after the package has
        // been chosen.
        for (UObject* texture : editor->browsers().textures)
            editor->viewports().setPaneRegion("texture:" + texture->name.str(), PaneRegion{-1, -1, 0, 0});
    }
    // Draws once so that the region is up to date, then clicks its middle while the same tab is
    // drawn.
    void clickOn(const std::string& key) {
        draw();
        const PaneRegion* region = editor->viewports().paneRegion(key);
        ASSERT_NE(region, nullptr) << key;
        click(
            ImVec2(region->x + region->width * 0.5f, region->y + region->height * 0.5f),
            [&] { editor->browsers().textureBrowser(); }, false);
    }
    // A texture object made in memory inside the outer.
    UObject* memoryTexture(const char* name, UObject* outer) {
        return hv::test::makeObject<UTexture>(name, outer, findClass("Engine.Texture"));
    }
    // Writes the bytes into the fixture's directory and registers the file under the name, so that
    // loading the package by name finds it. The name is noted for TearDown.
    void registerPackage(const char* name, const std::vector<uint8_t>& bytes) {
        const std::string file = std::string(name) + ".qtx";
        dir.write(file, std::string(bytes.begin(), bytes.end()));
        setPackageFile(Name(name), dir.path() / file);
        registered.push_back(name);
    }
    // Holds the pointers and not copies of the text, so the names must live until TearDown, as
    // string literals do.
    std::vector<const char*> registered;
};

TEST_F(TextureBrowser, MemoryTexturesListedByNameWithTheirGroups) {
    UObject* package = findOrCreatePackage(Name("BrowsedInMemory"));
    UObject* walls = hv::test::makeObject("Walls", package);
    UObject* inner = hv::test::makeObject("Inner", walls);
    // Names no other object has, so that their letter case is their own; upper case sorts first.
    UObject* loose = memoryTexture("aqLoose", package);
    UObject* wall = memoryTexture("ZqWall", walls);
    UObject* deep = memoryTexture("bqDeep", inner);
    hv::test::makeObject("NotATexture", package, findClass("Engine.Actor"));
    // A group left over from an earlier choice; browsing a package must reset it to -1, which
    // shows all groups.
    editor->browsers().textureGroup = 1;
    editor->browsers().browseTexturePackage("BrowsedInMemory");
    // Browsing the same package twice must not list its name twice.
    editor->browsers().browseTexturePackage("BrowsedInMemory");
    EXPECT_EQ(std::count(editor->texturePackageNames().begin(), editor->texturePackageNames().end(),
                         "BrowsedInMemory"),
              1);
    EXPECT_EQ(editor->content().texturePackage, "BrowsedInMemory");
    // The Actor object is missing because the list takes textures alone. ZqWall leads because
    // capitals sort before small letters.
    EXPECT_THAT(editor->browsers().textures, ElementsAre(wall, loose, deep));
    // The empty name stands for textures directly in the package, and a nested group is named by
    // its dotted path.
    EXPECT_THAT(editor->browsers().textureGroups, ElementsAre("", "Walls", "Walls.Inner"));
    EXPECT_EQ(editor->browsers().textureGroup, -1);

    struct Case {
        const char* argument;
        int32_t group;
        std::vector<std::string> shown;
    };
    // The group is the index into the list checked above. Letter case counts: "walls" matches
    // none, so it falls back to -1 and shows everything, as "(all)" does.
    const Case cases[] = {
        {"(none)", 0, {"aqLoose"}},
        {"Walls", 1, {"ZqWall"}},
        {"Walls.Inner", 2, {"bqDeep"}},
        {"walls", -1, {"ZqWall", "aqLoose", "bqDeep"}},
        {"(all)", -1, {"ZqWall", "aqLoose", "bqDeep"}},
        // What "findtexture" sends for a texture directly in its package.
        {"", 0, {"aqLoose"}},
    };
    for (const Case& c : cases) {
        // Preset to 1, so that a command which changed nothing would fail in the cases that expect
        // another group.
        editor->browsers().textureGroup = 1;
        ASSERT_TRUE(editor->command(std::string("texgroup ") + c.argument));
        EXPECT_EQ(editor->browsers().textureGroup, c.group) << c.argument;
        // Without this, cells drawn for the previous case would still count as shown.
        forgetCells();
        draw();
        std::vector<std::string> shown;
        for (const char* name : {"ZqWall", "aqLoose", "bqDeep"})
            if (drawn(name))
                shown.emplace_back(name);
        EXPECT_EQ(shown, c.shown) << c.argument;
    }
}

TEST_F(TextureBrowser, AClickedThumbnailBecomesAndStaysCurrent) {
    UObject* package = findOrCreatePackage(Name("ClickedInMemory"));
    memoryTexture("First", package);
    UObject* second = memoryTexture("Second", package);
    editor->browsers().browseTexturePackage("ClickedInMemory");
    // The second round clicks the texture that is already current, which must keep it and not
    // toggle it off.
    for (int i = 0; i < 2; ++i) {
        clickOn("texture:Second");
        EXPECT_EQ(editor->document().currentTexture(), second);
    }
}

TEST_F(TextureBrowser, APackageFileListsItsExportedTexturesOnly) {
    registerPackage("BrowserFileTextures", twoTexturePackage());
    editor->browsers().packageTextures("BrowserFileTextures");
    // The package has three exports, but the group Stone is not a texture.
    ASSERT_EQ(editor->browsers().textures.size(), 2u);
    // The order is by name, not by place in the file, where Tex comes before Loose.
    EXPECT_EQ(editor->browsers().textures[0]->name.str(), "Loose");
    EXPECT_EQ(editor->browsers().textures[1]->pathName(), "BrowserFileTextures.Stone.Tex");
    EXPECT_THAT(editor->browsers().textureGroups, ElementsAre("", "Stone"));
    EXPECT_EQ(editor->content().texturePackage, "BrowserFileTextures");
}

// A package file the reader rejects is a package that cannot be loaded: the grid empties, the name and
// the groups stay.
TEST_F(TextureBrowser, ARejectedOrMissingPackageEmptiesTheGridOnly) {
    UObject* package = findOrCreatePackage(Name("KeptInMemory"));
    // The package's one texture lies in a group, so the group list has no empty entry.
    memoryTexture("Kept", hv::test::makeObject("Group", package));
    editor->browsers().browseTexturePackage("KeptInMemory");
    // Chosen to differ from -1, the value a successful browse would set, so that a reset would be
    // noticed.
    editor->browsers().textureGroup = 0;
    std::vector<uint8_t> bad = twoTexturePackage();
    // Flipping the first byte is enough for the reader to refuse the file.
    bad[0] ^= 0xFF;
    registerPackage("RejectedTextures", bad);
    // The first name has a file that is refused; the second was never registered.
    for (const char* name : {"RejectedTextures", "NoSuchTextures"}) {
        editor->browsers().packageTextures(name);
        EXPECT_TRUE(editor->browsers().textures.empty()) << name;
        EXPECT_EQ(editor->content().texturePackage, "KeptInMemory") << name;
        EXPECT_THAT(editor->browsers().textureGroups, ElementsAre("Group")) << name;
        EXPECT_EQ(editor->browsers().textureGroup, 0) << name;
    }
    // The tab must still draw with an empty grid while a group is chosen.
    draw();
}

TEST_F(TextureBrowser, FindTextureShowsTheSurfaceTextureInItsPackageAndGroup) {
    registerPackage("FoundTextures", twoTexturePackage());
    Linker* linker = loadPackage(Name("FoundTextures"));
    ASSERT_NE(linker, nullptr);
    // Exports are counted from 1 here, so 2 is Tex, the one added after Stone.
    UObject* tex = linker->objectAt(2);
    ASSERT_NE(tex, nullptr);
    UModel& model = *editor->document().level()->model;
    // Shows another package first, so that the later change to FoundTextures can only come from
    // the command.
    editor->browsers().browseTexturePackage("KeptInMemory");

    EXPECT_FALSE(editor->command("findtexture"));
    // Adds two surfaces at the end: the first keeps no texture and the last is given Tex.
    model.surfs.resize(model.surfs.size() + 2);
    const auto last = static_cast<int32_t>(model.surfs.size()) - 1;
    model.surfs[static_cast<size_t>(last)].texture = tex;
    // The untextured surface is named first. The command then fails although the other selected
    // surface has a texture, and leaves the browser as it was.
    editor->document().selection().surfaces() = {last - 1, last};
    // A known text, so that the status check below proves the command wrote its own.
    editor->document().setStatus("before");
    EXPECT_FALSE(editor->command("findtexture"));
    EXPECT_EQ(editor->document().status(), "surface has no texture");
    EXPECT_EQ(editor->content().texturePackage, "KeptInMemory");

    editor->document().selection().surfaces() = {last};
    ASSERT_TRUE(editor->command("findtexture"));
    EXPECT_EQ(editor->document().status(), "found FoundTextures.Stone.Tex");
    EXPECT_EQ(editor->content().texturePackage, "FoundTextures");
    // The groups of this package are the empty name at 0 and Stone at 1.
    EXPECT_EQ(editor->browsers().textureGroup, 1);
    EXPECT_EQ(editor->document().currentTexture(), tex);
    EXPECT_EQ(editor->ui().currentTab(), "textures");
    EXPECT_TRUE(editor->browsers().revealCurrentTexture);
    draw();
    // The request to reveal the texture lasts for a single draw; if it stayed set, later frames
    // would keep acting on it.
    EXPECT_FALSE(editor->browsers().revealCurrentTexture);
}

} // namespace
} // namespace hv::editor::test
