#pragma once

#include "compiler/ClassCompiler.h"
#include "compiler/PackageCompiler.h"
#include "assets/SeededRoot.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace hv::test {

// The runtime started on a root holding the seed Core (natives registered, Core.Object loaded), the structs Vector {X, Y, Z} and Rotator {Pitch,
// Yaw, Roll} in Core, a class Thing in the package Test, and a class compiler for Thing over a given text.
class CompilerTest : public ::testing::Test {
protected:
    CompilerTest();

    // A fresh compiler of the pass reading the text; its code owner is `owner` (null: none).
    compiler::ClassCompiler& compile(std::string_view text, int32_t pass = 1, UStruct* owner = nullptr);
    // The next token of the current compiler.
    compiler::Token next(bool noConsts = false, const compiler::PropertyType* hint = nullptr);

    SeededRoot root;
    UClass* objectClass = nullptr;
    UStruct* vectorStruct = nullptr;
    UStruct* rotatorStruct = nullptr;
    UClass* thingClass = nullptr;
    compiler::PackageCompiler package;
    std::unique_ptr<compiler::ClassCompiler> compiler;
};

} // namespace hv::test
