// Sounds and texts imported from files that other tools made, saved in a content package and a map,
// loaded by a process of its own and exported there: the files come back byte for byte.
//
// The parent case imports and saves, then starts this test program again for the child case, which
// loads what was saved and exports it. Run alone, the child case is skipped.
#include "BuildPaths.h"
#include "AssetFixture.h"

#include "assets/AssetHandler.h"
#include "assets/saving/PackageSaving.h"
#include "assets/sounds/SoundAssets.h"
#include "core/UObject.h"
#include "mapfiles/MapWriter.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "package/resources/USound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace hv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* childVariable = "HV_ASSET_ROUND_TRIP_DIR";
constexpr const char* sounds[] = {"mono8.wav", "stereo16.wav", "tone.wav"};
constexpr const char* texts[] = {"Text/Misc/Lines.txt", "Text/Mission02/02_Brief.txt"};

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

class AssetRoundTrip : public AssetFixture {};

TEST_F(AssetRoundTrip, WhatWasImportedAndSavedIsExportedUnchangedByAFreshProcess) {
    const std::string base = dir.path().string();
    // Two files from Python's wave module, one from sox.
    ASSERT_EQ(shell("cd '" + base +
                    "' && python3 -c \"import wave\n"
                    "for name, channels, width in (('mono8.wav', 1, 1), ('stereo16.wav', 2, 2)):\n"
                    "    w = wave.open(name, 'wb'); w.setnchannels(channels); w.setsampwidth(width)\n"
                    "    w.setframerate(11025); w.writeframes(bytes(range(256)) * 3); w.close()\""),
              0);
    ASSERT_EQ(shell("cd '" + base + "' && sox -n -r 22050 -c 1 -b 16 tone.wav synth 0.05 sine 440"), 0);
    const std::string lines = "one\r\ntwo\r\n\xC3\xA9 and \xE9\x80\xFF\r\n";
    const std::string brief = "\xE2\x82\xAC 5\r\n"; // UTF-8 above Latin-1: stored as UTF-16
    dir.write(texts[0], lines);
    dir.write(texts[1], brief);

    for (const char* sound : sounds)
        ASSERT_TRUE(run(std::string("AUDIO IMPORT FILE=") + sound).clean) << sound;
    ASSERT_TRUE(run("ALLHALVANTEXT IMPORT").clean);
    std::string error;
    ASSERT_TRUE(compiler::saveContentPackage(package, dir.path() / "Content.qax", &error)) << error;

    // The stored texts as a reader of the file format sees them.
    const std::string reader = "python3 '" HV_TEST_DATA_DIR "/tools/assets/stored_texts.py' '" + base +
                               "/Content.qax' > '" + base + "/texts.txt'";
    ASSERT_EQ(shell(reader), 0);
    EXPECT_EQ(readFile(dir.path() / "texts.txt"), "Lines " + hex(lines) + "\n02_Brief " + hex(brief) + "\n");

    // A map whose actor plays a sound of the map's own package.
    ULevel* level = makeLevel("Docks");
    package = level->outermost();
    ASSERT_TRUE(run("AUDIO IMPORT FILE=tone.wav NAME=Horn").clean);
    setReference(level->actors[2], "AmbientSound", compiler::findSound(package, Name("Horn")));
    ASSERT_TRUE(mapwriter::saveMap(level, dir.path() / "Docks.hv", &error)) << error;

    const std::string command = std::string(childVariable) + "='" + base + "' '" + selfPath() +
                                "' --gtest_filter=AssetRoundTripChild.* > '" + base + "/child.log' 2>&1";
    ASSERT_EQ(shell(command), 0) << readFile(dir.path() / "child.log");

    for (const char* sound : sounds) {
        EXPECT_EQ(shell("cmp '" + base + "/" + sound + "' '" + base + "/out/" + sound + "'"), 0) << sound;
        EXPECT_EQ(shell("python3 -c \"import wave, sys; wave.open(sys.argv[1]).readframes(1 << 20)\" '" +
                        base + "/out/" + sound + "'"),
                  0)
            << sound;
    }
    for (const char* text : texts)
        EXPECT_EQ(shell("cmp '" + base + "/" + text + "' '" + base + "/out/" + text + "'"), 0) << text;
    EXPECT_EQ(shell("cmp '" + base + "/tone.wav' '" + base + "/out/Horn.wav'"), 0);
    EXPECT_EQ(readFile(dir.path() / "out" / "horn-format.txt"), "WAV");
}

class AssetRoundTripChild : public AssetFixture {};

TEST_F(AssetRoundTripChild, ExportsWhatTheParentSaved) {
    const char* parentDir = std::getenv(childVariable);
    if (!parentDir)
        GTEST_SKIP() << "started by AssetRoundTrip.WhatWasImportedAndSavedIsExportedUnchangedByAFreshProcess";
    const fs::path root(parentDir);
    ASSERT_NE(loadPackageFile(package->name, root / "Content.qax", false), nullptr);
    compiler::loadPackageObjects(package);
    for (const char* sound : sounds)
        EXPECT_TRUE(exportLine(std::string("AUDIO IMPORT FILE=") + sound, root / "out")) << sound;
    EXPECT_TRUE(exportLine("ALLHALVANTEXT IMPORT", root / "out"));
    EXPECT_TRUE(exportMessages.empty());

    ULevel* level = reopen(root / "Docks.hv");
    ASSERT_NE(level, nullptr);
    auto* horn = dynamic_cast<USound*>(reference(level->actors[2], "AmbientSound"));
    ASSERT_NE(horn, nullptr);
    EXPECT_EQ(horn->pathName(), "Docks.Horn");
    EXPECT_TRUE(compiler::dispatchObjectExport(horn, "wav", root / "out" / "Horn.wav"));
    std::ofstream(root / "out" / "horn-format.txt") << horn->format.str();
}

} // namespace
} // namespace hv::test
