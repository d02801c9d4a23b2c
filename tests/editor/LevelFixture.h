#pragma once

#include "editor/program/Editor.h"
#include "editor/program/ProgramSetup.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hv::editor::test {

// An editor on a hidden window whose runtime runs on the game-data tree the build makes, in a fake home.
// Start-up itself is not run: no log capture, no renderer, no first map. Every GL error fails the test.
class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A map package "<name>.hv" in the temporary directory: "MyLevel" of class Engine.Level holding a
    // LevelInfo and a PlayerStart with default properties, unless `withLevel` is false (then only the
    // two actors). With `brokenLevel` the level's export names an outer outside the export table.
    std::filesystem::path writeMap(const std::string& name, bool withLevel = true, bool brokenLevel = false);
    // The same, registered as the package file of the name, so that it opens by name.
    std::filesystem::path registerMap(const std::string& name, bool withLevel = true,
                                      bool brokenLevel = false);

    hv::test::FakeHome home;
    hv::test::TempDir dir;
    ProgramWindow program;
    std::unique_ptr<Editor> editor;
};

} // namespace hv::editor::test
