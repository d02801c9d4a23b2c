#pragma once

// A script workspace over the game-data tree the build makes, in editor mode, in a fake home.
#include "editor/scripts/ScriptWorkspace.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
class UClass;
class UObject;
} // namespace hv

namespace hv::editor::test {

class WorkspaceTest : public ::testing::Test {
protected:
    WorkspaceTest();

    // A new class from the template, which must compile.
    UClass* makeClass(const std::string& package, const std::string& name, const std::string& parent);
    UClass* makeClass(const std::string& package, const std::string& name, UClass* parent);
    // Compiles an edited text of one class (lines joined with CR LF).
    bool compileText(UClass* cls, const std::vector<std::string>& lines);
    std::vector<std::string> resultTexts() const;
    std::string lastResult() const;

    hv::test::FakeHome home;
    ScriptWorkspace workspace;
};

} // namespace hv::editor::test
