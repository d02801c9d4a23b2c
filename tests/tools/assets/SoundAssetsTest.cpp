// AUDIO IMPORT and the sound handler's exports and native data, through the registry as the editor and
// the script compiler run them.
#include "AssetFixture.h"

#include "assets/AssetHandler.h"
#include "assets/saving/PackageSaving.h"
#include "assets/sounds/SoundAssets.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/EngineClass.h"
#include "package/ExportObjects.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageFile.h"
#include "package/PackageRegistry.h"
#include "package/resources/UMusic.h"
#include "package/resources/USound.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace hv::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Copies the characters as they are. A C string passed in ends at its first zero byte, so callers
// use it only for data without one.
std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

class SoundAssets : public AssetFixture {
protected:
    // The cast gives null both when nothing is found and when the object found is not a USound, so
    // callers need one check for both.
    USound* sound(UObject* outer, const char* name) {
        return dynamic_cast<USound*>(compiler::findSound(outer, Name(name)));
    }
    // Finds a group as a Package object lying directly in the test's package. The list can hold
    // null entries, hence the check before each use, and the class test keeps a sound of the same
    // name from passing as a group.
    UObject* group(const char* name) {
        for (UObject* object : allObjects())
            if (object && object->outer == package && object->name == Name(name) &&
                object->objectClass == intrinsicClass(Name("Package")))
                return object;
        return nullptr;
    }
};

TEST_F(SoundAssets, ImportStoresTheFileAndWarnsExactlyAsItShould) {
    dir.write("sounds/door.wav", "RIFF door");
    dir.write("a.Mp3", "ID3 a");
    dir.write("oldzap.qfx", "old");
    dir.write("zq.ogg", "OggS");
    dir.write("noext", "raw");
    dir.write(".x", "dot");
    dir.mkdir("folder.wav");
    // A pipe exists under the right name but is not a regular file. Opening one for reading blocks
    // until a writer comes, so an import that tried it would hang the test instead of warning.
    ASSERT_EQ(mkfifo((dir.path() / "pipe.wav").c_str(), 0600), 0);
    // A count the package cannot hold; sparse, so nothing is written or read.
    fs::resize_file(dir.write("huge.wav", ""), uintmax_t{1} << 31);

    struct Case {
        const char* line;
        Lines messages;
        const char* stored; // the sound made in the package, or null for none
        const char* format;
        const char* bytes;
    };
    // The rows run in order in one package, so later ones see the sounds of earlier ones. The name
    // comes from NAME= or else the file's stem, and the format is the extension in upper case:
    // a.Mp3 gives sound a with format MP3. For .x the stem is empty, so the warning names None.
    // GROUP=none in the last row means no group, as the sound is then found directly in the
    // package.
    const Case cases[] = {
        {"AUDIO IMPORT FILE=Sounds\\Door.WAV", {}, "Door", "WAV", "RIFF door"},
        {"audio  import file=a.Mp3", {}, "a", "MP3", "ID3 a"},
        {"AUDIO IMPORT FILE=oldzap.qfx",
         {"Warning: Invalid old-format sound oldzap"},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT FILE=zq.ogg",
         {"Warning: Unrecognized sound format 'OGG' in zq"},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT FILE=noext",
         {"Warning: Unrecognized sound format '' in noext"},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT FILE=.x",
         {"Warning: Unrecognized sound format 'X' in None"},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT FILE=Sounds\\X.wav",
         {"Warning: Can't find file 'Sounds\\X.wav' for import"},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT NAME=Nothing",
         {"Warning: Bad AUDIO IMPORT, missing FILE="},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT FILE=folder.wav",
         {"Warning: Can't find file 'folder.wav' for import"},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT FILE=pipe.wav",
         {"Warning: Can't find file 'pipe.wav' for import"},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT FILE=huge.wav",
         {"Warning: Can't find file 'huge.wav' for import"},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT FILE=zq.ogg NAME=Named GROUP=None",
         {"Warning: Unrecognized sound format 'OGG' in Named"},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT FILE=noext.wav NAME=Door",
         {"Warning: Can't find file 'noext.wav' for import"},
         nullptr,
         nullptr,
         nullptr},
        {"AUDIO IMPORT FILE=a.mp3 NAME=Knock GROUP=none", {}, "Knock", "MP3", "ID3 a"},
    };
    for (const Case& c : cases) {
        const size_t objectsBefore = allObjects().size();
        const Run result = run(c.line);
        EXPECT_EQ(result.messages, c.messages) << c.line;
        EXPECT_EQ(result.clean, c.messages.empty()) << c.line;
        // A refused import must leave no object behind, neither an empty sound nor a group, so the
        // object count has to stay the same.
        if (!c.stored) {
            EXPECT_EQ(allObjects().size(), objectsBefore) << c.line;
            continue;
        }
        USound* made = sound(package, c.stored);
        ASSERT_NE(made, nullptr) << c.line;
        EXPECT_EQ(made->format.str(), c.format) << c.line;
        EXPECT_EQ(made->data, bytesOf(c.bytes)) << c.line;
        // Compares all the flags at once, so an extra bit fails the test just as a lost one does.
        EXPECT_EQ(made->objectFlags, 0x80004u) << c.line;
    }
    EXPECT_EQ(sound(package, "Door")->data, bytesOf("RIFF door")); // the failed import left it alone
}

// The second import spells the name and the group in another case and must still reach the same
// object, since other objects may already point to it.
TEST_F(SoundAssets, ASecondImportRefillsTheSoundAndGroupsAreMadeOnImportOnly) {
    dir.write("one.wav", "first");
    dir.write("two.mp3", "second");
    ASSERT_TRUE(run("AUDIO IMPORT FILE=one.wav NAME=Bang GROUP=Fx").clean);
    UObject* fx = group("Fx");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->objectFlags, 0x4u);
    USound* first = sound(fx, "Bang");
    ASSERT_NE(first, nullptr);
    // Set by hand to a value no import here would produce, so that the check after the second
    // import can tell whether the field was touched.
    first->duration = 2.5f;
    // Copied before the second import, because first points to the very object that import
    // changes; reading it afterwards would compare the new value with itself.
    const uint64_t generation = first->dataGeneration;

    ASSERT_TRUE(run("AUDIO IMPORT FILE=two.mp3 NAME=bang GROUP=fx").clean);
    EXPECT_EQ(sound(fx, "Bang"), first);
    EXPECT_NE(first->dataGeneration, generation); // the audio system's decoding of "first" is stale
    EXPECT_EQ(first->format.str(), "MP3");
    EXPECT_EQ(first->data, bytesOf("second"));
    EXPECT_EQ(first->duration, 2.5f); // only the format and the bytes change

    // A failed import keeps the group it made; an export makes none.
    EXPECT_FALSE(run("AUDIO IMPORT FILE=gone.wav NAME=Bang GROUP=Made").clean);
    EXPECT_NE(group("Made"), nullptr);
    // An export is given the same IMPORT line and runs it backwards, writing the sound to FILE=.
    // The group is looked up but not created, so a wrong GROUP= leaves the package as it was.
    EXPECT_FALSE(exportLine("AUDIO IMPORT FILE=out.wav NAME=Bang GROUP=Absent"));
    EXPECT_EQ(group("Absent"), nullptr);
    EXPECT_EQ(exportMessages, Lines{"Warning: AUDIO IMPORT source: no sound Bang"});
}

TEST_F(SoundAssets, ExportWritesTheBytesAsImportedOrSaysWhatIsMissing) {
    dir.write("in/theme.mp3", "ID3 theme");
    ASSERT_TRUE(run("AUDIO IMPORT FILE=in\\theme.mp3 NAME=Theme").clean);
    // Music with the name Tune shows that the export looks for a sound and not merely for an
    // object of that name: the third row must report that there is no sound Tune.
    UObject* music = newObject(findEngineClass("Music"), package, Name("Tune"), 0);
    ASSERT_NE(dynamic_cast<UMusic*>(music), nullptr);
    // A plain file in the place of a folder makes blocker/Theme.wav impossible to create, which
    // the last row expects to fail with false and no message.
    dir.write("blocker", "a file where a folder should be");

    struct Case {
        const char* line;
        bool written;
        Lines messages;
    };
    // The first row needs two folders that do not exist yet, so the export has to make them. In
    // the second, NAME=Theme does not help: without FILE= the lookup still ends at None, and both
    // warnings come out in that order.
    const Case cases[] = {
        {"AUDIO IMPORT FILE=out\\deeper\\Theme.wav NAME=Theme", true, {}},
        {"AUDIO IMPORT NAME=Theme",
         false,
         {"Warning: Bad AUDIO IMPORT, missing FILE=", "Warning: AUDIO IMPORT source: no sound None"}},
        {"AUDIO IMPORT FILE=Tune.wav", false, {"Warning: AUDIO IMPORT source: no sound Tune"}},
        {"AUDIO IMPORT FILE=blocker/Theme.wav NAME=Theme", false, {}},
    };
    for (const Case& c : cases) {
        // Cleared for each row so that the comparison sees only what this line reported.
        exportMessages.clear();
        EXPECT_EQ(exportLine(c.line), c.written) << c.line;
        EXPECT_EQ(exportMessages, c.messages) << c.line;
    }
    // The sound was imported from an mp3 and goes out under a wav name with the same bytes, so the
    // export copies and does not convert.
    EXPECT_EQ(readFile(dir.path() / "out" / "deeper" / "Theme.wav"), "ID3 theme");
    EXPECT_FALSE(fs::exists(dir.path() / "Tune.wav"));
    EXPECT_EQ(readFile(dir.path() / "blocker"), "a file where a folder should be");
}

TEST_F(SoundAssets, ObjectExportTakesWavForSoundsAndTheOwnFormatForMusic) {
    dir.write("a.wav", "wave");
    ASSERT_TRUE(run("AUDIO IMPORT FILE=a.wav").clean);
    auto* music = dynamic_cast<UMusic*>(newObject(findEngineClass("Music"), package, Name("Tune"), 0));
    ASSERT_NE(music, nullptr);
    // Filled by hand, since the AUDIO IMPORT lines in these tests make sounds and not music. The
    // format decides which export the music accepts.
    music->format = Name("IT");
    music->data = bytesOf("IMPM");
    UObject* other = newObject(intrinsicClass(Name("Package")), package, Name("Plain"), 0);

    struct Case {
        UObject* object;
        const char* format;
        const char* written; // the file's bytes, or null for a refusal
    };
    // Formats are compared without regard to case. A sound accepts wav, music accepts the format
    // it carries, here IT, and both a Package object and a null object are refused without a
    // crash.
    const Case cases[] = {
        {sound(package, "a"), "wav", "wave"},
        {sound(package, "a"), "WAV", "wave"},
        {sound(package, "a"), "mp3", nullptr},
        {music, "it", "IMPM"},
        {music, "IT", "IMPM"},
        {music, "wav", nullptr},
        {other, "wav", nullptr},
        {nullptr, "wav", nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each row gets its own file name, so the file of an earlier success cannot hide a refusal
        // that wrote something. The objects folder is not made here, so the first export has to
        // create it.
        const fs::path file = dir.path() / "objects" / (std::to_string(index++) + ".out");
        EXPECT_EQ(compiler::dispatchObjectExport(c.object, c.format, file), c.written != nullptr) << index;
        if (c.written)
            EXPECT_EQ(readFile(file), c.written) << index;
        else
            EXPECT_FALSE(fs::exists(file)) << index;
    }
}

// The export data of the sounds, laid out by hand: the None ending the tagged properties, the format's
// name index, the end offset, the compact count and the bytes.
TEST_F(SoundAssets, NativeDataHoldsFormatEndOffsetCountAndBytes) {
    // An empty file is a valid import; it covers the count of zero, where no bytes follow.
    dir.write("empty.wav", "");
    // The values step by seven and wrap at 256, so byte 37 is 259 - 256 = 3. No two of the hundred
    // are equal, which makes a dropped or shifted byte show up.
    std::string hundred(100, '\0');
    for (size_t i = 0; i < hundred.size(); ++i)
        hundred[i] = static_cast<char>(i * 7);
    dir.write("hundred.mp3", hundred);
    ASSERT_TRUE(run("AUDIO IMPORT FILE=empty.wav").clean);
    ASSERT_TRUE(run("AUDIO IMPORT FILE=hundred.mp3").clean);
    std::string error;
    const fs::path saved = dir.path() / "Content.qax";
    ASSERT_TRUE(compiler::savePackage(package, saved, &error)) << error;

    const PackageFile file = readPackageFile(saved);
    // Gives a name's place in the saved file's name table, which depends on what the writer put
    // there and so cannot be fixed in the test. A missing name is recorded as a failure and 0
    // returned, because a lambda that returns a value cannot use ASSERT.
    auto nameIndex = [&](const char* text) {
        for (size_t i = 0; i < file.names().size(); ++i)
            if (file.names()[i].text == text)
                return static_cast<uint8_t>(i);
        ADD_FAILURE() << "no name " << text;
        return uint8_t{0};
    };
    const uint8_t none = nameIndex("None");
    // One byte of a compact index holds values up to 63. An index of 64 would be written as 0x40
    // 0x01, and the expected bytes below would no longer line up.
    ASSERT_LT(nameIndex("MP3"), 64); // one-byte compact indexes below
    // Returns the export's raw bytes with the offset where they end. That offset counts from the
    // start of the file, not of the export: data starting at 200 and 7 bytes long ends at 207.
    auto exportData = [&](const char* name) {
        const int32_t index = file.findExport("Sound", name);
        const PackageFile::ExportEntry& entry = file.exportAt(index);
        const auto data =
            file.bytes().subspan(file.serialStart(entry), static_cast<size_t>(entry.serialSize));
        return std::make_pair(std::vector<uint8_t>(data.begin(), data.end()),
                              static_cast<uint32_t>(file.serialStart(entry)) +
                                  static_cast<uint32_t>(entry.serialSize));
    };
    // Lowest byte first, built by shifts so that the result does not depend on the machine: 0x1234
    // becomes 34 12 00 00.
    auto little = [](uint32_t value) {
        return std::vector<uint8_t>{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    };

    const auto [empty, emptyEnd] = exportData("empty");
    // Seven bytes in all: two name indexes, four for the end offset and a single zero for the
    // count.
    std::vector<uint8_t> expected{none, nameIndex("WAV")};
    for (uint8_t b : little(emptyEnd))
        expected.push_back(b);
    expected.push_back(0x00);
    EXPECT_EQ(empty, expected);

    const auto [full, fullEnd] = exportData("hundred");
    expected = {none, nameIndex("MP3")};
    for (uint8_t b : little(fullEnd))
        expected.push_back(b);
    // Traced: 100 & 63 is 36, or 0x24, and the more flag 0x40 makes it 0x64; 100 >> 6 leaves 1 for
    // the second byte. That 0x64 is also plain 100 is chance.
    expected.push_back(0x64); // 100: the low six bits with the more flag,
    expected.push_back(0x01); // then the rest
    expected.insert(expected.end(), hundred.begin(), hundred.end());
    EXPECT_EQ(full, expected);
}

// Both exports load a stored sound first; written unloaded it would come out empty.
TEST_F(SoundAssets, AStoredSoundNotYetLoadedIsExportedWithItsBytes) {
    dir.write("first.wav", "first stored wave");
    dir.write("second.wav", "second stored wave");
    ASSERT_TRUE(run("AUDIO IMPORT FILE=first.wav").clean);
    ASSERT_TRUE(run("AUDIO IMPORT FILE=second.wav").clean);
    std::string error;
    ASSERT_TRUE(compiler::saveContentPackage(package, dir.path() / "Content.qax", &error)) << error;
    // The sounds in memory still hold their bytes. Both are marked deleted so that the linker has
    // to make new objects from the saved file, which is the state under test.
    markObjectDeleted(sound(package, "first"));
    markObjectDeleted(sound(package, "second"));
    Linker* linker = loadPackage(package->name);
    ASSERT_NE(linker, nullptr);
    UObject* first = linker->objectAt(linker->packageFile().findExport("Sound", "first"));
    UObject* second = linker->objectAt(linker->packageFile().findExport("Sound", "second"));
    ASSERT_NE(dynamic_cast<USound*>(first), nullptr);
    ASSERT_NE(dynamic_cast<USound*>(second), nullptr);
    // The precondition of the whole test: objectAt has made the objects but not read their data.
    // Had they been loaded already, the exports below would pass without loading anything.
    ASSERT_EQ(first->loaded, 0);
    ASSERT_EQ(second->loaded, 0);

    // The two ways out are tried on different sounds, because the first export loads its sound and
    // would leave nothing to prove for the second. Here the name comes from the file's stem.
    EXPECT_TRUE(exportLine("AUDIO IMPORT FILE=out/first.wav"));
    EXPECT_EQ(readFile(dir.path() / "out" / "first.wav"), "first stored wave");
    EXPECT_TRUE(compiler::dispatchObjectExport(second, "wav", dir.path() / "out" / "second.wav"));
    EXPECT_EQ(readFile(dir.path() / "out" / "second.wav"), "second stored wave");
}

} // namespace
} // namespace hv::test
