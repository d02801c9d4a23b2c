#pragma once

#include "support/PackageBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hv {
class UModel;
class UObject;
class ULevel;
} // namespace hv

namespace hv::test {

// The runtime in editor mode on the game-data tree the build makes, in a fake home, with levels built in
// memory as the editor builds a new map.
class MapFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // "MyLevel" of class Level in a new package: a LevelInfo (slot 0), a Brush whose model holds one
    // triangle (slot 1) and a PlayerStart, each with Level set to the info; the level has an empty model.
    ULevel* makeLevel(const std::string& package);
    // An actor of the Engine class appended to the level's actor list.
    UObject* addActor(ULevel* level, const std::string& className);
    // A loaded object of the Engine class in the object.
    UObject* make(const std::string& className, UObject* outer, uint32_t flags = 0);
    // Sets an object property of the object's block.
    static void setReference(UObject* object, const std::string& property, UObject* value, int32_t index = 0);
    static UObject* reference(UObject* object, const std::string& property, int32_t index = 0);

    // Opens a saved map under its stem, as the editor does, and returns its loaded level.
    ULevel* reopen(const std::filesystem::path& path);

    // The tables of a package file as the standard-library reader prints them, one entry a line.
    static std::vector<std::string> packageTables(const std::filesystem::path& path);
    // What a standard-library reader of this folder prints for the package file, one entry a line.
    static std::vector<std::string> readerLines(const std::string& script, const std::filesystem::path& path);

    FakeHome home;
    TempDir dir;
};

} // namespace hv::test
