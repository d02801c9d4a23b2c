/*
 * Checks how replacement images for textures are found on disk and decoded. A TextureOverrideIndex
 * scans its root directories once, then answers lookups by a key built from the texture's outer
 * chain: package, groups and name, or just package and name. An empty path means no replacement.
 * loadOverrideImage joins that lookup to the decoding, and decodePng is also tested alone on whole
 * and damaged byte strings. Files must exist before the first lookup or be followed by resetScan.
 */
#include "support/RenderTextures.h"

#include "package/resources/UFont.h"
#include "render/gl/TextureOverrideIndex.h"

#include "support/ClassBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace hv {
namespace {

// A texture whose outer chain is the named package and groups, outermost first.
UTexture* texture(const std::vector<std::string_view>& names) {
    UObject* outer = test::package(names.front());
    // Only the middle names become groups: for Pkg, Group, Full the loop runs once, and the last
    // name is left for the texture itself.
    for (size_t i = 1; i + 1 < names.size(); ++i)
        outer = test::makeGroup(names[i], outer);
    return test::makeTexture("Engine.Texture", names.back(), TextureFormat::RGBA8, 1, 1, {0, 0, 0, 255},
                             outer);
}

// Two roots: the user's first, then the game's.
struct OverrideTree {
    test::TempDir user;
    test::TempDir game;

    // Upper and lower case vary between the roots and in the .PNG ending, since lookups must
    // ignore case at every step of the path. Each file has its own content letter, but the tests
    // compare paths only.
    OverrideTree() {
        user.write("Textures/HD/Package/Name.PNG", "a");
        user.write("Textures/HD/Pkg/Short.png", "b");
        user.write("Textures/HD/Pkg/Group/Full.png", "c");
        user.write("Textures/HD/Pkg/Full.png", "d");
        user.write("Textures/HD/Both/Tex.png", "e");
        game.write("tExtures/Hd/Both/Tex.png", "f");
        user.write("Textures/HD/Pkg/Deep.png", "g");
        game.write("tExtures/Hd/Pkg/Group/Deep.png", "h");
        game.write("tExtures/Hd/Game/Only.png", "i");
        // Neither a file whose name merely contains .png nor a directory named like an image may
        // be taken for a replacement.
        user.write("Textures/HD/Pkg/Bak.png.bak", "j");
        user.mkdir("Textures/HD/Pkg/Dir.png");
        user.write("Textures/HD/Fonts/Big/Page.png", "k");
        user.write("Textures/HD/Pkg/Flame.png", "l");
    }
};

TEST(TextureOverrideIndex, FindsFilesByFullThenShortKeyRootByRoot) {
    OverrideTree tree;
    TextureOverrideIndex index({tree.user.path(), tree.game.path()});
    const fs::path userHd = tree.user.path() / "Textures" / "HD";
    struct Row {
        std::vector<std::string_view> texture;
        fs::path expected;
    };
    auto* font = test::makeObject<UFont>("Big", test::package("Fonts"));
    // The short key leaves out the groups, so Pkg, Group, Short finds Pkg/Short.png. For Full both
    // files exist in one root and the one under Group wins. Both lies in both roots and is taken
    // from the first.
    const std::vector<Row> rows = {
        {{"package", "NAME"}, userHd / "Package/Name.PNG"},
        {{"Pkg", "Group", "Short"}, userHd / "Pkg/Short.png"},
        {{"Pkg", "Group", "Full"}, userHd / "Pkg/Group/Full.png"},
        {{"Both", "Tex"}, userHd / "Both/Tex.png"},
        // The user's short key comes before the game's full key.
        {{"Pkg", "Group", "Deep"}, userHd / "Pkg/Deep.png"},
        {{"Game", "Only"}, tree.game.path() / "tExtures/Hd/Game/Only.png"},
        {{"Pkg", "Bak"}, {}},
        {{"Pkg", "Dir"}, {}},
        {{"Pkg", "Missing"}, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(index.findOverride(texture(row.texture)), row.expected) << row.texture.back();
    }
    // Fonts/Big/Page.png would match this texture's names, yet a texture whose outer is a font is
    // left as it is.
    UTexture* page = test::makeTexture("Engine.Texture", "Page", TextureFormat::P8, 1, 1, {}, font);
    EXPECT_EQ(index.findOverride(page), fs::path()) << "font page";
    UTexture* flame =
        test::makeTexture("Fire.FireTexture", "Flame", TextureFormat::P8, 8, 8, {}, test::package("Pkg"));
    EXPECT_EQ(index.findOverride(flame), fs::path()) << "procedural";
    EXPECT_EQ(index.findOverride(nullptr), fs::path());
}

TEST(TextureOverrideIndex, TexturesAsAFileAndMissingRootsGiveNothing) {
    test::TempDir root;
    root.write("textures", "not a directory");
    TextureOverrideIndex index({root.path(), root.path() / "absent"});
    EXPECT_EQ(index.findOverride(texture({"Any", "Thing"})), fs::path());
    // A scan that finds nothing still counts as done, so the index is scanned and empty at once.
    EXPECT_TRUE(index.scanned());
    EXPECT_TRUE(index.empty());
    EXPECT_TRUE(findChildCaseInsensitive(root.path(), "textures").empty());
}

TEST(TextureOverrideIndex, ALoopingOuterChainGetsNoOverride) {
    test::TempDir root;
    root.write("textures/hd/A/B.png", "x");
    TextureOverrideIndex index({root.path()});
    UObject* a = test::makeGroup("A", nullptr);
    UObject* b = test::makeGroup("B", a);
    // A and B are now each other's outer, so a walk to the outermost object would never end. The
    // lookup has to notice this and give up, though a file A/B.png exists.
    a->outer = b;
    UTexture* t = test::makeTexture("Engine.Texture", "B", TextureFormat::RGBA8, 1, 1, {}, a);
    EXPECT_EQ(index.findOverride(t), fs::path());
    // Undoes the cycle so that any later walk up from these objects comes to an end.
    a->outer = nullptr;
    b->outer = nullptr;
}

TEST(TextureOverrideIndex, DefaultRootsAreTheUserDataDirectoryAndRescanAfterAReset) {
    test::FakeHome home;
    TextureOverrideIndex index;
    UTexture* t = texture({"Late", "Comer"});
    // This first lookup performs the scan, which is why the file written next stays unseen until
    // the reset.
    EXPECT_EQ(index.findOverride(t), fs::path());
    const fs::path file = home.dir().write(".local/share/halvan/textures/hd/Late/Comer.png", "x");
    EXPECT_EQ(index.findOverride(t), fs::path()) << "read once per scan";
    index.resetScan();
    EXPECT_EQ(index.findOverride(t), file);
}

TEST(TextureOverrideImage, DecodesAsImageMagickDoesAndRejectsBadFiles) {
    test::TempDir root;
    const fs::path hd = root.mkdir("textures/hd/P");
    ASSERT_TRUE(test::convert("-size 3x2 xc:'rgba(10,20,30,0.5)' -fill 'rgba(200,100,0,1)' -draw 'point 2,0' "
                              "-fill 'rgba(1,2,3,0)' -draw 'point 0,1' 'PNG32:" +
                              (hd / "Good.png").string() + "'"));
    root.write("textures/hd/P/Empty.png", "");
    root.write("textures/hd/P/Garbage.png", "\x89PNG\r\n\x1a\nnot really");
    TextureOverrideIndex index({root.path()});

    OverrideImage image;
    ASSERT_TRUE(index.loadOverrideImage(texture({"P", "Good"}), image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, test::convertToRgba(hd / "Good.png"));
    // Pixel (2, 0) starts at byte 2 * 4 = 8. Checking it against literal values does not depend on
    // the conversion helper used for the comparison above.
    EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin() + 8, image.pixels.begin() + 12),
              (std::vector<uint8_t>{200, 100, 0, 255}));

    EXPECT_FALSE(index.loadOverrideImage(texture({"P", "Empty"}), image));
    EXPECT_FALSE(index.loadOverrideImage(texture({"P", "Garbage"}), image));
    EXPECT_FALSE(index.loadOverrideImage(texture({"P", "Absent"}), image));
    // The header decides before decoding: wider than allowed is no image.
    EXPECT_FALSE(index.loadOverrideImage(texture({"P", "Good"}), image, 2));
    // The limit is inclusive: an image three pixels wide passes with 3 and fails with 2.
    EXPECT_TRUE(index.loadOverrideImage(texture({"P", "Good"}), image, 3));
}

TEST(TextureOverrideImage, OnlyPngsWhoseChunksFitInTheFileAreDecoded) {
    test::TempDir root;
    const fs::path good = root.path() / "Good.png";
    const fs::path other = root.path() / "Other.ppm";
    ASSERT_TRUE(test::convert("-size 2x2 xc:red 'PNG32:" + good.string() + "'"));
    ASSERT_TRUE(test::convert("-size 2x2 xc:red 'PPM:" + other.string() + "'"));
    const std::string png = test::readFile(good);
    // Before the final IEND chunk: a chunk claiming 1.5 GB of data the file does not hold.
    const std::string huge =
        png.substr(0, png.size() - 12) + std::string("\x60\x00\x00\x00IDAT", 8) + png.substr(png.size() - 12);
    // Claims one byte of data and then stops, so neither that byte nor a checksum follows.
    const std::string iendClaimingMore = png.substr(0, png.size() - 12) + std::string("\0\0\0\x01IEND", 8);
    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"the PNG", png, true},
        {"data after IEND", png + "trailing", true},
        {"a chunk longer than the file", huge, false},
        {"an IEND longer than the file", iendClaimingMore, false},
        {"a chunk header ending the file",
         png.substr(0, png.size() - 12) + std::string("\x60\x00\x00\x00IDAT", 8), false},
        {"a PPM image", test::readFile(other), false},
        {"a PPM header alone", "P6", false},
    };
    for (const Case& c : cases) {
        OverrideImage image;
        EXPECT_EQ(decodePng({c.bytes.begin(), c.bytes.end()}, image), c.decodes) << c.what;
        if (c.decodes) {
            // Bytes after IEND must not affect the result, so both decodable cases are compared
            // with the same unaltered file.
            EXPECT_EQ(image.pixels, test::convertToRgba(good)) << c.what;
        }
    }
}

} // namespace
} // namespace hv
