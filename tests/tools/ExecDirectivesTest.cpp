// The #exec lines run between the passes: OBJ LOAD, lines no handler takes, and the files a line may name.

#include "DriverFixture.h"

#include "core/UTextBuffer.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"
#include "support/PackageBytes.h"
#include "support/TempDir.h"

#include <filesystem>

namespace hv::test {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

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

TEST_F(ExecDirectives, LinesNoHandlerTakesAreWarnings) {
    EXPECT_EQ(run("#exec OBJ LOADER FILE=x\n#exec FROB IT\n"),
              (Lines{"Warning: unsupported #exec OBJ LOADER FILE=x", "Warning: unsupported #exec FROB IT"}));
}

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
    const std::vector<std::string> kept = {
        "TEXTURE IMPORT NAME=A FILE=Textures\\wall.pcx",
        "TEXTURE IMPORT NAME=A FILE=TEXTURES/WALL.PCX",
        "TEXTURE IMPORT NAME=A FILE=tex/wall.pcx",
        "TEXTURE IMPORT NAME=A FILE=Textures/../Textures/missing.pcx",
        "TEXTURE NEW NAME=A USIZE=8 VSIZE=8",
    };
    for (const std::string& line : refused) {
        EXPECT_EQ(run("#exec " + line + "\n"), Lines{"Warning: #exec path outside the package folder: " + line});
    }
    for (const std::string& line : kept) {
        EXPECT_EQ(run("#exec " + line + "\n"), Lines{"Warning: unsupported #exec " + line});
    }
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
