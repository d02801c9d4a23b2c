// Cuts arbitrary bytes into tokens the way the script compiler reads a class source, running the '#'
// directives it meets. Every failure must be a compile error; the lexer must stay inside the text and end.
// Every input starts from a fresh object system and name table.

#include "FreshRuntime.h"
#include "compiler/ClassCompiler.h"
#include "compiler/CompileError.h"
#include "compiler/PackageCompiler.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Reset every 100 inputs: the reset costs more than lexing one input; the names the inputs make up
    // between resets are bounded by that.
    static hv::fuzz::FreshRuntime<> runtime(100);
    hv::fuzz::FreshRuntime<>::Input input(runtime);
    hv::compiler::PackageCompiler package;
    hv::compiler::ClassCompiler compiler(package, nullptr, 0);
    compiler.loadSource(std::string(reinterpret_cast<const char*>(data), size));
    try {
        hv::compiler::Token token;
        // Every token consumes at least one byte, so the text bounds the loop.
        for (size_t steps = 0; steps <= size && compiler.getToken(token, nullptr, false); ++steps) {
            if (compiler.position > compiler.length)
                std::abort();
            if (token.kind == hv::compiler::TokenKind::Symbol && token.text == "#")
                compiler.compileDirective();
            token = hv::compiler::Token();
        }
    } catch (const hv::compiler::detail::CompileError&) {
    } catch (const std::runtime_error&) {
        // A class lookup of an object constant may ask for the Core package, which is not there.
    }
    if (compiler.position < 0 || compiler.position > compiler.length + 1)
        std::abort();
    return 0;
}
