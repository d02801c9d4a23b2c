// The Sounds, Music and Meshes tabs: the import lines they leave, their buttons and rows.
#include "../PropertyGuiFixture.h"

#include "editor/browsers/ImportFields.h"
#include "editor/program/Editor.h"

#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdio>
#include <string>

namespace hv::editor::test {
namespace {

// Cuts the text to size - 1 characters and ends it with a null. The array arrives as a pointer, so
// the caller has to pass its real size.
void setText(char* buffer, size_t size, const char* text) {
    std::snprintf(buffer, size, "%s", text);
}

TEST(ContentDialogLines, MeshAndSoundLines) {
    ImportFields fields;
    setText(fields.file, sizeof fields.file, "w_a.3d");
    setText(fields.dataFile, sizeof fields.dataFile, "w_d.3d");
    setText(fields.name, sizeof fields.name, "Walker");
    setText(fields.package, sizeof fields.package, "MyMeshes");
    EXPECT_EQ(meshImportLine(fields),
              R"(meshimport MESH="Walker" PACKAGE="MyMeshes" ANIVFILE="w_a.3d" DATAFILE="w_d.3d" MLOD=1 X=1 Y=1 Z=1)");
    fields.levelOfDetail = false;
    // The scale is written in short form: 0.5 and 2 without trailing zeros, and 1e-7 with an
    // exponent instead of being rounded to 0.
    fields.scale = {0.5f, 2.0f, 1e-7f};
    EXPECT_EQ(meshImportLine(fields),
              R"(meshimport MESH="Walker" PACKAGE="MyMeshes" ANIVFILE="w_a.3d" DATAFILE="w_d.3d" MLOD=0 X=0.5 Y=2 Z=1e-07)");
    // Empties one of the four required fields at a time. The text is put back afterwards, so that
    // the next round fails because of its own field and not an earlier one.
    for (char* field : {fields.file, fields.dataFile, fields.name, fields.package}) {
        const std::string kept = field;
        field[0] = '\0';
        EXPECT_EQ(meshImportLine(fields), "");
        // Here field is a char pointer, so sizeof would give the pointer's size; the capacity is
        // written out instead.
        setText(field, 64, kept.c_str());
    }

    ImportFields sound;
    setText(sound.file, sizeof sound.file, "b.wav");
    // A file alone is not enough: without a package and a name there is no line to run.
    EXPECT_EQ(soundImportLine(sound), "");
    setText(sound.package, sizeof sound.package, "S");
    setText(sound.name, sizeof sound.name, "Beep");
    EXPECT_EQ(soundImportLine(sound), R"(audioimport FILE="b.wav" PACKAGE="S" NAME="Beep")");
}

class SoundMeshBrowsers : public PropertyGuiFixture {
protected:
    // The first frame lays out the tab and records where the item is; the click then goes to the
    // middle of that region. A failed ASSERT leaves this helper but not the test that called it.
    void clickOn(const std::string& key, const std::function<void()>& tab) {
        frame(tab, false);
        const PaneRegion* region = editor->viewports().paneRegion(key);
        ASSERT_NE(region, nullptr) << key;
        click(ImVec2(region->x + region->width * 0.5f, region->y + region->height * 0.5f), tab, false);
    }
    // A region recorded by an earlier frame would linger, so it is overwritten with an empty one
    // first. A width above 0 afterwards means that this frame drew the item.
    bool shown(const std::string& key, const std::function<void()>& tab) {
        editor->viewports().setPaneRegion(key, PaneRegion{});
        frame(tab, false);
        const PaneRegion* region = editor->viewports().paneRegion(key);
        return region && region->width > 0.0f;
    }
};

TEST_F(SoundMeshBrowsers, ImportButtonsFillThePackageField) {
    const auto sounds = [&] { editor->browsers().soundBrowser(); };
    const auto meshes = [&] { editor->browsers().meshBrowser(); };
    clickOn("soundimport", sounds);
    EXPECT_STREQ(editor->browsers().importFields.package, "MySounds");
    frame(sounds, false);
    // The button asks for the popup by name, and drawing the tab takes up the request, so nothing
    // is pending once the popup is open.
    EXPECT_TRUE(editor->pendingPopup().empty());
    click(ImVec2(890, 690), sounds, false); // beside the popup: closes it
    clickOn("meshimport", meshes);
    EXPECT_STREQ(editor->browsers().importFields.package, "MyMeshes");
}

TEST_F(SoundMeshBrowsers, RowsPickSoundsAndMeshesAndViewNeedsAMesh) {
    UObject* beep = newObject(findClass("Engine.Sound"), findOrCreatePackage(Name("S")), Name("Beep"), 0);
    UObject* box = newObject(findClass("Engine.Mesh"), findOrCreatePackage(Name("M")), Name("Box"), 0);
    editor->browsers().browseSoundPackage("S");
    editor->browsers().browseMeshPackage("M");
    std::vector<std::string> played;
    // The audio hooks are replaced, so the test needs no sound device and can see by name which
    // sounds were started.
    editor->audio().init = [] { return true; };
    editor->audio().playSound = [&](const SoundStart& start) {
        played.push_back(start.sound->name.str());
        return 1u;
    };
    const auto sounds = [&] { editor->browsers().soundBrowser(); };
    const auto meshes = [&] { editor->browsers().meshBrowser(); };

    clickOn("sound:Beep", sounds); // a single click only picks it
    EXPECT_EQ(editor->browsers().previewSound, beep);
    EXPECT_TRUE(played.empty());

    // With no mesh picked the button is not drawn at all.
    EXPECT_FALSE(shown("meshviewbutton", meshes));
    clickOn("mesh:Box", meshes);
    EXPECT_EQ(editor->browsers().viewer.mesh, box);
    // Cleared so that the final check can succeed only through the View button, whatever the click
    // on the row did to the flag.
    editor->browsers().viewer.shown = false;
    clickOn("meshviewbutton", meshes);
    EXPECT_TRUE(editor->browsers().viewer.shown);
}

} // namespace
} // namespace hv::editor::test
