// HALVANTEXT IMPORT and ALLHALVANTEXT IMPORT, the text exports and the texts' native data, through the
// registry as the editor and the script compiler run them.
#include "AssetFixture.h"

#include "assets/AssetHandler.h"
#include "assets/text/TextAssets.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "package/Writer.h"
#include "package/resources/UExtString.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace hv::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class TextAssets : public AssetFixture {
protected:
    UObject* text(const char* name) { return compiler::findTextObject(package, Name(name)); }
    // A missing text comes back as a marker with its name in it, so a comparison fails with a
    // readable message instead of a null dereference.
    std::string textOf(const char* name) {
        UObject* object = text(name);
        const std::string* value = extension::extStringText(object);
        return value ? *value : "<no text " + std::string(name) + ">";
    }
    // Makes a text without an import. It gets flags 0, unlike an imported one, which lets a test
    // tell a refilled object from a new one. The class must have its text property, since the
    // pointer is written through unchecked.
    UObject* makeText(const char* name, const char* value) {
        UObject* object = newObject(findClass("Extension.ExtString"), package, Name(name), 0);
        *extension::extStringText(object) = value;
        return object;
    }
    // The text objects of the package in the order they were made.
    Lines textNames() {
        Lines names;
        for (UObject* object : allObjects())
            if (object && object->outer == package && compiler::isTextObject(object))
                names.push_back(object->name.str());
        return names;
    }
};

TEST_F(TextAssets, ImportFillsTheTextNamedAfterTheFileOnDisk) {
    // Line ends and bytes above 0x7F must come through unchanged; \xE9\xFF is not valid UTF-8, so
    // any decoding on the way would show.
    dir.write("Text/Mission01/Intro.txt", "Hello\r\nthere \xE9\xFF");
    // The length of 5 is given because the literal alone would end at its zero byte. The import is
    // expected to stop there and keep ab.
    dir.write("Text/Misc/Cut.txt", std::string("ab\0cd", 5));
    dir.write("Text/Misc/Empty.txt", "");
    dir.write("Text/Misc/LOUD.TXT", "loud");
    dir.write("Text/Misc/Stem.two.txt", "two dots");
    // Present on disk but not a regular file; reading it would block for want of a writer.
    ASSERT_EQ(mkfifo((dir.path() / "Text" / "Misc" / "pipe.txt").c_str(), 0600), 0);
    // The size is 2147483647, the largest int32_t and one byte less than the huge sound, yet
    // already refused for a text.
    fs::resize_file(dir.write("Text/Misc/huge.txt", ""), (uintmax_t{1} << 31) - 1);
    makeText("loud", "before");

    const std::string misc = (dir.path() / "Text" / "Misc").string();
    struct Case {
        const char* line;
        Lines messages;
        const char* name; // the text filled, or null
        std::string value;
    };
    // A text takes the spelling of the file on disk, so intro.txt makes Intro, and only the last
    // extension goes, so Stem.two.txt makes Stem.two. The warnings follow the same rule where the
    // file exists: PIPE.txt is reported as pipe.txt. LOUD.TXT matches the existing loud, which is
    // filled and keeps its name.
    const Case cases[] = {
        {"HALVANTEXT IMPORT FILE=text\\mission01\\intro.txt", {}, "Intro", "Hello\r\nthere \xE9\xFF"},
        {"halvantext import file=\"Text/Misc/Cut.txt\"", {}, "Cut", "ab"},
        {"HALVANTEXT IMPORT FILE=Text/Misc/Empty.txt", {}, "Empty", ""},
        {"HALVANTEXT IMPORT FILE=Text/Misc/loud.txt", {}, "loud", "loud"},
        {"HALVANTEXT IMPORT FILE=Text/Misc/Stem.two.txt", {}, "Stem.two", "two dots"},
        {"HALVANTEXT IMPORT", {"Bad HALVANTEXT IMPORT"}, nullptr, ""},
        {"HALVANTEXT IMPORT FILE=Text\\Gone\\x.txt",
         {"HalvanTextImport WARNING: Can't find file '" + (dir.path() / "Text/Gone/x.txt").string() +
          "' for import"},
         nullptr,
         ""},
        {"HALVANTEXT IMPORT FILE=text/misc/PIPE.txt",
         {"HalvanTextImport WARNING: Can't find file '" + misc + "/pipe.txt' for import"},
         nullptr,
         ""},
        {"HALVANTEXT IMPORT FILE=Text/Misc/huge.txt",
         {"HalvanTextImport WARNING: Can't find file '" + misc + "/huge.txt' for import"},
         nullptr,
         ""},
    };
    for (const Case& c : cases) {
        const size_t objectsBefore = allObjects().size();
        const Run result = run(c.line);
        EXPECT_EQ(result.messages, c.messages) << c.line;
        if (!c.name) {
            // A refused import must not leave an empty text behind.
            EXPECT_EQ(allObjects().size(), objectsBefore) << c.line;
            continue;
        }
        EXPECT_EQ(textOf(c.name), c.value) << c.line;
        EXPECT_EQ(text(c.name)->objectClass, findClass("Extension.ExtString")) << c.line;
    }
    EXPECT_EQ(text("Intro")->name.str(), "Intro");
    EXPECT_EQ(text("Intro")->objectFlags, 0x80004u);
    EXPECT_EQ(text("loud")->objectFlags, 0u); // the text that was there is filled, not made again

    // Importing again refills the same object.
    dir.write("Text/Mission01/Intro.txt", "changed");
    const size_t objectsBefore = allObjects().size();
    EXPECT_TRUE(run("HALVANTEXT IMPORT FILE=Text/Mission01/Intro.txt").clean);
    EXPECT_EQ(allObjects().size(), objectsBefore);
    EXPECT_EQ(textOf("Intro"), "changed");
}

TEST_F(TextAssets, ImportAllReadsTheGroupFoldersInNameOrder) {
    // A project without texts is normal, so neither a missing nor an empty Text folder gives a
    // warning.
    EXPECT_TRUE(run("ALLHALVANTEXT IMPORT").clean); // no Text folder at all
    dir.mkdir("Text");
    EXPECT_TRUE(run("ALLHALVANTEXT IMPORT").clean);
    EXPECT_TRUE(textNames().empty());

    // Only files one folder below Text count. Those directly in it, those deeper, and other
    // extensions are passed over, while .TXT and .Txt are taken.
    dir.write("Text/b/b2.txt", "b2");
    dir.write("Text/b/B1.TXT", "b1");
    dir.write("Text/A/azz.txt", "a");
    dir.write("Text/Ab/azzb.Txt", "ab");
    dir.write("Text/Ab/notes.md", "not a text");
    dir.write("Text/Ab/Deeper/deep.txt", "too deep");
    dir.write("Text/top.txt", "directly in Text");
    dir.mkdir("Text/Ab/folder.txt");
    dir.write("Elsewhere/linked.txt", "through a link");
    // A link to a folder is followed like a folder. The dangling link and the folder named
    // folder.txt look like texts by name only and must be skipped without an error.
    fs::create_directory_symlink(dir.path() / "Elsewhere", dir.path() / "Text" / "c");
    fs::create_symlink(dir.path() / "nowhere.txt", dir.path() / "Text" / "b" / "dangling.txt");

    EXPECT_TRUE(run("allhalvantext  import").clean);
    // Objects are listed in the order they were made, so this shows the order of reading: folders
    // A, Ab, b and c, and within b first B1 and then b2.
    EXPECT_EQ(textNames(), (Lines{"azz", "azzb", "B1", "b2", "linked"}));
    EXPECT_EQ(textOf("linked"), "through a link");

    // A command word that is not IMPORT leaves the line to nobody.
    EXPECT_EQ(run("ALLHALVANTEXT EXPORT").messages,
              Lines{"Warning: unsupported command ALLHALVANTEXT EXPORT"});
}

TEST_F(TextAssets, ExportWritesEachTextToItsGroupFolder) {
    // Two digits and an underscore at the start choose the folder: 01_Intro goes to Mission01. One
    // digit, letters, or digits without the underscore all go to Misc.
    makeText("01_Intro", "Mission\r\n\xE9");
    makeText("1_Intro", "one");
    makeText("AB_Intro", "ab");
    makeText("01", "short");
    // Lies in another package, so neither the export of all texts nor the one by name may find it.
    newObject(findClass("Extension.ExtString"), findOrCreatePackage(Name("Other")), Name("Foreign"), 0);
    // A class below the text class holds texts too.
    UClass* mission = createSubclass(findClass("Extension.ExtString"), Name("MissionText"));
    *extension::extStringText(newObject(mission, package, Name("02_Briefing"), 0)) = "brief";

    EXPECT_TRUE(exportLine("ALLHALVANTEXT IMPORT"));
    EXPECT_EQ(readFile(dir.path() / "Text/Mission01/01_Intro.txt"), "Mission\r\n\xE9");
    EXPECT_EQ(readFile(dir.path() / "Text/Misc/1_Intro.txt"), "one");
    EXPECT_EQ(readFile(dir.path() / "Text/Misc/AB_Intro.txt"), "ab");
    EXPECT_EQ(readFile(dir.path() / "Text/Misc/01.txt"), "short");
    EXPECT_EQ(readFile(dir.path() / "Text/Mission02/02_Briefing.txt"), "brief");
    EXPECT_FALSE(fs::exists(dir.path() / "Text/Misc/Foreign.txt"));

    struct Case {
        const char* line;
        bool written;
    };
    // The text is looked up by the file's stem without regard to case, so 1_intro.TXT finds
    // 1_Intro. Refusals give false and no message, unlike those of sounds.
    const Case cases[] = {
        {"HALVANTEXT IMPORT FILE=Out\\1_intro.TXT", true},
        {"HALVANTEXT IMPORT FILE=Out/Missing.txt", false},
        {"HALVANTEXT IMPORT", false},
        {"HALVANTEXT IMPORT FILE=Out/Foreign.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exportLine(c.line), c.written) << c.line;
        EXPECT_TRUE(exportMessages.empty()) << c.line;
    }
    EXPECT_EQ(readFile(dir.path() / "Out/1_intro.TXT"), "one"); // the path as written

    // The object's own export takes "txt" and nothing else.
    UObject* intro = text("01_Intro");
    EXPECT_TRUE(compiler::dispatchObjectExport(intro, "txt", dir.path() / "one.txt"));
    EXPECT_EQ(readFile(dir.path() / "one.txt"), "Mission\r\n\xE9");
    // The format must match exactly here, whereas the sound export also accepts WAV.
    for (const char* refused : {"TXT", ".txt", "wav"})
        EXPECT_FALSE(compiler::dispatchObjectExport(intro, refused, dir.path() / "refused")) << refused;
    EXPECT_FALSE(fs::exists(dir.path() / "refused"));
}

TEST_F(TextAssets, ANameWithASeparatorIsNotWrittenAndAFolderInTheWayRaises) {
    // From Text/Misc the name ../x would lead to Text/x.txt, outside the group folder. The
    // backslash is refused too, though it is an ordinary character in file names on Linux.
    makeText("../x", "escaped");
    makeText("a\\b", "escaped");
    makeText("Fine", "fine");
    // One text that could not be written makes the whole result false, even though the others were
    // exported.
    EXPECT_FALSE(exportLine("ALLHALVANTEXT IMPORT"));
    EXPECT_EQ(readFile(dir.path() / "Text/Misc/Fine.txt"), "fine"); // the walk went on
    EXPECT_FALSE(fs::exists(dir.path() / "Text/x.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "Text/Misc"), fs::directory_iterator()), 1);

    // The first export made Text/Misc as a folder; it has to go before a file can take its place.
    fs::remove_all(dir.path() / "Text");
    dir.write("Text/Misc", "a file where the folder should be");
    EXPECT_THROW((void)exportLine("ALLHALVANTEXT IMPORT"), fs::filesystem_error);
    EXPECT_EQ(readFile(dir.path() / "Text/Misc"), "a file where the folder should be");
}

// An object whose class has lost "Text" stores an empty text, cannot be exported and is not filled.
TEST_F(TextAssets, ATextObjectWithoutTextStoresEmptyAndIsLeftAlone) {
    // Bears the name ExtString but derives from Object in another package and has no properties of
    // its own. It therefore counts as a text class while extStringText finds nothing to point to.
    UClass* stale =
        ClassBuilder("ExtString", coreObjectClass(), findOrCreatePackage(Name("OldExtension"))).build();
    UObject* object = newObject(stale, package, Name("Stale"), 0);
    ASSERT_TRUE(compiler::isTextObject(object));
    ASSERT_EQ(extension::extStringText(object), nullptr);

    PackageWriter writer(package->name);
    Writer out;
    EXPECT_TRUE(compiler::dispatchNativeData(writer, object, out));
    // The empty text is stored as a single zero byte, so the data stays readable although the
    // object had no text.
    EXPECT_EQ(out.bytes(), std::vector<uint8_t>{0});

    EXPECT_FALSE(exportLine("HALVANTEXT IMPORT FILE=Stale.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "Stale.txt"));

    dir.write("Stale.txt", "new text");
    const size_t objectsBefore = allObjects().size();
    // The import finds the object by name and reports no problem, but has nowhere to put the text.
    // It must not make a second Stale beside it.
    EXPECT_TRUE(run("HALVANTEXT IMPORT FILE=Stale.txt").clean);
    EXPECT_EQ(allObjects().size(), objectsBefore);
    EXPECT_EQ(compiler::findTextObject(package, Name("Stale")), object);
}

// File-system errors other than a missing file reach the caller; an unreadable folder only stops a
// process that permissions bind.
TEST_F(TextAssets, AFolderThatCannotBeWalkedThrows) {
    // A link to itself can never be resolved, and this fails for root as well, so these two lines
    // are tested under every user.
    fs::create_directory_symlink(dir.path() / "loop", dir.path() / "loop");
    Lines lines = {"HALVANTEXT IMPORT FILE=loop/x.txt", "AUDIO IMPORT FILE=loop/x.wav"};
    if (geteuid() != 0) {
        fs::permissions(dir.mkdir("locked"), fs::perms::none);
        lines.push_back("HALVANTEXT IMPORT FILE=locked/X.txt");
        lines.push_back("AUDIO IMPORT FILE=locked/X.wav");
    }
    for (const std::string& line : lines) {
        std::vector<std::string> messages;
        // Called directly with a list of its own, so the exception is seen as it leaves the
        // command.
        EXPECT_THROW((void)compiler::runAssetCommand(package, dir.path(), line, messages),
                     fs::filesystem_error)
            << line;
    }
    // A folder without permissions cannot be listed, which would get in the way of deleting the
    // temporary folder afterwards.
    if (geteuid() != 0)
        fs::permissions(dir.path() / "locked", fs::perms::owner_all);
}

} // namespace
} // namespace hv::test
