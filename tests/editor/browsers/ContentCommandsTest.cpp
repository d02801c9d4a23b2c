// The content words through Editor::command, with the asset runner and the audio replaced by recorders.
#include "../PropertyGuiFixture.h"

#include "editor/program/Editor.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UserData.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageFile.h"
#include "package/PackageRegistry.h"
#include "package/resources/UMesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace hv::editor::test {
namespace {

using ::testing::ElementsAre;

struct RunnerCall {
    std::string package;
    // The current directory for a line the user gave, and empty for the follow-up lines that a
    // mesh import adds.
    std::filesystem::path base;
    std::string line;
};

class ContentCommands : public PropertyGuiFixture {
protected:
    void SetUp() override {
        PropertyGuiFixture::SetUp();
        // The lambda captures the fixture, so changes to answer, succeed and onRun apply from the
        // next call on. onRun has to finish before the return, because the editor looks for the
        // imported object once the runner is done.
        editor->setAssetRunner([this](UObject* package, const std::filesystem::path& base,
                                      const std::string& line, std::vector<std::string>& messages) {
            calls.push_back({package->name.str(), base, line});
            messages.insert(messages.end(), answer.begin(), answer.end());
            if (onRun)
                onRun(package, line);
            return succeed;
        });
    }

    // Creates the package on first use, so a test can name one that does not exist yet.
    UObject* make(const char* className, const char* package, const char* name) {
        return newObject(findClass(className), findOrCreatePackage(Name(package)), Name(name), 0);
    }

    std::vector<RunnerCall> calls;
    std::vector<std::string> answer;
    // Independent of answer and onRun: a run can create objects and give messages and still fail.
    bool succeed = true;
    // Stands in for what the handler makes.
    std::function<void(UObject* package, const std::string& line)> onRun;
};

TEST_F(ContentCommands, ImportOutcomes) {
    struct Case {
        const char* line;
        bool succeed;
        std::vector<std::string> messages;
        bool result;
        const char* status;
        const char* assetLine; // null: nothing run
    };
    // On success the status holds the asset line up to its second blank, then the package. For
    // assetexec the line keeps the blank after the package name, so " TEXTURE IMPORT FILE=x.bmp"
    // gives " TEXTURE", and a line of one blank gives two blanks before "into". On failure the
    // first message is the status, or "import failed" if there is none. Quotes are removed from
    // the package name but stay in the asset line.
    const Case cases[] = {
        {"textureimport FILE=a.bmp", true, {}, false, "missing PACKAGE=", nullptr},
        {"audioimport FILE=a.wav PACKAGE= NAME=b", true, {}, false, "missing PACKAGE=", nullptr},
        {"assetexec", true, {}, false, "missing PACKAGE=", nullptr},
        {"textureimport FILE=a.bmp PACKAGE=P", false, {}, false, "import failed", "TEXTURE IMPORT FILE=a.bmp PACKAGE=P"},
        {"audioimport FILE=a.wav PACKAGE=S", false, {"Error: one", "Error: two"}, false, "Error: one",
         "AUDIO IMPORT FILE=a.wav PACKAGE=S"},
        {"texturenew NAME=N PACKAGE=\"P\"", true, {}, true, "TEXTURE NEW into P", "TEXTURE NEW NAME=N PACKAGE=\"P\""},
        {"assetexec MyTextures TEXTURE IMPORT FILE=x.bmp", true, {}, true, " TEXTURE into MyTextures",
         " TEXTURE IMPORT FILE=x.bmp"},
        {"assetexec Q NOBLANK", true, {}, true, " NOBLANK into Q", " NOBLANK"},
        {"assetexec Q ", true, {}, true, "  into Q", " "},
    };
    const std::filesystem::path here = std::filesystem::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // All cases share one editor, so calls and modified packages of an earlier case would
        // spoil the counts below.
        calls.clear();
        editor->content().modified.clear();
        succeed = c.succeed;
        answer = c.messages;
        EXPECT_EQ(editor->command(c.line), c.result);
        EXPECT_EQ(editor->document().status(), c.status);
        // A line without a package is refused before the runner is reached, and calls[0] does not
        // exist then.
        if (!c.assetLine) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].line, c.assetLine);
        EXPECT_EQ(calls[0].base, here);
        // Only a successful run marks its package as modified.
        EXPECT_EQ(editor->content().modified.size(), c.result ? 1u : 0u);
    }
}

TEST_F(ContentCommands, ModifiedPackagesAreListedOnce) {
    EXPECT_TRUE(editor->command("assetexec B X"));
    EXPECT_TRUE(editor->command("assetexec A X"));
    EXPECT_TRUE(editor->command("assetexec B X"));
    // The second run on B neither adds an entry nor moves the first, so the order is that of the
    // first change.
    EXPECT_THAT(editor->content().modified, ElementsAre("B", "A"));
}

TEST_F(ContentCommands, AnImportedTextureBecomesCurrent) {
    // The handler runs again for the texturenew line below; the lookup keeps it from making a
    // second Brick01, so both commands must end at the same object.
    onRun = [this](UObject*, const std::string&) {
        if (!findObject("P.Brick01", nullptr))
            make("Engine.Texture", "P", "Brick01");
    };
    // No NAME is given, so the texture is found by the file name without folder and extension:
    // art/Brick01.bmp leads to Brick01.
    ASSERT_TRUE(editor->command("textureimport FILE=art/Brick01.bmp PACKAGE=P"));
    UObject* brick = findObject("P.Brick01", nullptr);
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(editor->document().currentTexture(), brick);
    EXPECT_EQ(editor->content().texturePackage, "P");
    EXPECT_EQ(editor->ui().currentTab(), "textures");
    EXPECT_FALSE(editor->properties().showTextureProperties());

    // Cleared so that the next check proves that texturenew sets the current texture itself.
    // Unlike the import, it also opens the texture's properties.
    editor->document().setCurrentTexture(nullptr);
    // BRICK01 finds the object made as Brick01, since object names ignore case.
    ASSERT_TRUE(editor->command("texturenew NAME=BRICK01 CLASS=Engine.Texture PACKAGE=P"));
    EXPECT_EQ(editor->document().currentTexture(), brick);
    EXPECT_EQ(editor->properties().inspectedTexture(), brick);
    EXPECT_TRUE(editor->properties().showTextureProperties());
}

TEST_F(ContentCommands, AMeshImportAddsASequenceAndTheScale) {
    // One meshimport calls the runner up to three times, and only the first line is to make the
    // mesh.
    onRun = [this](UObject*, const std::string& line) {
        if (line.starts_with("MESH IMPORT") && !findObject("M.Box", nullptr))
            make("Engine.Mesh", "M", "Box");
    };
    ASSERT_TRUE(editor->command(
        "meshimport MESH=\"Box\" PACKAGE=\"M\" ANIVFILE=\"b_a.3d\" DATAFILE=\"b_d.3d\" MLOD=1 X=2 Y=3 Z=0.5"));
    // The import comes first, then a one-frame sequence because the new mesh has none, then the
    // scale. The follow-ups refer to the mesh without quotes and get an empty base, as they read
    // no file.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].line, "MESH SEQUENCE MESH=Box SEQ=All STARTFRAME=0 NUMFRAMES=1");
    EXPECT_EQ(calls[2].line, "MESHMAP SCALE MESHMAP=Box X=2 Y=3 Z=0.5");
    EXPECT_TRUE(calls[1].base.empty());
    EXPECT_TRUE(calls[2].base.empty());
    // The status stays that of the import, although two more lines ran after it.
    EXPECT_EQ(editor->document().status(), "MESH IMPORT into M");
    UObject* box = findObject("M.Box", nullptr);
    EXPECT_EQ(editor->browsers().viewer.mesh, box);
    EXPECT_TRUE(editor->browsers().viewer.shown);
    EXPECT_EQ(editor->content().meshPackage, "M");
    EXPECT_THAT(editor->browsers().meshes, ElementsAre(box));
    EXPECT_EQ(editor->ui().currentTab(), "meshes");

    // A mesh with a sequence gets none; a scale given as "x=" only is left out; follow-up failures do not
    // change the outcome.
    auto* mesh = dynamic_cast<UMesh*>(box);
    ASSERT_NE(mesh, nullptr);
    // With one sequence present the editor has no reason to add All, which leaves the import as
    // the only call below.
    mesh->sequences.push_back(MeshSequence{Name("Still"), Name(), 0, 4, 1.0f, {}});
    calls.clear();
    editor->document().setStatus("");
    EXPECT_TRUE(editor->command("meshimport MESH=box PACKAGE=M x=2"));
    ASSERT_EQ(calls.size(), 1u);
    // With sequences present, the viewer opens on the mesh's first one.
    EXPECT_EQ(editor->browsers().viewer.sequence, Name("Still"));
}

TEST_F(ContentCommands, AMeshImportThatNamesNoMeshLeavesTheBrowser) {
    // onRun is not set, so the import succeeds without making a mesh. The scale is then dropped
    // although X, Y and Z are given, and the browser keeps its state.
    EXPECT_TRUE(editor->command("meshimport MESH=Nothing PACKAGE=M X=1 Y=1 Z=1"));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(editor->content().meshPackage.empty());
    EXPECT_EQ(editor->browsers().viewer.mesh, nullptr);
}

TEST_F(ContentCommands, SaveRefusesANameThatLeavesItsFolder) {
    // Covers a missing name, both dot names, both kinds of slash and a control character. The hex
    // escape ends before the x, which is no hex digit, so that name is byte 1 followed by x.
    for (const char* line : {"savecontent", "savecontent ..", "savecontent .", "savecontent a/b",
                             "savecontent a\\b", "savecontent \x01x"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(editor->command(line));
        EXPECT_EQ(editor->document().status(), "save failed: invalid package name");
    }
    // The refusal comes before the folder is created.
    EXPECT_FALSE(std::filesystem::exists(userDataHome() / "Textures"));
}

TEST_F(ContentCommands, SaveToTheOwnFileOrAGivenPath) {
    make("Engine.Texture", "Mine", "Tex");
    // Mine is listed twice on purpose: saving must remove both entries and leave Other alone.
    editor->content().modified = {"Mine", "Other", "Mine"};
    ASSERT_TRUE(editor->command("savecontent Mine"));
    const std::filesystem::path own = userDataHome() / "Textures" / "Mine.qtx";
    EXPECT_EQ(editor->document().status(), "saved " + own.string());
    EXPECT_THAT(editor->content().modified, ElementsAre("Other"));
    // Reading the file back shows that it holds the one texture, not merely that a file was
    // written.
    EXPECT_EQ(readPackageFile(own).exports().size(), 1u);

    const std::filesystem::path given = dir.path() / "out.qtx";
    // A path after the package name replaces the default place in the user's Textures folder.
    ASSERT_TRUE(editor->command("savecontent Mine " + given.string()));
    EXPECT_EQ(editor->document().status(), "saved " + given.string());
    EXPECT_TRUE(std::filesystem::exists(given));
}

// A package nothing opened in this run still saves what its file holds.
TEST_F(ContentCommands, SaveReadsAnUnopenedPackageFirst) {
    // Twin only serves to produce a valid file. Making the textures in Fresh itself would put that
    // package in memory, and the test needs it to exist on disk alone.
    make("Engine.Texture", "Twin", "One");
    make("Engine.Texture", "Twin", "Two");
    const std::filesystem::path first = dir.path() / "Twin.qtx";
    ASSERT_TRUE(editor->command("savecontent Twin " + first.string()));
    const std::filesystem::path textures = userDataHome() / "Textures";
    // copy_file does not create folders, and the save above went to another directory.
    std::filesystem::create_directories(textures);
    std::filesystem::copy_file(first, textures / "Fresh.qtx");
    // Only ties the name to its file; the package is still unopened when the save starts.
    setPackageFile(Name("Fresh"), textures / "Fresh.qtx");

    ASSERT_TRUE(editor->command("savecontent Fresh")) << editor->document().status();
    EXPECT_EQ(editor->document().status(), "saved " + (textures / "Fresh.qtx").string());
    // Two exports prove that the file was read before it was overwritten; otherwise the save would
    // have replaced it with an empty package.
    EXPECT_EQ(readPackageFile(textures / "Fresh.qtx").exports().size(), 2u);

    const std::filesystem::path broken = dir.path() / "Broken.qtx";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command reads it.
    std::ofstream(broken) << "not a package";
    setPackageFile(Name("Broken"), broken);
    EXPECT_FALSE(editor->command("savecontent Broken"));
    EXPECT_TRUE(editor->document().status().starts_with("save failed: cannot load Broken: "))
        << editor->document().status();
    // After a failed load the save has to stop before it writes, so the bytes must be the same as
    // before.
    std::ifstream in(broken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a package");
}

struct AudioRecord {
    int inits = 0;
    // Starting the audio fails until a test sets this to true.
    bool initWorks = false;
    // Starts above 0, because a preview voice of 0 means that no sound is held.
    uint32_t nextVoice = 7;
    // One list for all audio functions, so that a stop can be checked to come before the next
    // play.
    std::vector<std::string> calls;
    SoundStart last;
};

// Replaces the audio functions after the base set-up, which has to come first because it provides
// the editor. They write to a member of the fixture and so depend on it staying alive.
class ContentAudio : public ContentCommands {
protected:
    void SetUp() override {
        ContentCommands::SetUp();
        editor->audio().init = [this] {
            ++record.inits;
            record.calls.push_back("init");
            return record.initWorks;
        };
        editor->audio().playSound = [this](const SoundStart& start) {
            record.calls.push_back("play " + start.sound->name.str());
            record.last = start;
            return record.nextVoice++;
        };
        editor->audio().stopSound = [this](uint32_t voice) {
            record.calls.push_back("stop " + std::to_string(voice));
        };
        editor->audio().playMusic = [this](UObject* music, int32_t section, int32_t transition) {
            // A null music is how stopmusic reaches the player, and it is logged as none.
            record.calls.push_back("music " + (music ? music->name.str() : std::string("none")) + " " +
                                   std::to_string(section) + " " + std::to_string(transition));
        };
    }
    AudioRecord record;
};

TEST_F(ContentAudio, SoundPreviewsGoThroughTheAudioOnceItStarts) {
    UObject* beep = make("Engine.Sound", "S", "Beep");
    make("Engine.Texture", "S", "Flat");
    // Stopping succeeds without starting the audio, so the only init logged so far comes from the
    // playsound below.
    EXPECT_TRUE(editor->command("stopmusic"));
    EXPECT_FALSE(editor->command("playsound S.Beep"));
    EXPECT_EQ(editor->document().status(), "cannot play S.Beep");
    // The sound is remembered even though it could not be played.
    EXPECT_EQ(editor->browsers().previewSound, beep);
    EXPECT_THAT(record.calls, ElementsAre("init")); // nothing played before the audio started

    // A failed start is not final: the next playsound tries again.
    record.initWorks = true;
    editor->viewports().camera().location = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(editor->command("playsound S.Beep"));
    EXPECT_EQ(editor->document().status(), "playing Beep");
    EXPECT_EQ(editor->browsers().previewVoice, 7u);
    EXPECT_EQ(record.last.actor, nullptr);
    EXPECT_EQ(record.last.slot, 0);
    EXPECT_EQ(record.last.location.z, 3.0f);
    EXPECT_EQ(record.last.radius, 4096.0f);
    // The camera's location is passed along, yet the preview is marked as not positional.
    EXPECT_FALSE(record.last.positional);
    EXPECT_FALSE(record.last.noOverride);
    // The running preview, voice 7, is stopped before the new one starts as voice 8.
    EXPECT_TRUE(editor->command("playsound S.Beep"));
    EXPECT_EQ(editor->browsers().previewVoice, 8u);

    // Not a sound: the voice is forgotten without being stopped.
    EXPECT_FALSE(editor->command("playsound S.Flat"));
    EXPECT_EQ(editor->document().status(), "cannot play S.Flat");
    EXPECT_EQ(editor->browsers().previewVoice, 0u);
    EXPECT_TRUE(editor->command("stopsound"));
    // The two inits are the failed and the successful start; later plays reuse the running audio.
    // There is no "stop 8", because the failed S.Flat preview had already set the voice to 0 and
    // stopsound found nothing to stop.
    EXPECT_THAT(record.calls, ElementsAre("init", "init", "play Beep", "stop 7", "play Beep"));
    EXPECT_EQ(record.inits, 2);
}

TEST_F(ContentAudio, MusicPlaysOnlyWhenTheAudioIsReady) {
    UObject* song = make("Engine.Music", "Tunes", "Song");
    EXPECT_FALSE(editor->command("playmusic Tunes.Song"));
    EXPECT_EQ(editor->document().status(), "cannot play Tunes.Song");
    // Unlike a sound preview, music that cannot play is not remembered.
    EXPECT_EQ(editor->browsers().currentMusic, nullptr);
    EXPECT_TRUE(editor->command("stopmusic"));
    EXPECT_THAT(record.calls, ElementsAre("init"));

    record.initWorks = true;
    EXPECT_TRUE(editor->command("playmusic Tunes.Song"));
    EXPECT_EQ(editor->document().status(), "playing Song");
    EXPECT_EQ(editor->browsers().currentMusic, song);
    EXPECT_TRUE(editor->command("stopmusic"));
    EXPECT_FALSE(editor->command("playmusic Tunes.Nothing"));
    // Neither the stopmusic before the audio started nor the song that does not exist reached the
    // player.
    EXPECT_THAT(record.calls, ElementsAre("init", "init", "music Song 0 0", "music none 0 0"));
}

TEST_F(ContentCommands, BrowseWordsShowThePackageAndKeepTheStatus) {
    UObject* song = make("Engine.Music", "Tunes", "Song");
    editor->document().setStatus("before");
    EXPECT_TRUE(editor->command("browsemusic Tunes"));
    EXPECT_EQ(editor->browsers().currentMusic, song);
    EXPECT_EQ(editor->ui().currentTab(), "music");
    EXPECT_TRUE(editor->command("browsemusic Tunes"));
    EXPECT_EQ(
        std::count(editor->browsers().musicPackages.begin(), editor->browsers().musicPackages.end(), "Tunes"),
        1);
    // A package without music still counts as browsed, but the song chosen before is dropped.
    EXPECT_TRUE(editor->command("browsemusic Empty"));
    EXPECT_EQ(editor->browsers().currentMusic, nullptr);
    // The package need not hold a sound to become the current sound package.
    EXPECT_TRUE(editor->command("browsesounds Tunes"));
    EXPECT_EQ(editor->content().soundPackage, "Tunes");
    EXPECT_EQ(editor->ui().currentTab(), "sounds");
    EXPECT_EQ(editor->document().status(), "before");
}

TEST_F(ContentCommands, ViewerWordsStoreWhatTheyRead) {
    MeshView& view = editor->browsers().viewer;
    // Refused without a mesh, and the flag keeps its initial value.
    EXPECT_FALSE(editor->command("meshplay 1")); // no mesh yet
    EXPECT_TRUE(view.playing);
    EXPECT_FALSE(editor->command("showmesh Engine.Texture"));
    EXPECT_EQ(view.mesh, nullptr);

    UObject* box = make("Engine.Mesh", "M", "Box");
    ASSERT_TRUE(editor->command("showmesh M.Box"));
    EXPECT_EQ(view.mesh, box);
    EXPECT_EQ(view.pitch, openingPitch);
    EXPECT_TRUE(view.playing); // kept by opening

    EXPECT_TRUE(editor->command("meshplay 0"));
    EXPECT_FALSE(view.playing);
    // Only the exact text 0 stops playing; 00 has the same value as a number but starts it again.
    EXPECT_TRUE(editor->command("meshplay 00"));
    EXPECT_TRUE(view.playing);
    // Moved off 0 so that the reset by meshseq can be seen.
    view.position = 0.5f;
    // The rest of the line is the sequence name, blanks included. It is stored although the mesh
    // has no such sequence.
    EXPECT_TRUE(editor->command("meshseq Walk Fast"));
    EXPECT_EQ(view.sequence, Name("Walk Fast"));
    EXPECT_EQ(view.position, 0.0f);

    EXPECT_TRUE(editor->command("meshview 1 -2 30"));
    EXPECT_EQ(view.yaw, 1.0f);
    EXPECT_EQ(view.pitch, -2.0f); // unclamped
    EXPECT_EQ(view.zoom, 30.0f);
    // Reading stops at the x: yaw becomes 4, the unreadable pitch becomes 0, and zoom keeps its 30
    // because the 5 is not reached.
    EXPECT_TRUE(editor->command("meshview 4 x 5"));
    EXPECT_EQ(view.yaw, 4.0f);
    EXPECT_EQ(view.pitch, 0.0f);
    EXPECT_EQ(view.zoom, 30.0f);
    EXPECT_TRUE(editor->command("meshview 6"));
    EXPECT_EQ(view.yaw, 6.0f);
    EXPECT_EQ(view.pitch, 0.0f);

    // Values that are not finite are stored as read. 1e39 is above the largest float, about
    // 3.4e38, and so becomes infinity.
    EXPECT_TRUE(editor->command("meshview nan inf 1e39"));
    EXPECT_TRUE(std::isnan(view.yaw));
    EXPECT_TRUE(std::isinf(view.pitch));
    EXPECT_TRUE(std::isinf(view.zoom));
    EXPECT_TRUE(editor->command("meshframe nan"));
    EXPECT_TRUE(std::isnan(view.position));
    EXPECT_TRUE(editor->command("meshframe 0.25"));
    EXPECT_EQ(view.position, 0.25f);

    // A failed showmesh also clears the mesh that was open, here M.Box.
    EXPECT_FALSE(editor->command("showmesh M.Missing"));
    EXPECT_EQ(view.mesh, nullptr);
}

TEST_F(ContentCommands, DialogRequests) {
    // With no current package the dialog falls back to MyPackage, which is checked below.
    editor->content().soundPackage.clear();
    EXPECT_FALSE(editor->command("contentdialog other"));
    EXPECT_TRUE(editor->pendingPopup().empty());

    EXPECT_TRUE(editor->command("contentdialog soundimport"));
    EXPECT_EQ(editor->pendingPopup(), "Import Sound");
    EXPECT_STREQ(editor->browsers().importFields.package, "MyPackage");
    EXPECT_EQ(editor->ui().currentTab(), "sounds");

    // Too long for the dialog's fixed field: of the 100 characters the first 63 arrive, still
    // ending in a null.
    editor->content().meshPackage = std::string(100, 'm');
    EXPECT_TRUE(editor->command("contentdialog meshimport"));
    EXPECT_EQ(editor->pendingPopup(), "Import Mesh");
    EXPECT_EQ(std::string(editor->browsers().importFields.package), std::string(63, 'm'));

    editor->content().texturePackage = "Walls";
    EXPECT_TRUE(editor->command("contentdialog texturenew"));
    EXPECT_EQ(editor->pendingPopup(), "New Texture");
    EXPECT_STREQ(editor->browsers().importFields.package, "Walls");
    // An unknown argument after an older request changes nothing and still finds one pending.
    EXPECT_TRUE(editor->command("contentdialog Texturenew"));
    EXPECT_EQ(editor->pendingPopup(), "New Texture");
}

TEST_F(ContentCommands, WordsMatchOnlyInTheirOwnCase) {
    // Command words are compared with case, unlike object names such as BRICK01 above. The word is
    // refused before its arguments matter, so the runner is not called.
    EXPECT_FALSE(editor->command("TextureImport FILE=a PACKAGE=P"));
    EXPECT_EQ(editor->document().status(), "unknown command TextureImport");
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace hv::editor::test
