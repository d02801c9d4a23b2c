// The #exec lines run between the passes: OBJ LOAD, lines of no command, commands whose handler is not
// built, and the files a line may name.

#include "DriverFixture.h"

#include "assets/AssetHandler.h"
#include "assets/sounds/SoundAssets.h"
#include "core/UTextBuffer.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"
#include "package/resources/USound.h"
#include "support/PackageBytes.h"
#include "support/TempDir.h"

#include <filesystem>
#include <iterator>

namespace hv::test {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// The registry's handlers with every command slot emptied, as before any of them is built.
std::vector<compiler::AssetHandler> withoutCommands() {
    std::vector<compiler::AssetHandler> handlers(compiler::assetHandlers().begin(),
                                                 compiler::assetHandlers().end());
    for (compiler::AssetHandler& handler : handlers)
        handler.runCommand = nullptr;
    return handlers;
}

// The package directory <temp>/Pkg with its Classes directory, and a directory beside it.
class ExecDirectives : public DriverTest {
protected:
    ExecDirectives() {
        root = (dir.path() / "Pkg").string();
        dir.write("Pkg/Textures/wall.pcx", "x");
        dir.write("Outside/secret.pcx", "x");
        fs::create_directory_symlink(dir.path() / "Outside", dir.path() / "Pkg" / "out");
        fs::create_directory_symlink(dir.path() / "Pkg" / "Textures", dir.path() / "Pkg" / "tex");
    }

    // The log lines of a compile of one class whose body is the given directive lines.
    Lines run(const std::string& directives, bool expected = true) {
        EXPECT_NE(add("A.qc", "class A expands Object;\n" + directives), nullptr);
        takeLines();
        EXPECT_EQ(compileAll(), expected);
        Lines log = takeLines();
        std::erase_if(log, [](const std::string& line) { return line.starts_with("Parsing ") ||
                                                                  line.starts_with("Compiling "); });
        return log;
    }

    TempDir dir;
};

TEST_F(ExecDirectives, ObjLoad) {
    dir.write("Textures/Stones.qtx", PackageLayout().build());
    setPackageFile(Name("Stones"), dir.path() / "Textures" / "Stones.qtx");

    EXPECT_EQ(run("#exec OBJ LOAD FILE=..\\Textures\\Stones.qtx\n"
                  "#exec obj  load\n"
                  "#exec OBJ LOAD FILE=..\\Textures\\Nowhere.qtx\n"),
              (Lines{"Warning: OBJ LOAD: missing FILE=", "Warning: OBJ LOAD could not load ../Textures/Nowhere.qtx"}));
    EXPECT_NE(findLinker(Name("Stones")), nullptr);
}

TEST_F(ExecDirectives, LinesOfNoCommandAreWarnings) {
    const std::vector<compiler::AssetHandler> handlers = withoutCommands();
    driver->handlers = handlers;
    EXPECT_EQ(run("#exec OBJ LOADER FILE=x\n#exec FROB IT\n#exec FONT NEW NAME=F\n#exec MESHMAP NEW\n"
                  "#exec TEXTUREIMPORT\n#exec CONVERSATION EXPORT\n"),
              (Lines{"Warning: unsupported #exec OBJ LOADER FILE=x", "Warning: unsupported #exec FROB IT",
                     "Warning: unsupported #exec FONT NEW NAME=F", "Warning: unsupported #exec MESHMAP NEW",
                     "Warning: unsupported #exec TEXTUREIMPORT",
                     "Warning: unsupported #exec CONVERSATION EXPORT"}));
}

// Going on without what the line makes would build a package that lacks it: the compile stops there.
TEST_F(ExecDirectives, ACommandWhoseHandlerIsNotBuiltFailsTheCompile) {
    const std::vector<compiler::AssetHandler> handlers = withoutCommands();
    driver->handlers = handlers;
    struct Case {
        std::string line;
        std::string command;
    };
    const Case cases[] = {
        {"TEXTURE IMPORT NAME=Wall FILE=Textures\\wall.pcx", "TEXTURE IMPORT"},
        {"texture new name=Fire class=FireTexture", "TEXTURE NEW"},
        {"FONT IMPORT NAME=Small FILE=Textures/small.pcx", "FONT IMPORT"},
        {"NEW PUBLIC TRUETYPEFONTFACTORY Name=Big", "NEW PUBLIC TRUETYPEFONTFACTORY"},
        {"MESH  SEQUENCE MESH=Crate SEQ=All", "MESH SEQUENCE"},
        {"MESHMAP SETTEXTURE MESHMAP=Crate NUM=0 TEXTURE=Wood", "MESHMAP SETTEXTURE"},
        {"CONVERSATION IMPORT FILE=\"Conversations/Mission01.con\"", "CONVERSATION IMPORT"},
    };
    for (const Case& c : cases) {
        // The line after it would warn if it ran.
        EXPECT_EQ(run("\n#exec " + c.line + "\n#exec FROB\n", false),
                  Lines{root + "/Classes/A.qc(3) : Error, #exec " + c.line + ": " + c.command +
                        " has no handler yet"});
    }
    EXPECT_EQ(driver->errorCount(), static_cast<int32_t>(std::size(cases)));
}

// A refused line never reaches its handler; a kept one gets the texture handler's answers.
TEST_F(ExecDirectives, FilesOutsideThePackageDirectoryAreRefused) {
    const std::string outside = (dir.path() / "Outside" / "secret.pcx").string();
    const std::vector<std::string> refused = {
        "TEXTURE IMPORT NAME=A FILE=..\\..\\Outside\\secret.pcx",
        "TEXTURE IMPORT NAME=A FILE=" + outside,
        "TEXTURE IMPORT NAME=A FILE=\"" + outside + "\"",
        "TEXTURE IMPORT NAME=A FILE=Textures/../../Outside/secret.pcx",
        // A link inside the tree that leads out of it, also when its name is written in another case.
        "TEXTURE IMPORT NAME=A FILE=out/secret.pcx",
        "TEXTURE IMPORT NAME=A FILE=OUT\\secret.pcx",
        "MESH IMPORT MESH=M ANIVFILE=Models/a.3d DATAFILE=../../Outside/d.3d",
    };
    const std::string badImage = "Warning: Bad image format for texture import (" + root;
    const std::vector<std::pair<std::string, Lines>> kept = {
        {"TEXTURE IMPORT NAME=A FILE=Textures\\wall.pcx",
         {badImage + "/Textures/wall.pcx)", "Warning: Import texture A from Textures\\wall.pcx failed"}},
        {"TEXTURE IMPORT NAME=A FILE=TEXTURES/WALL.PCX",
         {badImage + "/Textures/wall.pcx)", "Warning: Import texture A from TEXTURES/WALL.PCX failed"}},
        {"TEXTURE IMPORT NAME=A FILE=tex/wall.pcx",
         {badImage + "/tex/wall.pcx)", "Warning: Import texture A from tex/wall.pcx failed"}},
        {"TEXTURE IMPORT NAME=A FILE=Textures/../Textures/missing.pcx",
         {"Warning: Can't open file " + root + "/Textures/../Textures/missing.pcx",
          "Warning: Import texture A from Textures/../Textures/missing.pcx failed"}},
        {"TEXTURE NEW NAME=A USIZE=8 VSIZE=8", {"Warning: Bad TEXTURE NEW"}},
    };
    for (const std::string& line : refused) {
        EXPECT_EQ(run("#exec " + line + "\n"), Lines{"Warning: #exec path outside the package folder: " + line});
    }
    for (const auto& [line, messages] : kept) {
        EXPECT_EQ(run("#exec " + line + "\n"), messages);
    }
}

// The font lines run the texture handler with the package directory as the base.
TEST_F(ExecDirectives, FontLinesRunTheTextureHandler) {
    EXPECT_EQ(run("#exec FONT IMPORT NAME=Small FILE=Textures/small.pcx\n#exec NEW PUBLIC FONTFACTORY NAME=F\n"),
              (Lines{"Warning: Can't open file " + root + "/Textures/small.pcx",
                     "Warning: Failed factoring: FONT IMPORT NAME=Small FILE=Textures/small.pcx",
                     "Warning: Font import missing FILE="}));
}

// The sound and text lines run their handlers with the package directory as the base.
TEST_F(ExecDirectives, SoundAndTextLinesRunTheirHandlers) {
    dir.write("Pkg/sounds/bang.wav", "RIFF bang");
    EXPECT_EQ(run("#exec AUDIO IMPORT FILE=Sounds\\Bang.wav\n#exec AUDIO IMPORT FILE=Sounds\\Gone.wav\n"
                  "#exec HALVANTEXT IMPORT\n#exec ALLHALVANTEXT IMPORT\n"),
              (Lines{"Warning: Can't find file 'Sounds\\Gone.wav' for import", "Bad HALVANTEXT IMPORT"}));
    auto* bang = dynamic_cast<USound*>(compiler::findSound(driver->package, Name("Bang")));
    ASSERT_NE(bang, nullptr);
    EXPECT_EQ(bang->format.str(), "WAV");
    EXPECT_EQ(std::string(bang->data.begin(), bang->data.end()), "RIFF bang");
}

// Mesh lines are the mesh handler's: they run, and warn when they name no mesh.
TEST_F(ExecDirectives, MeshLinesRunTheMeshHandler) {
    EXPECT_EQ(run("#exec MESH SEQUENCE MESH=Crate SEQ=All STARTFRAME=0 NUMFRAMES=1\n#exec MESHMAP SCALE "
                  "MESHMAP=Crate X=1\n"),
              (Lines{"Warning: Bad MESH SEQUENCE", "Warning: Missing meshmap"}));
}

TEST_F(ExecDirectives, WithoutASourceFileEveryFileIsRefused) {
    UClass* loose = ClassBuilder("Loose", objectClass, testPackage).build();
    auto* text = makeObject<UTextBuffer>("ScriptText", loose);
    text->text = "class Loose expands Object;\r\n#exec AUDIO IMPORT FILE=a.wav\r\n#exec FROB\r\n";
    loose->scriptText = text;

    EXPECT_TRUE(compileAll());
    EXPECT_EQ(takeLines(), (Lines{"Parsing Loose", "Warning: #exec path outside the package folder: AUDIO IMPORT FILE=a.wav",
                                  "Warning: unsupported #exec FROB", "Compiling Loose"}));
}

} // namespace
} // namespace hv::test
