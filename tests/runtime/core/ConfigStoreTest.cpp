/*
 * Checks which ini file each configuration name resolves to, where changes are saved and which
 * names are refused. A test creates a fake home first, writes small settings files into its data
 * directory and a game System directory, calls ConfigStore::load with the System directory and
 * then queries the store through its static functions. The BeforeLoad tests skip that call and
 * expect a store that knows no System directory. File contents differ per location, so the value
 * read back tells which file was used.
 */
#include "core/ConfigStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

namespace fs = std::filesystem;

// A fake home with its user data directory and a game's System directory.
struct StoreTree {
    // Members are initialised in declaration order, so this one has to stay first: both paths
    // below are computed from it.
    test::FakeHome home;
    // Has to name the same directory as the prefix in writeData, because tests write through that
    // function and compare save paths with this one.
    fs::path dataDir = home.dataHome() / "halvan";
    fs::path systemDir = home.dir().mkdir("game/System");

    void writeSystem(const std::string& name, std::string_view text) const {
        home.dir().write("game/System/" + name, text);
    }
    void writeData(const std::string& name, std::string_view text) const {
        home.dir().write(".local/share/halvan/" + name, text);
    }
};

TEST(ConfigStore, BeforeLoadTheSettingsFilesAreEmpty) {
    test::FakeHome home;
    EXPECT_TRUE(ConfigStore::systemIni().sections().empty());
    EXPECT_TRUE(ConfigStore::userIni().sections().empty());
    EXPECT_FALSE(ConfigStore::systemIni().get("Engine.Engine", "GameRenderDevice"));
    EXPECT_TRUE(ConfigStore::systemDir().empty());
}

TEST(ConfigStore, BeforeLoadNamedFilesComeFromTheDataDirectoryAlone) {
    test::FakeHome home;
    home.dir().write(".local/share/halvan/Mine.ini", "[P.A]\nV=user\n");
    // This file lies in the directory that becomes the working directory below. An empty System
    // path joined with "Theirs.ini" would give a relative path and find it there.
    home.dir().write("Theirs.ini", "[P.A]\nV=cwd\n");
    const fs::path previous = fs::current_path();
    // The working directory belongs to the whole process, so it is switched only around the two
    // lookups and restored before anything is checked.
    fs::current_path(home.home());
    IniFile* mine = ConfigStore::configFile(Name("Mine"));
    IniFile* theirs = ConfigStore::configFile(Name("Theirs"));
    fs::current_path(previous);
    EXPECT_EQ(mine->get("P.A", "V"), "user");
    EXPECT_TRUE(theirs->sections().empty()) << "the working directory is no System directory";
}

TEST(ConfigStore, SystemSettingsFallBackToDefaultIniAndSaveToTheDataDirectory) {
    StoreTree tree;
    const std::string shipped = "[Engine.Engine]\r\nGameRenderDevice=GLDrv.GLRenderDevice\r\n";
    tree.writeSystem("Default.ini", shipped);
    ConfigStore::load(tree.systemDir);

    IniFile& system = ConfigStore::systemIni();
    EXPECT_EQ(system.get("Engine.Engine", "GameRenderDevice"), "GLDrv.GLRenderDevice");
    EXPECT_EQ(system.savePath(), tree.dataDir / "Halvan.ini");
    EXPECT_EQ(ConfigStore::systemDir(), tree.systemDir);
    EXPECT_FALSE(fs::exists(tree.dataDir / "Halvan.ini")) << "loading saves nothing";

    // Changing a value that came from Default.ini has to reach the data directory only, which the
    // two comparisons after the save establish byte for byte.
    system.set("Engine.Engine", "GameRenderDevice", "Other");
    ASSERT_TRUE(system.save());
    EXPECT_EQ(test::readFile(tree.dataDir / "Halvan.ini"),
              "[Engine.Engine]\r\nGameRenderDevice=Other\r\n\r\n");
    EXPECT_EQ(test::readFile(tree.systemDir / "Default.ini"), shipped);
}

TEST(ConfigStore, OnlyTheFirstSettingsFileFoundIsRead) {
    StoreTree tree;
    tree.writeData("User.ini", "[Engine.Input]\nF1=Own\n");
    tree.writeSystem("User.ini", "[Engine.Input]\nF1=Shipped\nF2=ShippedOnly\n");
    tree.writeSystem("DefUser.ini", "[Engine.Input]\nF3=Default\n");
    // The data directory holds no Halvan.ini, so this second candidate supplies the system
    // settings and Default.ini is left unread.
    tree.writeSystem("Halvan.ini", "[Core.System]\nPaths=System\n");
    tree.writeSystem("Default.ini", "[Core.System]\nPaths=Default\nExtra=1\n");
    ConfigStore::load(tree.systemDir);

    IniFile& user = ConfigStore::userIni();
    EXPECT_EQ(user.get("Engine.Input", "F1"), "Own");
    // F2 and F3 exist only in the later candidates, so either would show up if the files were
    // merged.
    EXPECT_FALSE(user.get("Engine.Input", "F2"));
    EXPECT_FALSE(user.get("Engine.Input", "F3"));
    EXPECT_EQ(user.savePath(), tree.dataDir / "User.ini");

    IniFile& system = ConfigStore::systemIni();
    EXPECT_EQ(system.get("Core.System", "Paths"), "System");
    EXPECT_FALSE(system.get("Core.System", "Extra"));
    // The save path is the data directory even though the text came from the System directory.
    EXPECT_EQ(system.savePath(), tree.dataDir / "Halvan.ini");
}

TEST(ConfigStore, ConfigNamesSystemAndUserSelectTheSettingsFiles) {
    StoreTree tree;
    ConfigStore::load(tree.systemDir);
    IniFile* system = &ConfigStore::systemIni();
    IniFile* user = &ConfigStore::userIni();
    // A default-constructed Name selects the system settings, just as "System" does in either
    // letter case.
    EXPECT_EQ(ConfigStore::configFile(Name()), system);
    EXPECT_EQ(ConfigStore::configFile(Name("System")), system);
    EXPECT_EQ(ConfigStore::configFile(Name("system")), system);
    EXPECT_EQ(ConfigStore::configFile(Name("User")), user);
    EXPECT_EQ(ConfigStore::configFile(Name("USER")), user);
    // The whole name has to match: "Users" merely starts with "User" and gets a file of its own.
    EXPECT_NE(ConfigStore::configFile(Name("Users")), user);
}

TEST(ConfigStore, NamedFilesPreferTheDataDirectoryAndAreReadOnce) {
    StoreTree tree;
    tree.writeData("Mine.ini", "[P.A]\nV=user\n");
    tree.writeSystem("Mine.ini", "[P.A]\nV=shipped\n");
    tree.writeSystem("Theirs.ini", "[P.A]\nV=shipped\n");
    ConfigStore::load(tree.systemDir);

    IniFile* mine = ConfigStore::configFile(Name("Mine"));
    EXPECT_EQ(mine->get("P.A", "V"), "user");
    EXPECT_EQ(mine->savePath(), tree.dataDir / "Mine.ini");
    // Equal pointers show that the cache ignores letter case and hands out one shared IniFile per
    // name.
    EXPECT_EQ(ConfigStore::configFile(Name("MINE")), mine);

    IniFile* theirs = ConfigStore::configFile(Name("Theirs"));
    EXPECT_EQ(theirs->get("P.A", "V"), "shipped");
    // A file read from the System directory is still saved to the data directory, so the shipped
    // copy is not written to.
    EXPECT_EQ(theirs->savePath(), tree.dataDir / "Theirs.ini");

    IniFile* absent = ConfigStore::configFile(Name("Absent"));
    ASSERT_NE(absent, nullptr);
    EXPECT_TRUE(absent->sections().empty());
    EXPECT_EQ(absent->savePath(), tree.dataDir / "Absent.ini");
    // Created only after the first lookup has cached an empty file under this name, in the
    // directory that is searched first.
    tree.writeData("Absent.ini", "[P.A]\nV=late\n");
    EXPECT_EQ(ConfigStore::configFile(Name("absent")), absent);
    EXPECT_FALSE(absent->get("P.A", "V")) << "a cached file is not read again";
}

TEST(ConfigStore, ConfigNamesThatLeaveTheirDirectoryAreRefused) {
    StoreTree tree;
    // Files that each refused name would reach if it were used as a path.
    tree.home.dir().write("game/Evil.ini", "[P.A]\nV=escaped\n");
    tree.home.dir().write(".local/share/Evil.ini", "[P.A]\nV=escaped\n");
    tree.writeSystem("Sub/Evil.ini", "[P.A]\nV=nested\n");
    const fs::path absolute = tree.home.dir().write("abs/Evil.ini", "[P.A]\nV=absolute\n");
    ConfigStore::load(tree.systemDir);

    // The stem has no extension, like any other config name. Joining a directory with an absolute
    // path yields the absolute path alone, so a plain join would reach this file.
    const std::string absoluteStem = (absolute.parent_path() / "Evil").string();
    for (const std::string& text : {std::string("../Evil"), std::string("Sub/Evil"), absoluteStem,
                                    std::string(".."), std::string("..Evil")}) {
        SCOPED_TRACE(text);
        IniFile* file = ConfigStore::configFile(Name(text));
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->sections().empty());
        EXPECT_EQ(ConfigStore::configFile(Name(text)), file) << "refused names are cached too";
        // A refused file still accepts values in memory; it is the save that has to fail.
        file->set("P.A", "V", "written");
        EXPECT_FALSE(file->save()) << "a refused file has nowhere to be saved";
    }
    EXPECT_EQ(test::readFile(tree.home.home() / "game/Evil.ini"), "[P.A]\nV=escaped\n");
    EXPECT_EQ(test::readFile(absolute), "[P.A]\nV=absolute\n");
}

} // namespace
} // namespace hv
