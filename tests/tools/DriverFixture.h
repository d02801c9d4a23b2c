#pragma once

#include "CompilerFixture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hv::test {

// A package compiler for the package Test whose log lines are kept. Core.Object (built in memory) has a
// script text and counts as parsed and compiled, so the passes walk on to the classes below it.
class DriverTest : public CompilerTest {
protected:
    DriverTest();

    // The source under Classes/<file> of the package directory `root` (a relative path when empty).
    UClass* add(std::string_view file, std::string_view source);
    bool compileAll();
    // The log lines since the last call.
    std::vector<std::string> takeLines();

    UObject* testPackage = nullptr;
    std::string root = "Test";
    std::vector<std::string> lines;
    std::unique_ptr<compiler::PackageCompiler> driver;
};

} // namespace hv::test
