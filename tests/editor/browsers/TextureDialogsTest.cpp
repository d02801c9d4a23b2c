// The texture popups: the command lines they leave, the New Texture class list, and the buttons that ask
// for them.
#include "../PropertyGuiFixture.h"

#include "editor/browsers/ImportFields.h"
#include "editor/harness/ScriptedInput.h"
#include "editor/program/Editor.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string>

namespace hv::editor::test {
namespace {

// Cuts the text to size - 1 characters and ends it with a null, so size must be that of the array
// itself.
void setField(char* buffer, size_t size, const char* text) {
    std::snprintf(buffer, size, "%s", text);
}

TEST(TextureDialogLines, ImportLineFromTheFields) {
    struct Case {
        const char* file;
        const char* package;
        const char* group;
        const char* name;
        const char* detail;
        bool mipmaps;
        bool masked;
        std::string line;
    };
    // Empty optional fields leave their part out of the line, and FLAGS=2 appears when masked is
    // set. A missing file or package gives an empty line, whatever the other fields hold.
    const Case cases[] = {
        {"a.pcx", "MyTextures", "", "", "", true, false,
         R"(textureimport FILE="a.pcx" PACKAGE="MyTextures" MIPS=1)"},
        {"b.bmp", "P", "G", "N", "P.G.D", false, true,
         R"(textureimport FILE="b.bmp" PACKAGE="P" GROUP="G" NAME="N" MIPS=0 FLAGS=2 DETAIL="P.G.D")"},
        {"b.bmp", "P", "", "N", "", true, true,
         R"(textureimport FILE="b.bmp" PACKAGE="P" NAME="N" MIPS=1 FLAGS=2)"},
        {"", "P", "G", "N", "", true, false, ""},
        {"a.pcx", "", "G", "N", "", true, false, ""},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that no text carries over from the one before.
        ImportFields fields;
        setField(fields.file, sizeof fields.file, c.file);
        setField(fields.package, sizeof fields.package, c.package);
        setField(fields.group, sizeof fields.group, c.group);
        setField(fields.name, sizeof fields.name, c.name);
        setField(fields.detail, sizeof fields.detail, c.detail);
        fields.mipmaps = c.mipmaps;
        fields.masked = c.masked;
        EXPECT_EQ(textureImportLine(fields), c.line);
    }
}

TEST(TextureDialogLines, ThePackageFieldIsRefilledFromTheShownPackage) {
    ImportFields fields;
    setField(fields.package, sizeof fields.package, "Typed");
    // With no package shown, the typed text gives way to the default name.
    refillImportPackage(fields, "");
    EXPECT_STREQ(fields.package, "MyTextures");
    // The field holds 64 characters with the closing null, so a name of 80 is cut to 63.
    refillImportPackage(fields, std::string(80, 'p'));
    EXPECT_EQ(std::string(fields.package), std::string(63, 'p'));
}

class TextureDialogs : public PropertyGuiFixture {
protected:
    void draw() {
        frame([&] { editor->browsers().textureBrowser(); }, false);
    }
    // Whether the popup is open after a frame of the tab.
    bool popupOpen(const char* popup) {
        // The question is put inside the frame, right after the tab is drawn, because ImGui
        // resolves a popup's name against the current window and its ID stack.
        bool open = false;
        frame(
            [&] {
                editor->browsers().textureBrowser();
                open = ImGui::IsPopupOpen(popup);
            },
            false);
        return open;
    }
    // Draws first so that the button's region is known, then clicks its middle while drawing the
    // same tab.
    void clickOn(const std::string& key) {
        draw();
        const PaneRegion* region = editor->viewports().paneRegion(key);
        ASSERT_NE(region, nullptr) << key;
        click(
            ImVec2(region->x + region->width * 0.5f, region->y + region->height * 0.5f),
            [&] { editor->browsers().textureBrowser(); }, false);
    }
};

// The class list of the game data: the texture classes that are not abstract, by name, Engine.Texture
// chosen; the defaults make a 256 × 256 Engine.Texture.
TEST_F(TextureDialogs, NewTextureClassesAndTheDefaultLine) {
    ImportFields& fields = editor->browsers().importFields;
    listTextureClasses(fields);
    UClass* texture = findClass("Engine.Texture");
    ASSERT_NE(texture, nullptr);
    ASSERT_FALSE(fields.textureClasses.empty());
    EXPECT_TRUE(
        std::is_sorted(fields.textureClasses.begin(), fields.textureClasses.end(),
                       [](const UClass* a, const UClass* b) { return a->name.str() < b->name.str(); }));
    // Checked before the cast to size_t below, where a negative index would turn into a huge
    // number.
    ASSERT_GE(fields.textureClassIndex, 0);
    ASSERT_LT(static_cast<size_t>(fields.textureClassIndex), fields.textureClasses.size());
    EXPECT_EQ(fields.textureClasses[static_cast<size_t>(fields.textureClassIndex)], texture);
    // A class from another package than Engine must be listed too.
    EXPECT_NE(
        std::find(fields.textureClasses.begin(), fields.textureClasses.end(), findClass("Fire.WaveTexture")),
        fields.textureClasses.end());
    for (const UClass* cls : fields.textureClasses)
        EXPECT_EQ(cls->classFlags & 0x1u, 0u) << cls->name.str();

    setField(fields.package, sizeof fields.package, "P");
    // The package alone is not enough; the name is still empty, so there is no line.
    EXPECT_EQ(textureNewLine(fields), "");
    setField(fields.name, sizeof fields.name, "N");
    EXPECT_EQ(textureNewLine(fields),
              R"(texturenew NAME="N" CLASS=Engine.Texture PACKAGE="P" USIZE=256 VSIZE=256)");
    setField(fields.group, sizeof fields.group, "G");
    // The two size fields hold powers of two: 0 gives 2^0 = 1 and 10 gives 2^10 = 1024. The
    // default 256 is 2^8.
    fields.newTextureWidth = 0;
    fields.newTextureHeight = 10;
    EXPECT_EQ(textureNewLine(fields),
              R"(texturenew NAME="N" CLASS=Engine.Texture PACKAGE="P" GROUP="G" USIZE=1 VSIZE=1024)");
    // One past the last class: an index outside the list gives an empty line and is not used to
    // read from it.
    fields.textureClassIndex = static_cast<int32_t>(fields.textureClasses.size());
    EXPECT_EQ(textureNewLine(fields), "");
}

TEST_F(TextureDialogs, ImportAndNewAskForTheirPopupsWithThePackageRefilled) {
    ImportFields& fields = editor->browsers().importFields;
    // Stands for text left from earlier typing, which the button must replace.
    setField(fields.package, sizeof fields.package, "Typed");
    EXPECT_FALSE(popupOpen("Import Texture"));
    clickOn("teximport");
    EXPECT_STREQ(fields.package, "MyTextures");
    EXPECT_TRUE(popupOpen("Import Texture"));
    // The request was taken up by the frame that opened the popup, so it will not open again by
    // itself.
    EXPECT_TRUE(editor->pendingPopup().empty());

    // A click beside the popup closes it.
    click(
        ImVec2(890, 690), [&] { editor->browsers().textureBrowser(); }, false);
    EXPECT_FALSE(popupOpen("Import Texture"));
    // Now a package is shown, so the refill takes its name in place of the default.
    editor->content().texturePackage = "Shown";
    clickOn("texnew");
    EXPECT_STREQ(fields.package, "Shown");
    EXPECT_TRUE(popupOpen("New Texture"));
    // This test never calls listTextureClasses, so the list was filled by pressing the button.
    EXPECT_FALSE(fields.textureClasses.empty());
}

} // namespace
} // namespace hv::editor::test
