// Reads arbitrary bytes as the defaultproperties block of a class compiled from a source declaring
// properties of many kinds (enum, static array, structs with member arrays, references, names, strings),
// then writes the class's defaults back as text. The reader must stay inside the text and end.
#include "FreshRuntime.h"
#include "SyntheticClass.h"

#include "compiler/DefaultsExport.h"
#include "compiler/DefaultsImport.h"
#include "compiler/PackageCompiler.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using hv::fuzz::makePackage;

constexpr const char* source = "class Kinds expands Object;\n"
                               "enum EMode { M_A, M_B, M_C };\n"
                               "struct Vec { var float X, Y, Z; };\n"
                               "struct Pair { var int V[2]; var string S; var Vec W; };\n"
                               "var EMode Mode;\n"
                               "var byte B;\n"
                               "var int I, Slots[3];\n"
                               "var bool bOn;\n"
                               "var float F;\n"
                               "var name N;\n"
                               "var string S;\n"
                               "var Vec V;\n"
                               "var Pair P[2];\n"
                               "var Object Ref;\n"
                               "var class<Object> Kind;\n";

// Core.Object in memory, counted as compiled, and the class Kinds compiled under it: made again after every
// reset. Compiling costs far more than an input, so the reset comes every 1000 inputs; what an input makes
// (names, the defaults it reads) is bounded by that.
struct Compiled {
    Compiled() {
        auto* object = new hv::UClass();
        object->name = hv::Name("Object");
        object->outer = makePackage("Core");
        object->objectClass = hv::metaClass();
        hv::registerObject(object);
        auto* text = new hv::UTextBuffer();
        text->text = "class Object;\r\n";
        hv::registerObject(text);
        object->scriptText = text;
        object->classFlags = 0x12;
        hv::objectSystem().cachedObjectClass = object;
        object->bind();

        compiler = hv::compiler::makePackageCompiler(makePackage("Test"), {});
        if (!compiler->addClassSource("Test/Classes/Kinds.qc", source) || !compiler->compile())
            std::abort();
    }

    std::unique_ptr<hv::compiler::PackageCompiler> compiler;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hv::fuzz::FreshRuntime<Compiled> runtime(1000);
    hv::fuzz::FreshRuntime<Compiled>::Input input(runtime);
    hv::compiler::PackageCompiler& compiler = *input.state().compiler;
    hv::UClass* kinds = compiler.addedClasses.front();
    const std::string text(reinterpret_cast<const char*>(data), size);
    hv::compiler::importDefaultProperties(compiler, kinds, text);
    hv::compiler::DefaultValues values(*kinds);
    hv::compiler::exportDefaultProperties(*kinds, values.data(), nullptr, nullptr, 4);
    std::string token;
    for (size_t at = 0; at < size; at = at * 2 + 1)
        hv::compiler::readDefaultsToken(text, at, token, true);
    return 0;
}
