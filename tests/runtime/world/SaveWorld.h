#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hv {
class ULevel;
class UObject;
class World;
} // namespace hv

namespace hv::test {

// The runtime on the game-data tree the build makes, in a fake home, and a world over a level built in
// memory in the package "Lab": a LevelInfo (slot 0), a brush whose model holds one triangle (slot 1), the
// level's own model with its polygon list. The save root is a temporary directory.
class SaveWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A loaded object of the class ("Package.Class") in the object, made at run time.
    static UObject* make(const std::string& className, UObject* outer, const std::string& name = "");
    // An actor of the class in the level's package, appended to the world's and the level's actor lists.
    UObject* addActor(const std::string& className, const std::string& name);
    static void setReference(UObject* object, const std::string& property, UObject* value, int32_t index = 0);
    static UObject* reference(UObject* object, const std::string& property, int32_t index = 0);
    template <class T> static void setValue(UObject* object, const std::string& property, const T& value);
    template <class T> static T value(UObject* object, const std::string& property);

    // The saved level as the standard-library reader prints it, one line each.
    static std::vector<std::string> dump(const std::filesystem::path& file);
    // The saved level opened as "SaveGame_<stem>" with the savegame flag, loaded with its actors.
    static ULevel* reopen(const std::filesystem::path& file);

    FakeHome home;
    TempDir dir;
    std::unique_ptr<World> world;
    ULevel* level = nullptr;
    UObject* package = nullptr;
    UObject* brush = nullptr;
};

// The lines that begin with `prefix`.
std::vector<std::string> linesStarting(const std::vector<std::string>& lines, const std::string& prefix);

} // namespace hv::test
