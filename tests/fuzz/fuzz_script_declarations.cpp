// Runs the parse pass of the declaration compiler over arbitrary bytes as the source of a class Thing
// without superclass. Every failure must be a compile error; the reader
// must stay inside the text and end. Every input starts from a fresh object system and name table.

#include "FreshRuntime.h"

#include "compiler/ClassCompiler.h"
#include "compiler/CompileError.h"
#include "compiler/PackageCompiler.h"
#include "core/UClass.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

hv::UClass* makeClass(const char* name, const char* packageName) {
    auto* package = new hv::UObject();
    package->name = hv::Name(packageName);
    hv::registerObject(package);
    auto* cls = new hv::UClass();
    cls->name = hv::Name(name);
    cls->outer = package;
    cls->objectClass = hv::metaClass();
    cls->loaded = 1;
    hv::registerObject(cls);
    return cls;
}

// Thing, and an empty Core.Object standing in for the Core package; made again after every reset.
struct ThingClass {
    ThingClass() { hv::objectSystem().cachedObjectClass = object; }

    hv::UClass* object = makeClass("Object", "Core");
    hv::UClass* thing = makeClass("Thing", "Test");
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hv::compiler;
    static hv::fuzz::FreshRuntime<ThingClass> runtime;
    hv::fuzz::FreshRuntime<ThingClass>::Input input(runtime);
    PackageCompiler package;
    ClassCompiler compiler(package, input.state().thing, 0);
    compiler.loadSource(std::string(reinterpret_cast<const char*>(data), size));
    try {
        compiler.pushNest(NestType::GlobalScope, hv::Name(), nullptr);
        Token token;
        // Every statement consumes at least one byte, so the text bounds the loop.
        for (size_t steps = 0; steps <= size && compiler.getToken(token, nullptr, false); ++steps) {
            if (token.kind == TokenKind::Symbol && token.text == "}") {
                if (compiler.nestCount < 2)
                    throwCompileError("Unexpected '}'");
                compiler.popNest(NestType::GlobalScope, "'}'");
                continue;
            }
            bool needSemicolon = true;
            if (!compiler.compileDeclaration(token, needSemicolon)) {
                if (compiler.nestCount < 3)
                    throwCompileError("Unexpected '" + token.text + "'");
                compiler.ungetToken(token);
                compiler.popNest(NestType::GlobalScope, "'code'");
                compiler.compileBlock(1, "'code'");
                continue;
            }
            if (needSemicolon)
                compiler.requireSymbol(";", "statement");
            if (compiler.position > compiler.length)
                std::abort();
        }
    } catch (const detail::CompileError&) {
    }
    if (compiler.position < 0 || compiler.position > compiler.length + 1)
        std::abort();
    return 0;
}
