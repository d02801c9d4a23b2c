/*
 * Checks how localised texts are found in the .int files of the System directory and what is
 * returned when there is none. Each test writes such files under a fake home, points ConfigStore
 * at the directory, and then asks for a file by package name or for a text through localize. File
 * lookup ignores letter case and caches its result per package. A missing text comes back as a
 * visible marker built from package, section and key.
 */
#include "core/Localization.h"
#include "core/ConfigStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

namespace fs = std::filesystem;

struct LocalisationTree {
    test::FakeHome home;
    fs::path systemDir = home.dir().mkdir("game/System");

    void write(const std::string& name, std::string_view text) const {
        home.dir().write("game/System/" + name, text);
    }
};

TEST(Localization, LocalisedTextsAndTheMissingTextForm) {
    LocalisationTree tree;
    // A value loses its quotes only when it both starts and ends with one and the two are separate
    // characters. Inner therefore keeps its middle quotes, Lone stays a single quote, Open keeps
    // its unmatched one, and Pair becomes an empty text, which is not treated as missing.
    tree.write("Menu.int", "[Menu]\n"
                           "Quoted=\"Start game\"\n"
                           "Inner=\"a\" and \"b\"\n"
                           "Lone=\"\n"
                           "Pair=\"\"\n"
                           "Plain=New game\n"
                           "Open=\"half\n");
    ConfigStore::load(tree.systemDir);

    struct Case {
        const char* section;
        const char* key;
        const char* package;
        const char* text;
    } cases[] = {
        {"Menu", "Quoted", "Menu", "Start game"},
        {"menu", "quoted", "MENU", "Start game"},
        {"Menu", "Inner", "Menu", "a\" and \"b"},
        {"Menu", "Lone", "Menu", "\""},
        {"Menu", "Pair", "Menu", ""},
        {"Menu", "Plain", "Menu", "New game"},
        {"Menu", "Open", "Menu", "\"half"},
        {"Menu", "Title", "Foo", "<?int?Foo.Menu.Title?>"},
        {"Menu", "Title", "Menu", "<?int?Menu.Menu.Title?>"},
        {"Other", "Plain", "Menu", "<?int?Menu.Other.Plain?>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localize(c.section, c.key, c.package), c.text) << c.section << " " << c.key;
}

TEST(Localization, FileIsFoundUnderAnotherLetterCase) {
    LocalisationTree tree;
    // The upper-case name differs from Engine.int, so on a case-sensitive file system it is found
    // only by comparing directory entries without regard to case.
    tree.write("ENGINE.INT", "[Actor]\nMenuName=Actor\n");
    ConfigStore::load(tree.systemDir);

    IniFile* engine = ConfigStore::localisationFile("Engine");
    EXPECT_EQ(engine->get("Actor", "MenuName"), "Actor");
    EXPECT_EQ(ConfigStore::localisationFile("eNGINE"), engine);
    EXPECT_EQ(localize("Actor", "MenuName", "Engine"), "Actor");
}

TEST(Localization, FilesDifferingOnlyInCaseAreMerged) {
    LocalisationTree tree;
    // Two such files can coexist only on a case-sensitive file system; elsewhere the second write
    // would hit the first file.
    tree.write("ENGINE.INT", "[Actor]\nA=upper\n");
    tree.write("engine.int", "[Actor]\nB=lower\n");
    ConfigStore::load(tree.systemDir);

    IniFile* engine = ConfigStore::localisationFile("Engine");
    EXPECT_EQ(engine->get("Actor", "A"), "upper");
    EXPECT_EQ(engine->get("Actor", "B"), "lower");
}

TEST(Localization, AFileOfTheExactNameIsReadAlone) {
    LocalisationTree tree;
    tree.write("Engine.int", "[Actor]\nA=exact\n");
    tree.write("ENGINE.INT", "[Actor]\nA=upper\nB=upper\n");
    ConfigStore::load(tree.systemDir);

    IniFile* engine = ConfigStore::localisationFile("Engine");
    EXPECT_EQ(engine->get("Actor", "A"), "exact");
    // B exists only in the upper-case file, so its absence shows that an exact match ends the
    // search.
    EXPECT_FALSE(engine->get("Actor", "B"));
}

TEST(Localization, OnlyTheSystemDirectoryItselfIsListed) {
    LocalisationTree tree;
    tree.write("Sub/Engine.int", "[Actor]\nA=nested\n");
    // Same stem but the wrong extension, placed where a lookup that ignored the extension would
    // pick it up.
    tree.write("Engine.ini", "[Actor]\nA=wrong extension\n");
    ConfigStore::load(tree.systemDir);

    EXPECT_TRUE(ConfigStore::localisationFile("Engine")->sections().empty());
}

TEST(Localization, PackageNamesThatLeaveTheSystemDirectoryAreRefused) {
    LocalisationTree tree;
    // The file that "../Secret" would reach from the System directory. The absolute name below
    // leads to the same file.
    tree.home.dir().write("game/Secret.int", "[Sec]\nKey=leaked\n");
    tree.home.dir().write("game/System/Sub/Secret.int", "[Sec]\nKey=leaked\n");
    ConfigStore::load(tree.systemDir);

    const std::string absolute = (tree.home.home() / "game" / "Secret").string();
    for (const std::string& package : {std::string("../Secret"), std::string("Sub/Secret"), absolute}) {
        SCOPED_TRACE(package);
        IniFile* file = ConfigStore::localisationFile(package);
        EXPECT_TRUE(file->sections().empty());
        EXPECT_EQ(ConfigStore::localisationFile(package), file);
        // The marker repeats the package name exactly as it was passed, separators included.
        EXPECT_EQ(localize("Sec", "Key", package), "<?int?" + package + ".Sec.Key?>");
    }
}

TEST(Localization, AnUnlistableSystemDirectoryThrowsAndCachesNothing) {
    test::FakeHome home;
    const fs::path systemDir = home.home() / "game" / "System";
    // The directory does not exist yet. Loading accepts that, and the failure comes only when the
    // first lookup lists the directory.
    ConfigStore::load(systemDir);

    EXPECT_THROW(ConfigStore::localisationFile("Engine"), fs::filesystem_error);
    home.dir().write("game/System/engine.int", "[Actor]\nA=late\n");
    // Had the failed lookup cached an empty file, this would return the missing-text marker and
    // not "late".
    EXPECT_EQ(localize("Actor", "A", "Engine"), "late");
}

TEST(Localization, BeforeLoadNothingIsReadFromTheWorkingDirectory) {
    test::FakeHome home;
    home.dir().write("Engine.int", "[Actor]\nA=cwd\n");
    const fs::path previous = fs::current_path();
    // An unset System directory must not be taken for the working directory, where an Engine.int
    // waits. The old directory is restored before the check.
    fs::current_path(home.home());
    const std::string text = localize("Actor", "A", "Engine");
    fs::current_path(previous);
    EXPECT_EQ(text, "<?int?Engine.Actor.A?>");
}

} // namespace
} // namespace hv
