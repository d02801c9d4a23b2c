#pragma once

#include "CompilerFixture.h"

#include <string>
#include <string_view>
#include <vector>

namespace hv {
class UFunction;
class UProperty;
} // namespace hv

namespace hv::compiler {
class ClassCompiler;
} // namespace hv::compiler

namespace hv::test {

// The statement loop of DeclarationTest below, over the source `compiler` has loaded; a fault throws the
// compiler's error.
void runDeclarationPass(compiler::ClassCompiler& compiler);

// The parse pass over a source of class Thing (in package Test, under Core.Object), run by a small
// statement loop: declarations through the dispatcher, a closing brace closes the top nest, and the first
// statement of a body that is no declaration closes it and skips the rest of the body.
class DeclarationTest : public CompilerTest {
protected:
    // The error message, empty when the text parses; the line counter at the error goes to errorLine.
    std::string parse(std::string_view text);
    // The same over a source of another class.
    std::string parseClass(UClass* cls, std::string_view text);
    // A class Child of the package Test under Thing, without declarations.
    UClass* makeChild();
    // parse on a text without class header: "class Thing expands Object;" is put in front.
    std::string parseBody(std::string_view body);

    // The own fields of a struct, in list order.
    static std::vector<std::string> fieldNames(const UStruct* scope);
    static UField* child(const UStruct* scope, std::string_view name);
    static UProperty* property(const UStruct* scope, std::string_view name);
    static UFunction* function(const UStruct* scope, std::string_view name);

    int32_t errorLine = 0;
};

} // namespace hv::test
