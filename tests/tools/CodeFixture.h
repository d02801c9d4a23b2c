#pragma once

#include "DeclarationFixture.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hv::test {

// Both passes over a source of class Thing, run as the class compile runs them: pass 0 reads the
// declarations and records where bodies start; pass 1 compiles the replication block and the bodies. The
// operators the sources use are declared by operatorDeclarations with the VM's native numbers, and the
// system natives are registered first, so compiled code runs on the real natives.
class CodeTest : public DeclarationTest {
protected:
    CodeTest();

    // The error message of either pass, empty when the class compiles; errorLine is the line counter then.
    std::string compileThing(std::string_view body);
    // compileThing with the operator declarations in front of the body.
    std::string compileWithOperators(std::string_view body);
    // The operator declarations, one a line.
    static std::string operatorDeclarations();
    // The lines operatorDeclarations takes (the body of compileWithOperators starts after them).
    static int32_t operatorLines();

    UFunction* thingFunction(std::string_view name);
    // Runs a static function of Thing with the arguments and reads its result.
    int32_t callInt(std::string_view function, std::initializer_list<int32_t> arguments);
    bool callBool(std::string_view function, std::initializer_list<bool> arguments);
    float callFloat(std::string_view function, std::initializer_list<int32_t> arguments);
};

} // namespace hv::test
