// TEXTURE IMPORT and TEXTURE NEW through the asset command runner, and the step after the commands that
// puts back the class defaults they did not set.
#include "AssetFixture.h"

#include "assets/AssetHandler.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureCommands.h"
#include "assets/textures/TextureLookups.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <memory>

namespace hv::test {
namespace {

using Lines = std::vector<std::string>;

// Red sits in the lowest byte and alpha in the highest: rgba(64, 128, 64, 0) is 0x00408040. The
// parts are not masked, so each has to be at most 255 or it spills into the next.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

// A square image of the side whose texel at (x, y) is (x + y) % 4, over red, green, blue and red again.
compiler::Image quarters(uint32_t side) {
    compiler::Image image;
    image.width = image.height = side;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            image.pixels.push_back(uint8_t((x + y) % 4));
    // The fill has to come before the four assignments, which overwrite its first entries. Entry 7
    // keeps the grey that the alpha test looks at. A side of 2 gives the texels 0, 1, 1, 2 and so
    // does not use entry 3.
    image.palette.fill(rgba(7, 7, 7, 255));
    image.palette[0] = rgba(255, 0, 0, 255);
    image.palette[1] = rgba(0, 255, 0, 255);
    image.palette[2] = rgba(0, 0, 255, 255);
    image.palette[3] = rgba(255, 0, 0, 255);
    return image;
}

uint32_t colourOf(UObject* object, const char* property) {
    return valueOf<uint32_t>(object, property);
}

class TextureCommands : public AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        // Both files carry the same palette, so textures imported from either into one package end
        // up sharing a palette object. The tests on sharing and on the alpha trick count on that.
        dir.write("Textures/Rock.pcx", compiler::encodePcx(quarters(2)));
        dir.write("Big.bmp", compiler::encodeBmp(quarters(64)));
    }

    // Looks in the fixture's package unless an outer is given. The result is null both when the
    // name is not found and when the object there is no texture, so callers check it before use.
    UTexture* texture(const char* name, UObject* outer = nullptr) {
        return dynamic_cast<UTexture*>(compiler::findChild(outer ? outer : package, Name(name)));
    }
};

TEST_F(TextureCommands, ImportMakesTheTextureWithItsMipsAndColours) {
    // Without NAME= the texture is named after the file, without its folder and extension. The
    // backslash in the path works as a separator, and MIPS=Off leaves just the base level.
    EXPECT_EQ(run("TEXTURE IMPORT FILE=Textures\\Rock.pcx MIPS=Off").messages, Lines{});
    UTexture* rock = texture("Rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->objectFlags, 0x00080004u);
    ASSERT_EQ(rock->mips.size(), 1u);
    EXPECT_EQ(rock->mips[0].data, (std::vector<uint8_t>{0, 1, 1, 2}));
    // Red, green, green, blue: 0.25, 0.5 and 0.25 give 63.5, 127.5 and 63.5, rounded to the even 64, 128, 64.
    EXPECT_EQ(colourOf(rock, "MipZero"), rgba(64, 128, 64, 0));
    // No entry of the palette is white. The value is put together channel by channel from the red,
    // green and blue texels, each of which brings a 255.
    EXPECT_EQ(colourOf(rock, "MaxColor"), rgba(255, 255, 255, 255));
    EXPECT_EQ(valueOf<float>(rock, "Diffuse"), 1.0f);

    EXPECT_TRUE(run("TEXTURE IMPORT NAME=Stone FILE=Big.bmp").clean);
    UTexture* stone = texture("Stone");
    ASSERT_NE(stone, nullptr);
    // Without MIPS=Off the chain goes down to a single texel: 64, 32, 16, 8, 4, 2 and 1 make seven
    // levels.
    EXPECT_EQ(stone->mips.size(), 7u);
    EXPECT_EQ(compiler::texturePalette(stone), compiler::texturePalette(rock));
}

TEST_F(TextureCommands, ImportFailuresReportTheirLine) {
    struct Case {
        std::string line;
        Lines messages;
    };
    // The first line has no file at all. The second names the full path in the open error but
    // repeats FILE= as typed in the summary. In the third both unknown links are reported, while
    // MTEX=None is a valid way to ask for no texture and gives no message.
    const Case cases[] = {
        {"TEXTURE IMPORT NAME=Rock", {"Warning: Missing file or name"}},
        {"TEXTURE IMPORT FILE=Textures\\Gone.pcx",
         {"Warning: Can't open file " + (dir.path() / "Textures/Gone.pcx").string(),
          "Warning: Import texture Gone from Textures\\Gone.pcx failed"}},
        {"TEXTURE IMPORT NAME=A FILE=Big.bmp DETAIL=Nowhere MTEX=None NEXT=Content.Nothing",
         {"Warning: texture Nowhere not found for DETAIL=",
          "Warning: texture Content.Nothing not found for NEXT="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Run result = run(c.line);
        EXPECT_FALSE(result.clean);
        EXPECT_EQ(result.messages, c.messages);
    }
    // An unreadable image leaves no object behind, while an unknown link only costs the link: the
    // texture A is still made.
    EXPECT_EQ(texture("Gone"), nullptr);
    EXPECT_NE(texture("A"), nullptr);
}

TEST_F(TextureCommands, ExplicitValuesSurviveTheDefaultsStep) {
    dir.write("Other.pcx", compiler::encodePcx(quarters(4)));
    // Has to be imported before the class defaults are changed, because one of those defaults then
    // points at it.
    ASSERT_TRUE(run("TEXTURE IMPORT NAME=Detail FILE=Other.pcx").clean);
    UObject* defaults = compiler::findTextureClass()->defaultObject.get();
    // Each default here differs from what the import line below asks for, except MinFrameRate,
    // which the line does not mention. A value that was set but not recorded would thus show up as
    // the default.
    valueOf<uint32_t>(defaults, "bMasked") = 1;
    valueOf<uint32_t>(defaults, "bTwoSided") = 1;
    valueOf<uint8_t>(defaults, "LODSet") = 9;
    valueOf<UObject*>(defaults, "DetailTexture") = texture("Detail");
    valueOf<float>(defaults, "MinFrameRate") = 7.5f;

    // Read from the steady clock before the command, so the time stamp written by the import
    // cannot be smaller.
    const double before =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    ASSERT_TRUE(run("TEXTURE IMPORT FILE=Textures/Rock.pcx FLAGS=0 LODSET=3 DETAIL=None").clean);
    UTexture* rock = texture("Rock");
    ASSERT_NE(rock, nullptr);
    // FLAGS=0 counts as an explicit value for each flag, so bMasked and bTwoSided stay off
    // although their defaults are now on.
    for (const UProperty* flag : compiler::textureFlagProperties(rock->objectClass))
        EXPECT_EQ(valueOf<uint32_t>(rock, flag->name.str()), 0u) << flag->name.str();
    EXPECT_EQ(valueOf<uint8_t>(rock, "LODSet"), 3);
    // DETAIL=None records the property too. Otherwise the null link would be taken for unset and
    // replaced by the default Detail texture.
    EXPECT_EQ(valueOf<UObject*>(rock, "DetailTexture"), nullptr);
    EXPECT_EQ(valueOf<float>(rock, "MinFrameRate"), 7.5f);
    // Both words of the time stamp were kept: together they are the clock's seconds.
    const auto bits = uint64_t(valueOf<uint32_t>(rock, "InternalTime", 1)) << 32 |
                      valueOf<uint32_t>(rock, "InternalTime", 0);
    // Element 1 holds the upper half of the double and element 0 the lower. If the defaults step
    // restored just one of them, the joined bits would no longer be a time in this range. The 60
    // seconds leave room for a slow machine.
    EXPECT_GE(std::bit_cast<double>(bits), before);
    EXPECT_LT(std::bit_cast<double>(bits), before + 60.0);
    // The block names the texture, not the default object it was copied from.
    EXPECT_EQ(valueOf<Name>(rock, "Name"), Name("Rock"));
    EXPECT_EQ(valueOf<UObject*>(rock, "Outer"), package);
}

TEST_F(TextureCommands, DefaultsStepDropsRetiredTexturesAndEmptiesItsList) {
    std::vector<std::string> messages;
    compiler::AssetCommandContext context{package, dir.path(),
                                          [&](const std::string& text) { messages.push_back(text); }};
    // runTextureCommand is called directly because the full runner would also run the defaults
    // step and empty the list after each line.
    ASSERT_TRUE(compiler::runTextureCommand(context, "TEXTURE IMPORT FILE=Textures/Rock.pcx"));
    ASSERT_TRUE(compiler::runTextureCommand(context, "TEXTURE IMPORT NAME=Kept FILE=Textures/Rock.pcx"));
    ASSERT_EQ(compiler::pendingTextureRecords().size(), 2u);
    UTexture* rock = texture("Rock");
    UTexture* kept = texture("Kept");
    // Both textures get the same odd value, and the class default changes only after the imports.
    // A 7.5 further down can therefore come from nothing but the defaults step.
    valueOf<float>(rock, "MinFrameRate") = 3.0f;
    valueOf<float>(kept, "MinFrameRate") = 3.0f;
    markObjectDeleted(rock);
    valueOf<float>(compiler::findTextureClass()->defaultObject.get(), "MinFrameRate") = 7.5f;
    compiler::afterTextureCommands(context);
    // The retired texture can still be read, since retiring marks the object without freeing it at
    // once. The step passes it over but still removes its record.
    EXPECT_EQ(valueOf<float>(rock, "MinFrameRate"), 3.0f);
    EXPECT_EQ(valueOf<float>(kept, "MinFrameRate"), 7.5f);
    EXPECT_TRUE(compiler::pendingTextureRecords().empty());
    EXPECT_EQ(messages, Lines{});
}

// The trick makes alpha a copy of blue, after MaxColor; a palette another texture shares is copied first.
TEST_F(TextureCommands, AlphaTrickLeavesASharedPaletteAlone) {
    ASSERT_TRUE(run("TEXTURE IMPORT NAME=Plain FILE=Textures/Rock.pcx").clean);
    ASSERT_TRUE(run("TEXTURE IMPORT NAME=Tricked FILE=Textures/Rock.pcx ALPHATRICK=True").clean);
    UPalette* plain = compiler::texturePalette(texture("Plain"));
    UPalette* tricked = compiler::texturePalette(texture("Tricked"));
    ASSERT_TRUE(plain && tricked);
    // Both imports have equal colours in one package and would share a palette, so the trick has
    // to give Tricked a copy before it writes.
    EXPECT_NE(plain, tricked);
    EXPECT_EQ(plain->colors.at(1), rgba(0, 255, 0, 255));
    EXPECT_EQ(tricked->colors.at(2), rgba(0, 0, 255, 255));
    // Green has a blue part of 0, so its alpha drops from 255 to 0, while pure blue keeps 255 and
    // the grey filler gets 7. The same green in Plain's palette still has alpha 255.
    EXPECT_EQ(tricked->colors.at(1), rgba(0, 255, 0, 0));
    EXPECT_EQ(tricked->colors.at(7), rgba(7, 7, 7, 7));
    EXPECT_EQ(colourOf(texture("Tricked"), "MaxColor"), rgba(255, 255, 255, 255));

    // Its own palette is changed in place.
    ASSERT_TRUE(run("TEXTURE IMPORT NAME=Alone FILE=Big.bmp PACKAGE=Lone ALPHATRICK=1").clean);
    UObject* lone = findOrCreatePackage(Name("Lone"));
    // The texture is alone in a new package, so no other texture shares its palette. Entry 0 is
    // red with a blue part of 0, which gives alpha 0.
    EXPECT_EQ(compiler::texturePalette(texture("Alone", lone))->colors.at(0), rgba(255, 0, 0, 0));
}

TEST_F(TextureCommands, NewMakesAFireTextureWithItsStartingValues) {
    EXPECT_TRUE(run("TEXTURE NEW NAME=Flame CLASS=FireTexture PACKAGE=Fx USIZE=128 VSIZE=128").clean);
    UObject* fx = findOrCreatePackage(Name("Fx"));
    UTexture* flame = texture("Flame", fx);
    ASSERT_NE(flame, nullptr);
    // The line gives the bare class name, and the lookup finds it in the Fire package.
    EXPECT_EQ(flame->objectClass->pathName(), "Fire.FireTexture");
    // The masks are the side less one, 128 - 1 = 127, which works as a wrap mask because the side
    // is a power of two.
    EXPECT_EQ(valueOf<int32_t>(flame, "UMask"), 127);
    EXPECT_EQ(valueOf<int32_t>(flame, "VMask"), 127);
    EXPECT_EQ(valueOf<uint32_t>(flame, "bRealtime"), 1u);
    EXPECT_EQ(valueOf<uint32_t>(flame, "bMasked"), 0u);
    EXPECT_EQ(valueOf<uint8_t>(flame, "RenderHeat"), 220);
    EXPECT_EQ(valueOf<uint8_t>(flame, "FX_VertSpeed"), 142);
    EXPECT_EQ(valueOf<int32_t>(flame, "SparksLimit"), 1024);
    // This is entry 128 of the ramp below, where its third stretch starts.
    EXPECT_EQ(colourOf(flame, "MipZero"), rgba(114, 127, 197, 0));
    EXPECT_EQ(flame->mips.at(0).data.size(), 128u * 128u);

    // The ramp as a one-line Python table works it out.
    std::unique_ptr<FILE, int (*)(FILE*)> table(
        popen("python3 -c \"s=[(0,0,0,59,67,100),(59,67,100,55,60,97),(114,127,197,64,60,33),"
              "(178,187,230,78,69,26)];print(*[min(255,a+d*t//64)|min(255,b+e*t//64)<<8|"
              "min(255,c+f*t//64)<<16 for a,b,c,d,e,f in s for t in range(64)])\"",
              "r"),
        pclose);
    // If python3 is missing, the shell still starts and the pipe opens. The table then stays empty
    // and the comparison with the palette fails, so the test needs python3 on the path.
    ASSERT_NE(table, nullptr);
    std::vector<uint32_t> expected;
    unsigned colour = 0;
    while (std::fscanf(table.get(), "%u", &colour) == 1)
        expected.push_back(colour);
    // Compares the length as well, 4 stretches of 64 steps. The last entry comes from t = 63: 178
    // + 78 * 63 / 64 = 254, 187 + 67 = 254 and 230 + 25 = 255.
    EXPECT_EQ(compiler::texturePalette(flame)->colors, expected);

    // The full class path is accepted as well. The existing name alone is enough for the refusal,
    // even though the size differs.
    EXPECT_EQ(run("TEXTURE NEW NAME=Flame CLASS=Fire.FireTexture PACKAGE=Fx USIZE=8 VSIZE=8").messages,
              Lines{"Warning: Texture exists"});
    // TEXTURE NEW leaves no record for the defaults step.
    EXPECT_TRUE(compiler::pendingTextureRecords().empty());
}

TEST_F(TextureCommands, NewGivesEachClassItsPalette) {
    struct Case {
        const char* cls;
        uint32_t colour7; // palette colour 7
        uint32_t mipZero;
    };
    // Colour 7 tells the palettes apart. The ice ramp is grey, so entry 7 is (7, 7, 7). The wave
    // ramp starts like the fire one: 59 * 7 / 64, 67 * 7 / 64 and 100 * 7 / 64 round down to 6, 7
    // and 10. The other two classes get colours of 0.
    const Case cases[] = {
        {"Texture", 0, 0},
        {"IceTexture", rgba(7, 7, 7, 0), rgba(128, 128, 128, 0)},
        {"WaveTexture", rgba(6, 7, 10, 0), rgba(114, 127, 197, 0)},
        {"WaterTexture", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        EXPECT_TRUE(run(std::string("TEXTURE NEW NAME=T") + c.cls + " CLASS=" + c.cls +
                        " PACKAGE=Content USIZE=16 VSIZE=4")
                        .clean);
        UTexture* made = texture((std::string("T") + c.cls).c_str());
        ASSERT_NE(made, nullptr);
        UPalette* palette = compiler::texturePalette(made);
        ASSERT_NE(palette, nullptr);
        // Classes without a ramp still get a full palette of 256 entries, so each texel value has
        // a colour.
        EXPECT_EQ(palette->colors.size(), 256u);
        EXPECT_EQ(palette->colors.at(7), c.colour7);
        EXPECT_EQ(colourOf(made, "MipZero"), c.mipZero);
        EXPECT_EQ(valueOf<int32_t>(made, "USize"), 16);
        EXPECT_EQ(valueOf<uint8_t>(made, "VBits"), 2);
    }
    EXPECT_EQ(valueOf<uint8_t>(texture("TWaveTexture"), "PhongSize"), 32);
    EXPECT_EQ(valueOf<uint8_t>(texture("TWaveTexture"), "DropType"), 1);
    EXPECT_EQ(valueOf<uint8_t>(texture("TWaterTexture"), "FX_Depth"), 255);
    EXPECT_EQ(valueOf<uint8_t>(texture("TIceTexture"), "Amplitude"), 44);
    EXPECT_EQ(valueOf<uint32_t>(texture("TIceTexture"), "MoveIce"), 1u);
}

TEST_F(TextureCommands, BadNewLinesChangeNothing) {
    const std::string good = "NAME=N CLASS=Texture PACKAGE=Content";
    // In order: a side that is no power of two, one that is too large, zero, a negative one, no
    // package, no name, a class that is no texture, an unknown class and a missing side. All give
    // the same single message.
    const std::vector<std::string> bad = {
        good + " USIZE=100 VSIZE=8",
        good + " USIZE=2048 VSIZE=8",
        good + " USIZE=0 VSIZE=8",
        good + " USIZE=8 VSIZE=-8",
        "NAME=N CLASS=Texture PACKAGE=None USIZE=8 VSIZE=8",
        "CLASS=Texture PACKAGE=Content USIZE=8 VSIZE=8",
        "NAME=N CLASS=Actor PACKAGE=Content USIZE=8 VSIZE=8",
        "NAME=N CLASS=NoSuch PACKAGE=Content USIZE=8 VSIZE=8",
        good + " USIZE=8",
    };
    // Counting all objects also catches a palette or package left behind by a refused line, which
    // a lookup of the texture name alone would miss.
    const size_t objects = allObjects().size();
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(run("TEXTURE NEW " + text).messages, Lines{"Warning: Bad TEXTURE NEW"});
    }
    EXPECT_EQ(allObjects().size(), objects);
    EXPECT_EQ(texture("N"), nullptr);
}

// Only the imports seed the counters from the package's stored file; TEXTURE NEW's palette is numbered
// from the counter as it stands.
TEST_F(TextureCommands, NewDoesNotSeedTheNameCounters) {
    objectSystem().gameDirectory = dir.path();
    PackageWriter writer{Name("Content")};
    UObject* stored = newObject(findClass("Engine.Palette"), package, Name("Palette12"), 0);
    // The export gives the stored file a palette numbered 12. The live object is retired after the
    // write, so that its name is free for the import to draw.
    writer.addExport(stored, nullptr);
    std::string error;
    ASSERT_TRUE(writer.write(dir.path() / "System" / "Content.q", &error)) << error;
    markObjectDeleted(stored);

    EXPECT_TRUE(run("TEXTURE NEW NAME=N CLASS=Texture PACKAGE=Content USIZE=8 VSIZE=8").clean);
    EXPECT_EQ(compiler::texturePalette(texture("N"))->name.str(), "Palette0");
    EXPECT_TRUE(run("TEXTURE IMPORT FILE=Textures/Rock.pcx").clean);
    // The import seeds the counter to one below the stored 12. Its preparation uses up Palette11,
    // and the texture's own palette gets Palette12.
    EXPECT_EQ(compiler::texturePalette(texture("Rock"))->name.str(), "Palette12");
}

// A stored file the package reader refuses stops the first import of the package; the package counts as
// seeded all the same.
TEST_F(TextureCommands, UnreadableStoredPackageThrowsOnce) {
    objectSystem().gameDirectory = dir.path();
    dir.write("System/Content.q", "not a package");
    std::vector<std::string> messages;
    // The image does not exist either, yet the call throws instead of warning about it, so the
    // stored package is read before the image is opened.
    EXPECT_THROW(
        (void)compiler::runAssetCommand(package, dir.path(), "TEXTURE IMPORT FILE=Gone.pcx", messages),
        std::runtime_error);
    // The unreadable file is still in place. The import succeeds because the package is not read
    // for seeding a second time.
    EXPECT_TRUE(run("TEXTURE IMPORT FILE=Textures/Rock.pcx").clean);
}

} // namespace
} // namespace hv::test
